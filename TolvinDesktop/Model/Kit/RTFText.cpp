/*
 * Converts RTF to plain text or styled runs, and back. The reader makes one pass, saving the state
 * at "{" and restoring it at "}"; plain bytes collect until a brace, a style change or a Unicode
 * character forces their decoding into the current run. Styled reading is that same pass followed
 * by a merge of equal neighbours. The writers put a font table first and then the text as pure
 * ASCII, with escapes the reader understands.
 */
#include "Model/Kit/RTFText.hpp"

#include "Platform/TextDecoding.hpp"
#include "Platform/UTF8.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace tolvin::desktop {

namespace {

// Groups whose text is not the document's text.
const std::set<std::string_view>& skippedDestinations()
{
    // A field's instruction (fldinst) is listed but its result (fldrslt) is not, so the text a
    // field displays is kept.
    static const std::set<std::string_view> names { "colortbl", "stylesheet", "info", "pict", "header", "headerl", "headerr",
        "headerf", "footer", "footerl", "footerr", "footerf", "listtable", "listoverridetable", "revtbl", "rsidtbl", "generator",
        "xmlnstbl", "themedata", "colorschememapping", "latentstyles", "datastore", "filetbl", "object", "fldinst", "nonshppict",
        "footnote", "annotation", "bkmkstart", "bkmkend" };
    return names;
}

// The character style a group carries.
struct CharacterState {
    std::optional<int> font;
    std::optional<int> halfPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const CharacterState&) const = default;
};

// What a brace saves and restores. An inner group starts with a copy, so `skipped` and `fontTable`
// also hold for the groups nested in it.
struct GroupState {
    bool skipped = false;
    // Inside the font table: text names fonts.
    bool fontTable = false;
    int unicodeSkip = 1;
    CharacterState character;
};

class Reader {
public:
    explicit Reader(std::string_view rtf) : m_rtf(rtf) { }

    std::optional<std::string> read()
    {
        // The offset stays at 0, so the loop reads this first brace as an ordinary group and
        // `groups` is filled before any text.
        if (!m_rtf.starts_with("{\\rtf"))
            return std::nullopt;
        std::vector<GroupState> groups;
        GroupState state;
        int pendingSkip = 0;
        while (m_offset < m_rtf.size()) {
            const char c = m_rtf[m_offset];
            if (c == '{') {
                flushBytes();
                groups.push_back(state);
                ++m_offset;
                // "{\*\name" marks a destination a reader may ignore.
                if (m_rtf.substr(m_offset).starts_with("\\*"))
                    state.skipped = true;
                continue;
            }
            if (c == '}') {
                flushBytes();
                if (groups.empty())
                    return std::nullopt;
                state = groups.back();
                groups.pop_back();
                ++m_offset;
                // The brace that closes the outermost group ends the document; whatever follows it
                // is ignored.
                if (groups.empty())
                    return finish();
                continue;
            }
            if (c == '\\') {
                ++m_offset;
                controlWord(state, pendingSkip);
                continue;
            }
            ++m_offset;
            // Raw line breaks only lay out the RTF source. They are dropped before the skip count
            // is looked at, so they don't use it up.
            if (c == '\r' || c == '\n')
                continue;
            if (pendingSkip > 0) {
                --pendingSkip;
                continue;
            }
            if (state.skipped)
                continue;
            if (state.fontTable)
                fontNameByte(c);
            else
                appendByte(c, state);
        }
        // The input ended with a group still open: truncated RTF gives no result, not a partial
        // one.
        return std::nullopt;
    }

