#include "compose/rtf.h"

#include "support/windows1252.h"

#include <QStringDecoder>

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// What a recognised control word does.
enum class Action
{
    Paragraph,
    LineBreak,
    Character,
    FallbackCount,
    Unicode,
    Binary,
    CodePage,
    SkipGroup,
};

// character is used only with Action::Character.
struct Keyword
{
    std::string_view word;
    Action action;
    char16_t character = 0;
};

// Lookup is exact and case-sensitive; control words not listed are read and ignored. controlWord
// reads all letters first, so "header" never matches a prefix of "headerl".
constexpr Keyword Keywords[] = {
    {"par", Action::Paragraph},
    {"line", Action::LineBreak},
    {"tab", Action::Character, u'\t'},
    {"emdash", Action::Character, u'\u2014'},
    {"endash", Action::Character, u'\u2013'},
    {"bullet", Action::Character, u'\u2022'},
    {"lquote", Action::Character, u'\u2018'},
    {"rquote", Action::Character, u'\u2019'},
    {"ldblquote", Action::Character, u'\u201C'},
    {"rdblquote", Action::Character, u'\u201D'},
    {"uc", Action::FallbackCount},
    {"u", Action::Unicode},
    {"bin", Action::Binary},
    {"ansicpg", Action::CodePage},
    // Their text is never part of the body; \fldrslt after \fldinst holds what a field shows.
    {"fonttbl", Action::SkipGroup},
    {"colortbl", Action::SkipGroup},
    {"stylesheet", Action::SkipGroup},
    {"info", Action::SkipGroup},
    {"pict", Action::SkipGroup},
    {"object", Action::SkipGroup},
    {"header", Action::SkipGroup},
    {"footer", Action::SkipGroup},
    {"headerl", Action::SkipGroup},
    {"headerr", Action::SkipGroup},
    {"footerl", Action::SkipGroup},
    {"footerr", Action::SkipGroup},
    {"footnote", Action::SkipGroup},
    {"fldinst", Action::SkipGroup},
    {"listtable", Action::SkipGroup},
    {"listoverridetable", Action::SkipGroup},
    {"revtbl", Action::SkipGroup},
    {"rsidtbl", Action::SkipGroup},
    {"generator", Action::SkipGroup},
    {"xmlnsdecl", Action::SkipGroup},
    {"themedata", Action::SkipGroup},
    {"colorschememapping", Action::SkipGroup},
    {"latentstyles", Action::SkipGroup},
    {"datastore", Action::SkipGroup},
    {"mmathPr", Action::SkipGroup},
};

