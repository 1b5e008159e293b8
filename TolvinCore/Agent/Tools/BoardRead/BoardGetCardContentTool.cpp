/*
 * A call goes through three steps: the input is decoded into a Request, Support::filterCards turns
 * the wanted ids into indices on the board, and WorkspaceCardToolkit::content builds the content
 * of each picked card until a limit is reached. The anonymous namespace also holds the texts that
 * describe the tool to its caller (two schemas, examples and notes), which go into the spec once,
 * at construction. Both constructors end in the same state: a shared const board and a context
 * built from it. What a call works out lives in its locals, so nothing carries over to the next
 * one.
 */
#include "Agent/Tools/BoardRead/BoardGetCardContentTool.hpp"

#include "Agent/AgentToolCoding.hpp"
#include "Agent/Tools/BoardRead/BoardReadToolSupport.hpp"
#include "Agent/Workspace/Toolkit/AgentInterfaceCardType.hpp"
#include "Agent/ContractSchemaText.hpp"
#include "Agent/Workspace/Toolkit/WorkspaceCardToolkit.hpp"

#include <algorithm>

namespace tolvin {

namespace {

using Support = BoardReadToolSupport;

// Applies when a call gives neither max_chars nor max_chars_per_card. It goes into the request
// made for each card, so it bounds one card's content and not the whole answer: ten cards may
// bring ten times as much.
constexpr int64_t defaultMaxChars = 2000;

// Absent and zero are different requests, which is why the fields are optionals: without max_cards
// all picked cards are returned, while max_cards 0 is raised to 1. An empty object is a valid call
// and asks for the whole board in full mode.
struct Request {
    std::optional<std::string> scope {};
    std::optional<std::vector<std::string>> cardIds {};
    std::optional<int64_t> maxCards {};
    std::optional<WorkspaceCardContentMode> mode {};
    std::optional<int64_t> maxChars {};
    std::optional<int64_t> maxCharsPerCard {};
    std::optional<WorkspaceCardTypeOptions> typeOptions {};

    // Writes the same seven keys that fromJSON reads and inputSchema() declares; a key added or
    // renamed in one place has to change in all three.
    AnyCodableValue toJSON() const
    {
        return JsonKeyedWriter()
            .encodeIfPresent("scope", scope)
            .encodeIfPresent("card_ids", cardIds)
            .encodeIfPresent("max_cards", maxCards)
            .encodeIfPresent("mode", mode)
            .encodeIfPresent("max_chars", maxChars)
            .encodeIfPresent("max_chars_per_card", maxCharsPerCard)
            .encodeIfPresent("type_options", typeOptions)
            .finish();
    }

    // The initializers must stay in the order in which the fields are declared, as C++ requires of
    // designated initializers. Values are taken as sent: limits and defaults are applied in run,
    // not here.
    static Request fromJSON(const AnyCodableValue& json)
    {
        const JsonKeyedReader reader(json);
        return {
            .scope = reader.decodeIfPresent<std::string>("scope"),
            .cardIds = reader.decodeIfPresent<std::vector<std::string>>("card_ids"),
            .maxCards = reader.decodeIfPresent<int64_t>("max_cards"),
            .mode = reader.decodeIfPresent<WorkspaceCardContentMode>("mode"),
            .maxChars = reader.decodeIfPresent<int64_t>("max_chars"),
            .maxCharsPerCard = reader.decodeIfPresent<int64_t>("max_chars_per_card"),
            .typeOptions = reader.decodeIfPresent<WorkspaceCardTypeOptions>("type_options"),
        };
    }
};

// One entry of "results". The card is pointed to rather than copied, so the board must outlive the
// item; run keeps to this by turning the items into JSON before it returns, while m_cards still
// holds the board.
struct ContentItem {
    const WorkspaceCard* card = nullptr;
    WorkspaceCardContentPayload content;

