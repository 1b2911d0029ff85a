#pragma once

class QApplication;

// The whole run of the window program: single instance, splash, main window, event loop.
// Returns the process's exit code.
int RunWendrix(QApplication &app);
