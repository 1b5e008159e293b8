/*
 * Converts the edit_cards request and response between JSON and typed records, and turns a request
 * that does not decode into a message the agent can act on. decodeRequest is the way in: it calls
 * decodeRequestValue, which reads a list of CardEdit records, and those read their nested edits in
 * turn. A DecodingError raised at any depth comes back up to decodeRequest, where
 * describeRequestDecodeError words it. The records check shape and type, while rules that depend
 * on the action or the card are left to the code applying the edits. Each toJSON uses the same
 * keys as its fromJSON, so a key must be changed in both.
 */
#include "Model/Agent/Tools/WorkspaceEditCardRequest.hpp"


#include "Agent/AgentError.hpp"
#include "Platform/JsonCoding.hpp"

#include <algorithm>

namespace tolvin::desktop::editcards {

// MARK: Records

AnyCodableValue SourceEdit::toJSON() const
{
    // Target and operation are written in every case; the rest are optional because each operation
    // needs its own subset of them.
    return JsonKeyedWriter()
        .encode("target", target)
        .encode("operation", operation)
        .encodeIfPresent("start", start)
        .encodeIfPresent("end", end)
        .encodeIfPresent("content", content)
        .encodeIfPresent("position", position)
        .encodeIfPresent("offset", offset)
        .encodeIfPresent("anchor", anchor)
        .encodeIfPresent("occurrence", occurrence)
        .encodeIfPresent("find", find)
        .encodeIfPresent("replace", replace)
        .encodeIfPresent("match_mode", matchMode)
        .encodeIfPresent("case_sensitive", caseSensitive)
        .encodeIfPresent("replace_all", replaceAll)
        .encodeIfPresent("expected_matches", expectedMatches)
        .finish();
}

// Fields are read in the order listed, as C++ evaluates a braced list from left to right, so when
// several are bad the first one listed is the one reported. Whether the optional fields suit the
// operation is not checked here: a find_replace without find still decodes.
SourceEdit SourceEdit::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .target = reader.decode<Target>("target"),
        .operation = reader.decode<Operation>("operation"),
        .start = reader.decodeIfPresent<int64_t>("start"),
        .end = reader.decodeIfPresent<int64_t>("end"),
        .content = reader.decodeIfPresent<std::string>("content"),
        .position = reader.decodeIfPresent<InsertPosition>("position"),
        .offset = reader.decodeIfPresent<int64_t>("offset"),
        .anchor = reader.decodeIfPresent<std::string>("anchor"),
        .occurrence = reader.decodeIfPresent<int64_t>("occurrence"),
        .find = reader.decodeIfPresent<std::string>("find"),
        .replace = reader.decodeIfPresent<std::string>("replace"),
        .matchMode = reader.decodeIfPresent<MatchMode>("match_mode"),
        .caseSensitive = reader.decodeIfPresent<bool>("case_sensitive"),
        .replaceAll = reader.decodeIfPresent<bool>("replace_all"),
        .expectedMatches = reader.decodeIfPresent<int64_t>("expected_matches"),
    };
}

// The channels are written as the plain numbers held, with no clamping, so a value outside [0,1]
// would appear here unchanged.
AnyCodableValue RichTextStyleEdit::BackgroundEdit::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("mode", mode)
        .encodeIfPresent("red", red)
        .encodeIfPresent("green", green)
        .encodeIfPresent("blue", blue)
        .encodeIfPresent("opacity", opacity)
        .finish();
}

// Everything is optional since clear mode needs no colour. The mode stays plain text and the
// channels are not range-checked here; parsedBackground does both and words the refusals.
RichTextStyleEdit::BackgroundEdit RichTextStyleEdit::BackgroundEdit::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .mode = reader.decodeIfPresent<std::string>("mode"),
        .red = reader.decodeIfPresent<double>("red"),
        .green = reader.decodeIfPresent<double>("green"),
        .blue = reader.decodeIfPresent<double>("blue"),
        .opacity = reader.decodeIfPresent<double>("opacity"),
    };
}

// Unset traits go through encodeIfPresent rather than being written as false, which matters
// because the two differ for underline.
AnyCodableValue RichTextStyleEdit::FontEdit::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("family", family)
        .encodeIfPresent("size", size)
        .encodeIfPresent("bold", bold)
        .encodeIfPresent("italic", italic)
        .encodeIfPresent("underline", underline)
        .finish();
}

