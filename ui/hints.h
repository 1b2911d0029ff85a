#pragma once

#include <QAction>
#include <QString>

// Long hints are written "short|long": the short one is the tooltip, the long one the
// status bar text.
inline void SetHint(QAction *action, const QString &hint)
{
    const qsizetype bar = hint.indexOf(u'|');
    action->setToolTip(bar < 0 ? hint : hint.left(bar));
    action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}
