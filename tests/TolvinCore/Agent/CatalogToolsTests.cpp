/*
 * Runs the two tools that describe a tool catalog, one listing the entries and one returning a
 * full spec, against a registry filled with echo tools. The fixture registers both catalog tools
 * in the registry they read, so they appear in their own results. Requests pass through run or
 * details, which look the tool up by name and call it with a fresh context. The example lists in
 * the fixture are shared between the registered specs and the expectations, so the tests can say
 * which examples survive a card type filter by index.
 */
#include "Agent/AgentError.hpp"
#include "Agent/AgentToolRegistry.hpp"
#include "Agent/ListToolsTool.hpp"
#include "Agent/ToolDetailsTool.hpp"
#include "AgentTestSupport.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using tolvin::testing::echoTool;

namespace {

// Builds an input with one card per type, in the given order; the title is the same throughout
// because the filter tests vary the type alone.
AnyCodableValue cards(std::initializer_list<const char*> types)
{
    JsonArray array;
    for (const char* type : types)
        array.push_back(JsonObject { { "type", type }, { "title", "t" } });
    return JsonObject { { "cards", std::move(array) } };
}

AnyCodableValue edits(JsonArray list)
{
    return JsonObject { { "edits", std::move(list) } };
}

// Leaving notes out gives the sample text, while std::nullopt gives a spec without notes. The
// tests need both, since the filter note is joined to whatever notes exist.
AgentToolSpec specWithExamples(std::string name, JsonArray examples, std::optional<std::string> notes = "Be careful.")
{
    return { .name = std::move(name), .summary = "Sample.", .examples = std::move(examples), .notes = std::move(notes) };
}

// GoogleTest builds a new fixture object for each test, so a tool registered inside one test isn't
// seen by the others.
class CatalogTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registered out of name order, with tool_details ahead of list_tools, so the sorted
        // listing expected below can't come from registration order.
        registry->registerTool(std::make_shared<ToolDetailsTool>(registry));
        registry->registerTool(std::make_shared<ListToolsTool>(registry));
        registry->registerTool(echoTool(specWithExamples("create_cards", createExamples)));
        registry->registerTool(echoTool(specWithExamples("edit_cards", editExamples)));
        // No notes here and empty notes on the next tool: both must give a filter note that stands
        // alone.
        registry->registerTool(echoTool(specWithExamples("get_card_content", contentExamples, std::nullopt)));
        registry->registerTool(echoTool(specWithExamples("fetch_url", { JsonObject { { "url", "https://a.b" } } }, "")));
    }

    // The tool found is used without a check, so toolName must be registered. A name that is to be
    // looked up and missed belongs in the input of tool_details instead.
    AnyCodableValue run(std::string_view toolName, const AnyCodableValue& input)
    {
        return registry->tool(toolName)->run(input, AgentToolContext::forIsolatedCall(), {});
    }

    // The card_type key is set only when an argument is given, which keeps a missing type apart
    // from an empty one.
    AnyCodableValue details(const char* name, std::optional<const char*> cardType = std::nullopt)
    {
        JsonObject input { { "name", name } };
        if (cardType)
            input.set("card_type", *cardType);
        return run("tool_details", input);
    }

    // The second entry mixes an image with a "Table" in capitalised form, and the last has no
    // cards at all, so matching has to look past the first card, ignore case and cope with a
    // missing list.
    const JsonArray createExamples { cards({ "item" }), cards({ "image", "Table" }), cards({ "table" }), JsonObject {} };
    // An edit carries no card type, so the filter must go by its keys. The second entry also holds
    // a plain string among its edits, which must not upset the matching.
    const JsonArray editExamples {
        edits({ JsonObject { { "card_id", "1" }, { "markdown", "x" } } }),
        edits({ JsonObject { { "card_id", "2" }, { "table_row", JsonObject {} } }, "not an edit" }),
        edits({ JsonObject { { "card_id", "3" }, { "images", JsonArray {} } } }),
    };
    // Here the card type appears as a key under type_options.
    const JsonArray contentExamples {
        JsonObject { { "type_options", JsonObject { { "table", JsonObject {} } } } },
        JsonObject { { "type_options", JsonObject { { "html", JsonObject {} } } } },
    };
    std::shared_ptr<AgentToolRegistry> registry = std::make_shared<AgentToolRegistry>();
};