    // Reads the card without a null test, so the pointer has to be set first. The keys "content"
    // and below are also named by the mediaOutputPaths of the spec, and renaming them here would
    // leave those paths pointing at nothing.
    AnyCodableValue toJSON() const
    {
        return JsonKeyedWriter()
            .encode("card_id", card->id.uppercaseString())
            .encode("type", AgentInterfaceCardType::name(card->type))
            .encode("title", card->title)
            .encodeIfPresent("summary", card->summary)
            .encode("content", content)
            .finish();
    }
};

// Builds the small shared schemas first and passes them to the texts that use them. The name in a
// "$ref" has to be a key of the map given to that parse call. There is no top-level "required"
// list, in line with Request, where every field may be absent.
AnyCodableValue inputSchema()
{
    // Both ends are optional and the schema sets no bounds. It also doesn't say whether the end is
    // included; for HTML source ranges the notes state that it is not.
    const AnyCodableValue range = ContractSchemaText::parse(R"json({
        "type": "object",
        "properties": { "start": { "type": "integer" }, "end": { "type": "integer" } }
    })json");
    const AnyCodableValue rowFilter = ContractSchemaText::parse(R"json({
        "type": "object",
        "properties": {
            "column": { "type": "string" },
            "match": { "type": "string" },
            "mode": { "type": "string", "enum": ["equals", "contains", "starts_with", "ends_with"] },
            "case_sensitive": { "type": "boolean" }
        },
        "required": ["column", "match"]
    })json");
    const AnyCodableValue cell = ContractSchemaText::parse(R"json({
        "type": "object",
        "properties": {
            "row_index": { "type": "integer" },
            "column_index": { "type": "integer" },
            "column_name": { "type": "string" }
        },
        "required": ["row_index"]
    })json");
    // Uses range itself, so range has to be built before it, and both before the final text below.
    const AnyCodableValue find = ContractSchemaText::parse(R"json({
        "type": "object",
        "properties": {
            "match": { "type": "string" },
            "mode": { "type": "string", "enum": ["equals", "contains", "starts_with", "ends_with"] },
            "case_sensitive": { "type": "boolean" },
            "column": { "type": "string" },
            "row_range": { "$ref": "range" },
            "column_range": { "$ref": "range" },
            "max_matches": { "type": "integer" }
        },
        "required": ["match"]
    })json",
        { { "range", range } });
    // The names under "type_options" are the card types as the tool's caller knows them. Link
    // cards go by "item" here, which the field description and the notes both repeat because the
    // interface shows another word.
    return ContractSchemaText::parse(R"json({
        "type": "object",
        "properties": {
            "scope": { "type": "string" },
            "card_ids": { "type": "array", "items": { "type": "string" } },
            "max_cards": { "type": "integer" },
            "mode": { "type": "string", "enum": ["full", "summary", "type_specific"] },
            "max_chars": { "type": "integer" },
            "max_chars_per_card": { "type": "integer" },
            "type_options": {
                "type": "object",
                "properties": {
                    "item": {
                        "type": "object",
                        "properties": {
                            "fields": {
                                "type": "array",
                                "description": "Item fields to include for UI/filesystem link cards. Use the `item` key in tool calls. Common values: source, url, note, summary, row_items, available_fields, hidden_fields, images, primary_image, available_images."
                            },
                            "max_items": { "type": "integer" },
                            "max_chars": { "type": "integer" }
                        }
                    },
                    "table": {
                        "type": "object",
                        "properties": {
                            "row_range": { "$ref": "range" },
                            "column_range": { "$ref": "range" },
                            "column_names": { "type": "array", "items": { "type": "string" } },
                            "row_filter": { "$ref": "row_filter" },
                            "cell": { "$ref": "cell" },
                            "find": { "$ref": "find" },
                            "max_rows": { "type": "integer" },
                            "max_columns": { "type": "integer" },
                            "include_headers": { "type": "boolean" }
                        }
                    },
                    "rich_text": {
                        "type": "object",
                        "properties": {
                            "line_range": { "$ref": "range" },
                            "max_lines": { "type": "integer" },
                            "max_chars": { "type": "integer" }
                        }
                    },
                    "chat": {
                        "type": "object",
                        "properties": {
                            "message_range": { "$ref": "range" },
                            "last_n": { "type": "integer" },
                            "max_chars": { "type": "integer" }
                        }
                    },
                    "image": { "type": "object", "properties": { "fields": { "type": "array" } } },
                    "folder": { "type": "object", "properties": { "fields": { "type": "array" } } },
                    "html": {
                        "type": "object",
                        "properties": {
                            "fields": { "type": "array" },
                            "max_chars": { "type": "integer" },
                            "source_range": { "$ref": "range" }
                        }
                    }
                }
            }
        }
    })json",
        { { "range", range }, { "row_filter", rowFilter }, { "cell", cell }, { "find", find } });
}

