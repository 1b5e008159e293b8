/*
 * Derives the editor page's fonts, spacing and colours from a card's settings and converts the
 * result to and from JSON. make() scales the base metrics, measures line heights with resolved
 * fonts and uses the CSS helpers to turn font names and colours into text. The resolved fonts
 * serve only for measuring; the page receives family stacks and numbers. Encoding and decoding
 * walk the same table of keys and member pointers, which keeps the two directions in step.
 */
#include "Model/Markdown/MarkdownWebEditorTheme.hpp"

#include "Model/Kit/FontService.hpp"
#include "Model/Markdown/MarkdownStylerAppearance.hpp"
#include "Model/Markdown/MarkdownTableMetrics.hpp"
#include "Model/Markdown/MarkdownTableTheme.hpp"
#include "Model/Models/SystemColors.hpp"
#include "Platform/CodingError.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <variant>

namespace tolvin::desktop {

namespace {

using StringField = std::string MarkdownWebEditorTheme::*;
using NumberField = double MarkdownWebEditorTheme::*;
using Field = std::variant<StringField, NumberField>;

// Ties a JSON key to the member it stands for. Which alternative the variant holds decides whether
// the value is handled as text or as a number.
struct NamedField {
    std::string_view key;
    Field field;
};

using Theme = MarkdownWebEditorTheme;

// A field added to the theme needs a row here as well: without one it still compiles, but toJSON
// leaves it out and fromJSON keeps its default. Row order is also the order in which decoding
// looks for errors.
constexpr NamedField fields[] = {
    { "bodyFontFamily", &Theme::bodyFontFamily },
    { "headingFontFamily", &Theme::headingFontFamily },
    { "monoFontFamily", &Theme::monoFontFamily },
    { "bodyFontSize", &Theme::bodyFontSize },
    { "bodyLineHeight", &Theme::bodyLineHeight },
    { "blockSpacing", &Theme::blockSpacing },
    { "listMarkerWidth", &Theme::listMarkerWidth },
    { "listNestedIndent", &Theme::listNestedIndent },
    { "listItemSpacing", &Theme::listItemSpacing },
    { "quoteIndent", &Theme::quoteIndent },
    { "heading1FontSize", &Theme::heading1FontSize },
    { "heading1LineHeight", &Theme::heading1LineHeight },
    { "heading2FontSize", &Theme::heading2FontSize },
    { "heading2LineHeight", &Theme::heading2LineHeight },
    { "heading3FontSize", &Theme::heading3FontSize },
    { "heading3LineHeight", &Theme::heading3LineHeight },
    { "tableCellPaddingY", &Theme::tableCellPaddingY },
    { "tableCellPaddingX", &Theme::tableCellPaddingX },
    { "textColor", &Theme::textColor },
    { "mutedTextColor", &Theme::mutedTextColor },
    { "linkColor", &Theme::linkColor },
    { "codeBackgroundColor", &Theme::codeBackgroundColor },
    { "selectionColor", &Theme::selectionColor },
    { "quoteBorderColor", &Theme::quoteBorderColor },
    { "tableSurfaceColor", &Theme::tableSurfaceColor },
    { "tableHeaderSurfaceColor", &Theme::tableHeaderSurfaceColor },
    { "tableTextColor", &Theme::tableTextColor },
    { "tableHeaderTextColor", &Theme::tableHeaderTextColor },
    { "tableDividerColor", &Theme::tableDividerColor },
    { "tableBorderColor", &Theme::tableBorderColor },
    { "pageBackgroundColor", &Theme::pageBackgroundColor },
};

double lineHeight(const TextFont& font)
{
    return FontService::shared().metrics(font).lineHeight();
}

// The font named `name` at `size`, or the regular system font when there is no such font.
TextFont namedOrSystemFont(const std::optional<std::string>& name, double size)
{
    if (name && FontService::shared().hasFont(*name))
        return TextFont::named(*name, size);
    return TextFont::system(size);
}

// Unlike body text, a heading whose font is not installed falls back to the serif font, not the
// system font. The same happens when no name is given and the serif face is not found.
TextFont headingFont(const std::optional<std::string>& baseFontName, double size)
{
    const std::string name = baseFontName.value_or(std::string(Theme::serifFaceName));
    if (FontService::shared().hasFont(name))
        return TextFont::named(name, size);
    return RobotoSerifFont::font(RobotoSerifFont::Weight::regular, size);
}

void appendEscapedCssString(std::string& out, std::string_view text)
{
    for (const char c : text) {
        // Where char is signed, the bytes of non-ASCII UTF-8 characters are negative and would
        // pass the test for control characters; as unsigned values they are copied through
        // unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            // The space after the hex digits ends the CSS escape, so a following letter is not
            // read as one more digit: a newline before "b" becomes \A b. The longest result, \7F
            // with its space, takes five bytes with the terminator.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%X ", byte);
            out += escape;
        } else {
            out += c;
        }
    }
}

std::string alphaText(double alpha)
{
    char buffer[32];
    const auto end = std::to_chars(std::begin(buffer), std::end(buffer), alpha).ptr;
    std::string text(buffer, end);
    // to_chars writes 1 as "1", which becomes "1.0" here. 0.05 already has its point, 5e-05 is
    // left alone for its exponent, and the "n" keeps a suffix off "nan" and "inf".
    if (text.find_first_of(".eEn") == std::string::npos)
        text += ".0";
    return text;
}

long component(double value)
{
    return std::lround(value * 255);
}

} // namespace

