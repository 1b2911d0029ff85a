#pragma once

#include "records/logtypes.h"

#include <QDialog>

class FieldNotesList;
class LogTypeBox;
class QLineEdit;

// Adds a field note by hand, for a visit the device did not record. Made once; it keeps
// what was typed from one use to the next, until "R" empties it.
class TfrmNeuGC final : public QDialog
{
    Q_OBJECT

public:
    // Ignore: the code was missing or the time no time of day; nothing was added.
    enum Result
    {
        Cancelled = QDialog::Rejected,
        Added = QDialog::Accepted,
        Ignored = 2
    };

    explicit TfrmNeuGC(QWidget *parent = nullptr);

    // Shows the dialog modally; on Added the new entry stands at the end of list.
    Result AddTo(FieldNotesList &list, const TypeFilter &filter);

    void sbtnResetClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bbtnOKClick();
    // The leave rule of field; false when the field's text is refused.
    bool leaveField(QLineEdit *field);

    FieldNotesList *m_list = nullptr;
    TypeFilter m_filter;
    QLineEdit *edtGCNummer;
    QLineEdit *edtDatum;
    QLineEdit *edtZeit;
    LogTypeBox *cboxTyp;
    bool m_telling = false;
};