// nullptr for any word not in Keywords.
const Keyword *keyword(std::string_view word)
{
    const auto found = std::find_if(std::begin(Keywords), std::end(Keywords),
                                    [word](const Keyword &k) { return k.word == word; });
    return found == std::end(Keywords) ? nullptr : found;
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// -1 for anything but a hex digit, which makes hexByte give up.
int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Keeps absurd parameters from overflowing; no meaningful parameter comes near it.
constexpr qint64 LargestParameter = 1'000'000'000'000;

// Reads one RTF document into plain text; PlainText creates one per call and uses it once.
class Reader
{
public:
    explicit Reader(QByteArrayView rtf) : m_in(rtf) {}

    // Reading starts at the first "{": bytes before it are ignored, and input without "{" gives an
    // empty string.
    QString text()
    {
        m_pos = m_in.indexOf('{');
        if (m_pos < 0)
            return {};
        while (m_pos < m_in.size()) {
            const char c = m_in[m_pos];
            if (c == '{') {
                ++m_pos;
                m_fallbackLeft = 0;
                // Copied rather than recursed into: fuzzed input nests without limit.
                m_groups.push_back(m_groups.empty() ? Group{} : m_groups.back());
            } else if (c == '}') {
                ++m_pos;
                m_fallbackLeft = 0;
                m_groups.pop_back();
                // The brace closing the outermost group ends reading; bytes after it are ignored.
                if (m_groups.empty())
                    break;
            } else if (c == '\\') {
                ++m_pos;
                controlSequence();
            } else if (c == '\r' || c == '\n') {
                ++m_pos;
            } else {
                textRun();
            }
        }
        // Truncated input ends the loop at the end of the data; the bytes still pending are
        // decoded here.
        flushBytes();
        // Only a \par that nothing follows is chopped: "{\rtf1 a\par}" gives "a", while "a\par b"
        // keeps its CR LF.
        if (m_endsWithParagraph)
            m_text.chop(2);
        return m_text;
    }

private:
    struct Group
    {
        qint64 fallbackCount = 1;
        bool skipped = false;
    };

    bool skipping() const { return m_groups.back().skipped; }

    // Consumes up to the next backslash, brace or raw line break; in a skipped group the position
    // still advances, so the text is passed over.
    void textRun()
    {
        const qsizetype begin = m_pos;
        while (m_pos < m_in.size()) {
            const char c = m_in[m_pos];
            if (c == '\\' || c == '{' || c == '}' || c == '\r' || c == '\n')
                break;
            ++m_pos;
        }
        if (skipping())
            return;
        QByteArrayView run = m_in.sliced(begin, m_pos - begin);
        const qsizetype dropped = std::min<qint64>(m_fallbackLeft, run.size());
        m_fallbackLeft -= dropped;
        run = run.sliced(dropped);
        if (run.isEmpty())
            return;
        m_bytes += run;
        m_endsWithParagraph = false;
    }

    void controlSequence()
    {
        // A backslash at the very end of the input is dropped.
        if (m_pos >= m_in.size())
            return;
        const char c = m_in[m_pos];
        if (isLetter(c)) {
            controlWord();
            return;
        }
        ++m_pos;
        switch (c) {
        case '\\':
        case '{':
        case '}':
            byte(c);
            break;
        case '\'':
            hexByte();
            break;
        case '~':
            character(u'\u00A0');
            break;
        case '_':
            character(u'\u2011');
            break;
        case '*':
            // "\*" marks the current group skipped, so an unknown destination vanishes together
            // with its content.
            m_groups.back().skipped = true;
            break;
        case '\r':
        case '\n':
            // A backslash before a raw line break is an old way of writing \par.
            paragraph();
            break;
        default:
            // The optional hyphen \- and symbols without text.
            break;
        }
    }

    void hexByte()
    {
        // Without two hex digits only the apostrophe is consumed; the characters after it are read
        // as text.
        if (m_pos + 2 > m_in.size())
            return;
        const int high = hexValue(m_in[m_pos]);
        const int low = hexValue(m_in[m_pos + 1]);
        if (high < 0 || low < 0)
            return;
        m_pos += 2;
        // "\'e4" adds the byte 0xE4, decoded later with the current code page.
        byte(static_cast<char>(high * 16 + low));
    }

    void controlWord()
    {
        const qsizetype begin = m_pos;
        while (m_pos < m_in.size() && isLetter(m_in[m_pos]))
            ++m_pos;
        const std::string_view word(m_in.data() + begin, m_pos - begin);
        // A minus counts only when a digit follows it.
        const bool negative = m_pos + 1 < m_in.size() && m_in[m_pos] == '-' && isDigit(m_in[m_pos + 1]);
        if (negative)
            ++m_pos;
        std::optional<qint64> parameter;
        if (m_pos < m_in.size() && isDigit(m_in[m_pos])) {
            qint64 value = 0;
            while (m_pos < m_in.size() && isDigit(m_in[m_pos]))
                value = std::min(value * 10 + (m_in[m_pos++] - '0'), LargestParameter);
            parameter = negative ? -value : value;
        }
        // One blank after the word is the word's delimiter, not text.
        if (m_pos < m_in.size() && m_in[m_pos] == ' ')
            ++m_pos;
        act(word, parameter);
    }

    void act(std::string_view word, std::optional<qint64> parameter)
    {
        const Keyword *k = keyword(word);
        if (!k)
            return;
        // Handled before the skip check because its bytes must be passed over in every group; the
        // count is clipped at the end of the input.
        if (k->action == Action::Binary) {
            // Skipped in any group: the raw bytes may contain braces.
            if (parameter && *parameter > 0)
                m_pos += std::min<qint64>(*parameter, m_in.size() - m_pos);
            return;
        }
        if (skipping())
            return;
        switch (k->action) {
        case Action::Paragraph:
            paragraph();
            break;
        case Action::LineBreak:
            lineBreak();
            break;
        case Action::Character:
            character(k->character);
            break;
        case Action::FallbackCount:
            if (parameter)
                m_groups.back().fallbackCount = std::max<qint64>(*parameter, 0);
            break;
        case Action::Unicode:
            if (parameter)
                unicode(*parameter);
            break;
        case Action::CodePage:
            if (parameter)
                codePage(*parameter);
            break;
        case Action::SkipGroup:
            m_groups.back().skipped = true;
            break;
        case Action::Binary:
            break;
        }
    }

    void unicode(qint64 value)
    {
        if (value < 0)
            value += 0x10000;
        character(value >= 0 && value <= 0xFFFF ? char16_t(value) : char16_t(QChar::ReplacementCharacter));
        m_fallbackLeft = m_groups.back().fallbackCount;
    }

    void codePage(qint64 number)
    {
        // Pending bytes are decoded with the old code page before it changes; 1252 and pages the
        // converter does not know fall back to the built-in Windows-1252 decoder.
        flushBytes();
        m_codePage.reset();
        if (number == 1252)
            return;
        const QByteArray name = "windows-" + QByteArray::number(number);
        // Stateless: each flushBytes call decodes its bytes as a complete batch.
        m_codePage.emplace(name.constData(), QStringConverter::Flag::Stateless);
        if (!m_codePage->isValid())
            m_codePage.reset();
    }

    void byte(char b)
    {
        if (skipping())
            return;
        if (m_fallbackLeft > 0) {
            --m_fallbackLeft;
            return;
        }
        m_bytes += b;
        m_endsWithParagraph = false;
    }

    void character(char16_t c)
    {
        if (skipping())
            return;
        // Pending bytes are decoded first so they stay ahead of this character.
        flushBytes();
        m_text += QChar(c);
        m_endsWithParagraph = false;
    }

    void paragraph()
    {
        if (skipping())
            return;
        flushBytes();
        m_text += QLatin1String("\r\n");
        m_endsWithParagraph = true;
    }

    void lineBreak()
    {
        paragraph();
        // Same CR LF as a paragraph, but never chopped at the end.
        m_endsWithParagraph = false;
    }

    // Bytes are collected until other text comes, so that a multi-byte code page sees
    // its characters whole.
    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        if (m_codePage)
            m_text += QString(m_codePage->decode(m_bytes));
        else
            m_text += Windows1252::decode(m_bytes);
        m_bytes.resize(0);
    }

    // A view of the caller's bytes; they must outlive the Reader.
    QByteArrayView m_in;
    qsizetype m_pos = 0;
    std::vector<Group> m_groups;
    QString m_text;
    QByteArray m_bytes;
    // Empty: Windows-1252.
    std::optional<QStringDecoder> m_codePage;
    qint64 m_fallbackLeft = 0;
    bool m_endsWithParagraph = false;
};

