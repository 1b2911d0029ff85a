#pragma once

#include <functional>

#include <QSyntaxHighlighter>

class SpellChecker;

// Underlines misspelt words with a red wave. Qt hands it only the paragraphs a keystroke
// changed, and the checker remembers every word it has judged.
class SpellHighlighter final : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    SpellHighlighter(SpellChecker &checker, QTextDocument *document);

protected:
    void highlightBlock(const QString &text) override;

private:
    SpellChecker &m_checker;
    QTextCharFormat m_misspelt;
};

class QPlainTextEdit;
class QMenu;

// The spelling items for the word at position (viewport coordinates) of editor: up to five
// suggestions, each replacing the word, and "Zum Wörterbuch hinzufügen". Added at the top
// of menu; false, and nothing added, when the word there is spelt right or there is none.
// After "Zum Wörterbuch hinzufügen", wordAdded is called with the German reason when the
// user's word list could not be written, else empty; every editor that may show the word is
// the caller's to mark again.
bool AddSpellingActions(QMenu &menu, QPlainTextEdit &editor, SpellChecker &checker, const QPoint &position,
                        std::function<void(const QString &)> wordAdded);
