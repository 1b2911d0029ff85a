#pragma once

#include "records/logtypes.h"
#include "ui/userdialogs.h"

#include <QDialog>

class FieldNotesList;
class LogTypeBox;
class QLineEdit;

// Adds a field note by hand, for a visit the device did not record. Made once; it keeps
// what was typed from one use to the next, until "R" empties it.
class NewFieldNoteDialog final : public QDialog
{
    Q_OBJECT

public:
    // A missing code, a date that is no day or a time that is no time of day is told and
    // the dialog stays open: it ends only added or cancelled.
    enum Result
    {
        Cancelled = QDialog::Rejected,
        Added = QDialog::Accepted
    };

    explicit NewFieldNoteDialog(QWidget *parent = nullptr);

    // Shows the dialog modally; on Added the new entry stands at the end of list.
    Result AddTo(FieldNotesList &list, const TypeFilter &filter);

    void removeFormatting();

    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyAndClose();
    // Tells why the entry cannot be added and puts the focus into field.
    void Refuse(UserDialogs::Kind kind, const QString &message, QLineEdit *field);
    // The leave rule of field; false when the field's text is refused.
    bool leaveField(QLineEdit *field);

    FieldNotesList *m_list = nullptr;
    TypeFilter m_filter;
    bool m_placed = false;
    QLineEdit *cacheCodeEdit;
    QLineEdit *dateEdit;
    QLineEdit *timeEdit;
    LogTypeBox *logTypeBox;
    bool m_telling = false;
};
