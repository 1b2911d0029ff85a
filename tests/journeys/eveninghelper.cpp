// Started by tst_evenings: an evening's notes typed into the real window, which is then
// killed the hard way once its recovery copy holds them.
//
//   eveninghelper FOLDER TEXT1 TEXT2
//
// Imports the evening's batch in FOLDER, types TEXT1 into the first entry's notes and TEXT2
// into the third's, then dies by SIGKILL.

#include "evening.h"
#include "records/recoverycopy.h"

#include <QApplication>
#include <QElapsedTimer>

#include <csignal>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orbel"));
    QApplication::setApplicationName(QStringLiteral("Wendrix"));
    SetDeviceMountRootsSource([] { return QStringList(); });
    const QStringList args = QApplication::arguments();
    if (args.size() != 4)
        return 2;
    Evening e(args[1]);
    e.Start();
    e.Import(e.DeviceFile(QStringLiteral("geocache_visits.txt"), Batch));
    e.Select(0);
    e.Type("notesEditor", args[2]);
    e.Select(2);
    e.Type("notesEditor", args[3]);
    // The copy is written a moment after the last keystroke.
    QElapsedTimer waited;
    waited.start();
    while (!ContentOf(RecoveryCopyPath()).contains(args[3].toLatin1()) && waited.elapsed() < 20000)
        QTest::qWait(20);
    if (!ContentOf(RecoveryCopyPath()).contains(args[3].toLatin1()))
        return 3;
    std::raise(SIGKILL);
    return 4;
}
