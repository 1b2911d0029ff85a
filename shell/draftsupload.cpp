/*
 * Sends the ticked field notes to the site as drafts in one run, built as a chain of callbacks.
 * Start reads the site's drafts; DraftsRead composes and writes the upload file and hands it to
 * the client; Uploaded asks for the drafts again; DraftsReadAgain records what arrived and
 * reports. Fail and End close the run from any step. m_client is set from Start until End, and
 * m_sent, reset by Start, carries the run's counts, logs and file between the steps. Each callback
 * holds a QPointer, so an answer that arrives after this object has gone does nothing.
 */
#include "shell/draftsupload.h"

#include "records/fieldnoteslist.h"
#include "records/workingfile.h"
#include "support/fileerrors.h"
#include "support/savefile.h"
#include "timezones/localtime.h"
#include "ui/userdialogs.h"

#include <QDir>
#include <QFileInfo>

using Kind = UserDialogs::Kind;

namespace {

const QString AlreadyDraft = QStringLiteral("schon als Entwurf auf der Website");

QString draftsCount(int drafts)
{
    // Example: 1 gives "1 Entwurf" and 4 gives "4 Entwürfe"; 0 takes the plural.
    return drafts == 1 ? QStringLiteral("1 Entwurf") : QStringLiteral("%1 Entwürfe").arg(drafts);
}

QString logsCount(int logs)
{
    return logs == 1 ? QStringLiteral("1 Log") : QStringLiteral("%1 Logs").arg(logs);
}

QString fileLiesAt(const QString &path)
{
    return QStringLiteral("Die Upload-Datei liegt unter \"%1\".").arg(QDir::toNativeSeparators(path));
}

} // namespace

DraftsUpload::DraftsUpload(FieldNotesList &list, QWidget *dialogParent, Surroundings surroundings, QObject *parent)
    : QObject(parent), m_list(list), m_parent(dialogParent), m_surroundings(std::move(surroundings))
{
}

DraftsUpload::~DraftsUpload()
{
    // What is under way answers no one.
    if (m_client)
        m_client->Abort();
}

bool DraftsUpload::HasMarkedLogs(const FieldNotesList &list)
{
    for (int row = 0; row < list.Count(); ++row) {
        // True at the first ticked row whose cache code the site does not refuse; an empty list,
        // or one with no such row, gives false.
        if (list.IsTicked(row) && CodeRefusal(UploadSite::Geocaching, list.Entry(row).cacheCode()).isEmpty())
            return true;
    }
    return false;
}

void DraftsUpload::Start(DraftsClient &client)
{
    if (Busy())
        return;
    // Pending edits go into the list first, so the composed upload includes them.
    if (m_surroundings.commitEdits)
        m_surroundings.commitEdits();
    m_client = &client;
    // Clears what an earlier run left in m_sent: counts, logs, file and record problem.
    m_sent = Sent();
    emit busyChanged(true);
    emit message(QStringLiteral("Die Entwürfe auf der Website werden gelesen ..."));
    QPointer<DraftsUpload> self(this);
    client.ReadDrafts([self](const DraftsClient::DraftsList &before) {
        if (self)
            self->DraftsRead(before);
    });
}

