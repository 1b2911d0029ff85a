#pragma once

// The names the window and the command line go by: they decide where both find the user's
// data folder ("~/.local/share/Orbel/Wendrix"), so the two must share them.
void NameTheProgram();
