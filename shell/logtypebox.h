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

    // Shows an entry's type: one of the eight by the one matching rule, or, for a text
    // that names none of them, that text as it is, without a picture; an empty type shows
    // nothing. Showing never changes what the box's user reads back as the choice.
    void ShowType(const QString &typ);
    // The type chosen now, as its text: one of the eight names, or the shown text.
    QString ChosenType() const;

    void hidePopup() override;

signals:
    void popupClosed();
};