void DraftsUpload::DraftsRead(const DraftsClient::DraftsList &before)
{
    // A record that cannot be read leaves only the site's drafts to go by; the user is told.
    const ExportedVisits recorded = m_record.Read(&m_sent.recordProblem);
    const auto alreadyThere = [&](const FieldNote &entry) -> QString {
        // The site's drafts count only when they could be read. Each log left out for either
        // reason adds one to leftOutAsThere.
        if (before.error.isEmpty() && IsAlreadyDraft(entry, before.drafts)) {
            ++m_sent.leftOutAsThere;
            return AlreadyDraft;
        }
        const QDateTime uploaded = recorded.value(VisitKeyOf(entry)).uploaded;
        // Ticked again by hand since it went up: the user wants it up once more.
        if (uploaded.isValid() && !(entry.tickedByHandAt().isValid() && entry.tickedByHandAt() > uploaded)) {
            ++m_sent.leftOutAsThere;
            return QStringLiteral("schon hochgeladen am %1")
                .arg(uploaded.toTimeZone(LocalTime::userZone()).toString(QStringLiteral("dd.MM.yyyy")));
        }
        // An empty reason lets the log into the upload.
        return QString();
    };
    const TemplateTexts templates = m_surroundings.templates ? m_surroundings.templates() : TemplateTexts();
    const SiteUpload upload = ComposeSiteUpload(m_list, templates, UploadSite::Geocaching, alreadyThere);
    m_sent.leftOut = upload.leftOut;
    m_sent.draftsBefore = before.total;
    if (upload.lines.isEmpty()) {
        // With nothing to send, a failed read of the site's drafts is reported as the run's
        // failure instead of the message below.
        if (!before.error.isEmpty())
            return Fail(before.error);
        End();
        const int marked = int(upload.leftOut.size());
        const int there = m_sent.leftOutAsThere;
        QString text;
        // marked counts every log left out, for any reason. Example: 3 left out, all 3 as already
        // there, gives "alle 3"; 2 of them as there gives "2 markierte Logs".
        if (there == 1)
            text = marked == 1 ? QStringLiteral("Kein neuer Entwurf: der markierte Log ist schon auf der Website.")
                               : QStringLiteral("Kein neuer Entwurf: 1 markierter Log ist schon auf der Website.");
        else if (there > 1)
            text = (there == marked ? QStringLiteral("Kein neuer Entwurf: alle %1 markierten Logs sind schon auf der "
                                                     "Website.")
                                    : QStringLiteral("Kein neuer Entwurf: %1 markierte Logs sind schon auf der Website."))
                       .arg(there);
        else
            text = QStringLiteral("Kein markierter Log geht als Entwurf an die Website.");
        text += QStringLiteral(" Es wurde nichts geschrieben und nichts gesendet.");
        emit message(text);
        // The status message went out above, so the reasons for each left-out log and any record
        // problem appear only in the dialog.
        if (marked > 0)
            text += u'\r' + LeftOutDetails(UploadSite::Geocaching, upload.leftOut);
        if (!m_sent.recordProblem.isEmpty())
            text += u'\r' + m_sent.recordProblem;
        UserDialogs::Tell(m_parent, Kind::Information, text);
        return;
    }
    // The logs sent are kept for the check after the upload, which looks for each one among the
    // site's drafts.
    for (const int row : upload.rows)
        m_sent.logs.push_back(m_list.Entry(row));

    const QString folder = m_surroundings.exportFolder ? m_surroundings.exportFolder() : QDir::homePath();
    const QString path = FreeFileName(folder, ProposedFileName(QStringLiteral("GCUpload_"), m_list), QStringLiteral("txt"));
    const QByteArray bytes = EncodeSiteUpload(UploadSite::Geocaching, upload.lines);
    // An empty path means the folder had no free name, as the message says.
    if (path.isEmpty())
        return Fail(QStringLiteral("Im Ordner \"%1\" ist kein Name für die Upload-Datei frei.")
                        .arg(QDir::toNativeSeparators(folder)));
    if (const QString reason = WriteFileAtomically(path, bytes); !reason.isEmpty())
        return Fail(CannotCreateMessage(path, reason));
    // Set only after the file is written, so Fail names the file only when it was written.
    m_sent.file = path;
    // The file is written before this check, so even when the site's drafts could not be read, the
    // user has a file to upload by hand.
    if (!before.error.isEmpty())
        return Fail(before.error);

    emit message(QStringLiteral("%1 werden als Entwürfe hochgeladen ...").arg(logsCount(int(m_sent.logs.size()))),
                 path);
    QPointer<DraftsUpload> self(this);
    m_client->Upload(bytes, QFileInfo(path).fileName(), [self](const QString &error) {
        if (self)
            self->Uploaded(error);
    });
}