    // Uses read() for the runs it leaves in m_runs; the joined text it returns is only tested for
    // success.
    std::optional<std::vector<RTFText::Run>> runs()
    {
        if (!read())
            return std::nullopt;
        std::vector<RTFText::Run> merged;
        // Different character states can look the same, for instance no font and the default font
        // named outright, so equal neighbours are joined. A run can be empty when it was opened
        // for a high surrogate whose low half never came.
        for (auto& run : m_runs) {
            if (run.text.empty())
                continue;
            if (!merged.empty() && merged.back().sameStyle(run))
                merged.back().text += run.text;
            else
                merged.push_back(std::move(run));
        }
        return merged;
    }

private:
    // Called with the offset just behind the backslash. Reads letters, an optional signed number
    // and one delimiter: "\fs24 Hi" gives the word "fs" and the parameter 24, and the text goes on
    // at "H".
    void controlWord(GroupState& state, int& pendingSkip)
    {
        if (m_offset >= m_rtf.size())
            return;
        const char symbol = m_rtf[m_offset];
        if (!isLetter(symbol)) {
            ++m_offset;
            controlSymbol(symbol, state, pendingSkip);
            return;
        }
        const size_t start = m_offset;
        while (m_offset < m_rtf.size() && isLetter(m_rtf[m_offset]))
            ++m_offset;
        const std::string_view word = m_rtf.substr(start, m_offset - start);
        std::optional<int> parameter;
        const size_t numberStart = m_offset;
        if (m_offset < m_rtf.size() && m_rtf[m_offset] == '-')
            ++m_offset;
        while (m_offset < m_rtf.size() && isDigit(m_rtf[m_offset]))
            ++m_offset;
        if (m_offset > numberStart) {
            int value = 0;
            // A lone "-" or a number too large for int leaves the parameter absent, though its
            // characters are consumed.
            if (std::from_chars(m_rtf.data() + numberStart, m_rtf.data() + m_offset, value).ec == std::errc())
                parameter = value;
        }
        // Only one space belongs to the control word; a second one is text.
        if (m_offset < m_rtf.size() && m_rtf[m_offset] == ' ')
            ++m_offset;
        applyWord(word, parameter, state, pendingSkip);
    }

    void controlSymbol(char symbol, GroupState& state, int& pendingSkip)
    {
        if (symbol == '\'') {
            // Near the end of the input this may be shorter than two characters. The offset
            // advances by what is there, so it never passes the end.
            const std::string_view hex = m_rtf.substr(m_offset, 2);
            m_offset += hex.size();
            unsigned value = 0;
            if (hex.size() != 2 || std::from_chars(hex.data(), hex.data() + 2, value, 16).ec != std::errc())
                return;
            // An escaped byte counts as one fallback character, like a plain one.
            if (pendingSkip > 0) {
                --pendingSkip;
                return;
            }
            if (state.skipped)
                return;
            if (state.fontTable)
                fontNameByte(static_cast<char>(value));
            else
                appendByte(static_cast<char>(value), state);
            return;
        }
        if (symbol == '*') {
            state.skipped = true;
            return;
        }
        if (state.skipped || state.fontTable)
            return;
        switch (symbol) {
        case '\\':
        case '{':
        case '}':
            appendByte(symbol, state);
            return;
        case '~':
            appendText("\u00A0", state);
            return;
        case '_':
            appendText("\u2011", state);
            return;
        // A backslash before a line break is a paragraph break. With "\r\n" the "\r" yields the
        // line feed and the bare "\n" is dropped by read().
        case '\n':
        case '\r':
            appendText("\n", state);
            return;
        default:
            return;
        }
    }

    void applyWord(std::string_view word, std::optional<int> parameter, GroupState& state, int& pendingSkip)
    {
        // Handled before the test for skipped groups, so the code page counts wherever it is
        // declared: "\ansicpg1252" selects "windows-1252".
        if (word == "ansicpg" && parameter) {
            m_codePage = "windows-" + std::to_string(*parameter);
            return;
        }
        // A missing parameter means 1, and a negative one is raised to 0.
        if (word == "uc") {
            state.unicodeSkip = std::max(0, parameter.value_or(1));
            return;
        }
        // Nothing sets `skipped` back to false directly; it ends when the closing brace restores
        // the outer state.
        if (skippedDestinations().contains(word)) {
            state.skipped = true;
            return;
        }
        if (state.skipped)
            return;
        if (word == "fonttbl") {
            state.fontTable = true;
            return;
        }
        if (word == "deff" && parameter) {
            m_defaultFont = *parameter;
            return;
        }
        // Within the font table "\f" says which number the next name defines and must not change
        // the text's font. Other words, such as the family class "\fswiss", are ignored.
        if (state.fontTable) {
            if (word == "f" && parameter) {
                m_fontNumber = *parameter;
                m_fontName.clear();
            }
            return;
        }
        if (applyCharacterWord(word, parameter, state.character))
            return;
        if (word == "u" && parameter) {
            // useStyle() makes sure there is a run to append to, and flushBytes() then puts
            // earlier bytes of the same run ahead of this character.
            useStyle(state);
            flushBytes();
            // RTF writes the unit as a signed 16-bit number: -10179 becomes 0xD83D.
            appendUnit(static_cast<uint16_t>(static_cast<int16_t>(*parameter)));
            pendingSkip = state.unicodeSkip;
            return;
        }
        static const std::pair<std::string_view, std::string_view> words[] {
            { "par", "\n" }, { "line", "\n" }, { "sect", "\n" }, { "row", "\n" }, { "tab", "\t" }, { "cell", "\t" },
            { "emdash", "\u2014" }, { "endash", "\u2013" }, { "bullet", "\u2022" }, { "lquote", "\u2018" }, { "rquote", "\u2019" },
            { "ldblquote", "\u201C" }, { "rdblquote", "\u201D" }, { "emspace", "\u2003" }, { "enspace", "\u2002" },
        };
        // Words not found here are dropped without an effect, and the text of their group is still
        // read.
        for (const auto& [name, text] : words) {
            if (word == name) {
                appendText(text, state);
                return;
            }
        }
    }

