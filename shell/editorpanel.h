#pragma once

#include "ui/userdialogs.h"

#include <QString>
#include <QWidget>

class FieldNotesList;
class LogTypeBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The lower left of the main window: the selected entry's code, date, time and type in
// one-line fields, the running number with the batch's end number, and the buttons that
// add and remove entries and close a finished batch. A field writes back into the entry
// and its list row when the user leaves it, and only when its text changed.
class EditorPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit EditorPanel(FieldNotesList &list, QWidget *parent = nullptr);
    ~EditorPanel() override;

    // The entry of row, or, for -1, an empty and disabled panel.
    void ShowEntry(int row);
    int SelectedRow() const { return m_row; }
    void Clear();
    void Enable();

    // The number field shows the running number, the end label endNumber.
    void ShowEndNumber(int endNumber);

    // Applies the leave rule of the field that has the focus, as if the user had left it,
    // so that a command reading the list sees what was typed.
    void CommitEdits();

    QToolButton *SmiliesButton() const { return m_smilies; }

signals:
    void addRequested();
    void removeRequested();
    void smiliesRequested();
    void updateCloseRequested();
    // The entry's type changed: its preview is out of date.
    void previewRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // False when the text was refused.
    bool leaveField(QLineEdit *field);
    void leaveCode();
    bool leaveDate();
    bool leaveTime();
    // The field's text is no date or time: told, the focus back in the field.
    void refuse(UserDialogs::Kind kind, const QString &message, QLineEdit *field);
    void leaveRunningNumber();
    void enterRunningNumber();
    void applyTypeChoice();
    void setModified();

    FieldNotesList &m_list;
    int m_row = -1;
    QString m_remembered;
    QString m_refused;
    bool m_leftByUser = false;
    int m_numberDifference = 0;

    QLabel *m_codeLabel;
    QLineEdit *cacheCodeEdit;
    QLineEdit *dateEdit;
    QLineEdit *timeEdit;
    QLabel *localTimeLabel;
    LogTypeBox *logTypeBox;
    QLineEdit *runningNumberEdit;
    QLabel *endNumberLabel;
    QPushButton *updateCloseButton;
    QToolButton *m_smilies;
};
