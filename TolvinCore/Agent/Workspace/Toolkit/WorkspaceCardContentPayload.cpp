/*
 * Converts card content, as agents read and write it, between C++ structs and JSON. The top-level
 * payload holds a mode and one optional member per kind of content, and those members hold the
 * smaller windows, cell matches and lists, each with its own pair of conversions. Each toJSON has
 * a fromJSON that uses the same keys, so the two must change together. Keys are in snake case,
 * unlike the camel-case ones of the stored runtime payloads, and the two forms cannot be swapped.
 */
#include "Agent/Workspace/Toolkit/WorkspaceCardContentPayload.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

using StringList = std::vector<std::string>;
using RowItems = std::vector<WorkspaceRowItem>;

// Every key is optional, so a link can carry just the parts that were asked for. "rich_text" is
// plain text here, while the key of the same name in the top-level payload holds an object.
AnyCodableValue WorkspaceLinkContent::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("source", source)
        .encodeIfPresent("url", url)
        .encodeIfPresent("note", note)
        .encodeIfPresent("summary", summary)
        .encodeIfPresent("rich_text", richText)
        .encodeIfPresent("sanitized_html", sanitizedHTML)
        .encodeIfPresent("row_items", rowItems)
        .encodeIfPresent("available_fields", availableFields)
        .encodeIfPresent("hidden_fields", hiddenFields)
        .encodeIfPresent("images", images)
        .encodeIfPresent("primary_image", primaryImage)
        .encodeIfPresent("available_images", availableImages)
        .finish();
}

WorkspaceLinkContent WorkspaceLinkContent::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // Designated initializers must follow the order in which the struct declares its fields, here
    // and in the other readers. A field left out of such a list still compiles and silently takes
    // its default, so a new field has to be added to both the writer and the reader.
    return {
        .source = reader.decodeIfPresent<std::string>("source"),
        .url = reader.decodeIfPresent<std::string>("url"),
        .note = reader.decodeIfPresent<std::string>("note"),
        .summary = reader.decodeIfPresent<std::string>("summary"),
        .richText = reader.decodeIfPresent<std::string>("rich_text"),
        .sanitizedHTML = reader.decodeIfPresent<std::string>("sanitized_html"),
        .rowItems = reader.decodeIfPresent<RowItems>("row_items"),
        .availableFields = reader.decodeIfPresent<RowItems>("available_fields"),
        .hiddenFields = reader.decodeIfPresent<RowItems>("hidden_fields"),
        .images = reader.decodeIfPresent<StringList>("images"),
        .primaryImage = reader.decodeIfPresent<std::string>("primary_image"),
        .availableImages = reader.decodeIfPresent<StringList>("available_images"),
    };
}

// No key is required, so an image with nothing to tell still converts, to an object without
// members.
AnyCodableValue WorkspaceImageContent::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("url", url)
        .encodeIfPresent("summary", summary)
        .encodeIfPresent("board_resource_url", boardResourceURL)
        .finish();
}

WorkspaceImageContent WorkspaceImageContent::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .url = reader.decodeIfPresent<std::string>("url"),
        .summary = reader.decodeIfPresent<std::string>("summary"),
        .boardResourceURL = reader.decodeIfPresent<std::string>("board_resource_url"),
    };
}

AnyCodableValue WorkspaceChatContent::toJSON() const
{
    // The messages are written even when the list is empty; only the range may be missing. A
    // reader can thus tell a chat without messages from content that is no chat.
    return JsonKeyedWriter().encode("messages", messages).encodeIfPresent("message_range", messageRange).finish();
}

WorkspaceChatContent WorkspaceChatContent::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // "messages" goes through decode, not decodeIfPresent, to match the writer, which always gives
    // it.
    return {
        .messages = reader.decode<std::vector<WorkspaceChatMessage>>("messages"),
        .messageRange = reader.decodeIfPresent<WorkspaceCardRange>("message_range"),
    };
}

// The Markdown text is always written, even when empty. The line range goes beside it and does not
// cut the text here: the text must already be the wanted part.
AnyCodableValue WorkspaceRichTextContent::toJSON() const
{
    return JsonKeyedWriter().encode("markdown", markdown).encodeIfPresent("line_range", lineRange).finish();
}

WorkspaceRichTextContent WorkspaceRichTextContent::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .markdown = reader.decode<std::string>("markdown"),
        .lineRange = reader.decodeIfPresent<WorkspaceCardRange>("line_range"),
    };
}