// Keeps "not given" apart from false. For underline the difference shows: applyRichTextStyleEdit
// removes it from the text on false and leaves it alone when absent. The size is any number here,
// and its [8,192] range is tested there.
RichTextStyleEdit::FontEdit RichTextStyleEdit::FontEdit::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .family = reader.decodeIfPresent<std::string>("family"),
        .size = reader.decodeIfPresent<double>("size"),
        .bold = reader.decodeIfPresent<bool>("bold"),
        .italic = reader.decodeIfPresent<bool>("italic"),
        .underline = reader.decodeIfPresent<bool>("underline"),
    };
}

AnyCodableValue RichTextStyleEdit::toJSON() const
{
    return JsonKeyedWriter().encodeIfPresent("background", background).encodeIfPresent("font", font).finish();
}

// Leaving out background keeps the present colour, which is not the same as a background whose
// mode is clear, as that one removes it. An object with neither part decodes and changes nothing.
RichTextStyleEdit RichTextStyleEdit::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return { .background = reader.decodeIfPresent<BackgroundEdit>("background"), .font = reader.decodeIfPresent<FontEdit>("font") };
}

AnyCodableValue GroupStyleEdit::toJSON() const
{
    return JsonKeyedWriter().encodeIfPresent("color", color).encodeIfPresent("appearance", appearance).finish();
}

// Both stay as raw text. applyGroupStyleEdit parses them and treats a blank string like an absent
// one, so the preset names and hex forms are known in one place only.
GroupStyleEdit GroupStyleEdit::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return { .color = reader.decodeIfPresent<std::string>("color"), .appearance = reader.decodeIfPresent<std::string>("appearance") };
}

namespace {

// A nested payload object read by `decode`, with its key on the error's path.
template<typename Decode>
auto payload(const JsonKeyedReader& reader, std::string_view key, Decode&& decode) -> std::optional<decltype(decode(JsonKeyedReader(AnyCodableValue())))>
{
    // A missing key and an explicit null both count as no payload, so buildRowItem falls back to
    // the existing row's value in either case.
    const AnyCodableValue* value = reader.raw(key);
    if (!value || value->isNull())
        return std::nullopt;
    // The inner reader knows nothing of where its object came from, so its errors name just the
    // inner field. Adding the key on the way out makes a bad rating point to value inside rating
    // instead of a bare value, which key_value also has.
    try {
        return decode(JsonKeyedReader(*value));
    } catch (const DecodingError& error) {
        throw error.prefixed(std::string(key));
    }
}

} // namespace

// The payload structs are written by hand here as small nested objects. A payload that is present
// but has no fields set still writes its key, so it reads back as present.
AnyCodableValue RowItemEdit::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("label", label).encodeIfPresent("type", type);
    if (keyValue)
        writer.encode("key_value", JsonKeyedWriter().encodeIfPresent("value", keyValue->value).finish());
    if (expandableList) {
        writer.encode("expandable_list",
            JsonKeyedWriter().encodeIfPresent("items", expandableList->items).encodeIfPresent("is_expanded", expandableList->isExpanded).finish());
    }
    if (todo)
        writer.encode("todo", JsonKeyedWriter().encodeIfPresent("is_checked", todo->isChecked).finish());
    if (rating)
        writer.encode("rating", JsonKeyedWriter().encodeIfPresent("value", rating->value).finish());
    return writer.finish();
}

RowItemEdit RowItemEdit::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    RowItemEdit row { .label = reader.decode<std::string>("label"), .type = reader.decodeIfPresent<std::string>("type") };
    row.keyValue = payload(reader, "key_value", [](const JsonKeyedReader& fields) { return KeyValuePayload { fields.decodeIfPresent<std::string>("value") }; });
    row.expandableList = payload(reader, "expandable_list", [](const JsonKeyedReader& fields) {
        return ExpandableListPayload { fields.decodeIfPresent<std::vector<std::string>>("items"), fields.decodeIfPresent<bool>("is_expanded") };
    });
    row.todo = payload(reader, "todo", [](const JsonKeyedReader& fields) { return TodoPayload { fields.decodeIfPresent<bool>("is_checked") }; });
    // The rating is taken as any whole number; no range is applied while decoding.
    row.rating = payload(reader, "rating", [](const JsonKeyedReader& fields) { return RatingPayload { fields.decodeIfPresent<int64_t>("value") }; });
    return row;
}

// The row index is written 1-based, as the agent gave it. Conversion to a position happens in
// applyTableCellEdit and never reaches the record.
AnyCodableValue TableCellEdit::toJSON() const
{
    return JsonKeyedWriter()
        .encode("row_index", rowIndex)
        .encodeIfPresent("column_index", columnIndex)
        .encodeIfPresent("column_name", columnName)
        .encode("value", value)
        .finish();
}

