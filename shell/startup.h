#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QApplication;
class TerminationSignals;
class MainWindow;

// The window program's command line: "wendrix [DATEI]", "--version" or "--help".
struct StartArguments
{
    enum class Request
    {
        Run,
        Version,
        Help,
        WrongUse
    };
    Request request = Request::Run;
    QString file; // absolute; empty when none was given
};

// arguments[0] is the program. Help and version win over anything else on the line.
StartArguments ParseStartArguments(const QStringList &arguments);
QString StartUsage();

// Answers --version and --help on standard output before there is any window system, so that
// they work in a terminal without a display. The exit code, or nothing when the program is to run.
std::optional<int> AnswerWithoutWindow(int argc, char **argv);

// The whole run of the window program: command line, single instance, splash, main window, the
// file of the command line, event loop. Returns the process's exit code.
int RunWendrix(QApplication &app);

// A logout or shutdown (SIGTERM, SIGHUP) ends the run as "&Beenden" does, without the question
// nobody would answer. endLoop ends every event loop, that of an open question too; quit()
// would ask each window to close, and the main window would ask about unsaved work.
void EndRunOnSessionEnd(
    TerminationSignals &endings, std::function<MainWindow *()> window,
    std::function<void()> endLoop = [] { QCoreApplication::exit(0); });

// Qt's own texts (standard buttons, file dialogs, context menus) in German, whatever the
// system's language: the whole interface is German.
void InstallGermanTranslations(QApplication &app);

// The toolbar's and buttons' pictures: the desktop's icon theme, and where it lacks one
// (or there is no desktop at all) the complete theme the set-up installs.
void UseIconThemeFallback();
