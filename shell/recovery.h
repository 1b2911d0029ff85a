#pragma once

#include <QObject>

class FieldNotesList;
class NotesEditors;
class QTimer;
class QWidget;

// Keeps a recovery copy of unsaved work (records/recoverycopy.h): written a few seconds
// after the last change, so typing never waits for it, and removed once the work is saved,
// closed or deliberately left at a clean quit.
class RecoveryKeeper final : public QObject
{
    Q_OBJECT

public:
    static constexpr int DelayMs = 3000;

    RecoveryKeeper(FieldNotesList &list, NotesEditors &editors, QObject *parent = nullptr);

    // Writes the copy now when there is unsaved work; false when writing failed.
    bool WriteNow();
    // The work is saved or given up: no copy is kept.
    void Discard();

    // At start-up: the copy left by the last run, and those the user put off deciding about
    // at earlier starts, are offered back, one after the other, until one is restored or the
    // user puts the question off again. True when the list now holds one.
    bool OfferRestore(QWidget *parent);

signals:
    void restored();
    // A copy could not be written, the first time after it could: the German message.
    void copyFailing(const QString &message);
    // A copy could be written again after failing.
    void copyWorksAgain();

private:
    enum class Answer
    {
        Restored,
        Gone,  // discarded by the user, or damaged and set aside
        PutOff // "not now": kept for the next start
    };

    void changed();
    Answer Offer(QWidget *parent, const QString &path);
    void Failing(const QString &problem);

    FieldNotesList &m_list;
    NotesEditors &m_editors;
    QTimer *m_timer;
    bool m_restoring = false;
    bool m_modified = false;
    bool m_failing = false;
};