// The six required keys are the ones that run writes on every successful call, even when no card
// was picked. "results" is left as a plain array because the shape of "content" depends on the
// card type and the mode.
AnyCodableValue outputSchema()
{
    return ContractSchemaText::parse(R"json({
        "type": "object",
        "properties": {
            "scope_requested": { "type": "string" },
            "scope_used": { "type": "string" },
            "scope_label": { "type": "string" },
            "total_cards": { "type": "integer" },
            "results": { "type": "array" },
            "not_found": { "type": "array" }
        },
        "required": ["scope_requested", "scope_used", "scope_label", "total_cards", "results", "not_found"]
    })json");
}

// Each example differs only in its type options, so just these are listed and the rest of the call
// is wrapped around them.
JsonArray examples()
{
    // Four examples show the ways to address a table: by range, by row filter, by single cell and
    // by search. The HTML one shows paging: start 0 and end 1800 cover the UTF-16 offsets 0 to
    // 1799, as the end is exclusive, so the next page would start at 1800.
    const char* typeOptions[] = {
        R"({"table": {"row_range": {"start": 1, "end": 3}, "column_range": {"start": 1, "end": 2}}})",
        R"({"table": {"row_filter": {"column": "Status", "match": "Open", "mode": "equals"}, "column_names": ["ID", "Status"], "max_rows": 50}})",
        R"({"table": {"cell": {"row_index": 4, "column_name": "Status"}}})",
        R"({"table": {"find": {"match": "Notion", "mode": "contains"}}})",
        R"({"item": {"fields": ["url", "note"], "max_chars": 800}})",
        R"({"item": {"fields": ["images", "primary_image", "available_images"], "max_items": 8}})",
        R"({"rich_text": {"line_range": {"start": 1, "end": 6}, "max_chars": 1200}})",
        R"({"chat": {"last_n": 5, "max_chars": 1200}})",
        R"({"image": {"fields": ["url"]}})",
        R"({"html": {"fields": ["html", "css", "js"], "source_range": {"start": 0, "end": 1800}, "max_chars": 1800}})",
        R"({"folder": {"fields": ["node_role", "layout", "child_count"]}})",
    };
    JsonArray result;
    for (const char* options : typeOptions) {
        // The options are parsed rather than added as text, so that they appear in the example as
        // a nested object, just as a real call must send them. "CARD_ID" stands for an id the
        // caller fills in.
        result.push_back(JsonObject {
            { "card_ids", JsonArray { "CARD_ID" } },
            { "mode", "type_specific" },
            { "type_options", AnyCodableValue::parse(options) },
        });
    }
    return result;
}

// The adjacent literals are joined into one string without anything between them, so each piece
// but the last ends in a space. Field names listed here are promises to the caller and have to
// follow what WorkspaceCardToolkit accepts.
constexpr const char* notes = "Use mode=type_specific for table slices and typed field extraction. "
                              "Terminology: cards shown as `link` in the UI/filesystem use the `item` key in the tool schema, so request "
                              "`type_options.item` and `content.item` (never `type_options.link`). "
                              "Field selectors: item.fields supports source,url,note,row_items,available_fields,hidden_row_items,primary_image,images,available_images; "
                              "image.fields supports url,board_resource_url; "
                              "html.fields supports html,css,js,allow_remote_assets,persisted_state; "
                              "folder.fields supports node_role,layout,child_count. "
                              "For row-item verification, request item.fields=[\"row_items\"]; each row includes type plus typed payloads "
                              "(key_value, expandable_list, todo, rating). "
                              "For gallery verification, request item.fields=[\"primary_image\",\"images\"]; primary_image reflects the currently "
                              "presented gallery media (derived from the card's active gallery selection, fallback images[0]). "
                              "For large html/css/js payloads, request type_options.html.source_range with UTF-16 offsets (start inclusive, end exclusive) "
                              "and inspect *_window metadata in the response for deterministic paging.";

} // namespace