// The numbers are written as they stand, with no check against each other, so whoever fills the
// window must keep start, end and total length consistent. Without a next start the object has
// four keys, with one it has five.
AnyCodableValue WorkspaceHTMLSourceWindow::toJSON() const
{
    return JsonKeyedWriter()
        .encode("start", start)
        .encode("end", end)
        .encode("total_length", totalLength)
        .encode("truncated", truncated)
        .encodeIfPresent("next_start", nextStart)
        .finish();
}

WorkspaceHTMLSourceWindow WorkspaceHTMLSourceWindow::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // The positions are read as signed 64-bit numbers, so code that uses them as sizes or offsets
    // has to deal with negative values itself.
    return {
        .start = reader.decode<int64_t>("start"),
        .end = reader.decode<int64_t>("end"),
        .totalLength = reader.decode<int64_t>("total_length"),
        .truncated = reader.decode<bool>("truncated"),
        .nextStart = reader.decodeIfPresent<int64_t>("next_start"),
    };
}

// Each of the four texts, the markup, style, script and persisted state, has a window key of its
// own. A text and its window are written independently, so one can appear without the other.
AnyCodableValue WorkspaceHTMLContent::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("html", html)
        .encodeIfPresent("css", css)
        .encodeIfPresent("js", js)
        .encodeIfPresent("allow_remote_assets", allowRemoteAssets)
        .encodeIfPresent("persisted_state", persistedState)
        .encodeIfPresent("public_functions", publicFunctions)
        .encodeIfPresent("html_window", htmlWindow)
        .encodeIfPresent("css_window", cssWindow)
        .encodeIfPresent("js_window", jsWindow)
        .encodeIfPresent("persisted_state_window", persistedStateWindow)
        .finish();
}

WorkspaceHTMLContent WorkspaceHTMLContent::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // The persisted state is read as a string and not parsed, so JSON inside it stays text. "html"
    // is likewise a string at this level, though the top-level payload uses that key for this
    // whole object.
    return {
        .html = reader.decodeIfPresent<std::string>("html"),
        .css = reader.decodeIfPresent<std::string>("css"),
        .js = reader.decodeIfPresent<std::string>("js"),
        .allowRemoteAssets = reader.decodeIfPresent<bool>("allow_remote_assets"),
        .persistedState = reader.decodeIfPresent<std::string>("persisted_state"),
        .publicFunctions = reader.decodeIfPresent<std::vector<WorkspaceHTMLPublicFunction>>("public_functions"),
        .htmlWindow = reader.decodeIfPresent<WorkspaceHTMLSourceWindow>("html_window"),
        .cssWindow = reader.decodeIfPresent<WorkspaceHTMLSourceWindow>("css_window"),
        .jsWindow = reader.decodeIfPresent<WorkspaceHTMLSourceWindow>("js_window"),
        .persistedStateWindow = reader.decodeIfPresent<WorkspaceHTMLSourceWindow>("persisted_state_window"),
    };
}

// The child count is a field of its own and is not derived from the ids, so a folder can report
// how many children it has without listing them.
AnyCodableValue WorkspaceFolderContent::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("layout", layout)
        .encodeIfPresent("node_role", nodeRole)
        .encodeIfPresent("summary", summary)
        .encodeIfPresent("child_ids", childIDs)
        .encodeIfPresent("child_count", childCount)
        .finish();
}

WorkspaceFolderContent WorkspaceFolderContent::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // The ids are decoded as Uuid values rather than kept as text, and the count is not compared
    // with the length of that list.
    return {
        .layout = reader.decodeIfPresent<std::string>("layout"),
        .nodeRole = reader.decodeIfPresent<std::string>("node_role"),
        .summary = reader.decodeIfPresent<std::string>("summary"),
        .childIDs = reader.decodeIfPresent<std::vector<Uuid>>("child_ids"),
        .childCount = reader.decodeIfPresent<int64_t>("child_count"),
    };
}

// The column name is the only optional part; the two indexes and the value are always written, so
// a cell can be located even when its column has no name.
AnyCodableValue WorkspaceTableCellMatch::toJSON() const
{
    return JsonKeyedWriter()
        .encode("row_index", rowIndex)
        .encode("column_index", columnIndex)
        .encodeIfPresent("column_name", columnName)
        .encode("value", value)
        .finish();
}

WorkspaceTableCellMatch WorkspaceTableCellMatch::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .rowIndex = reader.decode<int64_t>("row_index"),
        .columnIndex = reader.decode<int64_t>("column_index"),
        .columnName = reader.decodeIfPresent<std::string>("column_name"),
        .value = reader.decode<std::string>("value"),
    };
}