TEST_F(CatalogTools, ListToolsIgnoresItsInputAndListsItselfInNameOrder)
{
    const auto expected = run("list_tools", JsonObject {});
    // Null, an array and an object with an unrelated key must all give the same answer as an empty
    // object.
    for (const AnyCodableValue& input : { AnyCodableValue(), AnyCodableValue(JsonArray {}), AnyCodableValue(JsonObject { { "unrelated", 1 } }) })
        EXPECT_EQ(run("list_tools", input), expected);

    std::vector<std::string> listed;
    for (const auto& entry : *expected["tools"]->arrayValue())
        listed.push_back(*entry["name"]->stringValue());
    EXPECT_EQ(listed, (std::vector<std::string> { "create_cards", "edit_cards", "fetch_url", "get_card_content", "list_tools", "tool_details" }));
    // The result has "tools" as its single key.
    EXPECT_EQ(expected.objectValue()->size(), 1u);
    // Comparing the whole entry also shows what is left out: the examples of create_cards don't
    // appear in the listing.
    EXPECT_EQ(*(*expected["tools"])[0], AnyCodableValue(JsonObject { { "name", "create_cards" }, { "summary", "Sample." }, { "notes", "Be careful." } }));
}

TEST_F(CatalogTools, ListToolsSpecIsVerbatim)
{
    // Parsed before comparison, so the layout of this text doesn't matter, but a change to any
    // wording or schema member in the tool has to be repeated here.
    const auto expected = AnyCodableValue::parse(R"({
      "name": "list_tools",
      "summary": "List available tools and their summaries.",
      "input_schema": {"type": "object", "properties": {}},
      "output_schema": {
        "type": "object",
        "properties": {"tools": {"type": "array", "items": {
          "type": "object",
          "properties": {
            "name": {"type": "string"},
            "summary": {"type": "string"},
            "execution": {"type": "string", "enum": ["serial", "parallel"]},
            "notes": {"type": "string"},
            "input_schema": {"type": "object"}
          },
          "required": ["name", "summary"]
        }}},
        "required": ["tools"]
      },
      "examples": [{}],
      "notes": "Use only when explicitly needed. In standard planner runs the tool catalog is preloaded in prompt context.",
      "execution": "serial"
    })");
    EXPECT_EQ(details("list_tools"), expected);
    // The spec held by the registry and the one returned through tool_details must both equal the
    // expected value, so the details route may not add or drop a member.
    EXPECT_EQ(registry->spec("list_tools")->toJSON(), expected);
}

TEST_F(CatalogTools, ToolDetailsSpecIsVerbatim)
{
    // Only "name" is required, which fits the calls of details that pass no card type.
    const auto expected = AnyCodableValue::parse(R"({
      "name": "tool_details",
      "summary": "Return full JSON schema and metadata for a tool.",
      "input_schema": {
        "type": "object",
        "properties": {
          "name": {"type": "string", "description": "Tool name to fetch details for."},
          "card_type": {"type": "string", "description": "Optional card type to focus examples (e.g., item, table, image, chat, rich_text, html, folder)."}
        },
        "required": ["name"]
      },
      "output_schema": {
        "type": "object",
        "properties": {
          "name": {"type": "string"},
          "summary": {"type": "string"},
          "input_schema": {"type": "object"},
          "output_schema": {"type": "object"},
          "media_output_paths": {"type": ["array", "null"], "items": {"type": "string"}},
          "examples": {"type": "array"},
          "notes": {"type": "string"},
          "execution": {"type": "string", "enum": ["serial", "parallel"]}
        },
        "required": ["name", "summary"]
      },
      "examples": [{"name": "create_cards", "card_type": "table"}],
      "notes": "Use this tool to fetch schemas before calling other tools.",
      "execution": "serial"
    })");
    EXPECT_EQ(details("tool_details"), expected);
}

TEST_F(CatalogTools, ToolDetailsRejectsUnknownNamesAndMalformedRequests)
{
    // Tool names are matched exactly: a change of case or a leading blank makes a name unknown,
    // although card types are matched without regard to case.
    for (const char* name : { "nope", "List_Tools", " list_tools" }) {
        try {
            details(name);
            FAIL() << "expected AgentError for " << name;
        } catch (const AgentError& error) {
            EXPECT_EQ(error.kind(), AgentError::Kind::toolNotFound);
            EXPECT_EQ(std::string(error.what()), std::string("Tool not found: ") + name);
        }
    }
    // In turn: no name, a name of the wrong kind, a valid name with a card type of the wrong kind,
    // and an input that isn't an object. These are decoding errors, unlike an unknown name, which
    // is an AgentError.
    for (const AnyCodableValue& input : { AnyCodableValue(JsonObject {}), AnyCodableValue(JsonObject { { "name", 1 } }),
             AnyCodableValue(JsonObject { { "name", "list_tools" }, { "card_type", 2 } }), AnyCodableValue("list_tools") }) {
        SCOPED_TRACE(input.serialized());
        EXPECT_THROW(run("tool_details", input), DecodingError);
    }
}

