#include "shell/recovery.h"

#include "compose/logtexteditor.h"
#include "records/fieldnoteslist.h"
#include "records/recoverycopy.h"
#include "records/workingfile.h"
#include "shell/noteseditors.h"
#include "support/fileerrors.h"
#include "support/privatefolder.h"
#include "support/savefile.h"
#include "ui/userdialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <utility>

RecoveryKeeper::RecoveryKeeper(FieldNotesList &list, NotesEditors &editors, QObject *parent)
    : QObject(parent), m_list(list), m_editors(editors), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(DelayMs);
    connect(m_timer, &QTimer::timeout, this, &RecoveryKeeper::WriteNow);

    // Only the step from unsaved to saved or given up: the window empties the list at
    // start-up too, while the last run's copy still waits to be offered.
    connect(&m_list, &FieldNotesList::modifiedChanged, this, [this](bool modified) {
        const bool wasModified = std::exchange(m_modified, modified);
        if (modified)
            changed();
        else if (wasModified)
            Discard();
    });
    connect(&m_list, &FieldNotesList::dataChanged, this, &RecoveryKeeper::changed);
    connect(&m_list, &FieldNotesList::rowsRemoved, this, &RecoveryKeeper::changed);
    connect(&m_list, &FieldNotesList::modelReset, this, &RecoveryKeeper::changed);
    connect(&m_list, &FieldNotesList::countersChanged, this, &RecoveryKeeper::changed);
    // Header and footer reach the entry only when their editor is left; the copy takes
    // what they show.
    for (LogTextEditor *editor : {m_editors.Header(), m_editors.Notes(), m_editors.Footer()})
        connect(editor, &LogTextEditor::changedByUser, this, &RecoveryKeeper::changed);
}

void RecoveryKeeper::changed()
{
    if (m_list.IsModified() && !m_restoring)
        m_timer->start();
}

bool RecoveryKeeper::WriteNow()
{
    m_timer->stop();
    if (!m_list.IsModified())
        return true;
    QStringList lines = BuildWorkingFile(m_list);
    // What the editors show and has not been written back yet, without writing it back:
    // leaving a field is the user's, and the entry stays as the editing rules keep it.
    const int row = m_editors.ShownRow();
    if (row >= 0 && row < m_list.Count()) {
        FieldNote entry = m_list.Entry(row);
        entry.setHeader(m_editors.Header()->Text());
        entry.setNotes(m_editors.Notes()->Text());
        entry.setFooter(m_editors.Footer()->Text());
        lines[row + 1] = WorkingFileRecord(entry);
    }
    RecoveryState state;
    state.currentFile = m_list.CurrentFile();
    state.kind = m_list.CurrentKind();
    state.entriesModified = m_list.HasUnsavedEntryChanges();
    state.written = QDateTime::currentDateTimeUtc();
    const QString path = RecoveryCopyPath();
    QString problem;
    if (PrivateFolder(QFileInfo(path).absolutePath(), &problem).isEmpty()) {
        Failing(problem);
        return false;
    }
    if (const QString reason =
            WriteFileAtomically(path, EncodeRecoveryCopy(state, lines), FileReaders::OwnerOnly);
        !reason.isEmpty()) {
        Failing(CannotCreateMessage(path, reason));
        return false;
    }
    if (std::exchange(m_failing, false))
        emit copyWorksAgain();
    return true;
}

void RecoveryKeeper::Failing(const QString &problem)
{
    // Told once, not at every change: the next change tries again, and the mark stays.
    if (std::exchange(m_failing, true))
        return;
    emit copyFailing(QStringLiteral("Keine Sicherungskopie ungespeicherter Daten möglich: %1 Bis es wieder "
                                    "geht, schützt nur Speichern vor Verlust.")
                         .arg(problem.endsWith(u'.') ? problem : problem + u'.'));
}

void RecoveryKeeper::Discard()
{
    m_timer->stop();
    if (!m_restoring)
        QFile::remove(RecoveryCopyPath());
}

bool RecoveryKeeper::OfferRestore(QWidget *parent)
{
    // The copy of the last run first, then those put off at earlier starts, the newest first.
    QStringList copies = CopiesPutOff();
    if (QFile::exists(RecoveryCopyPath()))
        copies.prepend(RecoveryCopyPath());
    for (const QString &path : copies) {
        switch (Offer(parent, path)) {
        case Answer::Restored:
            return true;
        case Answer::Gone:
            continue;
        case Answer::PutOff:
            // "Not now" is about all of them.
            return false;
        }
    }
    return false;
}

RecoveryKeeper::Answer RecoveryKeeper::Offer(QWidget *parent, const QString &path)
{
    QFile file(path);
    const RecoveryCopy copy =
        file.open(QIODevice::ReadOnly) ? ParseRecoveryCopy(file.readAll()) : RecoveryCopy{{}, {}, true};
    file.close();
    if (copy.damaged) {
        const QString aside = SetDamagedCopyAside(path);
        UserDialogs::Tell(parent, UserDialogs::Kind::Warning,
                          aside.isEmpty()
                              ? QStringLiteral("Die Sicherungskopie ungespeicherter Daten ist beschädigt "
                                               "und wurde entfernt.")
                              : QStringLiteral("Die Sicherungskopie ungespeicherter Daten ist beschädigt "
                                               "und wird nicht geladen.\rSie wurde beiseitegelegt:\r%1")
                                    .arg(QDir::toNativeSeparators(aside)));
        return Answer::Gone;
    }
    const QString fileName = copy.state.currentFile.isEmpty()
                                 ? QStringLiteral("(noch ohne Datei)")
                                 : QDir::toNativeSeparators(copy.state.currentFile);
    const QString written =
        copy.state.written.toLocalTime().toString(QStringLiteral("dd.MM.yyyy 'um' HH:mm:ss"));
    // "Nein" destroys the evening's work: the question says so before it is answered.
    const QString text =
        QStringLiteral("Beim letzten Mal wurde Wendrix mit ungespeicherten Daten beendet.\r"
                       "Datei: %1\rSicherungskopie vom %2 mit %3\r\rSollen die ungespeicherten Daten "
                       "wiederhergestellt werden ?\r\r\"Nein\" verwirft die Sicherungskopie mit %3 "
                       "endgültig. \"Abbrechen\" behält sie; Wendrix fragt beim nächsten Start wieder.")
            .arg(fileName, written, EntriesOfCopyText(copy));
    const auto answer =
        UserDialogs::Ask(parent, UserDialogs::Kind::Confirmation, text,
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::No) {
        QFile::remove(path);
        return Answer::Gone;
    }
    if (answer != QMessageBox::Yes) {
        // Escape and the close box too: the copy waits where this run's copies cannot
        // overwrite it.
        if (path == RecoveryCopyPath())
            PutCopyOff(path);
        return Answer::PutOff;
    }
    // Kept until the restored work is saved or given up, in the place of this run's copy:
    // a second crash loses nothing either.
    if (path != RecoveryCopyPath())
        QFile::rename(path, RecoveryCopyPath());
    m_restoring = true;
    RestoreRecoveryCopy(m_list, copy);
    m_restoring = false;
    emit restored();
    return Answer::Restored;
}
