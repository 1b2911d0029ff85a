#pragma once

class QWidget;

// Puts a dialog in the middle of the desktop the first time it is shown (placed is false)
// and marks it placed; afterwards it stays where the user left it. Call from setVisible.
void PlaceInTheMiddleOnce(QWidget *dialog, bool visible, bool &placed);
