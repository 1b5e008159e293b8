/*
 * Turns a card content request and its nested option records into JSON and back. Each record has a
 * toJSON and fromJSON pair that must agree on key spelling and on which members are required. Both
 * directions recurse: the request hands type_options to its own pair, which hands each kind to
 * that kind's record, down to the shared range. Nothing is clamped or defaulted on the way, so
 * numbers reach the content builder as they were sent.
 */
#include "Agent/Workspace/Toolkit/WorkspaceCardContentRequest.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

using StringList = std::vector<std::string>;

// Each end is written on its own, so an open range survives: a start of 3 with no end becomes an
// object holding only "start": 3.
AnyCodableValue WorkspaceCardRange::toJSON() const
{
    return JsonKeyedWriter().encodeIfPresent("start", start).encodeIfPresent("end", end).finish();
}

// The two ends are not compared or bounded here, because their meaning depends on the owner of the
// range. A start of 9 with an end of 2 is read as it stands.
WorkspaceCardRange WorkspaceCardRange::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return { .start = reader.decodeIfPresent<int64_t>("start"), .end = reader.decodeIfPresent<int64_t>("end") };
}

AnyCodableValue WorkspaceCardLinkOptions::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("fields", fields)
        .encodeIfPresent("max_items", maxItems)
        .encodeIfPresent("max_chars", maxChars)
        .finish();
}

// The designated initializers must follow the declaration order in the header, as C++20 requires,
// so moving a member there means moving its line here.
WorkspaceCardLinkOptions WorkspaceCardLinkOptions::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .fields = reader.decodeIfPresent<StringList>("fields"),
        .maxItems = reader.decodeIfPresent<int64_t>("max_items"),
        .maxChars = reader.decodeIfPresent<int64_t>("max_chars"),
    };
}

// The column and match are plain strings in the record and are therefore written even when empty,
// while an unset mode or case flag leaves no key behind.
AnyCodableValue WorkspaceCardTableRowFilter::toJSON() const
{
    return JsonKeyedWriter()
        .encode("column", column)
        .encode("match", match)
        .encodeIfPresent("mode", mode)
        .encodeIfPresent("case_sensitive", caseSensitive)
        .finish();
}

// The column is read as text even when it is a number, so the second column arrives as "2".
// Telling a number from a header name is left to the code that applies the filter.
WorkspaceCardTableRowFilter WorkspaceCardTableRowFilter::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .column = reader.decode<std::string>("column"),
        .match = reader.decode<std::string>("match"),
        .mode = reader.decodeIfPresent<MatchMode>("mode"),
        .caseSensitive = reader.decodeIfPresent<bool>("case_sensitive"),
    };
}

AnyCodableValue WorkspaceCardTableCell::toJSON() const
{
    return JsonKeyedWriter()
        .encode("row_index", rowIndex)
        .encodeIfPresent("column_index", columnIndex)
        .encodeIfPresent("column_name", columnName)
        .finish();
}

// Only the row is required. Having both column members, or neither, passes here, and a row_index
// of 0 is also read unchanged although rows count from 1.
WorkspaceCardTableCell WorkspaceCardTableCell::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .rowIndex = reader.decode<int64_t>("row_index"),
        .columnIndex = reader.decodeIfPresent<int64_t>("column_index"),
        .columnName = reader.decodeIfPresent<std::string>("column_name"),
    };
}

AnyCodableValue WorkspaceCardTableFind::toJSON() const
{
    return JsonKeyedWriter()
        .encode("match", match)
        .encodeIfPresent("mode", mode)
        .encodeIfPresent("case_sensitive", caseSensitive)
        .encodeIfPresent("column", column)
        .encodeIfPresent("row_range", rowRange)
        .encodeIfPresent("column_range", columnRange)
        .encodeIfPresent("max_matches", maxMatches)
        .finish();
}

// The mode uses the row filter's enum, so a find and a filter accept the same spellings, such as
// "starts_with". A spelling changed in that enum's traits changes both. Unlike the filter's
// column, the one here is optional.
WorkspaceCardTableFind WorkspaceCardTableFind::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .match = reader.decode<std::string>("match"),
        .mode = reader.decodeIfPresent<WorkspaceCardTableRowFilter::MatchMode>("mode"),
        .caseSensitive = reader.decodeIfPresent<bool>("case_sensitive"),
        .column = reader.decodeIfPresent<std::string>("column"),
        .rowRange = reader.decodeIfPresent<WorkspaceCardRange>("row_range"),
        .columnRange = reader.decodeIfPresent<WorkspaceCardRange>("column_range"),
        .maxMatches = reader.decodeIfPresent<int64_t>("max_matches"),
    };
}

// The row_range and column_range written here belong to the table slice. A find carries its own
// pair under the same key names one level deeper, so the two do not collide.
AnyCodableValue WorkspaceCardTableOptions::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("row_range", rowRange)
        .encodeIfPresent("column_range", columnRange)
        .encodeIfPresent("column_names", columnNames)
        .encodeIfPresent("row_filter", rowFilter)
        .encodeIfPresent("cell", cell)
        .encodeIfPresent("find", find)
        .encodeIfPresent("max_rows", maxRows)
        .encodeIfPresent("max_columns", maxColumns)
        .encodeIfPresent("include_headers", includeHeaders)
        .finish();
}

