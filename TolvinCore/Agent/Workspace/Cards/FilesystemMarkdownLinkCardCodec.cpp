/*
 * Reads and writes a link card as markdown: front matter between two "---" lines, then the rich
 * text as the body. decode() splits the text into lines, groups them by key into Fields and fills
 * the document, with defaults for absent keys. encode() lays the keys out through
 * FrontMatterWriter, whose quoting and indenting the read functions undo, so a change on one side
 * needs its match on the other. Given a previous text, encode() decodes that first and replaces
 * only the keys whose lines differ, which keeps unknown keys, the order and the wording of the
 * rest.
 */
#include "Agent/Workspace/Cards/FilesystemMarkdownLinkCardCodec.hpp"

#include "Platform/JsonCoding.hpp"
#include "Platform/JsonWriter.hpp"
#include "Platform/NumberText.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <utility>

namespace tolvin {

using Codec = FilesystemMarkdownLinkCardCodec;

// The payload is the offending line, kind or key, depending on the error's kind. It is absent for
// missing front matter and for a missing card kind.
Codec::CodecError::CodecError(Kind kind, std::optional<std::string> payload, std::string description)
    : Error(std::move(description))
    , m_kind(kind)
    , m_payload(std::move(payload))
{
}

Codec::CodecError Codec::CodecError::invalidFrontMatterLine(std::string line)
{
    // The description is built before the line is moved into the payload; after the move the
    // line's text could no longer be relied on.
    std::string description = "Invalid front-matter line '" + line + "'.";
    return { Kind::invalidFrontMatterLine, std::move(line), std::move(description) };
}

// An absent kind stands for a key that is missing, empty or "null", since readText() treats these
// alike, and it gets a message of its own.
Codec::CodecError Codec::CodecError::unsupportedKind(std::optional<std::string> kind)
{
    std::string description = kind ? "Unsupported markdown card kind '" + *kind + "'." : "Markdown front matter is missing `tolvin-kind: link`.";
    return { Kind::unsupportedKind, std::move(kind), std::move(description) };
}

// The key can be a path such as "row-items.items", which readRow() passes for a list inside a row.
Codec::CodecError Codec::CodecError::invalidStringArray(std::string key)
{
    std::string description = "Invalid array value for front-matter key '" + key + "'.";
    return { Kind::invalidStringArray, std::move(key), std::move(description) };
}

Codec::CodecError Codec::CodecError::invalidRowItems(std::string key)
{
    std::string description = "Invalid row-item list for front-matter key '" + key + "'.";
    return { Kind::invalidRowItems, std::move(key), std::move(description) };
}

Codec::CodecError Codec::CodecError::missingFrontMatter()
{
    return { Kind::missingFrontMatter, std::nullopt, "Link markdown is missing required front matter." };
}

namespace {

// MARK: Text helpers

std::vector<std::string_view> splitLines(std::string_view text)
{
    // The pieces are views into the text, which must outlive them. There is at least one piece: ""
    // gives one empty line, and "a\n" gives "a" and "", so joinLines() restores the text exactly.
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::string joinLines(const std::vector<std::string>& lines)
{
    std::string text;
    // Line feeds go between lines and none after the last; finish() adds the one that separates
    // the front matter from the body.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += lines[i];
    }
    return text;
}

std::string trimmed(std::string_view text)
{
    return unicode::trimmingWhitespace(text);
}

bool isBlank(std::string_view text)
{
    return trimmed(text).empty();
}

char32_t firstCodePoint(std::string_view text)
{
    // A UTF-8 code point takes at most four bytes, so the first four are enough. They may also
    // hold later characters, which are ignored.
    const std::u16string utf16 = unicode::toUTF16(text.substr(0, 4));
    if (utf16.empty())
        return 0;
    // Joins a surrogate pair. For U+1F600 the units are D83D and DE00: 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600.
    if (utf16.size() > 1 && utf16[0] >= 0xD800 && utf16[0] < 0xDC00)
        return 0x10000 + ((char32_t(utf16[0]) - 0xD800) << 10) + (char32_t(utf16[1]) - 0xDC00);
    return utf16[0];
}

char32_t lastCodePoint(std::string_view text)
{
    size_t start = text.size();
    // Steps back over continuation bytes (binary 10xxxxxx) until the lead byte is at start - 1.
    // For "aé", bytes 61 C3 A9, start goes from 3 to 2 and the code point is read from C3. Empty
    // text gives 0.
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
        --start;
    return start > 0 ? firstCodePoint(text.substr(start - 1)) : 0;
}

// MARK: Writing

std::string jsonQuoted(std::string_view value)
{
    std::string text;
    // JSON escapes line breaks, so the quoted form stays on one line whatever the value holds.
    writeJsonString(text, value, false);
    return text;
}

// A plain value the reader would take for something else: "null" reads as absent, and
// text between quotes is read as a JSON string. Carriage returns would be lost to the
// reader's line-ending rules; in a one-line context, so would line feeds, and a bare "|"
// would start a block.
bool needsJSONQuoting(std::string_view value, bool isOneLineOnly)
{
    // readText() trims before it makes these tests, so " null " needs quoting just as "null" does.
    const std::string text = trimmed(value);
    // The size test keeps a single quote mark from counting as both the opening and the closing
    // one.
    if (text == "null" || (text.size() >= 2 && text.front() == '"' && text.back() == '"'))
        return true;
    if (value.find('\r') != std::string_view::npos)
        return true;
    return isOneLineOnly && (value.find('\n') != std::string_view::npos || text == "|");
}

bool needsBlockForm(std::string_view value)
{
    // An empty value after "key:" would be read as the start of nested lines, and a line feed
    // would end the plain form. A lone "|" would open a block.
    if (value.empty() || value.find('\n') != std::string_view::npos || value.starts_with('-') || value.starts_with('|'))
        return true;
    // parseFields() trims a plain value, so whitespace at either end would be lost; a block line
    // keeps what follows its indent.
    return unicode::isHorizontalWhitespace(firstCodePoint(value)) || unicode::isHorizontalWhitespace(lastCodePoint(value));
}

// Collects front-matter lines in the layout parseFields() reads. The indent passed in is the depth
// of the key; nested lines go two spaces deeper, and the reader removes two spaces per level.
class FrontMatterWriter {
public:
    void line(std::string text) { m_lines.push_back(std::move(text)); }

