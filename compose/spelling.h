#pragma once

#include <QHash>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

#include <memory>
#include <vector>

class Hunspell;

struct WordSpan
{
    qsizetype start;
    qsizetype length;
    bool operator==(const WordSpan &other) const { return start == other.start && length == other.length; }
};

// The words of a piece of log text that spell checking looks at. Markup tags ([b], [red],
// [url=...], <em>), smilie codes, cache codes (GC...), addresses (http..., www....) and
// anything holding a digit are left out, and so are single letters.
std::vector<WordSpan> CheckableWords(QStringView text);

// German spelling through Hunspell, with the user's own word list. Without a dictionary
// every word counts as correct, so the editors work as they would without spell checking.
class SpellChecker final
{
public:
    // dictionaryFolder holds <language>.aff and <language>.dic.
    SpellChecker(const QString &dictionaryFolder, const QString &language, const QString &personalListPath);
    ~SpellChecker();
    SpellChecker(const SpellChecker &) = delete;
    SpellChecker &operator=(const SpellChecker &) = delete;

    bool IsAvailable() const { return m_hunspell != nullptr; }
    // Each word is asked of Hunspell once; typing asks again for every word of a paragraph.
    bool IsCorrect(const QString &word);
    QStringList Suggestions(const QString &word, int maximum = 5);
    // Into the user's list and the checker at once; the German reason when the list could
    // not be written (the word is then still accepted for this run).
    QString AddToPersonalList(const QString &word);

    static QString SystemDictionaryFolder();
    static QString DefaultPersonalListPath();

private:
    std::string encode(const QString &word, bool *ok);

    std::unique_ptr<Hunspell> m_hunspell;
    QStringEncoder m_encoder;
    QStringDecoder m_decoder;
    QString m_personalListPath;
    QStringList m_personal;
    QHash<QString, bool> m_known;
};
