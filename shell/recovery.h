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

    // At start-up: a copy left by an earlier run is offered back once. True when the
    // list now holds it.
    bool OfferRestore(QWidget *parent);

signals:
    void restored();

private:
    void changed();

    FieldNotesList &m_list;
    NotesEditors &m_editors;
    QTimer *m_timer;
    bool m_restoring = false;
    bool m_modified = false;
};