    // The plain form "key: value", or the block form "key: |" with the value's lines
    // indented two spaces further.
    void text(std::string_view indent, std::string_view key, std::string_view value)
    {
        const std::string head = std::string(indent) + std::string(key) + ": ";
        // Quoting is decided before the block form, because readText() looks for "null" and
        // surrounding quotes in block text too.
        if (needsJSONQuoting(value, false))
            return line(head + jsonQuoted(value));
        if (!needsBlockForm(value))
            return line(head + std::string(value));
        line(head + "|");
        // The indent also keeps a value line "---" from being taken for the end of the front
        // matter, since only an unindented one closes it.
        for (std::string_view piece : splitLines(value))
            line(std::string(indent) + "  " + std::string(piece));
    }

    void oneLineText(std::string_view indent, std::string_view key, std::string_view value)
    {
        const std::string head = std::string(indent) + std::string(key) + ": ";
        // There is no block form here, so a value with a line feed, or a lone "|", becomes a JSON
        // string. Whitespace at the ends is not kept: parseFields() trims it.
        line(head + (needsJSONQuoting(value, true) ? jsonQuoted(value) : std::string(value)));
    }

    // One "- item" line per item, or, when an item holds a line break, the whole list as
    // one JSON array, which the reader takes from a one-line value.
    void stringList(std::string_view indent, std::string_view key, const std::vector<std::string>& items)
    {
        const std::string head = std::string(indent) + std::string(key) + ":";
        const bool fitsLines = std::none_of(items.begin(), items.end(),
            [](const std::string& item) { return item.find_first_of("\r\n") != std::string::npos; });
        // The array starts with "[", by which readStringList() knows it. With items "a" and "b\nc"
        // the line is key: ["a","b\nc"], the line feed written as an escape.
        if (!fitsLines)
            return line(head + " " + toJSONValue(items).serialized({ false, false, false }));
        line(head);
        for (const auto& item : items)
            line(std::string(indent) + "  - " + item);
    }