// The value is required but may be empty, which blanks the cell. Neither column key is required
// here: applyTableCellEdit prefers the index over the name and refuses an edit that has neither.
TableCellEdit TableCellEdit::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .rowIndex = reader.decode<int64_t>("row_index"),
        .columnIndex = reader.decodeIfPresent<int64_t>("column_index"),
        .columnName = reader.decodeIfPresent<std::string>("column_name"),
        .value = reader.decode<std::string>("value"),
    };
}

AnyCodableValue TableRowEdit::toJSON() const
{
    return JsonKeyedWriter()
        .encode("action", action)
        .encodeIfPresent("row_index", rowIndex)
        .encodeIfPresent("to_index", toIndex)
        .encodeIfPresent("values", values)
        .finish();
}

// Just the action is required, since the other needs depend on it: append needs no index, move
// needs both, and insert, remove and update need row_index. applyTableRowEdit enforces this, so
// its messages can name the action.
TableRowEdit TableRowEdit::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .action = reader.decode<TableRowAction>("action"),
        .rowIndex = reader.decodeIfPresent<int64_t>("row_index"),
        .toIndex = reader.decodeIfPresent<int64_t>("to_index"),
        .values = reader.decodeIfPresent<std::vector<std::string>>("values"),
    };
}

AnyCodableValue TableColumnEdit::toJSON() const
{
    return JsonKeyedWriter()
        .encode("action", action)
        .encodeIfPresent("column_index", columnIndex)
        .encodeIfPresent("to_index", toIndex)
        .encodeIfPresent("name", name)
        .encodeIfPresent("values", values)
        .finish();
}

// Here values run down the column, one for each row, and name is the column's title. Insert,
// append and update use them, while remove and move ignore both.
TableColumnEdit TableColumnEdit::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .action = reader.decode<TableColumnAction>("action"),
        .columnIndex = reader.decodeIfPresent<int64_t>("column_index"),
        .toIndex = reader.decodeIfPresent<int64_t>("to_index"),
        .name = reader.decodeIfPresent<std::string>("name"),
        .values = reader.decodeIfPresent<std::vector<std::string>>("values"),
    };
}

// Tests whether a field was given, not what it holds. An empty css string or allow_remote_assets
// set to false counts, as both are real changes. The one exception is source_edits, where an empty
// list asks for nothing and does not count.
bool CardEdit::hasHTMLField() const
{
    return html || css || js || (sourceEdits && !sourceEdits->empty()) || allowRemoteAssets || persistedState || publicFunctions || size;
}

// Tells whether the edit asks for any change at all. row_action and row_target are left out on
// purpose of the test because they only qualify row_item: an edit with just card_id and row_action
// gives false. A field added to CardEdit has to be added here or in hasHTMLField, or an edit using
// it alone would look empty.
bool CardEdit::hasSupportedField() const
{
    return parentId || title || summary || note || itemUrl || itemSource || images || markdown || hasHTMLField() || rowItem || tableCell
        || tableRow || tableColumn || tableFontSize || richTextStyle || groupStyle || moveTo;
}

// Unset fields go through encodeIfPresent, so an edit of one title carries little beyond card_id
// and title.
AnyCodableValue CardEdit::toJSON() const
{
    return JsonKeyedWriter()
        .encode("card_id", cardId)
        .encodeIfPresent("parent_id", parentId)
        .encodeIfPresent("title", title)
        .encodeIfPresent("summary", summary)
        .encodeIfPresent("note", note)
        .encodeIfPresent("item_url", itemUrl)
        .encodeIfPresent("item_source", itemSource)
        .encodeIfPresent("images", images)
        .encodeIfPresent("markdown", markdown)
        .encodeIfPresent("html", html)
        .encodeIfPresent("css", css)
        .encodeIfPresent("js", js)
        .encodeIfPresent("source_edits", sourceEdits)
        .encodeIfPresent("allow_remote_assets", allowRemoteAssets)
        .encodeIfPresent("persisted_state", persistedState)
        .encodeIfPresent("public_functions", publicFunctions)
        .encodeIfPresent("size", size)
        .encodeIfPresent("row_action", rowAction)
        .encodeIfPresent("row_target", rowTarget)
        .encodeIfPresent("row_item", rowItem)
        .encodeIfPresent("table_cell", tableCell)
        .encodeIfPresent("table_row", tableRow)
        .encodeIfPresent("table_column", tableColumn)
        .encodeIfPresent("table_font_size", tableFontSize)
        .encodeIfPresent("rich_text_style", richTextStyle)
        .encodeIfPresent("group_style", groupStyle)
        .encodeIfPresent("move_to", moveTo)
        .finish();
}

