#pragma once

#include "records/fieldnote.h"
#include "records/composition.h"
#include "records/uploadrecord.h"
#include "site/draftsclient.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class FieldNotesList;
class QWidget;

// "Entwürfe hochladen": the marked geocaching logs go up to today's site as drafts, each log
// once. It reads the site's drafts, leaves out every log that is a draft there already or
// went up before (unless the user ticked it again since), writes the rest as the upload file
// beside the exports, sends that file, reads the drafts again and records what arrived. The
// file stays with the user whatever happens; nothing is recorded unless the site took it.
class DraftsUpload final : public QObject
{
    Q_OBJECT

public:
    struct Surroundings
    {
        std::function<void()> commitEdits;
        std::function<TemplateTexts()> templates;
        std::function<QString()> exportFolder; // where "Export UploadGC" starts
    };

    DraftsUpload(FieldNotesList &list, QWidget *dialogParent, Surroundings surroundings,
                 QObject *parent = nullptr);
    ~DraftsUpload() override;

    // Where uploads are recorded; the user's record unless a test says otherwise.
    void SetRecord(const UploadRecord &record) { m_record = record; }

    // Starts the command; nothing while one is under way.
    void Start(DraftsClient &client);
    bool Busy() const { return m_client != nullptr; }
    // Whether the list holds a marked log the site takes.
    static bool HasMarkedLogs(const FieldNotesList &list);

signals:
    void busyChanged(bool busy);
    // For the status bar, with a path to shorten.
    void message(const QString &text, const QString &path = QString());

private:
    struct Sent
    {
        QString file;
        std::vector<FieldNote> logs;
        int draftsBefore = 0;
        int leftOutAsThere = 0;
        QList<LeftOutLog> leftOut;
        QString recordProblem; // the upload record could not be read: German, for the message
    };
    void DraftsRead(const DraftsClient::DraftsList &before);
    void Uploaded(const QString &error);
    void DraftsReadAgain(const DraftsClient::DraftsList &after);
    // Tells why the drafts did not go up, and where the file lies when there is one.
    void Fail(const QString &why);
    void End();

    FieldNotesList &m_list;
    QWidget *m_parent;
    Surroundings m_surroundings;
    UploadRecord m_record;
    QPointer<DraftsClient> m_client; // set while the command runs
    Sent m_sent;
};