    void rows(std::string_view key, const std::vector<WorkspaceRowItem>& rows)
    {
        // An empty list leaves the key out altogether, and readRows() gives an empty list for an
        // absent key.
        if (rows.empty())
            return;
        line(std::string(key) + ":");
        for (const auto& row : rows)
            this->row(row);
    }

    std::string finish(std::string_view body) const { return joinLines(m_lines) + "\n" + std::string(body); }
    // Callable only on a writer that is being given up, because it moves the lines out.
    std::vector<std::string> lines() && { return std::move(m_lines); }

private:
    void row(const WorkspaceRowItem& row)
    {
        // A row opens with "  - label:", and its other keys stand four spaces in, below the label.
        // parseFields() removes two spaces and cutIntoRows() the other two, or the "- ", which
        // leaves plain "key: value" lines at column 0.
        oneLineText("  - ", "label", row.label);
        // The type decides which payload is written. If the row lacks that payload, false, 0, an
        // empty list or an empty value is written instead.
        const std::string type = WorkspaceRowItem::normalizedType(row.type);
        oneLineText("    ", "type", type);
        if (type == "todo")
            return line(std::string("    checked: ") + (row.todo && row.todo->isChecked ? "true" : "false"));
        if (type == "rating")
            return line("    rating: " + std::to_string(row.rating ? row.rating->value : 0));
        if (type == "expandable_list") {
            line(std::string("    expanded: ") + (row.expandableList && row.expandableList->isExpanded ? "true" : "false"));
            return stringList("    ", "items", row.expandableList ? row.expandableList->items : std::vector<std::string> {});
        }
        text("    ", "value", row.keyValue ? row.keyValue->value : std::string());
    }