TEST_F(CatalogTools, BlankOrMissingCardTypeReturnsTheSpecAsRegistered)
{
    const auto registered = registry->spec("create_cards")->toJSON();
    EXPECT_EQ(details("create_cards"), registered);
    // Blanks alone count as no card type, so the whole spec comes back, without a filter note in
    // its notes.
    EXPECT_EQ(details("create_cards", " \n\t "), registered);
    EXPECT_EQ(details("create_cards", ""), registered);
}

TEST_F(CatalogTools, CreateCardsExamplesNarrowToTheCardType)
{
    const auto result = details("create_cards", "TABLE");
    // The request is lower-cased to "table". Example 1 matches through its second card and is kept
    // whole, image included; examples 0 and 3 hold no table and go.
    EXPECT_EQ(*result["examples"], AnyCodableValue(JsonArray { createExamples[1], createExamples[2] }));
    EXPECT_EQ(*result["notes"], AnyCodableValue("Be careful. Filtered examples for card_type=table."));
}

TEST_F(CatalogTools, ExamplesNarrowPerTool)
{
    struct Case {
        const char* tool;
        const char* cardType;
        JsonArray examples;
        const char* notes;
    };
    // Edit 1 is kept for a table because of table_row, and edit 0 for rich text because of
    // markdown. When nothing matches, the full list comes back rather than an empty one, and the
    // note is still added with the lower-cased type.
    const Case cases[] = {
        { "edit_cards", "table", { editExamples[1] }, "Be careful. Filtered examples for card_type=table." },
        { "edit_cards", "Rich_Text", { editExamples[0] }, "Be careful. Filtered examples for card_type=rich_text." },
        // No edit concerns a chat, so every example stays.
        { "edit_cards", "chat", { editExamples.begin(), editExamples.end() }, "Be careful. Filtered examples for card_type=chat." },
        { "get_card_content", "html", { contentExamples[1] }, "Filtered examples for card_type=html." },
        { "get_card_content", "video", { contentExamples.begin(), contentExamples.end() }, "Filtered examples for card_type=video." },
        // Other tools keep their examples; empty notes count as none.
        { "fetch_url", "table", { JsonObject { { "url", "https://a.b" } } }, "Filtered examples for card_type=table." },
        // The lower-cased type keeps its blanks, so nothing matches it.
        { "create_cards", " Table ", { createExamples.begin(), createExamples.end() }, "Be careful. Filtered examples for card_type= table ." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " / " + c.cardType);
        const auto result = details(c.tool, c.cardType);
        EXPECT_EQ(*result["examples"], AnyCodableValue(c.examples));
        EXPECT_EQ(*result["notes"], AnyCodableValue(c.notes));
    }
}

TEST_F(CatalogTools, ToolsWithoutExamplesStillGetTheFilterNote)
{
    registry->registerTool(echoTool("plain"));
    const auto result = details("plain", "image");
    // The key stays absent; filtering must not turn missing examples into an empty array.
    EXPECT_FALSE(result["examples"]);
    // Without earlier notes the text starts directly, with no joining blank in front.
    EXPECT_EQ(*result["notes"], AnyCodableValue("Filtered examples for card_type=image."));
}

TEST(CatalogToolsLifetime, ToolsOutlivingTheirRegistrySeeNoTools)
{
    auto registry = std::make_shared<AgentToolRegistry>();
    auto listTools = std::make_shared<ListToolsTool>(registry);
    auto toolDetails = std::make_shared<ToolDetailsTool>(registry);
    registry->registerTool(listTools);
    registry->registerTool(toolDetails);
    // The local pointers keep both tools alive, but the tools must not keep the registry alive.
    // Had they owned it while it owned them, the reset would free nothing and the tools would
    // still be found.
    registry.reset();

    const auto context = AgentToolContext::forIsolatedCall();
    // With the registry gone, listing gives an empty list, whereas asking for details throws even
    // for a name that had been registered.
    EXPECT_EQ(listTools->run(JsonObject {}, context, {}), AnyCodableValue(JsonObject { { "tools", JsonArray {} } }));
    EXPECT_THROW(toolDetails->run(JsonObject { { "name", "list_tools" } }, context, {}), AgentError);
}

} // namespace
