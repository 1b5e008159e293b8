/*
 * Writes styled markdown out as plain text, so that two stylings can be compared line by line.
 * `runDump` goes through the runs, then the tables, then the typing attributes, and the helpers
 * above it each turn one kind of value into text. Attributes are written out in full instead of by
 * set index, so two results that number their sets differently still dump alike.
 */
#include "Model/Markdown/StyledMarkdown.hpp"

#include "Model/Kit/TextOffsetIndex.hpp"
#include "Platform/NumberText.hpp"

namespace tolvin::desktop {

namespace {

std::string number(double value)
{
    return NumberText::shortestText(value);
}

// Escapes line breaks, tabs, quotes and backslashes, so a run that holds a line break still takes
// one dump line and its end quote is clear. Going byte by byte is fine for UTF-8, as the bytes of
// a multi-byte character never equal an ASCII one.
std::string dumpQuoted(std::string_view text)
{
    std::string result = "\"";
    for (const char character : text) {
        if (character == '\n')
            result += "\\n";
        else if (character == '\t')
            result += "\\t";
        else if (character == '"' || character == '\\')
            result.append(1, '\\').append(1, character);
        else
            result += character;
    }
    return result + "\"";
}

std::string colorText(const Rgba& color)
{
    return number(color.red) + " " + number(color.green) + " " + number(color.blue) + " " + number(color.alpha);
}

std::string fontText(const TextFont& font)
{
    return font.family + " " + number(font.size) + (font.weight != TextFont::regular ? " w" + std::to_string(font.weight) : "")
        + (font.italic ? " italic" : "");
}

std::string paragraphText(const TextParagraphStyle& style)
{
    std::string text;
    // A zero is left out, so a zero and a field never set look the same, and a style with nothing
    // set gives an empty text.
    const auto field = [&](std::string_view name, double value) {
        if (value != 0)
            text.append(text.empty() ? "" : " ").append(name).append("=").append(number(value));
    };
    field("spacing", style.lineSpacing);
    field("after", style.paragraphSpacing);
    field("first", style.firstLineHeadIndent);
    field("head", style.headIndent);
    field("min", style.minimumLineHeight);
    field("max", style.maximumLineHeight);
    // Unlike the numbers above, an empty list still shows, as "tabs=[]", which tells it from no
    // list at all.
    if (style.tabStops) {
        text += text.empty() ? "tabs=[" : " tabs=[";
        for (size_t index = 0; index < style.tabStops->size(); ++index)
            text.append(index > 0 ? " " : "").append(number((*style.tabStops)[index].location));
        text += "]";
    }
    return text;
}

std::string attributesText(const TextAttributes& attributes)
{
    std::string text;
    // The leading space lets the result follow the quoted text or the word "typing" directly.
    const auto add = [&](std::string_view name, const std::string& value) { text.append(" ").append(name).append("(").append(value).append(")"); };
    if (attributes.font)
        add("font", fontText(*attributes.font));
    if (attributes.foregroundColor)
        add("color", colorText(*attributes.foregroundColor));
    if (attributes.backgroundColor)
        add("background", colorText(*attributes.backgroundColor));
    // A kern of 0 is dropped like an unset one; an obliqueness of 0 is not.
    if (attributes.kern && *attributes.kern != 0)
        add("kern", number(*attributes.kern));
    if (attributes.paragraphStyle)
        add("paragraph", paragraphText(*attributes.paragraphStyle));
    if (attributes.underlineStyle)
        add("underline", std::to_string(*attributes.underlineStyle));
    if (attributes.strikethroughStyle)
        add("strikethrough", std::to_string(*attributes.strikethroughStyle));
    if (attributes.link)
        add("link", *attributes.link);
    if (attributes.obliqueness)
        add("oblique", number(*attributes.obliqueness));
    if (attributes.markdownHiddenSource == true)
        text += " hidden";
    return text;
}

// Each cell is quoted, so a comma inside a cell is not taken for the one between cells.
std::string cellsText(const std::vector<std::string>& cells)
{
    std::string text = "[";
    for (size_t index = 0; index < cells.size(); ++index)
        text.append(index > 0 ? ", " : "").append(dumpQuoted(cells[index]));
    return text + "]";
}

} // namespace

std::string StyledMarkdown::runDump() const
{
    // Run ranges count UTF-16 units while `substr` counts bytes, so both ends are converted. In
    // "é*a*" the run 1+3 covers bytes 2 to 5, as "é" is one unit but two bytes.
    const TextOffsetIndex offsets(source);
    std::string dump;
    for (const TextRun& run : runs) {
        const size_t start = offsets.byteOffset(run.range.location);
        const std::string_view text = std::string_view(source).substr(start, offsets.byteOffset(run.range.end()) - start);
        dump += std::to_string(run.range.location) + "+" + std::to_string(run.range.length) + " " + dumpQuoted(text) + attributesText(attributes(run)) + "\n";
    }
    for (const MarkdownTableOverlayModel& table : tableOverlays) {
        dump += "table " + std::to_string(table.id) + " at " + std::to_string(table.range.location) + "+" + std::to_string(table.range.length)
            + (table.displayPolicy == MarkdownTableDisplayPolicy::fitContainer ? " fit" : " scroll") + " columns " + cellsText(table.columns) + "\n";
        for (const auto& row : table.rows)
            dump += "  row " + cellsText(row) + "\n";
        const MarkdownTableTypography& type = table.typography;
        dump += "  rows header " + number(type.headerRowHeight) + " body " + number(type.bodyRowHeight) + " rule " + number(type.separatorRowHeight)
            + " padding " + number(type.cellHorizontalPadding) + "x" + number(type.cellVerticalPadding) + " font(" + fontText(type.bodyFont) + ")\n";
        dump += "  text(" + colorText(table.theme.text) + ") header(" + colorText(table.theme.headerSurface) + ")\n";
    }
    // Written even for an empty source, whose dump without tables is this line alone.
    dump += "typing" + attributesText(typingAttributes) + "\n";
    return dump;
}

} // namespace tolvin::desktop