// Columns, rows and the row header flag are always written; the other fourteen keys are optional.
// Filter, cell and match errors are ordinary text fields beside the data, so a table can be
// returned together with the reason why one part of the request failed.
AnyCodableValue WorkspaceTableContent::toJSON() const
{
    return JsonKeyedWriter()
        .encode("columns", columns)
        .encode("rows", rows)
        .encodeIfPresent("row_range", rowRange)
        .encodeIfPresent("column_range", columnRange)
        .encode("shows_row_headers", showsRowHeaders)
        .encodeIfPresent("total_rows", totalRows)
        .encodeIfPresent("total_columns", totalColumns)
        .encodeIfPresent("row_count", rowCount)
        .encodeIfPresent("column_count", columnCount)
        .encodeIfPresent("row_filter", rowFilter)
        .encodeIfPresent("filter_error", filterError)
        .encodeIfPresent("column_names_requested", columnNamesRequested)
        .encodeIfPresent("column_names_missing", columnNamesMissing)
        .encodeIfPresent("cell", cell)
        .encodeIfPresent("cell_error", cellError)
        .encodeIfPresent("matches", matches)
        .encodeIfPresent("match_error", matchError)
        .finish();
}

WorkspaceTableContent WorkspaceTableContent::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // Rows are read as lists of strings, so cell values are text whatever they look like. Row
    // lengths are not compared with the number of columns, and the counts and totals are taken as
    // given.
    return {
        .columns = reader.decode<StringList>("columns"),
        .rows = reader.decode<std::vector<StringList>>("rows"),
        .rowRange = reader.decodeIfPresent<WorkspaceCardRange>("row_range"),
        .columnRange = reader.decodeIfPresent<WorkspaceCardRange>("column_range"),
        .showsRowHeaders = reader.decode<bool>("shows_row_headers"),
        .totalRows = reader.decodeIfPresent<int64_t>("total_rows"),
        .totalColumns = reader.decodeIfPresent<int64_t>("total_columns"),
        .rowCount = reader.decodeIfPresent<int64_t>("row_count"),
        .columnCount = reader.decodeIfPresent<int64_t>("column_count"),
        .rowFilter = reader.decodeIfPresent<WorkspaceCardTableRowFilter>("row_filter"),
        .filterError = reader.decodeIfPresent<std::string>("filter_error"),
        .columnNamesRequested = reader.decodeIfPresent<StringList>("column_names_requested"),
        .columnNamesMissing = reader.decodeIfPresent<StringList>("column_names_missing"),
        .cell = reader.decodeIfPresent<WorkspaceTableCellMatch>("cell"),
        .cellError = reader.decodeIfPresent<std::string>("cell_error"),
        .matches = reader.decodeIfPresent<std::vector<WorkspaceTableCellMatch>>("matches"),
        .matchError = reader.decodeIfPresent<std::string>("match_error"),
    };
}

// Link content goes under "item", the same name that AgentInterfaceCardType gives link cards,
// although the member is called `link`. Renaming the key on one side only would break reading back
// what was written here.
AnyCodableValue WorkspaceCardContentPayload::toJSON() const
{
    return JsonKeyedWriter()
        .encode("mode", mode)
        .encodeIfPresent("text", text)
        .encodeIfPresent("item", link)
        .encodeIfPresent("image", image)
        .encodeIfPresent("chat", chat)
        .encodeIfPresent("rich_text", richText)
        .encodeIfPresent("html", html)
        .encodeIfPresent("folder", folder)
        .encodeIfPresent("table", table)
        .finish();
}

WorkspaceCardContentPayload WorkspaceCardContentPayload::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // Only the mode is required. The eight content members are read independently, and nothing
    // here ties the mode to them or limits them to one, so callers must test a member before using
    // it.
    return {
        .mode = reader.decode<WorkspaceCardContentMode>("mode"),
        .text = reader.decodeIfPresent<std::string>("text"),
        .link = reader.decodeIfPresent<WorkspaceLinkContent>("item"),
        .image = reader.decodeIfPresent<WorkspaceImageContent>("image"),
        .chat = reader.decodeIfPresent<WorkspaceChatContent>("chat"),
        .richText = reader.decodeIfPresent<WorkspaceRichTextContent>("rich_text"),
        .html = reader.decodeIfPresent<WorkspaceHTMLContent>("html"),
        .folder = reader.decodeIfPresent<WorkspaceFolderContent>("folder"),
        .table = reader.decodeIfPresent<WorkspaceTableContent>("table"),
    };
}

} // namespace tolvin
