// Spell checking while typing: the time a keystroke costs the highlighter in a log text of
// 5,000 characters, as one paragraph (every keystroke rechecks all of it) and as 50 lines.
// Also the dictionary's loading time.
//
//   QT_QPA_PLATFORM=offscreen bench_spelling
//
// Prints microseconds.

#include "compose/logtexteditor.h"
#include "compose/spellhighlighter.h"
#include "compose/spelling.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextCursor>

#include <algorithm>
#include <memory>
#include <cstdio>
#include <vector>

namespace {

QString logText(int length, bool lines)
{
    const QStringList words =
        QStringLiteral("Heute haben wir einen schönen Spaziergang gemacht und dabei die Dose schnell "
                       "gefunden [b]Danke[/b] GC1A2B3 fürs Legen [:)] Versteck Tagg www.geocaching.com Grüße")
            .split(u' ');
    QString text;
    for (int i = 0; text.size() < length; ++i) {
        text += words[i % words.size()];
        text += (lines && i % 15 == 14) ? QStringLiteral("\n") : QStringLiteral(" ");
    }
    text.truncate(length);
    return text;
}

// checker null: the editor alone, to tell the checking from Qt's own work on a keystroke.
void measure(SpellChecker *checker, const char *name, bool lines)
{
    LogTextEditor editor;
    std::unique_ptr<SpellHighlighter> highlighter;
    if (checker)
        highlighter = std::make_unique<SpellHighlighter>(*checker, editor.document());
    SetEditorText(editor, logText(5000, lines));
    QCoreApplication::processEvents(); // the first full highlighting
    QTextCursor cursor(editor.document());
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::MoveAnchor, 40);
    std::vector<qint64> times;
    const QString typed = QStringLiteral("Wir sind um die Ecke gebogen und sahen den Baumstumpf ");
    for (int round = 0; round < 4; ++round) {
        for (const QChar c : typed) {
            QElapsedTimer timer;
            timer.start();
            cursor.insertText(QString(c)); // the highlighter runs inside, as for a keystroke
            times.push_back(timer.nsecsElapsed());
        }
    }
    std::sort(times.begin(), times.end());
    std::printf("%-34s keystrokes %zu  median %6.1f us  95%% %6.1f us  max %6.1f us\n", name, times.size(),
                times[times.size() / 2] / 1000.0, times[times.size() * 95 / 100] / 1000.0, times.back() / 1000.0);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir personal;
    QElapsedTimer load;
    load.start();
    SpellChecker checker(SpellChecker::SystemDictionaryFolder(), QStringLiteral("de_DE"),
                         personal.filePath(QStringLiteral("Wörterbuch.txt")));
    const qint64 loadNs = load.nsecsElapsed();
    if (!checker.IsAvailable()) {
        std::printf("no German dictionary in %s\n", qPrintable(SpellChecker::SystemDictionaryFolder()));
        return 1;
    }
    std::printf("dictionary loaded in %.1f ms\n", loadNs / 1e6);
    measure(nullptr, "one paragraph, no checking", false);
    measure(&checker, "one paragraph, checked", false);
    measure(nullptr, "50 lines, no checking", true);
    measure(&checker, "50 lines, checked", true);
    // The check alone: what the highlighter does for the paragraph of a keystroke.
    const QString paragraph = logText(5000, false);
    std::vector<qint64> times;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer timer;
        timer.start();
        int wrong = 0;
        for (const WordSpan &span : CheckableWords(paragraph))
            wrong += checker.IsCorrect(paragraph.mid(span.start, span.length)) ? 0 : 1;
        times.push_back(timer.nsecsElapsed());
        if (wrong == 0)
            return 2;
    }
    std::sort(times.begin(), times.end());
    std::printf("%-34s median %6.1f us  max %6.1f us\n", "check of a 5,000-character paragraph",
                times[times.size() / 2] / 1000.0, times.back() / 1000.0);
    return 0;
}