    // Whether `word` is a character formatting word; it then changes `character`.
    bool applyCharacterWord(std::string_view word, std::optional<int> parameter, CharacterState& character) const
    {
        // "\b" and "\b1" switch on, "\b0" switches off.
        const bool on = parameter.value_or(1) != 0;
        if (word == "f" && parameter)
            character.font = *parameter;
        else if (word == "fs" && parameter)
            character.halfPoints = *parameter;
        else if (word == "b")
            character.bold = on;
        else if (word == "i")
            character.italic = on;
        else if (word == "ul")
            character.underline = on;
        else if (word == "ulnone")
            character.underline = false;
        else if (word == "plain")
            character = CharacterState { .font = m_defaultFont };
        else
            return false;
        return true;
    }

    // Font names end at ";"; the bytes are in the document's code page.
    void fontNameByte(char c)
    {
        if (c != ';') {
            m_fontName += c;
            return;
        }
        // A name that comes before any "\f" number has nothing to be filed under and is dropped.
        if (m_fontNumber) {
            auto decoded = TextDecoding::decode(m_fontName, m_codePage);
            m_fonts[*m_fontNumber] = decoded ? *decoded : TextDecoding::decodeLatin1(m_fontName);
        }
        m_fontName.clear();
    }

    // Text from here on is in `state`'s style: the pending bytes close the current run first.
    void useStyle(const GroupState& state)
    {
        // The test for an empty list matters: m_runStyle starts out equal to the default style, so
        // unstyled text at the start would otherwise get no run.
        if (!m_runs.empty() && m_runStyle == state.character)
            return;
        // Must come before the new run is added, since flushBytes() writes to the last one.
        flushBytes();
        m_runStyle = state.character;
        m_runs.push_back(RTFText::Run {});
        m_runs.back().bold = state.character.bold;
        m_runs.back().italic = state.character.italic;
        m_runs.back().underline = state.character.underline;
        // RTF counts in half points: 25 gives 12.5.
        m_runs.back().pointSize = state.character.halfPoints ? std::optional<double>(*state.character.halfPoints / 2.0) : std::nullopt;
        // The family is looked up when the run starts, so the font table has to come before the
        // text. A number the table lacks leaves the family unset.
        const std::optional<int> font = state.character.font ? state.character.font : m_defaultFont;
        if (font) {
            if (const auto named = m_fonts.find(*font); named != m_fonts.end())
                m_runs.back().family = named->second;
        }
    }

    // Bytes are collected and not decoded one by one, because in a code page such as 932 a
    // character can take two of them.
    void appendByte(char c, const GroupState& state)
    {
        useStyle(state);
        m_bytes += c;
    }

    void appendText(std::string_view text, const GroupState& state)
    {
        useStyle(state);
        // Pending bytes stand before `text` in the document, so they are decoded first.
        flushBytes();
        m_runs.back().text += text;
    }

    // UTF-16 units from "\u": a high surrogate waits for its low half.
    void appendUnit(uint16_t unit)
    {
        // Nothing is written yet. If another unit that is no low half follows, the waiting one is
        // dropped or replaced.
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            m_highSurrogate = unit;
            return;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF && m_highSurrogate) {
            // 0xD83D and 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            utf8::append(m_runs.back().text, 0x10000 + ((char32_t(*m_highSurrogate) - 0xD800) << 10) + (unit - 0xDC00));
            m_highSurrogate.reset();
            return;
        }
        m_highSurrogate.reset();
        utf8::append(m_runs.back().text, unit);
    }

    // Plain characters and "\'hh" bytes are text in the ANSI code page.
    void flushBytes()
    {
        // Bytes get here only through appendByte(), which has opened a run, so m_runs isn't empty
        // below.
        if (m_bytes.empty())
            return;
        auto decoded = TextDecoding::decode(m_bytes, m_codePage);
        // Latin-1 stands in when the code page gives no decoding.
        m_runs.back().text += decoded ? *decoded : TextDecoding::decodeLatin1(m_bytes);
        m_bytes.clear();
    }

    std::optional<std::string> finish()
    {
        flushBytes();
        std::string text;
        for (const auto& run : m_runs)
            text += run.text;
        return text;
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // A view only: the caller's text must outlive the reader, which here lives for one call.
    std::string_view m_rtf;
    size_t m_offset = 0;
    // Runs as read, one per change of style; m_bytes belong to the last.
    std::vector<RTFText::Run> m_runs;
    // The style of the last run; without meaning while m_runs is empty.
    CharacterState m_runStyle;
    std::string m_bytes;
    std::map<int, std::string> m_fonts;
    std::optional<int> m_fontNumber;
    std::string m_fontName;
    std::optional<int> m_defaultFont;
    std::string m_codePage = "windows-1252";
    std::optional<uint16_t> m_highSurrogate;
};

} // namespace

