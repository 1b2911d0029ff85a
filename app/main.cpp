/*
 * Exits with AnswerWithoutWindow's code, if it returns one, before any QApplication exists;
 * otherwise runs the window.
 */
#include "shell/startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    if (const std::optional<int> exitCode = AnswerWithoutWindow(argc, argv))
        return *exitCode;
    QApplication app(argc, argv);
    return RunWendrix(app);
}
