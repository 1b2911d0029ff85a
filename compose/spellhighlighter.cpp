/*
 * Connects SpellChecker to the log editors in two ways. SpellHighlighter marks the misspelt words
 * of each block Qt rehighlights, and AddSpellingActions puts suggestions and an add-to-dictionary
 * item at the top of an editor's context menu. Both take their words from CheckableWords, so an
 * underlined word is exactly the word the menu offers to replace. Both do nothing while the
 * checker has no dictionary.
 */
#include "compose/spellhighlighter.h"

#include "compose/spelling.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>

SpellHighlighter::SpellHighlighter(SpellChecker &checker, QTextDocument *document)
    : QSyntaxHighlighter(document), m_checker(checker)
{
    // Built once and reused for every misspelt span of every block.
    m_misspelt.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    m_misspelt.setUnderlineColor(Qt::red);
}

void SpellHighlighter::highlightBlock(const QString &text)
{
    if (!m_checker.IsAvailable())
        return;
    // The spans index into the block's own text, so their offsets are the block-relative ones
    // setFormat expects.
    for (const WordSpan &span : CheckableWords(text)) {
        if (!m_checker.IsCorrect(text.mid(span.start, span.length)))
            setFormat(int(span.start), int(span.length), m_misspelt);
    }
}

bool AddSpellingActions(QMenu &menu, QPlainTextEdit &editor, SpellChecker &checker, const QPoint &position,
                        std::function<void(const QString &)> wordAdded)
{
    if (!checker.IsAvailable())
        return false;
    const QTextCursor at = editor.cursorForPosition(position);
    const QTextBlock block = at.block();
    // The click position as an offset inside its paragraph, comparable with the spans of
    // CheckableWords.
    const qsizetype inBlock = at.position() - block.position();
    const QString text = block.text();
    for (const WordSpan &span : CheckableWords(text)) {
        // The position may also stand just after the last letter: a span starting at 4 with length
        // 5 matches offsets 4 through 9.
        if (inBlock < span.start || inBlock > span.start + span.length)
            continue;
        const QString word = text.mid(span.start, span.length);
        // Only the first span that holds the position is judged. A correct word there ends the
        // search with nothing added.
        if (checker.IsCorrect(word))
            return false;
        // Taken before anything is inserted, so the spelling items go above whatever the menu
        // already held. It is null for an empty menu, and insertActions then appends.
        QAction *first = menu.actions().value(0);
        // Document positions of the word at the time the menu opens. The replacement checks them
        // against the word again when triggered.
        const int start = block.position() + int(span.start);
        const int end = start + int(span.length);
        // The QPointer turns null if the editor is destroyed before an item is triggered, which
        // the lambda tests first.
        QPointer<QPlainTextEdit> target(&editor);
        QList<QAction *> items;
        const QStringList suggestions = checker.Suggestions(word);
        for (const QString &suggestion : suggestions) {
            auto *item = new QAction(suggestion, &menu);
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
            item->setObjectName(QStringLiteral("popmnuVorschlag"));
            QObject::connect(item, &QAction::triggered, &editor, [target, start, end, word, suggestion] {
                if (!target)
                    return;
                QTextCursor cursor(target->document());
                cursor.setPosition(start);
                cursor.setPosition(end, QTextCursor::KeepAnchor);
                // Only while the word is still there: the menu may outlive an edit.
                if (cursor.selectedText() != word)
                    return;
                cursor.insertText(suggestion);
                target->setTextCursor(cursor);
            });
            items << item;
        }
        auto *add = new QAction(QStringLiteral("Zum Wörterbuch hinzufügen"), &menu);
        add->setObjectName(QStringLiteral("popmnuWoerterbuch"));
        // The checker is captured by reference, so it must outlive the menu's actions. wordAdded
        // receives an empty string when the list was written.
        QObject::connect(add, &QAction::triggered, &editor, [&checker, word, wordAdded] {
            const QString error = checker.AddToPersonalList(word);
            if (wordAdded)
                wordAdded(error);
        });
        items << add;
        // A separator is added only when the menu already had items to separate from.
        if (first) {
            auto *separator = new QAction(&menu);
            separator->setSeparator(true);
            items << separator;
        }
        menu.insertActions(first, items);
        return true;
    }
    return false;
}