// Each call makes its own Reader, since reading uses up the offset and the collected state.
std::optional<std::string> RTFText::plainText(std::string_view rtf) { return Reader(rtf).read(); }

std::optional<std::vector<RTFText::Run>> RTFText::styledRuns(std::string_view rtf) { return Reader(rtf).runs(); }

namespace {

// Text as RTF: "\", "{" and "}" escaped, characters beyond ASCII as "\uN?" (UTF-16
// units), tabs as "\tab", line feeds as paragraphs.
void appendEscapedText(std::string& rtf, std::string_view text)
{
    size_t offset = 0;
    while (offset < text.size()) {
        const char c = text[offset];
        if (c == '\n') {
            // The line feed ends the control word and is itself ignored on reading.
            rtf += "\\par\n";
            ++offset;
            continue;
        }
        // Dropped so that "\r\n" yields one paragraph break, not two.
        if (c == '\r') {
            ++offset;
            continue;
        }
        if (c == '\t') {
            // The space is the delimiter. Without it, a tab before "le" would read as the word
            // "table".
            rtf += "\\tab ";
            ++offset;
            continue;
        }
        if (c == '\\' || c == '{' || c == '}') {
            rtf += '\\';
            rtf += c;
            ++offset;
            continue;
        }
        if (static_cast<unsigned char>(c) < 0x80) {
            rtf += c;
            ++offset;
            continue;
        }
        const int32_t codePoint = utf8::next(text, offset);
        const auto unit = [&](uint32_t value) { rtf += "\\u" + std::to_string(static_cast<int16_t>(static_cast<uint16_t>(value))) + "?"; };
        // A negative result marks malformed UTF-8, which is written as the replacement character.
        if (codePoint < 0) {
            unit(0xFFFD);
        } else if (codePoint > 0xFFFF) {
            unit(0xD800 + ((codePoint - 0x10000) >> 10));
            unit(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        } else {
            unit(static_cast<uint32_t>(codePoint));
        }
    }
}

} // namespace

std::string RTFText::fromPlainText(std::string_view text)
{
    // The space behind "\pard" ends that word, so text starting with a letter or digit isn't taken
    // as part of it.
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}}\\f0\\pard ";
    appendEscapedText(rtf, text);
    rtf += "}";
    return rtf;
}

std::string RTFText::fromStyledRuns(const std::vector<Run>& runs)
{
    // Distinct families in order of first use; the position in this list is the font number in the
    // table and in the runs.
    std::vector<std::string> families;
    for (const auto& run : runs) {
        if (run.family && std::ranges::find(families, *run.family) == families.end())
            families.push_back(*run.family);
    }
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl";
    for (size_t index = 0; index < families.size(); ++index) {
        rtf += "{\\f" + std::to_string(index) + "\\fnil ";
        appendEscapedText(rtf, families[index]);
        rtf += ";}";
    }
    rtf += "}\n\\pard ";
    for (const auto& run : runs) {
        // Runs are not put in groups, so each first resets the style; otherwise the bold of one
        // run would carry over to the next.
        rtf += "\\plain";
        // The lookup finds an entry for certain, as the first loop collected the family of every
        // run that has one.
        if (run.family)
            rtf += "\\f" + std::to_string(std::ranges::find(families, *run.family) - families.begin());
        // Half points again: 12.5 becomes "\fs25". Sizes that are zero, negative or not finite are
        // left out.
        if (run.pointSize && std::isfinite(*run.pointSize) && *run.pointSize > 0)
            rtf += "\\fs" + std::to_string(std::lround(*run.pointSize * 2));
        if (run.bold)
            rtf += "\\b";
        if (run.italic)
            rtf += "\\i";
        if (run.underline)
            rtf += "\\ul";
        // Ends the last control word. Without it, "\fs24" before the text "5" would read as size
        // 245.
        rtf += ' ';
        appendEscapedText(rtf, run.text);
    }
    rtf += "}";
    return rtf;
}

} // namespace tolvin::desktop
