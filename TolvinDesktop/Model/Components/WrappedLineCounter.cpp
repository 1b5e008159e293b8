#include "Model/Components/WrappedLineCounter.hpp"

#include <array>

namespace tolvin::desktop {

namespace {

// What a character of a plain word is: Pango finds no break opportunity inside a word of
// body characters followed by tail characters, and one after every run of spaces before
// such a word.
enum class CharacterClass : unsigned char { other, space, body, tail };

constexpr std::array<CharacterClass, 128> characterClasses = [] {
    std::array<CharacterClass, 128> classes {};
    for (char c = 'a'; c <= 'z'; ++c)
        classes[size_t(c)] = CharacterClass::body;
    for (char c = 'A'; c <= 'Z'; ++c)
        classes[size_t(c)] = CharacterClass::body;
    for (char c = '0'; c <= '9'; ++c)
        classes[size_t(c)] = CharacterClass::body;
    for (const char c : std::string_view("'\"&#@*_=<>^`~"))
        classes[size_t(c)] = CharacterClass::body;
    for (const char c : std::string_view(",.:;!?)]}-/|"))
        classes[size_t(c)] = CharacterClass::tail;
    classes[size_t(' ')] = CharacterClass::space;
    return classes;
}();

CharacterClass classOf(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < characterClasses.size() ? characterClasses[byte] : CharacterClass::other;
}

// A quote ends a word as well as it starts one.
bool isTail(char c)
{
    return classOf(c) == CharacterClass::tail || c == '"' || c == '\'';
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Closer than this to the width, a break is left to the full layout.
constexpr int breakMargin = PANGO_SCALE / 4;

// Words past this length are shaped every time rather than kept.
constexpr size_t longestKeptWord = 64;
constexpr size_t keptWords = 8192;

} // namespace

WrappedLineCounter::WrappedLineCounter(PangoContext* context, const PangoFontDescription* font, int letterSpacing)
    : m_glyphs(pango_glyph_string_new())
    , m_letterSpacing(letterSpacing)
{
    // The item a layout makes of a letter in this font carries the analysis (font,
    // language, letter spacing) every plain paragraph's single item has.
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, font);
    if (letterSpacing) {
        PangoAttrList* attributes = pango_attr_list_new();
        pango_attr_list_insert(attributes, pango_attr_letter_spacing_new(letterSpacing));
        pango_layout_set_attributes(layout, attributes);
        pango_attr_list_unref(attributes);
    }
    PangoRectangle logical;
    pango_layout_set_text(layout, "", 0);
    pango_layout_get_extents(layout, nullptr, &logical);
    m_emptyLineHeight = logical.height;
    pango_layout_set_text(layout, "a", 1);
    pango_layout_get_extents(layout, nullptr, &logical);
    m_lineHeight = logical.height;
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    if (line && line->runs && !line->runs->next)
        m_item = pango_item_copy(static_cast<PangoGlyphItem*>(line->runs->data)->item);
    g_object_unref(layout);