// Only card_id is required, and it stays text without being checked as an id. An absent row_action
// or row_target is left unset rather than given a default here. Nothing in this method catches a
// failed field, so one bad nested value passes its error on to the caller.
CardEdit CardEdit::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .cardId = reader.decode<std::string>("card_id"),
        .parentId = reader.decodeIfPresent<std::string>("parent_id"),
        .title = reader.decodeIfPresent<std::string>("title"),
        .summary = reader.decodeIfPresent<std::string>("summary"),
        .note = reader.decodeIfPresent<std::string>("note"),
        .itemUrl = reader.decodeIfPresent<std::string>("item_url"),
        .itemSource = reader.decodeIfPresent<LinkSource>("item_source"),
        .images = reader.decodeIfPresent<std::vector<std::string>>("images"),
        .markdown = reader.decodeIfPresent<std::string>("markdown"),
        .html = reader.decodeIfPresent<std::string>("html"),
        .css = reader.decodeIfPresent<std::string>("css"),
        .js = reader.decodeIfPresent<std::string>("js"),
        .sourceEdits = reader.decodeIfPresent<std::vector<SourceEdit>>("source_edits"),
        .allowRemoteAssets = reader.decodeIfPresent<bool>("allow_remote_assets"),
        .persistedState = reader.decodeIfPresent<std::string>("persisted_state"),
        .publicFunctions = reader.decodeIfPresent<std::vector<WorkspaceHTMLPublicFunction>>("public_functions"),
        .size = reader.decodeIfPresent<Size>("size"),
        .rowAction = reader.decodeIfPresent<RowAction>("row_action"),
        .rowTarget = reader.decodeIfPresent<RowTarget>("row_target"),
        .rowItem = reader.decodeIfPresent<RowItemEdit>("row_item"),
        .tableCell = reader.decodeIfPresent<TableCellEdit>("table_cell"),
        .tableRow = reader.decodeIfPresent<TableRowEdit>("table_row"),
        .tableColumn = reader.decodeIfPresent<TableColumnEdit>("table_column"),
        .tableFontSize = reader.decodeIfPresent<double>("table_font_size"),
        .richTextStyle = reader.decodeIfPresent<RichTextStyleEdit>("rich_text_style"),
        .groupStyle = reader.decodeIfPresent<GroupStyleEdit>("group_style"),
        .moveTo = reader.decodeIfPresent<Coordinates>("move_to"),
    };
}

// The changed flag is separate from status, so a result can report success for an edit that
// altered nothing.
AnyCodableValue EditResult::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("request_index", requestIndex)
        .encode("card_id", cardId)
        .encode("status", status)
        .encode("message", message)
        .encode("changed", changed)
        .encodeIfPresent("diagnostics", diagnostics)
        .finish();
}

// Status is read as plain text and not checked against a set of known words. A result without
// request_index or diagnostics still decodes; one lacking any other key does not.
EditResult EditResult::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .requestIndex = reader.decodeIfPresent<int64_t>("request_index"),
        .cardId = reader.decode<std::string>("card_id"),
        .status = reader.decode<std::string>("status"),
        .message = reader.decode<std::string>("message"),
        .changed = reader.decode<bool>("changed"),
        .diagnostics = reader.decodeIfPresent<std::vector<HTMLCardCompileDiagnostic>>("diagnostics"),
    };
}

// All parts are written on every run, whatever the outcome, because fromJSON requires each of
// them.
AnyCodableValue Response::toJSON() const
{
    return JsonKeyedWriter()
        .encode("results", results)
        .encode("mutation", mutation)
        .encode("mutation_outcome", mutationOutcome)
        .encode("project_checkpoint_ref", projectCheckpointRef)
        .finish();
}

Response Response::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .results = reader.decode<std::vector<EditResult>>("results"),
        .mutation = reader.decode<AgentMutationSummary>("mutation"),
        .mutationOutcome = reader.decode<AgentMutationOutcome>("mutation_outcome"),
        .projectCheckpointRef = reader.decode<WorkspaceProjectMutationCheckpointRefEnvelope>("project_checkpoint_ref"),
    };
}

// MARK: Decoding

Request decodeRequestValue(const AnyCodableValue& input)
{
    // The list may come under either key, with the same record type for both. Both are decoded
    // before they are compared, so a malformed entry in one is reported ahead of the complaint
    // about having two.
    const JsonKeyedReader reader(input);
    auto edits = reader.decodeIfPresent<std::vector<CardEdit>>("edits");
    auto cards = reader.decodeIfPresent<std::vector<CardEdit>>("cards");
    // Two lists are refused outright, as picking one would silently drop the edits in the other.
    // Presence is what counts: two empty lists are refused as well.
    if (edits && cards)
        throw DecodingError(DecodingError::Kind::dataCorrupted, { "cards" }, std::string(bothKeysDescription));
    if (!edits && !cards)
        throw DecodingError(DecodingError::Kind::keyNotFound, { "edits" }, std::string(missingEditsDescription));
    // A single empty list gets this far and yields a request with no edits, since an empty list is
    // still a given one.
    return { edits ? std::move(*edits) : std::move(*cards) };
}