// The include_headers flag keeps three states: true, false and not asked. Reading an absent key as
// false would lose the difference that the builder relies on to choose its own default.
WorkspaceCardTableOptions WorkspaceCardTableOptions::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .rowRange = reader.decodeIfPresent<WorkspaceCardRange>("row_range"),
        .columnRange = reader.decodeIfPresent<WorkspaceCardRange>("column_range"),
        .columnNames = reader.decodeIfPresent<StringList>("column_names"),
        .rowFilter = reader.decodeIfPresent<WorkspaceCardTableRowFilter>("row_filter"),
        .cell = reader.decodeIfPresent<WorkspaceCardTableCell>("cell"),
        .find = reader.decodeIfPresent<WorkspaceCardTableFind>("find"),
        .maxRows = reader.decodeIfPresent<int64_t>("max_rows"),
        .maxColumns = reader.decodeIfPresent<int64_t>("max_columns"),
        .includeHeaders = reader.decodeIfPresent<bool>("include_headers"),
    };
}

AnyCodableValue WorkspaceCardRichTextOptions::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("line_range", lineRange)
        .encodeIfPresent("max_lines", maxLines)
        .encodeIfPresent("max_chars", maxChars)
        .finish();
}

// A line range and a line limit may arrive together; both are kept, and neither is worked out from
// the other here.
WorkspaceCardRichTextOptions WorkspaceCardRichTextOptions::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .lineRange = reader.decodeIfPresent<WorkspaceCardRange>("line_range"),
        .maxLines = reader.decodeIfPresent<int64_t>("max_lines"),
        .maxChars = reader.decodeIfPresent<int64_t>("max_chars"),
    };
}

AnyCodableValue WorkspaceCardChatOptions::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("message_range", messageRange)
        .encodeIfPresent("last_n", lastN)
        .encodeIfPresent("max_chars", maxChars)
        .finish();
}

// Both message_range and last_n are kept when both are sent, so the precedence between them is
// applied later and the request can be written back unchanged.
WorkspaceCardChatOptions WorkspaceCardChatOptions::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .messageRange = reader.decodeIfPresent<WorkspaceCardRange>("message_range"),
        .lastN = reader.decodeIfPresent<int64_t>("last_n"),
        .maxChars = reader.decodeIfPresent<int64_t>("max_chars"),
    };
}

AnyCodableValue WorkspaceCardFieldOptions::toJSON() const
{
    return JsonKeyedWriter().encodeIfPresent("fields", fields).finish();
}

// This one reader serves the image and the folder options, which are aliases of the same type. A
// key added for one kind is therefore accepted for the other too.
WorkspaceCardFieldOptions WorkspaceCardFieldOptions::fromJSON(const AnyCodableValue& json)
{
    return { .fields = JsonKeyedReader(json).decodeIfPresent<StringList>("fields") };
}

AnyCodableValue WorkspaceCardHTMLOptions::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("fields", fields)
        .encodeIfPresent("max_chars", maxChars)
        .encodeIfPresent("source_range", sourceRange)
        .finish();
}

WorkspaceCardHTMLOptions WorkspaceCardHTMLOptions::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .fields = reader.decodeIfPresent<StringList>("fields"),
        .maxChars = reader.decodeIfPresent<int64_t>("max_chars"),
        .sourceRange = reader.decodeIfPresent<WorkspaceCardRange>("source_range"),
    };
}

// The member named link is written as "item". Writing it under its own name would produce JSON
// that fromJSON below rejects.
AnyCodableValue WorkspaceCardTypeOptions::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("item", link)
        .encodeIfPresent("table", table)
        .encodeIfPresent("rich_text", richText)
        .encodeIfPresent("chat", chat)
        .encodeIfPresent("image", image)
        .encodeIfPresent("html", html)
        .encodeIfPresent("folder", folder)
        .finish();
}

WorkspaceCardTypeOptions WorkspaceCardTypeOptions::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // This check runs before any member is decoded, so its message wins over a fault elsewhere in
    // the options. Without it, "link" would be skipped like any unknown key and the agent's
    // options would be lost silently.
    if (reader.contains("link"))
        throw DecodingError(DecodingError::Kind::dataCorrupted, { "link" }, std::string(linkKeyRefusal));
    return {
        .link = reader.decodeIfPresent<WorkspaceCardLinkOptions>("item"),
        .table = reader.decodeIfPresent<WorkspaceCardTableOptions>("table"),
        .richText = reader.decodeIfPresent<WorkspaceCardRichTextOptions>("rich_text"),
        .chat = reader.decodeIfPresent<WorkspaceCardChatOptions>("chat"),
        .image = reader.decodeIfPresent<WorkspaceCardImageOptions>("image"),
        .html = reader.decodeIfPresent<WorkspaceCardHTMLOptions>("html"),
        .folder = reader.decodeIfPresent<WorkspaceCardFolderOptions>("folder"),
    };
}

AnyCodableValue WorkspaceCardContentRequest::toJSON() const
{
    return JsonKeyedWriter()
        .encode("mode", mode)
        .encodeIfPresent("max_chars", maxChars)
        .encodeIfPresent("type_options", typeOptions)
        .finish();
}

// The mode is read as a required key, so the member's default of full serves requests built in
// code, not JSON that leaves the key out.
WorkspaceCardContentRequest WorkspaceCardContentRequest::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .mode = reader.decode<WorkspaceCardContentMode>("mode"),
        .maxChars = reader.decodeIfPresent<int64_t>("max_chars"),
        .typeOptions = reader.decodeIfPresent<WorkspaceCardTypeOptions>("type_options"),
    };
}

} // namespace tolvin
