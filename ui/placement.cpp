/*
 * Centres a dialog on its screen's free area at its first showing, once per caller's flag.
 */
#include "ui/placement.h"

#include <QScreen>
#include <QWidget>

void PlaceInTheMiddleOnce(QWidget *dialog, bool visible, bool &placed)
{
    if (!visible || placed)
        return;
    placed = true;
    if (QScreen *desktop = dialog->screen())
        dialog->move(desktop->availableGeometry().center() - dialog->rect().center());
}