    std::vector<std::string> m_lines;
};

// MARK: Reading

// A front-matter key's value: one text (plain or block), or the lines nested under it.
struct Field {
    // Set for a plain or block value. When it is absent, the key stood alone on its line and its
    // content, possibly none, is in nested.
    std::optional<std::string> text;
    std::vector<std::string> nested;
};

using Fields = std::map<std::string, Field, std::less<>>;

// The lines below a "key: |" or "key:" line: those indented two spaces, without the
// indent, and blank ones as empty lines.
std::vector<std::string> collectIndented(const std::vector<std::string_view>& lines, size_t& index)
{
    std::vector<std::string> collected;
    // Advances the caller's index, which ends on the first line that is neither indented nor
    // blank, so parseFields() goes on with the next key. Blank lines between a block and the next
    // key are counted as part of the block.
    for (; index < lines.size(); ++index) {
        const std::string_view line = lines[index];
        if (line.starts_with("  "))
            collected.emplace_back(line.substr(2));
        else if (isBlank(line))
            collected.emplace_back();
        else
            break;
    }
    return collected;
}

Fields parseFields(const std::vector<std::string_view>& lines)
{
    Fields fields;
    size_t index = 0;
    while (index < lines.size()) {
        // The index moves past the key line before the value is looked at, because
        // collectIndented() starts at the line below.
        const std::string_view line = lines[index++];
        if (isBlank(line))
            continue;
        const size_t colon = line.find(':');
        if (line.starts_with(' ') || colon == std::string_view::npos)
            throw Codec::CodecError::invalidFrontMatterLine(std::string(line));
        std::string key = trimmed(line.substr(0, colon));
        const std::string value = trimmed(line.substr(colon + 1));
        if (key.empty())
            throw Codec::CodecError::invalidFrontMatterLine(std::string(line));
        Field field;
        if (value == "|")
            field.text = joinLines(collectIndented(lines, index));
        else if (!value.empty())
            field.text = value;
        else
            field.nested = collectIndented(lines, index);
        // When a key occurs twice, the later one replaces the earlier. encode() with a previous
        // text relies on this when it picks which occurrence to update.
        fields.insert_or_assign(std::move(key), std::move(field));
    }
    return fields;
}

Fields parseFields(const std::vector<std::string>& lines)
{
    // The views are needed only during the call: the returned Fields own copies of their text.
    return parseFields(std::vector<std::string_view>(lines.begin(), lines.end()));
}

const Field* find(const Fields& fields, std::string_view key)
{
    const auto found = fields.find(key);
    return found == fields.end() ? nullptr : &found->second;
}

std::optional<std::string> readText(const Fields& fields, std::string_view key)
{
    const Field* field = find(fields, key);
    if (!field || !field->text)
        return std::nullopt;
    // The trimmed copy serves only the tests. Block text goes back untrimmed, so whitespace that
    // the block form protected survives.
    const std::string text = trimmed(*field->text);
    if (text.empty() || text == "null")
        return std::nullopt;
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        // Text between quotes that is not a valid JSON string, such as "a" and "b", is kept as
        // written, quotes included.
        if (auto json = parseJSONIfValid(std::string_view(text)); json && json->isString())
            return *json->stringValue();
    }
    return *field->text;
}

std::optional<std::string> trimmedFieldText(const Fields& fields, std::string_view key)
{
    const Field* field = find(fields, key);
    if (!field || !field->text)
        return std::nullopt;
    // For flags and numbers: quotes are not removed here, so a quoted "true" is not read as a
    // flag.
    return trimmed(*field->text);
}

std::optional<bool> readBool(const Fields& fields, std::string_view key)
{
    const auto text = trimmedFieldText(fields, key);
    if (!text)
        return std::nullopt;
    // Letter case does not matter, so "TRUE" counts. Any other word gives absent, and the callers
    // here then use false.
    const std::string lowered = unicode::lowercased(*text);
    if (lowered == "true")
        return true;
    if (lowered == "false")
        return false;
    return std::nullopt;
}

std::optional<int64_t> readInteger(const Fields& fields, std::string_view key)
{
    const auto text = trimmedFieldText(fields, key);
    if (!text || text->empty())
        return std::nullopt;
    // Only one optional sign and ASCII digits get through to the parser: "-7" passes, while "-",
    // "7.0" and "1e3" are treated as absent.
    const size_t digitsStart = (text->front() == '+' || text->front() == '-') ? 1 : 0;
    if (digitsStart == text->size() || !std::all_of(text->begin() + digitsStart, text->end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return NumberText::parseInteger(*text);
}

std::optional<double> readDouble(const Fields& fields, std::string_view key)
{
    const auto text = trimmedFieldText(fields, key);
    return text ? NumberText::parseDouble(*text) : std::nullopt;
}

// `errorKey` names the list in errors: a row's "items" are reported under the row list's
// key, as "row-items.items".
std::vector<std::string> readStringList(const Fields& fields, std::string_view key, std::string_view errorKey)
{
    const Field* field = find(fields, key);
    if (!field)
        return {};
    if (field->text) {
        const std::string text = trimmed(*field->text);
        if (text.empty())
            return {};
        // This is the one-line form that stringList() writes for items with line breaks.
        if (text.starts_with('[')) {
            try {
                return fromJSONValue<std::vector<std::string>>(AnyCodableValue::parse(text));
            } catch (const Error&) {
                // Not an array of strings: the text is the one item.
            }
        }
        // A single text is a list of one: images: a.png gives one item, and readText() takes the
        // quotes off a quoted one.
        return { readText(fields, key).value_or(text) };
    }
    std::vector<std::string> items;
    for (const auto& line : field->nested) {
        if (isBlank(line))
            continue;
        // The item is what follows "- ", untrimmed. A nested line without that mark makes the
        // whole decode fail, unlike a malformed "[" text above, which is kept as an item.
        if (!line.starts_with("- "))
            throw Codec::CodecError::invalidStringArray(std::string(errorKey));
        items.push_back(line.substr(2));
    }
    return items;
}

WorkspaceRowItem readRow(const Fields& fields, std::string_view listKey)
{
    std::string label = trimmed(readText(fields, "label").value_or(""));
    // A row without a type is read as "key_value". After normalizing, each type reads only its own
    // keys, and a missing or unreadable one gives false, 0 or an empty list.
    const std::string type = WorkspaceRowItem::normalizedType(trimmed(readText(fields, "type").value_or("key_value")));
    if (type == "todo")
        return WorkspaceRowItem(std::move(label), type, std::nullopt, std::nullopt, WorkspaceRowItem::TodoPayload { readBool(fields, "checked").value_or(false) }, std::nullopt);
    if (type == "rating")
        return WorkspaceRowItem(std::move(label), type, std::nullopt, std::nullopt, std::nullopt, WorkspaceRowItem::RatingPayload { readInteger(fields, "rating").value_or(0) });
    if (type == "expandable_list") {
        WorkspaceRowItem::ExpandableListPayload list { readStringList(fields, "items", std::string(listKey) + ".items"), readBool(fields, "expanded").value_or(false) };
        return WorkspaceRowItem(std::move(label), type, std::nullopt, std::move(list), std::nullopt, std::nullopt);
    }
    // Reached for any type not handled above: the row becomes a label with a text value.
    return WorkspaceRowItem(std::move(label), readText(fields, "value").value_or(""));
}

// Each row starts at a "- " line; its further lines are indented two spaces.
std::vector<std::vector<std::string>> cutIntoRows(const std::vector<std::string>& lines, std::string_view key)
{
    std::vector<std::vector<std::string>> rows;
    for (const auto& line : lines) {
        if (isBlank(line))
            continue;
        if (line.starts_with("- "))
            rows.push_back({ line.substr(2) });
        else if (line.starts_with("  ") && !rows.empty())
            rows.back().push_back(line.substr(2));
        else
            throw Codec::CodecError::invalidRowItems(std::string(key));
    }
    return rows;
}

std::vector<WorkspaceRowItem> readRows(const Fields& fields, std::string_view key)
{
    const Field* field = find(fields, key);
    if (!field)
        return {};
    if (field->text) {
        const std::string text = trimmed(*field->text);
        if (text.empty())
            return {};
        // A value on the key's own line must be a JSON array of rows. Anything else is an error,
        // since there is no sensible row to make from loose text.
        try {
            return fromJSONValue<std::vector<WorkspaceRowItem>>(AnyCodableValue::parse(text));
        } catch (const Error&) {
            throw Codec::CodecError::invalidRowItems(std::string(key));
        }
    }
    std::vector<WorkspaceRowItem> rows;
    for (const auto& rowLines : cutIntoRows(field->nested, key))
        rows.push_back(readRow(parseFields(rowLines), key));
    return rows;
}

} // namespace

namespace {

// The front-matter lines of each key encode() writes, in its order; a key it leaves out
// (an empty note, no images) has none.
using KeyLines = std::vector<std::pair<std::string_view, std::vector<std::string>>>;

KeyLines encodedKeys(const FilesystemMarkdownLinkCardDocument& document)
{
    KeyLines keys;
    // Adds an entry for each key even when nothing was written for it. The updating encode() looks
    // keys up by name in one such list while walking another and relies on finding them all.
    auto add = [&](std::string_view key, auto write) {
        FrontMatterWriter writer;
        write(writer);
        keys.emplace_back(key, std::move(writer).lines());
    };
    add("source", [&](FrontMatterWriter& w) { w.text("", "source", document.source); });
    add("url", [&](FrontMatterWriter& w) { w.text("", "url", document.url); });
    add("note", [&](FrontMatterWriter& w) {
        if (!document.note.empty())
            w.text("", "note", document.note);
    });
    add("summary", [&](FrontMatterWriter& w) {
        if (document.summary && !document.summary->empty())
            w.text("", "summary", *document.summary);
    });
    add("row-items", [&](FrontMatterWriter& w) { w.rows("row-items", document.rowItems); });
    add("available-fields", [&](FrontMatterWriter& w) { w.rows("available-fields", document.availableFields); });
    add("hidden-row-items", [&](FrontMatterWriter& w) { w.rows("hidden-row-items", document.hiddenRowItems); });
    add("images", [&](FrontMatterWriter& w) {
        if (!document.images.empty())
            w.stringList("", "images", document.images);
    });
    // Written even at 0. The source, url and is-template keys are likewise always present in a
    // fresh encoding.
    add("current-image-index", [&](FrontMatterWriter& w) { w.line("current-image-index: " + std::to_string(document.currentImageIndex)); });
    add("available-images", [&](FrontMatterWriter& w) {
        if (!document.availableImages.empty())
            w.stringList("", "available-images", document.availableImages);
    });
    add("hero-image-aspect-ratio", [&](FrontMatterWriter& w) {
        // An absent ratio leaves the key out, which readDouble() turns back into an absent value.
        if (document.heroImageAspectRatio)
            w.line("hero-image-aspect-ratio: " + NumberText::swiftDescription(*document.heroImageAspectRatio));
    });
    add("is-template", [&](FrontMatterWriter& w) { w.line(std::string("is-template: ") + (document.isTemplate ? "true" : "false")); });
    return keys;
}

// The text with CR LF line ends removed, and whether it used them.
std::pair<std::string, bool> withLineFeeds(std::string_view text)
{
    std::string normalized;
    normalized.reserve(text.size());
    bool hadCarriageReturns = false;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a carriage return directly before a line feed is dropped. decode() does the same,
        // so both see the same lines and find the closing "---" at the same place.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            hadCarriageReturns = true;
            continue;
        }
        normalized += text[i];
    }
    return { std::move(normalized), hadCarriageReturns };
}

// One top-level key of a front matter as written: its line and the indented or blank lines
// below it.
struct WrittenKey {
    std::string key;
    std::vector<std::string> lines;
};

// Expects lines that decode() has accepted, so an unindented line that is not blank starts a key.
std::vector<WrittenKey> writtenKeys(const std::vector<std::string_view>& lines)
{
    std::vector<WrittenKey> keys;
    for (const std::string_view line : lines) {
        // Blank lines before the first key have no key to join and become entries with an empty
        // name. That matches nothing encode() writes, so they stay in place.
        if (!keys.empty() && (line.starts_with(' ') || isBlank(line))) {
            keys.back().lines.emplace_back(line);
            continue;
        }
        // The name is cut and trimmed as in parseFields(), so "url : x" is found under "url" here
        // too.
        keys.push_back({ trimmed(line.substr(0, line.find(':'))), { std::string(line) } });
    }
    return keys;
}

} // namespace