// Recognizes one particular mistake, source_edits sent as a single object instead of an array, and
// explains the right form. It works on the raw input because the typed records do not exist once
// decoding has failed. Anything it cannot make sense of gives nothing, which leaves the wording to
// the decoder's own error.
std::optional<std::string> sourceEditsShapeErrorMessage(const AnyCodableValue& input)
{
    const JsonObject* arguments = input.objectValue();
    if (!arguments || arguments->empty())
        return std::nullopt;
    const AnyCodableValue* edits = arguments->find("edits");
    const JsonArray* list = edits ? edits->arrayValue() : nullptr;
    if (!list)
        return std::nullopt;
    // Stops at the first edit with the mistake, so the message names one place. The index in it
    // counts from 0, unlike the table indexes inside an edit.
    for (size_t index = 0; index < list->size(); ++index) {
        const JsonObject* edit = (*list)[index].objectValue();
        if (!edit || edit->empty())
            continue;
        const AnyCodableValue* sourceEdits = edit->find("source_edits");
        // Null when source_edits is absent or is a proper array, so such edits are passed over.
        const JsonObject* keyed = sourceEdits ? sourceEdits->objectValue() : nullptr;
        if (!keyed)
            continue;
        std::vector<std::string> keys;
        for (const auto& [key, value] : *keyed)
            keys.push_back(key);
        // Sorting gives the same message whatever order the keys were received in. An object with
        // operation and css, in that order, adds "Received object keys: css, operation."
        std::ranges::sort(keys);
        std::string received;
        if (!keys.empty()) {
            received = " Received object keys: ";
            for (size_t k = 0; k < keys.size(); ++k)
                received += (k == 0 ? "" : ", ") + keys[k];
            received += ".";
        }
        return "edit_cards.edits[" + std::to_string(index) + "].source_edits must be an array of operations, not an object." + received
            + " Use `source_edits` like `[{\"target\":\"css\",\"operation\":\"find_replace\",...}]` for incremental edits. For full-source "
              "rewrites, set top-level `html`/`css`/`js`/`persisted_state` directly.";
    }
    return std::nullopt;
}

std::string describeRequestDecodeError(const DecodingError& error, const AnyCodableValue& input)
{
    // Tried first, and returned without the usual prefix and suffix, because it already says what
    // to send instead. It wins even when the decoder stopped at some other field.
    if (auto shape = sourceEditsShapeErrorMessage(input))
        return std::move(*shape);
    const std::string path = createcards::codingPathString(error.codingPath());
    const std::string& description = error.debugDescription();
    std::string detail;
    // Type mismatches and missing values also name the type that was expected; the other two kinds
    // have no expected type in their wording, so they give the path and the description.
    switch (error.kind()) {
    case DecodingError::Kind::typeMismatch:
        detail = "type mismatch at " + path + ": expected " + error.expectedType() + " (" + description + ")";
        break;
    case DecodingError::Kind::valueNotFound:
        detail = "missing value at " + path + ": expected " + error.expectedType() + " (" + description + ")";
        break;
    case DecodingError::Kind::keyNotFound:
        detail = "missing required key at " + path + " (" + description + ")";
        break;
    case DecodingError::Kind::dataCorrupted:
        detail = "invalid value at " + path + " (" + description + ")";
        break;
    }
    // The prefix and suffix frame every decoder message in the same way, around the detail chosen
    // above.
    return std::string(decodeErrorPrefix) + detail + std::string(decodeErrorSuffix);
}

// The entry point for callers holding raw tool input. Decoding failures leave as an AgentError of
// the invalid-plan kind, so callers need not know about DecodingError.
Request decodeRequest(const AnyCodableValue& input)
{
    // Handlers are tried in order, so the specific one stands first: it alone has the coding path
    // to describe. Any other standard exception is reported by its own text after the prefix,
    // without the suffix.
    try {
        return decodeRequestValue(input);
    } catch (const DecodingError& error) {
        throw AgentError::invalidPlan(describeRequestDecodeError(error, input));
    } catch (const std::exception& error) {
        throw AgentError::invalidPlan(std::string(decodeErrorPrefix) + error.what());
    }
}

} // namespace tolvin::desktop::editcards