void DraftsUpload::Uploaded(const QString &error)
{
    // A refused upload still leaves the file, which Fail names.
    if (!error.isEmpty())
        return Fail(error);
    QPointer<DraftsUpload> self(this);
    // Reads the drafts once more to see which of the sent logs arrived.
    m_client->ReadDrafts([self](const DraftsClient::DraftsList &after) {
        if (self)
            self->DraftsReadAgain(after);
    });
}

void DraftsUpload::DraftsReadAgain(const DraftsClient::DraftsList &after)
{
    // The run ends before the dialogs below, so busyChanged(false) is emitted before the user is
    // shown the result.
    End();
    // What the site now holds as drafts is what arrived; when the list cannot be read, the
    // site's word for the upload stands.
    QList<RecordedLog> arrived;
    QStringList missing;
    for (const FieldNote &log : m_sent.logs) {
        // A log counts as missing only when the new list was read and lacks it.
        if (after.error.isEmpty() && !IsAlreadyDraft(log, after.drafts))
            missing << log.cacheCode();
        else
            arrived << RecordedLogOf(log);
    }
    const QString notRecorded =
        arrived.isEmpty() ? QString() : m_record.AddUploaded(arrived, m_sent.file, QDateTime::currentDateTimeUtc());
    // The list is marked from a fresh read of the record; no problem text is asked for here.
    m_list.SetExported(m_record.Read(nullptr));

    QString summary;
    if (after.error.isEmpty()) {
        // Example: 3 drafts before and 5 after gives "2 Entwürfe". Drafts deleted in the meantime
        // could make the difference negative, so it is held at 0.
        const int made = std::max(0, after.total - m_sent.draftsBefore);
        summary = QStringLiteral("%1 auf geocaching.com angelegt.").arg(draftsCount(made));
    } else {
        summary = QStringLiteral("%1 hochgeladen; die Website hat sie angenommen, ihre Entwürfe ließen sich danach "
                                 "aber nicht lesen (%2)")
                      .arg(logsCount(int(m_sent.logs.size())), after.error);
    }
    if (m_sent.leftOutAsThere > 0)
        summary += u' ' + QStringLiteral("%1 ausgelassen: schon auf der Website.").arg(logsCount(m_sent.leftOutAsThere));
    emit message(summary + u' ' + fileLiesAt(m_sent.file), m_sent.file);

    QString text = summary + u'\r' + fileLiesAt(m_sent.file);
    if (!missing.isEmpty())
        text += u'\r' + QStringLiteral("Nicht als Entwurf angekommen und nicht als hochgeladen vermerkt: %1")
                            .arg(missing.join(QStringLiteral(", ")));
    if (!m_sent.leftOut.isEmpty())
        text += u'\r' + LeftOutDetails(UploadSite::Geocaching, m_sent.leftOut);
    if (!m_sent.recordProblem.isEmpty())
        text += u'\r' + m_sent.recordProblem;
    UserDialogs::Tell(m_parent, Kind::Information, text);
    if (!notRecorded.isEmpty())
        UserDialogs::Tell(m_parent, Kind::Warning, notRecorded);
}

void DraftsUpload::Fail(const QString &why)
{
    // The run ends first, so busyChanged(false) is emitted before the error dialog.
    End();
    QString text = QStringLiteral("Die Entwürfe wurden nicht hochgeladen: ") + why;
    // When the file was written, the message says where it is and that it can be uploaded by hand.
    if (!m_sent.file.isEmpty())
        text += u'\r' + fileLiesAt(m_sent.file) + u' ' +
                QStringLiteral("Sie lässt sich auf der Website von Hand hochladen.");
    emit message(text, m_sent.file);
    UserDialogs::Tell(m_parent, Kind::Error, text);
}

void DraftsUpload::End()
{
    // Clearing m_client keeps the destructor from aborting a run that is already over.
    m_client = nullptr;
    emit busyChanged(false);
}