std::string Codec::encode(const FilesystemMarkdownLinkCardDocument& document)
{
    FrontMatterWriter writer;
    writer.line("---");
    writer.line(std::string(kindKey) + ": " + std::string(kindValue));
    // Keys without lines add nothing, so an empty note or image list leaves no trace in the text.
    for (auto& [key, lines] : encodedKeys(document)) {
        for (auto& line : lines)
            writer.line(std::move(line));
    }
    writer.line("---");
    return writer.finish(document.richText);
}

std::string Codec::encode(const FilesystemMarkdownLinkCardDocument& document, std::string_view previous)
{
    // A previous text that does not decode as a link card, even because of one malformed line, is
    // not merged: the result is then a full new encoding.
    const auto before = decodeIfPresent(previous);
    if (!before)
        return encode(document);
    const auto [text, hadCarriageReturns] = withLineFeeds(previous);
    const auto lines = splitLines(text);
    // decode() found both "---" lines.
    const size_t closing = size_t(std::find(lines.begin() + 1, lines.end(), "---") - lines.begin());
    std::vector<WrittenKey> written = writtenKeys(std::vector<std::string_view>(lines.begin() + 1, lines.begin() + std::ptrdiff_t(closing)));

    // What the previous card would look like if written now. Changes are found by comparing this
    // with the new encoding, not with the lines in the file, so a difference in style alone is no
    // change.
    const KeyLines old = encodedKeys(*before);
    KeyLines added;
    for (auto& [key, newLines] : encodedKeys(document)) {
        const auto wasWritten = std::find_if(old.begin(), old.end(), [&](const auto& item) { return item.first == key; });
        // The key keeps its written form. If the file says "is-template: TRUE" and the flag is
        // still true, both encodings say "true" and the TRUE line stays.
        if (wasWritten->second == newLines)
            continue;
        // The last of the key's lines is the one read; earlier ones go with it.
        const auto last = std::find_if(written.rbegin(), written.rend(), [&](const WrittenKey& item) { return item.key == key; });
        // The key had a default value and no line of its own. Its lines go in after all existing
        // keys, just before the closing "---".
        if (last == written.rend()) {
            added.emplace_back(key, std::move(newLines));
            continue;
        }
        // The new lines take the old place in the order. They may be none, as when a note is
        // cleared, and the key then drops out of the result.
        last->lines = std::move(newLines);
        const WrittenKey* kept = &*last;
        // Compares addresses because the duplicates share the kept entry's name.
        std::erase_if(written, [&](const WrittenKey& item) { return item.key == key && &item != kept; });
    }

    std::vector<std::string> result { "---" };
    // The kind line is among these: encodedKeys() does not list it, so it is carried over as
    // written, like any unknown key.
    for (auto& item : written)
        result.insert(result.end(), std::make_move_iterator(item.lines.begin()), std::make_move_iterator(item.lines.end()));
    for (auto& [key, newLines] : added)
        result.insert(result.end(), std::make_move_iterator(newLines.begin()), std::make_move_iterator(newLines.end()));
    if (document.richText == before->richText) {
        // Copies from the closing "---" to the end, so a file that ended right after it, without a
        // line feed, still does. The other branch puts a line feed there even before an empty
        // body.
        result.insert(result.end(), lines.begin() + std::ptrdiff_t(closing), lines.end());
    } else {
        result.emplace_back("---");
        result.push_back(document.richText);
    }
    std::string joined = joinLines(result);
    if (!hadCarriageReturns)
        return joined;
    std::string crlf;
    crlf.reserve(joined.size() + result.size());
    for (size_t i = 0; i < joined.size(); ++i) {
        // Restores CR LF on each line end, mixed files included. A line feed that already has its
        // carriage return, perhaps from a new rich text, does not get a second one.
        if (joined[i] == '\n' && (i == 0 || joined[i - 1] != '\r'))
            crlf += '\r';
        crlf += joined[i];
    }
    return crlf;
}