    if (!m_item || !m_item->analysis.font || !shape(" ", m_widths))
        return;
    m_spaceWidth = m_widths[0];
    for (size_t c = 0; c < characterClasses.size(); ++c)
        if (characterClasses[c] == CharacterClass::body || characterClasses[c] == CharacterClass::tail)
            if (!pango_font_has_char(m_item->analysis.font, gunichar(c)))
                return;
    m_isUsable = !glyphsKernAgainstSpaces();
}

WrappedLineCounter::~WrappedLineCounter()
{
    if (m_item)
        pango_item_free(m_item);
    pango_glyph_string_free(m_glyphs);
}

// Whether any character of a plain word is wider or narrower beside a space (or a space
// beside it) than on its own: a line's words would then not add up.
bool WrappedLineCounter::glyphsKernAgainstSpaces()
{
    std::string characters;
    for (size_t c = 0; c < characterClasses.size(); ++c)
        if (characterClasses[c] == CharacterClass::body || characterClasses[c] == CharacterClass::tail)
            characters += char(c);
    std::string spaced = "  ";
    for (const char c : characters)
        spaced += std::string(1, c) + " ";
    if (!shape(spaced, m_widths))
        return true;
    std::vector<int> single;
    for (size_t index = 0; index < characters.size(); ++index) {
        if (!shape(std::string_view(&characters[index], 1), single))
            return true;
        if (m_widths[2 + 2 * index] != single[0] || m_widths[3 + 2 * index] != m_spaceWidth)
            return true;
    }
    return m_widths[0] != m_spaceWidth || m_widths[1] != m_spaceWidth;
}

bool WrappedLineCounter::shape(std::string_view text, std::vector<int>& widths)
{
    pango_shape_with_flags(text.data(), int(text.size()), text.data(), int(text.size()), &m_item->analysis, m_glyphs,
        PANGO_SHAPE_ROUND_POSITIONS);
    if (m_letterSpacing && size_t(m_glyphs->num_glyphs) != text.size())
        return false;
    widths.clear();
    for (int index = 0; index < m_glyphs->num_glyphs; ++index) {
        const PangoGlyphInfo& glyph = m_glyphs->glyphs[index];
        if (glyph.glyph & PANGO_GLYPH_UNKNOWN_FLAG)
            return false;
        // A run spaces each character out by the letter spacing, half before and half
        // after it: in a line, every character is that much wider.
        widths.push_back(glyph.geometry.width + m_letterSpacing);
    }
    return true;
}

std::optional<int> WrappedLineCounter::wordWidth(std::string_view word)
{
    const bool keep = word.size() <= longestKeptWord;
    if (keep)
        if (const auto found = m_wordWidths.find(std::string(word)); found != m_wordWidths.end())
            return found->second;
    if (!shape(word, m_widths))
        return std::nullopt;
    int width = 0;
    for (const int glyphWidth : m_widths)
        width += glyphWidth;
    if (keep) {
        if (m_wordWidths.size() >= keptWords)
            m_wordWidths.clear();
        m_wordWidths.emplace(word, width);
    }
    return width;
}

std::optional<int> WrappedLineCounter::lineCount(std::string_view paragraph, int width)
{
    if (!m_isUsable || width <= 0 || paragraph.empty())
        return std::nullopt;

    // The words, each with the spaces after it.
    m_words.clear();
    bool hasLetter = false;
    for (size_t index = 0; index < paragraph.size();) {
        if (classOf(paragraph[index]) != CharacterClass::body)
            return std::nullopt;
        const size_t start = index;
        for (; index < paragraph.size() && classOf(paragraph[index]) == CharacterClass::body; ++index)
            hasLetter = hasLetter || isLetter(paragraph[index]);
        while (index < paragraph.size() && isTail(paragraph[index]))
            ++index;
        if (index < paragraph.size() && paragraph[index] != ' ')
            return std::nullopt;
        const auto wordWidth = this->wordWidth(paragraph.substr(start, index - start));
        if (!wordWidth)
            return std::nullopt;
        int spaces = 0;
        for (; index < paragraph.size() && paragraph[index] == ' '; ++index)
            ++spaces;
        m_words.push_back({ *wordWidth, spaces });
    }
    // Common characters alone are itemised in a script of their own.
    if (!hasLetter)
        return std::nullopt;

    int lines = 0;
    for (size_t first = 0; first < m_words.size();) {
        ++lines;
        // What is left fits when it does without its last trailing space.
        long rest = 0;
        for (size_t index = first; index < m_words.size(); ++index)
            rest += m_words[index].width + long(m_words[index].spacesAfter) * m_spaceWidth;
        if (m_words.back().spacesAfter > 0)
            rest -= m_spaceWidth;
        if (rest <= width)
            return width - rest < breakMargin ? std::nullopt : std::optional<int>(lines);
        if (rest - width <= breakMargin)
            return std::nullopt;
        // Else the line ends after the spaces of the last word that fits less one space.
        size_t next = first;
        long prefix = 0;
        for (size_t index = first; index + 1 < m_words.size(); ++index) {
            prefix += m_words[index].width + long(m_words[index].spacesAfter) * m_spaceWidth;
            const long fit = prefix - m_spaceWidth;
            if (fit > width) {
                if (fit - width <= breakMargin)
                    return std::nullopt;
                break;
            }
            if (width - fit < breakMargin)
                return std::nullopt;
            next = index + 1;
        }
        // A first word wider than the line is broken inside, between characters.
        if (next == first)
            return std::nullopt;
        first = next;
    }
    return lines;
}

} // namespace tolvin::desktop
