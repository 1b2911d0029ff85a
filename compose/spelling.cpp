/*
 * Finds the words of log text worth spell checking and judges them with Hunspell, converting
 * between Qt strings and the dictionary's own byte encoding. CheckableWords walks the text once,
 * skipping tags, addresses, cache codes and words with digits, and returns the spans to ask
 * SpellChecker::IsCorrect about. The checker takes its encoder and decoder from the .aff file's
 * SET line, loads the dictionary and adds the user's list to it. m_known caches each verdict, so a
 * repeated word is encoded and looked up only once. A checker without m_hunspell accepts every
 * word and suggests none.
 */
#include "compose/spelling.h"

#include "support/privatefolder.h"
#include "support/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <hunspell.hxx>

namespace {

bool startsWithIgnoringCase(QStringView text, qsizetype at, QLatin1String prefix)
{
    // mid clips at the end of text, so a prefix that runs past it never matches: "ht" at the very
    // end compares unequal to "http".
    return text.mid(at, prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

// The end of a tag opened at `at`, or -1 when it is never closed on this line.
qsizetype tagEnd(QStringView text, qsizetype at, QChar close)
{
    const qsizetype end = text.indexOf(close, at + 1);
    // A tag is short and holds no space except in a link's address; farther is prose.
    if (end < 0 || end - at > 300)
        return -1;
    // The index just after the closing character, so the scan resumes right behind the tag.
    return end + 1;
}

bool isCacheCode(QStringView word)
{
    // "GC" must be upper case and followed by at least one character. Only digits and upper-case
    // ASCII letters may follow it, so "GC1A2B" is a cache code and "GCx" is not.
    if (word.size() < 3 || !word.startsWith(QLatin1String("GC")))
        return false;
    for (const QChar c : word.mid(2)) {
        if (!c.isDigit() && !(c >= u'A' && c <= u'Z'))
            return false;
    }
    return true;
}

// The encoding the dictionary's words are in: its SET line, Latin-1 without one.
QByteArray dictionaryEncoding(const QString &affPath)
{
    QFile aff(affPath);
    if (aff.open(QIODevice::ReadOnly)) {
        // Only the first 200 lines are searched. A file that cannot be opened, or has no SET line
        // there, falls back to Latin-1.
        for (int i = 0; i < 200 && !aff.atEnd(); ++i) {
            const QByteArray line = aff.readLine().trimmed();
            if (line.startsWith("SET "))
                return line.mid(4).trimmed();
        }
    }
    return "ISO-8859-1";
}

} // namespace

std::vector<WordSpan> CheckableWords(QStringView text)
{
    std::vector<WordSpan> words;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        // A bracket or angle bracket that closes within reach skips the whole tag, smilie codes
        // included. One that never closes is stepped over alone, so the words after it are still
        // checked.
        if (c == u'[' || c == u'<') {
            const qsizetype end = tagEnd(text, i, c == u'[' ? QChar(u']') : QChar(u'>'));
            i = end < 0 ? i + 1 : end;
            continue;
        }
        if (startsWithIgnoringCase(text, i, QLatin1String("http")) ||
            startsWithIgnoringCase(text, i, QLatin1String("www."))) {
            const bool atWordStart = i == 0 || !text[i - 1].isLetterOrNumber();
            qsizetype end = i;
            while (end < n && !text[end].isSpace() && text[end] != u'[' && text[end] != u']')
                ++end;
            const QStringView token = text.mid(i, end - i);
            // Skipped only when the token starts a word and holds a dot or colon. A bare "http"
            // falls through and is treated as an ordinary word.
            if (atWordStart && (token.contains(u'.') || token.contains(u':'))) {
                i = end;
                continue;
            }
        }
        if (!c.isLetterOrNumber()) {
            ++i;
            continue;
        }
        qsizetype end = i;
        bool digit = false;
        // Combining marks stay inside the word, so a letter written with a separate accent does
        // not split it.
        while (end < n && (text[end].isLetterOrNumber() || text[end].isMark())) {
            digit = digit || text[end].isDigit();
            ++end;
        }
        const QStringView word = text.mid(i, end - i);
        // An address written without its scheme: "geocaching.com", "name@example.org".
        const bool addressLike = end + 1 < n &&
                                 (text[end] == u'@' || (text[end] == u'.' && text[end + 1].isLetter())) &&
                                 (i == 0 || text[i - 1] != u'.');
        if (addressLike || (i > 0 && (text[i - 1] == u'@'))) {
            while (end < n && !text[end].isSpace())
                ++end;
            i = end;
            continue;
        }
        // Words with a digit, single characters and cache codes are stepped over without being
        // returned.
        if (!digit && word.size() > 1 && !isCacheCode(word))
            words.push_back({i, end - i});
        i = end;
    }
    return words;
}

SpellChecker::SpellChecker(const QString &dictionaryFolder, const QString &language,
                           const QString &personalListPath)
    : m_personalListPath(personalListPath)
{
    const QDir folder(dictionaryFolder);
    const QString aff = folder.filePath(language + QLatin1String(".aff"));
    const QString dic = folder.filePath(language + QLatin1String(".dic"));
    // A missing file leaves m_hunspell null, which IsAvailable reports and IsCorrect treats as
    // every word being correct.
    if (!QFile::exists(aff) || !QFile::exists(dic))
        return;
    const QByteArray encoding = dictionaryEncoding(aff);
    m_encoder = QStringEncoder(encoding.constData());
    m_decoder = QStringDecoder(encoding.constData());
    // An encoding Qt does not know also leaves the checker unavailable, and the dictionary is then
    // never loaded.
    if (!m_encoder.isValid() || !m_decoder.isValid())
        return;
    m_hunspell =
        std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());