FilesystemMarkdownLinkCardDocument Codec::decode(std::string_view text)
{
    std::string normalized;
    normalized.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        normalized += text[i];
    }
    const auto lines = splitLines(normalized);
    // The first line must be exactly "---"; a trailing space is enough to fail. front() is valid
    // because splitLines() returns at least one line.
    if (lines.front() != "---")
        throw CodecError::missingFrontMatter();
    size_t closing = 1;
    while (closing < lines.size() && lines[closing] != "---")
        ++closing;
    if (closing == lines.size())
        throw CodecError::missingFrontMatter();

    // Malformed lines throw here, before the kind is checked, so they are reported first even in a
    // file of another kind.
    const Fields fields = parseFields(std::vector<std::string_view>(lines.begin() + 1, lines.begin() + closing));
    auto kind = readText(fields, kindKey);
    if (kind != kindValue)
        throw CodecError::unsupportedKind(std::move(kind));

    FilesystemMarkdownLinkCardDocument document;
    // The defaults let a front matter with only the kind line decode: source "remote", empty texts
    // and lists, index 0 and no template flag.
    document.source = readText(fields, "source").value_or("remote");
    document.url = readText(fields, "url").value_or("");
    document.note = readText(fields, "note").value_or("");
    document.summary = readText(fields, "summary");
    document.rowItems = readRows(fields, "row-items");
    document.availableFields = readRows(fields, "available-fields");
    document.hiddenRowItems = readRows(fields, "hidden-row-items");
    document.images = readStringList(fields, "images", "images");
    document.currentImageIndex = readInteger(fields, "current-image-index").value_or(0);
    document.availableImages = readStringList(fields, "available-images", "available-images");
    document.heroImageAspectRatio = readDouble(fields, "hero-image-aspect-ratio");
    document.isTemplate = readBool(fields, "is-template").value_or(false);
    // The body is what follows the closing line, with CR LF already turned into LF. Text that ends
    // at "---" and text that ends with one line feed after it both give an empty body.
    std::vector<std::string> body(lines.begin() + closing + 1, lines.end());
    document.richText = joinLines(body);
    return document;
}

std::optional<FilesystemMarkdownLinkCardDocument> Codec::decodeIfPresent(std::string_view text)
{
    // Most markdown files are notes: a text whose first line is not "---" (a CR LF ending
    // counts as LF) has no front matter, and is told so without the work of a decode.
    const std::string_view rest = text.starts_with("---") ? text.substr(3) : std::string_view("x");
    if (!rest.empty() && !rest.starts_with('\n') && !rest.starts_with("\r\n"))
        return std::nullopt;
    try {
        return decode(text);
    } catch (const CodecError&) {
        // Broken front matter and other card kinds count as no card. Only CodecError is caught
        // here; any other exception goes on to the caller.
        return std::nullopt;
    }
}

} // namespace tolvin