// Font table with Tahoma as font 0, colour table whose entry 1 is navy (0, 0, 128), then font 0,
// 10 pt (\fs counts half-points), colour 1 and bold.
const char Header[] = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Tahoma;}}"
                      "{\\colortbl ;\\red0\\green0\\blue128;}\\f0\\fs20\\cf1\\b ";

void appendHexByte(QByteArray &rtf, unsigned char b)
{
    // Hex digits are written in lower case.
    static const char digits[] = "0123456789abcdef";
    rtf += "\\'";
    rtf += digits[b >> 4];
    rtf += digits[b & 0xF];
}

void appendEscaped(QByteArray &rtf, char16_t c)
{
    // Braces and backslashes are escaped, so the text can never open or close a group.
    if (c == u'\\' || c == u'{' || c == u'}') {
        rtf += '\\';
        rtf += static_cast<char>(c);
    } else if (c == u'\t') {
        rtf += "\\tab ";
    } else if (c >= 0x20 && c < 0x7F) {
        rtf += static_cast<char>(c);
    } else if (c < 0x80) {
        appendHexByte(rtf, static_cast<unsigned char>(c));
    } else if (const QStringView one(&c, 1); Windows1252::canEncode(one)) {
        appendHexByte(rtf, static_cast<unsigned char>(Windows1252::encode(one).at(0)));
    } else {
        rtf += "\\u";
        rtf += QByteArray::number(c > 0x7FFF ? int(c) - 0x10000 : int(c));
        rtf += '?';
    }
}

} // namespace

namespace Rtf {

bool IsRtf(QByteArrayView bytes)
{
    // A UTF-8 byte-order mark is skipped first, then blanks, tabs and line breaks.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return bytes.sliced(i).startsWith("{\\rtf");
}

QString PlainText(QByteArrayView rtf)
{
    return Reader(rtf).text();
}

// CR LF counts as one break, a lone CR or LF as one each. Every line gets \par, including the
// last, and PlainText drops that final \par: "a\n" becomes "a\par\par", which reads back as
// "a\r\n". Empty text writes only the header and closing brace.
QByteArray Document(QStringView text)
{
    QByteArray rtf(Header);
    rtf.reserve(rtf.size() + text.size() * 2 + 16);
    if (!text.isEmpty()) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c == u'\r' || c == u'\n') {
                rtf += "\\par\r\n";
                if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                    ++i;
            } else {
                appendEscaped(rtf, c);
            }
        }
        rtf += "\\par\r\n";
    }
    rtf += '}';
    return rtf;
}

} // namespace Rtf
