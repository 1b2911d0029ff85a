// Started by tst_recovery: a window holding unsaved typed notes, killed the hard way once
// its recovery copy is on disk.
//
//   recoveryhelper SETTINGS EXPECTED TEXT
//
// Writes what saving would have written to EXPECTED, prints how long after the last
// keystroke the copy appeared, then dies by SIGKILL.

#include "records/recoverycopy.h"
#include "records/workingfile.h"
#include "windowfixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>

#include <csignal>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orbel"));
    QApplication::setApplicationName(QStringLiteral("Wendrix"));
    const QStringList args = QApplication::arguments();
    if (args.size() != 4)
        return 2;
    testSettings = {args[1]};
    Window w;
    import(w);
    auto *notes = w.window->findChild<QPlainTextEdit *>(QStringLiteral("notesEditor"));
    QApplication::setActiveWindow(w.window.get());
    notes->setFocus(Qt::MouseFocusReason);
    notes->moveCursor(QTextCursor::End);
    QTest::keyClicks(notes, args[3]);
    QElapsedTimer sinceLastKey;
    sinceLastKey.start();
    if (QFile::exists(RecoveryCopyPath()))
        return 3; // written while typing: the copy is meant to wait
    while (!QFile::exists(RecoveryCopyPath()) && sinceLastKey.elapsed() < 20000)
        QTest::qWait(20);
    if (!QFile::exists(RecoveryCopyPath()))
        return 4;
    std::printf("copy after %lld ms\n", static_cast<long long>(sinceLastKey.elapsed()));
    std::fflush(stdout);
    QFile expected(args[2]);
    if (!expected.open(QIODevice::WriteOnly) ||
        expected.write(EncodeWorkingFile(BuildWorkingFile(w.list()))) < 0 || !expected.flush())
        return 5;
    expected.close();
    std::raise(SIGKILL);
    return 6;
}
