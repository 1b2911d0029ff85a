#pragma once

#include <QColor>

class QEvent;
class QLineEdit;
class QWidget;

// The field the user types in stands out: its background takes colour while it has the
// keyboard focus and is white otherwise.
void ShowFocusColour(QWidget *field, const QColor &colour);

// Whether a focus event is a move from field to field of the window: a drop-down list, a
// message box or another program taking the focus for a while is no leaving.
bool FocusMovedWithinWindow(const QEvent *focusEvent);

inline const QColor FieldFocusColour{255, 255, 0};
inline const QColor EditorFocusColour{255, 255, 200};

// A one-line field of a field note's data: blue text, yellow while it has the focus.
QLineEdit *EntryField(const char *objectName);