MarkdownWebEditorTheme MarkdownWebEditorTheme::make(
    double editorFontScale, const std::optional<std::string>& baseFontName, const Rgba& textColor, const Rgba& backgroundColor)
{
    // NaN is tested apart because every comparison with it is false, so std::clamp would hand it
    // back and it would spread to all lengths.
    const double s = std::isnan(editorFontScale) ? 0.5 : std::clamp(editorFontScale, 0.5, 3.0);
    const MarkdownTableTheme table = MarkdownTableTheme::build(backgroundColor, textColor);
    const TextFont bodyFont = namedOrSystemFont(baseFontName, MarkdownCardRenderMetrics::bodySize * s);
    // The font is made at its unscaled size here because the scale is passed as an argument of its
    // own.
    const MarkdownTableTypography typography
        = MarkdownTableMetrics::typography(namedOrSystemFont(baseFontName, MarkdownCardRenderMetrics::bodySize), s, false);
    const TextFont heading1 = headingFont(baseFontName, MarkdownCardRenderMetrics::heading1Size * s);
    const TextFont heading2 = headingFont(baseFontName, MarkdownCardRenderMetrics::heading2Size * s);
    TextFont heading3 = namedOrSystemFont(baseFontName, MarkdownCardRenderMetrics::heading3Size * s);
    // Set before the line height is measured below, so that the bold face is the one measured.
    heading3.weight = TextFont::bold;

    // The stack names the requested font even when headingFont had to measure a substitute; the
    // serif stack behind it is then the page's own fallback.
    const std::optional<std::string> headingName = baseFontName ? baseFontName : std::optional<std::string>(serifFaceName);
    MarkdownWebEditorTheme theme;
    theme.bodyFontFamily = cssFontFamilyStack(baseFontName, systemFontStack);
    theme.headingFontFamily = cssFontFamilyStack(headingName, serifFontStack);
    theme.monoFontFamily = std::string(monospaceFontStack);
    theme.bodyFontSize = MarkdownCardRenderMetrics::bodySize * s;
    // bodyFont was made at the scaled size, so only the added spacing is multiplied. With a
    // measured height of 20, a spacing of 4 and a scale of 1.5, the line height is 26 and the
    // block spacing below is 32.
    theme.bodyLineHeight = lineHeight(bodyFont) + MarkdownCardRenderMetrics::bodyLineSpacing * s;
    theme.blockSpacing = theme.bodyLineHeight + MarkdownCardRenderMetrics::bodyLineSpacing * s;
    // This and the next three lengths are given for scale 1; at 0.5 they come to 9, 8, 2 and 6.
    theme.listMarkerWidth = 18 * s;
    theme.listNestedIndent = 16 * s;
    theme.listItemSpacing = 4 * s;
    theme.quoteIndent = 12 * s;
    theme.heading1FontSize = MarkdownCardRenderMetrics::heading1Size * s;
    theme.heading1LineHeight = lineHeight(heading1) + MarkdownCardRenderMetrics::heading1LineSpacing * s;
    theme.heading2FontSize = MarkdownCardRenderMetrics::heading2Size * s;
    theme.heading2LineHeight = lineHeight(heading2) + MarkdownCardRenderMetrics::heading2LineSpacing * s;
    theme.heading3FontSize = MarkdownCardRenderMetrics::heading3Size * s;
    theme.heading3LineHeight = lineHeight(heading3) + MarkdownCardRenderMetrics::heading3LineSpacing * s;
    theme.tableCellPaddingY = typography.cellVerticalPadding;
    theme.tableCellPaddingX = typography.cellHorizontalPadding;
    theme.textColor = cssColorString(textColor);
    theme.mutedTextColor = cssColorString(textColor.withAlpha(0.8));
    theme.linkColor = cssColorString(systemBlue);
    theme.codeBackgroundColor = cssColorString({ 0, 0, 0, 0.05 });
    theme.selectionColor = cssColorString(systemBlue.withAlpha(0.18));
    theme.quoteBorderColor = cssColorString(textColor.withAlpha(0.16));
    theme.tableSurfaceColor = cssColorString(table.surface);
    theme.tableHeaderSurfaceColor = cssColorString(table.headerSurface);
    theme.tableTextColor = cssColorString(table.text);
    theme.tableHeaderTextColor = cssColorString(table.headerText);
    theme.tableDividerColor = cssColorString(table.divider);
    theme.tableBorderColor = cssColorString(table.border);
    // A translucent card colour keeps its channels and is not blended with white. The table
    // colours above were built from the background as it was given, before this step.
    theme.pageBackgroundColor = cssColorString(backgroundColor.alpha > 0 ? backgroundColor.withAlpha(1) : Rgba { 1, 1, 1, 1 });
    return theme;
}

