/*
 * Colours entry fields while they hold the keyboard focus. A filter object, owned by the field,
 * repaints the field's palette on each focus change. EntryField builds a line edit with blue text
 * and that filter. FocusMovedWithinWindow reads a focus event's reason to tell moves between
 * fields from focus taken by pop-ups or other windows.
 */
#include "ui/focuscolour.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QWidget>

namespace {

class FocusColourFilter final : public QObject
{
public:
    // Parented to the field, so the filter goes when the field does; the field starts white, as if
    // unfocused.
    FocusColourFilter(QWidget *field, const QColor &colour) : QObject(field), m_colour(colour)
    {
        paint(field, Qt::white);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            paint(static_cast<QWidget *>(watched), m_colour);
        else if (event->type() == QEvent::FocusOut)
            paint(static_cast<QWidget *>(watched), Qt::white);
        // Returning false lets the field itself still receive its focus events.
        return false;
    }

private:
    static void paint(QWidget *field, const QColor &colour)
    {
        QPalette palette = field->palette();
        palette.setColor(QPalette::Base, colour);
        // A choice box that takes no typing is drawn as a button.
        if (qobject_cast<QComboBox *>(field))
            palette.setColor(QPalette::Button, colour);
        field->setPalette(palette);
    }

    QColor m_colour;
};

} // namespace

void ShowFocusColour(QWidget *field, const QColor &colour)
{
    field->installEventFilter(new FocusColourFilter(field, colour));
}

QLineEdit *EntryField(const char *objectName)
{
    auto *field = new QLineEdit;
    field->setObjectName(QLatin1String(objectName));
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, Qt::blue);
    field->setPalette(palette);
    ShowFocusColour(field, FieldFocusColour);
    return field;
}

bool FocusMovedWithinWindow(const QEvent *focusEvent)
{
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(focusEvent)->reason();
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}