    QFile list(m_personalListPath);
    if (list.open(QIODevice::ReadOnly)) {
        // The list is UTF-8 with one word per line. Blank lines and repeats are dropped, and
        // m_personal keeps the file's order for when the list is rewritten.
        const QStringList lines = QString::fromUtf8(list.readAll()).split(u'\n', Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            const QString word = line.trimmed();
            if (word.isEmpty() || m_personal.contains(word))
                continue;
            m_personal << word;
            bool ok = false;
            const std::string encoded = encode(word, &ok);
            // A word the dictionary's encoding cannot hold stays in m_personal but is not given to
            // Hunspell.
            if (ok)
                m_hunspell->add(encoded);
        }
    }
}

SpellChecker::~SpellChecker() = default;

std::string SpellChecker::encode(const QString &word, bool *ok)
{
    const QByteArray bytes = m_encoder.encode(word);
    *ok = !m_encoder.hasError();
    m_encoder.resetState();
    return bytes.toStdString();
}

bool SpellChecker::IsCorrect(const QString &word)
{
    if (!m_hunspell)
        return true;
    // The cache also holds words added through AddToPersonalList, stored as correct.
    const auto known = m_known.constFind(word);
    if (known != m_known.constEnd())
        return *known;
    bool ok = false;
    const std::string encoded = encode(word, &ok);
    // A word the dictionary cannot even spell is not the dictionary's to judge.
    const bool correct = !ok || m_hunspell->spell(encoded);
    m_known.insert(word, correct);
    return correct;
}

QStringList SpellChecker::Suggestions(const QString &word, int maximum)
{
    QStringList suggestions;
    if (!m_hunspell)
        return suggestions;
    bool ok = false;
    const std::string encoded = encode(word, &ok);
    if (!ok)
        return suggestions;
    // maximum limits only the result: Hunspell produces all its suggestions and those past the
    // limit are discarded. The decoder is reset after each one so no state carries over.
    for (const std::string &suggestion : m_hunspell->suggest(encoded)) {
        if (suggestions.size() >= maximum)
            break;
        suggestions << m_decoder.decode(QByteArrayView(suggestion.data(), qsizetype(suggestion.size())));
        m_decoder.resetState();
    }
    return suggestions;
}

QString SpellChecker::AddToPersonalList(const QString &word)
{
    // The word counts as correct at once, even when writing the list fails below.
    m_known.insert(word, true);
    if (m_hunspell) {
        bool ok = false;
        const std::string encoded = encode(word, &ok);
        if (ok)
            m_hunspell->add(encoded);
    }
    // A word already in the list is not written again and reports no error.
    if (m_personal.contains(word))
        return {};
    m_personal << word;
    QString error;
    // The list's folder is made first. An empty result counts as failure, and the reason in error
    // is returned.
    if (PrivateFolder(QFileInfo(m_personalListPath).absolutePath(), &error).isEmpty())
        return error;
    // The whole list is rewritten, one word per line each ending with a newline, readable by the
    // owner only.
    return WriteFileAtomically(m_personalListPath, (m_personal.join(u'\n') + u'\n').toUtf8(),
                               FileReaders::OwnerOnly);
}

QString SpellChecker::SystemDictionaryFolder()
{
    return QStringLiteral("/usr/share/hunspell");
}

QString SpellChecker::DefaultPersonalListPath()
{
    // Kept in the application's writable data folder as "Wörterbuch.txt".
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("Wörterbuch.txt"));
}