std::string MarkdownWebEditorTheme::cssFontFamilyStack(const std::optional<std::string>& preferred, std::string_view fallback)
{
    // Trimming only decides whether the name counts as absent; a name that is kept goes in with
    // its spaces. The name Foo with the serif stack gives "Foo", Georgia, serif.
    if (!preferred || unicode::trimmingWhitespace(*preferred).empty())
        return std::string(fallback);
    std::string stack = "\"";
    appendEscapedCssString(stack, *preferred);
    stack += "\", ";
    stack += fallback;
    return stack;
}

std::string MarkdownWebEditorTheme::cssColorString(const Rgba& color)
{
    return "rgba(" + std::to_string(component(color.red)) + ", " + std::to_string(component(color.green)) + ", "
        + std::to_string(component(color.blue)) + ", " + alphaText(color.alpha) + ")";
}

AnyCodableValue MarkdownWebEditorTheme::toJSON() const
{
    JsonObject object;
    for (const auto& [key, field] : fields) {
        // text points to a member pointer, so it is dereferenced once to get that pointer, which
        // is then applied to this theme.
        if (const auto* text = std::get_if<StringField>(&field))
            object.appendUnchecked(std::string(key), this->**text);
        else
            object.appendUnchecked(std::string(key), this->*std::get<NumberField>(field));
    }
    return AnyCodableValue(std::move(object));
}

MarkdownWebEditorTheme MarkdownWebEditorTheme::fromJSON(const AnyCodableValue& json)
{
    if (!json.isObject())
        throw DecodingError::typeMismatch("Expected to decode Dictionary<String, Any> but found another value instead.");
    // Filled locally and returned only after every row has decoded, so a caller gets no
    // half-filled theme. Keys without a row are ignored, and values are checked for type but not
    // for range or CSS syntax.
    MarkdownWebEditorTheme theme;
    for (const auto& [key, field] : fields) {
        const AnyCodableValue* value = json[key];
        // The first bad row in table order ends the decoding, and the error carries its key as the
        // path.
        if (!value)
            throw DecodingError(DecodingError::Kind::keyNotFound, { std::string(key) }, "No value associated with key \"" + std::string(key) + "\".");
        if (const auto* text = std::get_if<StringField>(&field)) {
            if (!value->stringValue())
                throw DecodingError(DecodingError::Kind::typeMismatch, { std::string(key) }, "Expected to decode String but found another value instead.", "String");
            theme.**text = *value->stringValue();
        } else {
            const auto number = value->numberValue();
            if (!number)
                throw DecodingError(DecodingError::Kind::typeMismatch, { std::string(key) }, "Expected to decode Double but found another value instead.", "Double");
            theme.*std::get<NumberField>(field) = *number;
        }
    }
    return theme;
}

} // namespace tolvin::desktop
