#pragma once

#include <QComboBox>

// The log type box of the editor panel and the new field note dialog: the eight log
// types in their order, each with its picture. A choice counts when the drop-down list
// closes, not while the arrow keys move through the closed box.
class LogTypeBox final : public QComboBox
{
    Q_OBJECT

public:
    explicit LogTypeBox(QWidget *parent = nullptr);

    void hidePopup() override;

signals:
    void popupClosed();
};