// Wraps the plain list as a board and leaves the rest to the other constructor, so the spec and
// the context are set up in one place.
BoardGetCardContentTool::BoardGetCardContentTool(std::vector<WorkspaceCard> cards)
    : BoardGetCardContentTool(std::make_shared<const WorkspaceCardList>(std::move(cards)))
{
}

// The context is built from m_cards, not from the parameter, which has been moved from by then.
// Members are initialized in the order of their declaration, so m_cards must stay declared before
// m_context.
BoardGetCardContentTool::BoardGetCardContentTool(std::shared_ptr<const WorkspaceBoardCards> cards)
    : m_spec {
        .name = "get_card_content",
        .summary = "Fetch card content in full, summary, or type-specific form.",
        .inputSchema = inputSchema(),
        .outputSchema = outputSchema(),
        .mediaOutputPaths = std::vector<std::string> {
            "results[*].content.image.url",
            "results[*].content.image.board_resource_url",
            "results[*].content.item.primary_image",
            "results[*].content.item.images[*]",
            "results[*].content.item.available_images[*]",
        },
        .examples = examples(),
        .notes = notes,
        .execution = AgentToolExecutionMode::parallel,
    }
    , m_cards(std::move(cards))
    , m_context(WorkspaceCardContext::sharing(m_cards, std::nullopt))
{
}

// The scope is only echoed back: the cards are chosen by card_ids alone, and "scope_used" names
// the board whatever was asked for.
AnyCodableValue BoardGetCardContentTool::run(const AnyCodableValue& input, const AgentToolContext&, std::stop_token)
{
    const auto request = decode<Request>(input);
    const auto picked = Support::filterCards(*m_cards, request.cardIds);
    // The clamp to at least 1 comes before the cast, since a negative number cast to unsigned
    // would become a huge limit. With 10 cards picked, max_cards 3 gives 3 cards, max_cards -5
    // gives 1, and no max_cards gives 10. When nothing was picked the limit is 1, but the loop has
    // nothing to visit.
    const auto limit = static_cast<uint64_t>(std::max<int64_t>(1, request.maxCards.value_or(static_cast<int64_t>(picked.cards.size()))));
    // max_chars wins over max_chars_per_card: 500 and 300 give 500, 300 alone gives 300, neither
    // gives 2000. Neither value is clamped here, so zero and negative numbers reach the toolkit as
    // sent.
    const WorkspaceCardContentRequest contentRequest {
        .mode = request.mode.value_or(WorkspaceCardContentMode::full),
        .maxChars = request.maxChars ? request.maxChars : request.maxCharsPerCard.value_or(defaultMaxChars),
        .typeOptions = request.typeOptions,
    };

    std::vector<ContentItem> results;
    // The indices are visited in the order filterCards gave them, so a limit keeps the first ones.
    // Cards cut off by it are not reported as such.
    for (const size_t index : picked.cards) {
        if (results.size() >= limit)
            break;
        // Has to refer to the board's own card, because its address is kept in results beyond this
        // turn of the loop.
        const WorkspaceCard& card = m_cards->card(index);
        results.push_back({ &card, WorkspaceCardToolkit::content(card, contentRequest, &m_context) });
    }

    // "total_cards" counts the whole board, not the picked or returned cards: one id asked for on
    // a board of 40 gives 40 here and at most the picked cards in "results".
    return JsonKeyedWriter()
        .encode("scope_requested", request.scope.value_or(std::string(Support::boardScope)))
        .encode("scope_used", std::string(Support::boardScope))
        .encode("scope_label", std::string(Support::boardScopeLabel))
        .encode("total_cards", static_cast<int64_t>(m_cards->size()))
        .encode("results", Support::jsonArray(results))
        .encode("not_found", picked.notFound)
        .finish()
        .roundTripped();
}

} // namespace tolvin
