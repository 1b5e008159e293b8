// The create_cards tool's decoding, stable text and response keys; the construction of
// every card kind from its input with fake network, URL check and compile services; the
// local path rules; and the image helper's probes against loopback servers.
#include "Model/Agent/Tools/WorkspaceCreateCardRequest.hpp"
#include "Model/Agent/Tools/WorkspaceCreateCardTool.hpp"
#include "Model/Agent/Tools/HTMLCardSizingContract.hpp"
#include "Model/Services/CardTools/CardImageHelper.hpp"

#include "Agent/AgentError.hpp"
#include "Platform/Http.hpp"
#include "Platform/ImageCodec.hpp"
#include "Platform/JsonCoding.hpp"
#include "support/LoopbackServer.hpp"
#include "support/TestFolder.hpp"
#include "support/desktop/MainLoopPump.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <set>

namespace tolvin::desktop::testing {
namespace {

namespace cc = createcards;
using tolvin::testing::LoopbackServer;
using tolvin::testing::TestFolder;
using BuildError = WorkspaceCreateCardTool::BuildError;
using BuildOutcome = WorkspaceCreateCardTool::BuildOutcome;

// Turns a throw into text so that a test compares one string. Input that decodes gives "decoded",
// so a case that should have been refused fails with a readable mismatch. An exception other than
// AgentError is not caught here and ends the calling test.
std::string decodeFailure(const AnyCodableValue& input)
{
    try {
        cc::decodeRequest(input);
    } catch (const AgentError& error) {
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and cannot be used
        // in a function that returns a string.
        EXPECT_EQ(error.kind(), AgentError::Kind::invalidPlan);
        return error.message();
    }
    return "decoded";
}

// The detail between the fixed prefix and suffix, which every decoder failure carries.
std::string decodeDetail(std::string_view json)
{
    const std::string message = decodeFailure(AnyCodableValue::parse(json));
    // A message without the frame comes back whole behind a marker. Cutting it by the two lengths
    // would yield a meaningless slice, and the mismatch would hide what the decoder said.
    if (!message.starts_with(cc::decodeErrorPrefix) || !message.ends_with(cc::decodeErrorSuffix))
        return "unframed: " + message;
    return message.substr(cc::decodeErrorPrefix.size(), message.size() - cc::decodeErrorPrefix.size() - cc::decodeErrorSuffix.size());
}

// Decodes one card object by wrapping it in a request, so the argument must be a single JSON
// object. A decode error is thrown straight through, which means the construction tests below only
// work with input that the decoder accepts.
cc::CardInput cardInput(std::string_view json)
{
    return cc::decodeRequest(AnyCodableValue::parse(std::string("{\"cards\":[") + std::string(json) + "]}")).cards.at(0);
}

// Encodes a plain image in which every channel byte is 0x80. The tests that use it depend on its
// dimensions and on its being a real PNG, not on its content.
std::string pngBytes(uint32_t width, uint32_t height)
{
    // The width is widened before the product so that it is not computed in 32 bits. There are
    // four bytes to a pixel, so a 4 by 4 image needs 64.
    RasterImage image { width, height, std::vector<uint8_t>(size_t(width) * height * 4, 0x80) };
    std::string bytes;
    EXPECT_TRUE(ImageCodec::appendPNG(image, bytes));
    return bytes;
}

// MARK: Decoding

TEST(CreateCardsDecode, EveryMalformedFieldIsReportedByItsPathAndType)
{
    // The complete message, with prefix and suffix, is spelled out for this one case. The table
    // below goes through decodeDetail and compares only the part between them.
    EXPECT_EQ(decodeFailure(AnyCodableValue::parse("{}")),
        "create_cards arguments are invalid: missing required key at $.cards (No value associated with key \"cards\".). Use `tool-details "
        "create_cards` for the exact schema. For item rows, send typed `row_items` with `label`, `type`, and the matching nested payload "
        "(`key_value`, `expandable_list`, `todo`, or `rating`).");

    // Array positions in the paths count from zero, so [1] is the second card. The card type is
    // trimmed and lowercased before it is looked up, and the message quotes the result: " RichText
    // " is reported as 'richtext'. The item_source and placement mode words must match exactly, so
    // "Local" and "Auto" are refused and quoted as written. In the row_items cases a row of type
    // "x" passes the decoder, a "value" member is refused even when it is null, and a missing
    // label is reported before a "value" in the same row.
    const std::vector<std::pair<std::string, std::string>> cases {
        { R"([])", "type mismatch at $: expected Dictionary<String, Any> (Expected to decode Dictionary<String, Any> but found an array instead.)" },
        { R"({"cards":{}})", "type mismatch at $.cards: expected Array<Any> (Expected to decode Array<Any> but found a dictionary instead.)" },
        { R"({"cards":[{"type":"item"},{"type":5}]})", "type mismatch at $.cards[1].type: expected String (Expected to decode String but found a number instead.)" },
        { R"({"cards":[{"type":null}]})", "missing value at $.cards[0].type: expected String (Expected String value but found null instead.)" },
        { R"({"cards":[{"title":"x"}]})", "missing required key at $.cards[0].type (No value associated with key \"type\".)" },
        { R"({"cards":[{"type":"link"}]})", "invalid value at $.cards[0].type (Unsupported card type 'link'.)" },
        { R"({"cards":[{"type":" RichText "}]})", "invalid value at $.cards[0].type (Unsupported card type 'richtext'.)" },
        { R"({"cards":[{"type":"NOTE"}]})", "invalid value at $.cards[0].type (Unsupported card type 'note'.)" },
        { R"({"cards":[{"type":"item","item_source":"Local"}]})",
            "invalid value at $.cards[0].item_source (Invalid value \u201CLocal\u201D; expected one of: remote, local.)" },
        { R"({"cards":[{"type":"html","placement":{"mode":"Auto"}}]})",
            "invalid value at $.cards[0].placement.mode (Invalid value \u201CAuto\u201D; expected one of: auto, coordinates.)" },
        { R"({"cards":[{"type":"html","placement":{}}]})", "missing required key at $.cards[0].placement.mode (No value associated with key \"mode\".)" },
        { R"({"cards":[{"type":"html","size":{"width":400}}]})", "missing required key at $.cards[0].size.height (No value associated with key \"height\".)" },
        { R"({"cards":[{"type":"html","size":{"width":"400","height":3}}]})",
            "type mismatch at $.cards[0].size.width: expected Double (Expected to decode Double but found a string instead.)" },
        { R"({"cards":[{"type":"chat","messages":[{"role":"user"}]}]})", "missing required key at $.cards[0].messages[0].text (No value associated with key \"text\".)" },
        { R"({"cards":[{"type":"table","table_rows":[[],[],[],["a",2]]}]})",
            "type mismatch at $.cards[0].table_rows[3][1]: expected String (Expected to decode String but found a number instead.)" },
        { R"({"cards":[{"type":"html","persisted_state":{"a":1}}]})",
            "type mismatch at $.cards[0].persisted_state: expected String (Expected to decode String but found a dictionary instead.)" },
        { R"({"cards":[{"type":"folder","grid_columns":2.5}]})", "type mismatch at $.cards[0].grid_columns: expected Int (Expected to decode Int but found a number instead.)" },
        { R"({"cards":[{"type":"table","shows_row_headers":"yes"}]})",
            "type mismatch at $.cards[0].shows_row_headers: expected Bool (Expected to decode Bool but found a string instead.)" },
        { R"({"cards":[{"type":"item","row_items":[{"label":"a","type":"todo"},{"label":"b","type":"todo"},{"label":"c","type":"todo","todo":{"is_checked":"no"}}]}]})",
            "type mismatch at $.cards[0].row_items[2].todo.is_checked: expected Bool (Expected to decode Bool but found a string instead.)" },
        { R"({"cards":[{"type":"item","row_items":[{"label":"a","type":"x"},{"label":"b","type":"x"},{"label":"c","type":"key_value","value":null}]}]})",
            "invalid value at $.cards[0].row_items[2] (row_items.value is unsupported. Use typed row payloads (key_value/expandable_list/todo/rating).)" },
        { R"({"cards":[{"type":"item","row_items":[{"type":"key_value","value":"v"}]}]})",
            "missing required key at $.cards[0].row_items[0].label (No value associated with key \"label\".)" },
        { R"({"cards":[],"auto_group_columns":"3"})", "type mismatch at $.auto_group_columns: expected Int (Expected to decode Int but found a string instead.)" },
    };
    for (const auto& [json, detail] : cases)
        EXPECT_EQ(decodeDetail(json), detail) << json;

    // Failures outside the decoder carry their own description behind the prefix alone.
    EXPECT_EQ(decodeFailure(AnyCodableValue::parse(R"({"cards":[],"idempotency_key":" \n "})")),
        "create_cards arguments are invalid: Invalid plan: create_cards idempotency_key cannot be empty.");
    // NaN has no spelling in JSON text, so this input cannot come from parse and is assembled by
    // hand. It fails when the value is serialised for decoding, before any card is looked at, so
    // the message has no path.
    JsonObject unwritable;
    unwritable.set("cards", JsonArray { AnyCodableValue(std::numeric_limits<double>::quiet_NaN()) });
    EXPECT_EQ(decodeFailure(AnyCodableValue(std::move(unwritable))),
        "create_cards arguments are invalid: Invalid plan: Unable to serialize AnyCodableValue for decode.");
}

TEST(CreateCardsDecode, AcceptedRequestsAreNormalisedAndEncodeBackWithAgentNames)
{
    // The members position, width and kind are not refused, and they are gone from the encoded
    // text below. An explicit null for note or focus counts as absent. The number 3.0 is taken as
    // the integer 3, whereas 2.5 for grid_columns is a type mismatch in the test above.
    const auto request = cc::decodeRequest(AnyCodableValue::parse(R"({
        "cards": [
            {"type": " Item ", "position": {"x": 1}, "width": 3, "kind": "note", "note": null, "item_source": "local"},
            {"type": "html", "placement": {"mode": "coordinates"}, "size": {"width": 400, "height": 300.5}}
        ],
        "idempotency_key": "  abc \n", "focus": null, "auto_group_columns": 3.0})"));
    ASSERT_EQ(request.cards.size(), 2u);
    // The agent's word for this card is "item" while the code's own type is link. Encoding writes
    // "item" back, and the word "link" is refused as input, so the two names must not be swapped.
    EXPECT_EQ(request.cards[0].type, cc::CardType::link);
    EXPECT_EQ(request.cards[0].note, std::nullopt);
    EXPECT_EQ(request.cards[0].itemSource, cc::LinkSource::local);
    EXPECT_EQ(request.cards[1].placement, (cc::Placement { cc::PlacementMode::coordinates, std::nullopt })) << "agreement is checked on placement";
    EXPECT_EQ(request.idempotencyKey, "abc");
    EXPECT_EQ(request.focus, std::nullopt);
    EXPECT_EQ(request.autoGroupColumns, 3);
    // Members come out sorted by name at each level and unset ones are left out, so the text shows
    // exactly what was kept. Whole numbers are written without a fraction, as in 400 beside 300.5.
    EXPECT_EQ(cc::stableJSONString(request.toJSON()),
        R"({"auto_group_columns":3,"cards":[{"item_source":"local","type":"item"},{"placement":{"mode":"coordinates"},"size":{"height":300.5,"width":400},"type":"html"}],"idempotency_key":"abc"})");

    // A request with no cards decodes without error.
    EXPECT_TRUE(cc::decodeRequest(AnyCodableValue::parse(R"({"cards":[]})")).cards.empty());
    // A null key means no key at all, unlike the blank key in the test above, which is an error.
    EXPECT_EQ(cc::decodeRequest(AnyCodableValue::parse(R"({"cards":[],"idempotency_key":null})")).idempotencyKey, std::nullopt);
    EXPECT_EQ(cc::codingPathString({}), "$");
    // A component of the form "Index N" becomes [N] and other names are joined with a dot, behind
    // a leading "$". This is how the decoder paths in the table above get their shape.
    EXPECT_EQ(cc::codingPathString({ "cards", "Index 0", "table_rows", "Index 3", "Index 1" }), "$.cards[0].table_rows[3][1]");
}

TEST(CreateCardsDecode, ResponsesWriteTheirFixedKeysAndStableTextIgnoresMemberOrder)
{
    // The two results differ in what they leave unset: the first has neither a request index nor
    // an applied size, the second has both. Together they show which keys are optional.
    cc::Response response;
    response.createdCardIDs = { "A" };
    response.results.push_back({ .cardId = "A", .status = "ok", .message = "Created." });
    response.results.push_back({ .requestIndex = 1, .cardId = "", .status = "error", .message = "bad", .appliedSize = cc::CreateResult::Size { 2, 3 } });
    const AnyCodableValue json = response.toJSON();
    // Looking up a member gives a pointer. The ASSERT separates a key that is missing from one
    // that is present and null, and it guards the dereference that follows.
    ASSERT_NE(json["idempotency_key"], nullptr);
    EXPECT_TRUE(json["idempotency_key"]->isNull());
    EXPECT_EQ(json["replayed"]->boolValue(), false);
    // An unset deep_link_url is written as null, but an unset request_index or applied_size leaves
    // its key out altogether. A reader of the response can count on the first and must test for
    // the other two.
    EXPECT_EQ(cc::stableJSONString(*json["results"]),
        R"([{"card_id":"A","deep_link_url":null,"message":"Created.","status":"ok"},)"
        R"({"applied_size":{"height":3,"width":2},"card_id":"","deep_link_url":null,"message":"bad","request_index":1,"status":"error"}])");
    // Reading the response back must restore the unset fields from both forms, the null key and
    // the left out key, or the results would not compare equal.
    const auto read = cc::Response::fromJSON(json);
    EXPECT_EQ(read.results, response.results);
    EXPECT_EQ(read.idempotencyKey, std::nullopt);

    const auto stable = [](std::string_view text) { return cc::stableJSONString(AnyCodableValue::parse(text)); };
    // The same value with its members in another order, both at the top and in an object inside an
    // array, gives the same text. That makes the text usable for comparing two requests.
    EXPECT_EQ(stable(R"({"b":{"y":[1,{"q":1,"p":2}],"x":"s"},"a":true})"), stable(R"({"a":true,"b":{"x":"s","y":[1,{"p":2,"q":1}]}})"));
    // Each variant changes one thing that must still count: the letter case of a string, a missing
    // member, the order of an array, and an added member whose value is null. Sorting applies to
    // object members only, and a null member is not the same as none.
    for (const std::string_view other : { R"({"a":true,"b":{"x":"S","y":[1,{"p":2,"q":1}]}})", R"({"a":true,"b":{"x":"s","y":[1,{"p":2}]}})",
             R"({"a":true,"b":{"x":"s","y":[{"p":2,"q":1},1]}})", R"({"a":true,"c":null,"b":{"x":"s","y":[1,{"p":2,"q":1}]}})" })
        EXPECT_NE(stable(other), stable(R"({"a":true,"b":{"x":"s","y":[1,{"p":2,"q":1}]}})")) << other;
    // A number that JSON cannot express gives no text at all, so callers have to handle an empty
    // optional.
    EXPECT_EQ(cc::stableJSONString(AnyCodableValue(std::numeric_limits<double>::infinity())), std::nullopt);
}

// MARK: Construction

struct FakeServices {
    // Addresses given to the link check, in call order. Like the other records it grows over all
    // builds of one test, so a later check has to allow for earlier entries.
    std::vector<std::string> checkedURLs;
    std::vector<std::string> discoveredPages;
    // One inner list for each call of the image check, so back() is what the latest call was asked
    // about.
    std::vector<std::vector<std::string>> validatedLists;
    // Addresses pass by default, and a test that wants a refusal replaces the verdict before it
    // builds.
    URLValidationResult linkVerdict { .isValid = true };
    std::vector<Url> discovered;
    // The image check accepts exactly these URL texts. It starts empty, so images are refused
    // until a test names them.
    std::set<std::string> acceptedImages;
    HTMLCardCompileResult compileResult {};
    // Stays empty until the compile service is called, then holds the source of the latest call.
    std::optional<HTMLCardCompileSource> compiledSource;
    // Held by the two image callbacks while they touch the lists and sets. The tests read the
    // records without it, after build has returned.
    std::mutex mutex;

    // The callbacks capture this object by pointer, so it has to outlive the tool that holds them.
    // The fixture meets that by keeping the fakes as a member and creating a tool inside each
    // build.
    WorkspaceCreateCardTool::Services services(const std::filesystem::path& home)
    {
        return {
            .linkURLValidator = [this](std::string url) -> Task<URLValidationResult> {
                // Recorded before the verdict is returned, so refused addresses appear in the list
                // too. The parameter is taken by value because a coroutine may run on after its
                // caller's argument is gone.
                checkedURLs.push_back(url);
                co_return linkVerdict;
            },
            .compileHTML = [this](HTMLCardCompileSource source, std::filesystem::path) -> Task<HTMLCardCompileResult> {
                compiledSource = source;
                co_return compileResult;
            },
            .discoverImages = [this](std::string page) {
                const std::lock_guard lock(mutex);
                discoveredPages.push_back(page);
                return discovered;
            },
            .validateImages = [this](std::vector<Url> urls) {
                const std::lock_guard lock(mutex);
                CardImageHelper::ValidationResult result;
                std::vector<std::string> texts;
                // Splits the addresses into the two lists by exact text and keeps their order
                // within each, as the real helper does in the last test.
                for (const auto& url : urls) {
                    texts.push_back(url.string());
                    (acceptedImages.contains(url.string()) ? result.validURLs : result.invalidURLs).push_back(url);
                }
                validatedLists.push_back(texts);
                return result;
            },
            .normalizeSVGImages = {},
            .homeFolder = home,
        };
    }
};

// Builds one card at a time with the real tool and the fakes. gtest makes a new fixture for each
// test, so records start empty there, but several builds within one test share them. Use built
// where the card must succeed and failure where the message matters; both go through build.
class CreateCardsBuild : public ::testing::Test {
protected:
    WorkspaceCreateCardTool::BuildResult build(std::string_view json, bool withProject = true)
    {
        // The tool is a local that the running task still uses. It stays alive long enough because
        // runUntil below returns before this scope ends.
        WorkspaceCreateCardTool tool(fakes.services(home.path()));
        std::optional<WorkspaceCreateCardTool::BuildResult> result;
        // The task finishes through a callback on the pump's scheduler, not through a return
        // value. The callback fills the optional, and that is also the signal runUntil waits for.
        // Without a project the tool gets nullopt.
        pump.scheduler().start(tool.buildCardData(cardInput(json), withProject ? std::optional(project.path()) : std::nullopt),
            [&](WorkspaceCreateCardTool::BuildResult value) { result = std::move(value); });
        pump.runUntil([&] { return result.has_value(); });
        return std::move(*result);
    }

    // Reports an unexpected error as a test failure and then returns an empty card, so that the
    // caller goes on to its own checks and does not throw on the wrong variant member. Checks that
    // dereference the payload still need an ASSERT first.
    BuildOutcome built(std::string_view json)
    {
        auto result = build(json);
        if (auto* error = std::get_if<BuildError>(&result)) {
            ADD_FAILURE() << json << " failed: " << error->message;
            return { .cardData = CardData() };
        }
        return std::get<BuildOutcome>(std::move(result));
    }

    // Gives the error message, or "built" when the card was made after all, so a wrongly accepted
    // input shows up as a plain text mismatch.
    std::string failure(std::string_view json, bool withProject = true)
    {
        auto result = build(json, withProject);
        const auto* error = std::get_if<BuildError>(&result);
        return error ? error->message : "built";
    }

    MainLoopPump pump;
    FakeServices fakes;
    // The project and the home folder are two separate places, because local paths may resolve
    // inside either one.
    TestFolder project { "create-cards-board" };
    TestFolder home { "create-cards-home" };
};

TEST_F(CreateCardsBuild, EachKindRefusesItsBadInputWithItsMessage)
{
    // With a compile that succeeds, an html case can fail only through the checks on its own
    // input.
    fakes.compileResult = { .status = "ok" };
    // The limits are tested from just outside: 359.9 against a browser width of 360, 39.5 against
    // an html height of 40, and 28.5 and 8.99 against table font sizes of 9 to 28. The layout "
    // grid" is refused because of its space, although letter case is ignored elsewhere. The two
    // image messages differ: without an address the url itself is invalid, while a well-formed
    // address that the image check turns down gives an invalid image url.
    const std::vector<std::pair<std::string, std::string>> cases {
        { R"({"type":"html","html":"","css":""})", "html cards require explicit size {width,height}." },
        { R"({"type":"chat","size":{"width":400,"height":400}})", "size is currently supported only for html and browser cards." },
        { R"({"type":"browser","size":{"width":0,"height":400}})", "size.width and size.height must be finite numbers > 0." },
        { R"({"type":"html","size":{"width":-5,"height":400}})", "size.width and size.height must be finite numbers > 0." },
        { R"({"type":"browser","size":{"width":359.9,"height":400}})", "browser card size must be at least 360x260." },
        { R"({"type":"html","html":"","css":"","size":{"width":40,"height":39.5}})", "html card size must be at least 40x40." },
        { R"({"type":"rich_text"})", "rich_text cards require markdown content." },
        { R"({"type":"folder","folder_node_role":"team"})", "folder_node_role must be 'folder' or 'group'." },
        { R"({"type":"folder","grid_columns":3})", "grid_columns is only valid when folder_layout=grid." },
        { R"({"type":"folder","folder_layout":"diagonal","grid_columns":3})", "grid_columns is only valid when folder_layout=grid." },
        { R"({"type":"folder","folder_layout":" grid"})", "folder_layout must be one of: freeform, horizontal, vertical, grid." },
        { R"({"type":"table","table_font_size":28.5})", "table_font_size must be between 9 and 28." },
        { R"({"type":"table","table_font_size":8.99})", "table_font_size must be between 9 and 28." },
        { R"({"type":"html","css":"","size":{"width":400,"height":300}})", "html cards require html content." },
        { R"({"type":"html","html":"<p>","size":{"width":400,"height":300}})", "html cards require css content (use empty string when none)." },
        { R"({"type":"browser","url":"ftp://example.com/x"})", "Browser cards support http and https URLs, not ftp." },
        { R"({"type":"video","url":"  "})", "video cards require a url." },
        { R"({"type":"video","url":"not a url"})", "Invalid video URL 'not a url'." },
        { R"({"type":"image"})", "Image card requires a valid url." },
        { R"({"type":"image","url":"https://example.com/a.png"})", "Image card requires a valid image url." },
        { R"({"type":"item","row_items":[{"label":"a","type":"todo","todo":{"is_checked":true}},{"label":"b","type":"rating","rating":{"value":2}},{"label":"c","type":"checkbox"}]})",
            "row_items[2] has unsupported type 'checkbox'." },
        { R"({"type":"item","row_items":[{"label":"  ","type":"checkbox"}]})", "row_items[0] label must be non-empty." },
        { R"({"type":"item","row_items":[{"label":"a","type":"Expandable-List","todo":{"is_checked":true}}]})",
            "row_items[0] type=expandable_list requires expandable_list payload." },
        { R"({"type":"item","note":"One line.\nTwo lines."})", std::string(WorkspaceCreateCardTool::multiLineNoteMessage) },
        { R"({"type":"item","note":"One. Two. Three. Four"})", std::string(WorkspaceCreateCardTool::longNoteMessage) },
        { R"({"type":"item","item_source":"local","url":"missing.txt"})", std::string(WorkspaceCreateCardTool::localItemPathMessage) },
    };
    // Some inputs break two rules, and the expected message fixes which check runs first. An html
    // card reports its missing size and not its empty content, grid_columns is refused before the
    // unknown layout "diagonal" is, and a blank row label comes before the unsupported row type.
    for (const auto& [json, message] : cases)
        EXPECT_EQ(failure(json), message) << json;
    // The size of 40 by 40 is exactly the minimum, and empty html and css are allowed once both
    // are present. The missing project is then the only thing left to refuse.
    EXPECT_EQ(failure(R"({"type":"html","html":"","css":"","size":{"width":40,"height":40}})", false), "Project URL unavailable for html compile.");
    EXPECT_TRUE(fakes.checkedURLs.empty()) << "no item above had a web address";
}

TEST_F(CreateCardsBuild, EachKindBuildsItsCardWithDefaults)
{
    // An empty title becomes "Chat" here, unlike the folder below. Roles are matched without
    // regard to case, an unknown role such as "system" becomes user, and the message text keeps
    // its spaces.
    const auto chat = built(R"({"type":"chat","title":"","messages":[{"role":"Assistant","text":" hi "},{"role":"system","text":"x"}]})");
    EXPECT_EQ(chat.cardData.title, "Chat");
    ASSERT_TRUE(chat.cardData.chat());
    const auto messages = chat.cardData.chat()->messages;
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].role, node::ChatMessage::Role::assistant);
    EXPECT_EQ(messages[0].text, " hi ");
    EXPECT_EQ(messages[1].role, node::ChatMessage::Role::user);

    // Grid columns are clamped and not refused: 9 becomes 5, 1 becomes 2, and a grid without a
    // number gets 2. Any number with a layout other than grid is an error in the test above, so
    // the vertical folder has none.
    for (const auto& [json, columns] : std::vector<std::pair<std::string, std::optional<int64_t>>> {
             { R"({"type":"folder","folder_layout":"Grid","grid_columns":9})", 5 },
             { R"({"type":"folder","folder_layout":"grid","grid_columns":1})", 2 },
             { R"({"type":"folder","folder_layout":"GRID","folder_node_role":"Group"})", 2 },
             { R"({"type":"folder","folder_layout":"vertical"})", std::nullopt },
         }) {
        const auto folder = built(json).cardData;
        EXPECT_EQ(folder.gridColumnCount(), columns) << json;
        EXPECT_EQ(folder.title, "Folder");
    }
    EXPECT_EQ(built(R"({"type":"folder","title":""})").cardData.title, "") << "only an absent title becomes Folder";

    // The font size of 28 is the upper limit and is still accepted. The single row has three cells
    // against one column.
    const auto table = built(R"({"type":"table","table_font_size":28,"table_columns":["a"],"table_rows":[["1","2","3"]]})").cardData;
    EXPECT_EQ(table.payload.as<TableCardContent>()->fontSize, 28);
    EXPECT_EQ(table.payload.as<TableCardContent>()->rows.at(0).size(), 3u) << "rows are stored as given";
    EXPECT_EQ(built(R"({"type":"table"})").cardData.payload.as<TableCardContent>()->fontSize, 15);

    // Empty markdown makes a card, while absent markdown is refused in the test above.
    const auto text = built(R"({"type":"rich_text","markdown":""})").cardData;
    EXPECT_EQ(text.payload.as<RichTextCardContent>()->markdown, "");
    EXPECT_EQ(text.payload.as<RichTextCardContent>()->backgroundColor, (CodableColor { 1, 1, 1, 1 }));

    // A browser card needs neither an address nor a size. The size stays unset for the caller to
    // see, and no default is filled in.
    const auto blankBrowser = built(R"({"type":"browser"})");
    EXPECT_EQ(blankBrowser.cardData.title, "Browser");
    EXPECT_EQ(blankBrowser.requestedSize, std::nullopt);
    // A title of spaces counts as none and gives way to the host of the address. The address is
    // trimmed and gets https because it names no scheme, and 360 by 260 is the smallest size
    // allowed.
    const auto browser = built(R"({"type":"browser","title":"  ","url":" example.com/docs ","size":{"width":360,"height":260}})");
    EXPECT_EQ(browser.cardData.title, "example.com");
    EXPECT_EQ(browser.cardData.browserURL(), "https://example.com/docs");
    EXPECT_EQ(browser.requestedSize, (Size { 360, 260 }));

    const auto video = built(R"({"type":"video","url":"/videos/a.mp4"})").cardData;
    EXPECT_EQ(video.videoSourceType(), VideoCardContent::VideoSourceType::remoteFile) << "a bare path is no file URL";
    EXPECT_EQ(built(R"({"type":"video","url":"file:///v/a.mp4"})").cardData.videoSourceType(), VideoCardContent::VideoSourceType::local);
}

TEST_F(CreateCardsBuild, HTMLCardsAreLockedToTheirSizeAndCompiled)
{
    // The only diagnostic is a warning, so the build succeeds, and the message that make derived
    // from it must reach the outcome's warnings.
    fakes.compileResult = HTMLCardCompileResult::make({ { .severity = HTMLCardCompileDiagnostic::Severity::warning, .phase = HTMLCardCompileDiagnostic::Phase::css,
        .code = "css_parse", .message = "odd" } });
    const auto html = built(R"({"type":"html","html":"<p>","css":"","persisted_state":"{}","size":{"width":640.5,"height":40}})");
    EXPECT_EQ(html.cardData.title, "HTML Card");
    // The input css is empty, so the stored sheet must equal the size lock for 640.5 by 40 and
    // nothing more.
    EXPECT_EQ(html.cardData.htmlCSS(), HTMLCardSizingContract::sizeLockCSS({ 640.5, 40 }));
    EXPECT_EQ(html.cardData.htmlPersistedStateJSON(), "{}");
    EXPECT_TRUE(html.cardData.htmlAllowRemoteAssets());
    EXPECT_EQ(html.warnings, std::vector<std::string> { fakes.compileResult.message });
    ASSERT_TRUE(html.diagnostics);
    EXPECT_EQ(html.diagnostics->size(), 1u);
    ASSERT_TRUE(fakes.compiledSource);
    EXPECT_EQ(fakes.compiledSource->css, html.cardData.htmlCSS()) << "the locked sheet is what compiles";

    // No severity is given here, and the default one makes the compile fail. The diagnostics then
    // travel in the error and not in an outcome.
    fakes.compileResult = HTMLCardCompileResult::make({ { .code = "js_error", .message = "boom" } });
    auto failed = build(R"({"type":"html","html":"<p>","css":"","size":{"width":400,"height":300}})");
    ASSERT_TRUE(std::holds_alternative<BuildError>(failed));
    EXPECT_EQ(std::get<BuildError>(failed).diagnostics.size(), 1u);

    // The fake would still answer with js_error from the case above. One diagnostic with a
    // different code therefore shows that the absolute path was caught by the check of resource
    // references.
    auto badResource = build(R"({"type":"html","html":"<img src=\"/Users/me/a.png\">","css":"","size":{"width":400,"height":300}})");
    ASSERT_TRUE(std::holds_alternative<BuildError>(badResource));
    ASSERT_EQ(std::get<BuildError>(badResource).diagnostics.size(), 1u);
    EXPECT_EQ(std::get<BuildError>(badResource).diagnostics[0].code, "invalid_resource_reference");
}

TEST_F(CreateCardsBuild, ItemCardsCheckTheirAddressImagesRowsAndNote)
{
    // Nothing to check: no network step at all.
    const auto bare = built(R"({"type":"item"})");
    // Without images the card hides its image area, with no warning to go with it.
    EXPECT_TRUE(bare.cardData.isImageHidden());
    EXPECT_TRUE(bare.warnings.empty());
    EXPECT_TRUE(fakes.checkedURLs.empty() && fakes.discoveredPages.empty() && fakes.validatedLists.empty());

    // A local path without a source is a web address to the validator.
    fakes.linkVerdict = { .isValid = false, .errorCode = "http_error", .message = "The page answered 404." };
    // The verdict's message is passed on behind a fixed prefix, so the user sees the reason that
    // the link check gave.
    EXPECT_EQ(failure(R"({"type":"item","url":"notes/a.md"})"), "Item card url is invalid: The page answered 404.");
    EXPECT_EQ(fakes.checkedURLs, std::vector<std::string> { "notes/a.md" });
    fakes.linkVerdict = { .isValid = true };

    // Explicit images all refused: a warning, and no discovery.
    const auto refused = built(R"({"type":"item","url":"https://example.com/p","images":["https://example.com/a.png","  "]})");
    EXPECT_EQ(refused.warnings, std::vector<std::string> { "Provided image URLs were invalid and were omitted." });
    EXPECT_TRUE(fakes.discoveredPages.empty());
    EXPECT_TRUE(refused.cardData.isImageHidden());

    // Images that resolve to nothing permitted fall back to discovery; some of what it
    // finds is refused.
    fakes.discovered = { *Url::parse("https://example.com/og.png"), *Url::parse("https://example.com/b.png") };
    // One of the two discovered images is accepted, which leads to the warning about some images
    // and not the one about a page without any.
    fakes.acceptedImages = { "https://example.com/og.png" };
    // The path /etc/hosts is outside both permitted folders and the other entry is blank, so no
    // image address remains and discovery may run. The note is trimmed and just passes: its three
    // full stops count as three sentences, the most allowed. The row type "Key-Value" is read as
    // key_value, and the label is trimmed while the value keeps its spaces.
    const auto discovered = built(R"({"type":"item","title":"Menu","url":" https://example.com/p ","images":["/etc/hosts","  "],"note":" e.g. this works. ",)"
                                  R"("row_items":[{"label":" Price ","type":"Key-Value","key_value":{"value":" 3 € "}},{"label":"Stars","type":"rating","rating":{"value":11}}]})");
    // A single entry also shows that none of the earlier builds in this test ran discovery. The
    // page address reaches the service already trimmed.
    EXPECT_EQ(fakes.discoveredPages, std::vector<std::string> { "https://example.com/p" });
    EXPECT_EQ(discovered.cardData.images(), std::vector<std::string> { "https://example.com/og.png" });
    EXPECT_EQ(discovered.warnings, std::vector<std::string> { "Some image URLs failed validation and were omitted." });
    EXPECT_FALSE(discovered.cardData.isImageHidden());
    EXPECT_EQ(discovered.cardData.link(), "https://example.com/p");
    EXPECT_EQ(discovered.cardData.note(), "e.g. this works.");
    const auto rows = discovered.cardData.rowItems();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].label, "Price");
    EXPECT_EQ(rows[0].content, (CardRowContent { CardRowContent::KeyValue { " 3 € " } }));
    EXPECT_EQ(rows[1].content, (CardRowContent { CardRowContent::Rating { 11 } })) << "ratings are not range-checked";

    // A page that yields nothing.
    fakes.discovered.clear();
    EXPECT_EQ(built(R"({"type":"item","url":"https://example.com/q"})").warnings, std::vector<std::string> { "No valid image URL found for this page." });

    // Local items: a project file is stored as its file URL, checked by no validator.
    project.write("docs/plan.md", "# Plan");
    // The earlier items have left entries in the list, so the check below compares counts and does
    // not expect an empty list.
    const size_t checksBefore = fakes.checkedURLs.size();
    const auto local = built(R"({"type":"item","item_source":"local","url":"docs/plan.md"})");
    EXPECT_EQ(local.cardData.link(), Url::fromFilePath(project.path() / "docs/plan.md").string());
    EXPECT_EQ(local.cardData.linkSource(), LinkCardSource::local);
    // A local item without a path is allowed and stores an empty link, whereas a path to a file
    // that does not exist is refused in the test of bad input.
    EXPECT_EQ(built(R"({"type":"item","item_source":"local"})").cardData.link(), "");
    EXPECT_EQ(fakes.checkedURLs.size(), checksBefore);
}

TEST_F(CreateCardsBuild, ImageCardsTakeOneCheckedImageFromAPermittedPlace)
{
    const auto file = project.write("resources/photos/a.png", pngBytes(4, 4));
    // The accepted text is the file URL and not the path from the input, so the card builds only
    // if the path was resolved against the project before the check.
    fakes.acceptedImages = { Url::fromFilePath(file).string() };
    const auto image = built(R"({"type":"image","title":"A","url":"resources/photos/a.png"})");
    EXPECT_EQ(image.cardData.imageURL(), Url::fromFilePath(file).string());
    EXPECT_EQ(fakes.validatedLists.back(), std::vector<std::string> { Url::fromFilePath(file).string() });
    EXPECT_EQ(failure(R"({"type":"image","url":"/etc/hosts"})"), "Image card requires a valid url.") << "outside the project and the home folder";
    EXPECT_EQ(failure(R"({"type":"image","url":"resources/photos/../a.png"})"), "Image card requires a valid image url.")
        << "no file: a relative reference, which no check accepts";
    // The text with ".." reached the image check unchanged. It was not collapsed into a path
    // inside the project, and it was refused there and not earlier.
    EXPECT_EQ(fakes.validatedLists.back(), std::vector<std::string> { "resources/photos/../a.png" });
}

TEST(CreateCardsRules, ImageStemsSentencesAndNotes)
{
    // The title is lowercased, accented letters included, and each run of other characters becomes
    // one hyphen, with none at the ends. "  Café Menu (2024)! " thus gives café-menu-2024. A blank
    // title falls back to the host of the address, with its dots turned into hyphens, and
    // link-image is used when neither gives a name.
    for (const auto& [title, url, stem] : std::vector<std::tuple<std::string, std::string, std::string>> {
             { "  Café Menu (2024)! ", "https://x.org", "café-menu-2024" },
             { "ÉTÉ  Über", "", "été-über" },
             { " ", "https://www.example.co.uk/a", "www-example-co-uk" },
             { "", "not a url", "link-image" },
             { "!!!", "", "link-image" },
         })
        EXPECT_EQ(WorkspaceCreateCardTool::linkImageBaseName(title, url), stem) << title;

    // Each full stop, exclamation mark or question mark ends a sentence, and text left after the
    // last one counts as one more. "One. Two. Three. Four" has three stops and a remainder, so 4.
    // Abbreviations are not recognised: "e.g. this works" has two stops and a remainder, so 3.
    for (const auto& [text, count] : std::vector<std::pair<std::string, size_t>> {
             { "", 0 }, { "One. Two. Three. Four", 4 }, { "...", 3 }, { "e.g. this works", 3 }, { "Hi! Ok? Yes.", 3 }, { "no stop", 1 } })
        EXPECT_EQ(WorkspaceCreateCardTool::sentenceCount(text), count) << text;

    // The Unicode line separator U+2028 counts as a line break, so looking for "\n" alone would
    // not be enough.
    EXPECT_EQ(WorkspaceCreateCardTool::linkNoteValidationError("One\u2028two"), std::string(WorkspaceCreateCardTool::multiLineNoteMessage));
    // Three sentences are the most a note may have; a fourth gives the long note message.
    EXPECT_EQ(WorkspaceCreateCardTool::linkNoteValidationError("One. Two. Three."), std::nullopt);
}

// MARK: Paths

TEST(CreateCardsPaths, LocalPathsResolveOnlyInsideTheProjectOrTheHomeFolderWithoutDotComponents)
{
    // The test creates none of the files it names, so a path does not have to exist in order to be
    // permitted.
    const std::filesystem::path board = "/work/p/Board";
    const std::filesystem::path home = "/home/ann";
    const auto permitted = [&](std::string_view text) -> std::string {
        const auto url = CardImageHelper::permittedLocalFileURL(text, board, home);
        return url ? url->string() : "refused";
    };
    // A leading "./" on a relative path is accepted, but a dot component inside a path is refused
    // even if the result would stay within the folder, as in /work/p/Board/./a.png. Percent
    // escapes are decoded before that test, so %2E%2E counts as "..". Folders are compared by
    // whole components: BoardCopy and annex begin with the letters of a permitted folder but are
    // different folders.
    const std::vector<std::pair<std::string, std::string>> cases {
        { "resources/photos/a.png", "file:///work/p/Board/resources/photos/a.png" },
        { "./resources/photos/a.png", "file:///work/p/Board/resources/photos/a.png" },
        { "tolvin-resource://resources/img/a.png", "file:///work/p/Board/resources/img/a.png" },
        { "notes/plan.md", "file:///work/p/Board/notes/plan.md" },
        { "/home/ann/Pictures/a.png", "file:///home/ann/Pictures/a.png" },
        { "file:///home/ann/a.png", "file:///home/ann/a.png" },
        { "/work/p/Board/./a.png", "refused" },
        { "/home/ann/../bob/a.png", "refused" },
        { "file:///home/ann/x/%2E%2E/y", "refused" },
        { "resources/../secret.txt", "refused" },
        { "~/../../etc/passwd", "refused" },
        { "~nobody/a.png", "refused" },
        { "/etc/passwd", "refused" },
        { "/work/p/BoardCopy/a.png", "refused" },
        { "/home/annex/a.png", "refused" },
        { "https://example.com/a.png", "refused" },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(permitted(text), expected) << text;
}

TEST(CreateCardsPaths, TextsResolveByTheFirstRuleThatApplies)
{
    const std::filesystem::path board = "/p/Board";
    // This function only resolves text and refuses little, in contrast to the permitted check
    // above. Callers that need the folder limits cannot rely on its result alone.
    const auto resolved = [&](std::string_view text, std::optional<std::filesystem::path> project) -> std::string {
        const auto url = CardImageHelper::url(text, project);
        return url ? url->string() : "none";
    };
    // Resource paths are recognised in any letter case and with backslashes, and come out in one
    // form below the project. Text that fits no local rule stays a relative reference, as does a
    // path when there is no project. An absolute path is collapsed, so /tmp/x/../a.png becomes
    // /tmp/a.png, and http is raised to https. In the case of the encoded slash the name keeps its
    // percent sign, which is then escaped itself: %252F becomes %25252F.
    const std::vector<std::tuple<std::string, std::optional<std::filesystem::path>, std::string>> cases {
        { "Resources/photos/a.png", board, "file:///p/Board/resources/photos/a.png" },
        { "resources\\photos\\a.png", board, "file:///p/Board/resources/photos/a.png" },
        { "resources/a%20b.png", board, "file:///p/Board/resources/a%20b.png" },
        // The resource rule refuses the encoded slash; the file is named as written.
        { "resources/a%252Fb.png", board, "file:///p/Board/resources/a%25252Fb.png" },
        { "TOLVIN-RESOURCE://resources/img/a.png", board, "file:///p/Board/resources/img/a.png" },
        { "tolvin-resource:///resources/img/a.png", board, "file:///p/Board/resources/img/a.png" },
        { "tolvin-resource://img/a.png", board, "tolvin-resource://img/a.png" },
        { ".tolvin/workspace.json", board, ".tolvin/workspace.json" },
        { "a/b:c.png", board, "a/b:c.png" },
        { "images/a.png", std::nullopt, "images/a.png" },
        { "/tmp/x/../a.png", board, "file:///tmp/a.png" },
        { "http://example.com/a.png?x=1", board, "https://example.com/a.png?x=1" },
        { "mailto:a@b.c", board, "mailto:a@b.c" },
        { "   ", board, "none" },
    };
    for (const auto& [text, project, expected] : cases)
        EXPECT_EQ(resolved(text, project), expected) << text;
    EXPECT_EQ(CardImageHelper::urls({ "a.png", "", "a.png" }, board).size(), 2u) << "repeats kept, blanks dropped";
}

// MARK: Image helper

TEST(CreateCardsImages, PagesGiveTheirMetaImagesElseTheirImgSources)
{
    // The page sits below /a/, so a relative "a.png" resolves to /a/a.png while "/p0.jpg" starts
    // at the root of the host.
    const Url page = *Url::parse("https://news.example/a/story");
    const auto extracted = [&](std::string_view html) {
        std::vector<std::string> texts;
        for (const auto& url : CardImageHelper::extractImageURLs(html, page))
            texts.push_back(url.string());
        return texts;
    };
    // The result follows the rank of the tags and not their order in the page: og:image comes
    // first, then twitter:image, then twitter:image:src. Tag and attribute names match in any case
    // and order. An address that starts with "//" takes the page's https, &amp; is decoded, and
    // http is raised to https.
    EXPECT_EQ(extracted(R"(<META content="/tw.png" NAME="twitter:image"><meta property="og:image" content="//cdn.example/og.png?a=1&amp;b=2">)"
                        R"(<meta name="twitter:image:src" content="http://x.example/src.jpg"><img src="/body.png">)"),
        (std::vector<std::string> { "https://cdn.example/og.png?a=1&b=2", "https://news.example/tw.png", "https://x.example/src.jpg" }));
    EXPECT_EQ(extracted(R"(<meta property="og:image" content="data:image/png;base64,AA"><img src="/body.png">)"), std::vector<std::string> {})
        << "img tags only when no meta tag matched";
    // Favicons, sprites, .ico files and script addresses are dropped. The last two sources resolve
    // to the same address, and it is listed once.
    EXPECT_EQ(extracted(R"html(<img src="favicon.png"><img src="/i/Sprite-1.png"><img src="x.ico"><img src="javascript:alert(1)"><img src="a.png"><img src="./a.png">)html"),
        (std::vector<std::string> { "https://news.example/a/a.png" }));
    // Ten usable images are offered and only six may come back, which keeps the number of later
    // checks small.
    std::string many;
    for (int i = 0; i < 10; ++i)
        many += "<img src=\"/p" + std::to_string(i) + ".jpg\">";
    EXPECT_EQ(extracted(many).size(), 6u);
}

TEST(CreateCardsImages, LocalFilesMustDecodeAtAUsefulSize)
{
    const TestFolder folder;
    const HttpClient client(HttpClient::Options { .proxy = "" });
    const auto valid = [&](std::string_view name, std::string_view bytes) {
        return CardImageHelper::validateImageURL(Url::fromFilePath(folder.write(name, bytes)), CardImageHelper::ValidationMode::strict, client);
    };
    // One long side is enough: 196 by 1 passes, while 100 by 150 fails although it has far more
    // pixels.
    EXPECT_TRUE(valid("wide.png", pngBytes(196, 1)));
    EXPECT_FALSE(valid("small.png", pngBytes(100, 150)));
    EXPECT_FALSE(valid("empty.png", ""));
    EXPECT_FALSE(valid("text.png", "hello, this is not an image"));
    // The drawing declares 400 by 400, so it is its format and not its size that gets it refused.
    EXPECT_FALSE(valid("drawing.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="400"><rect width="400" height="400"/></svg>)"));
    // An existing folder is not an image file, and it must give a plain refusal just like the
    // missing file below.
    EXPECT_FALSE(CardImageHelper::validateImageURL(Url::fromFilePath(folder.path()), CardImageHelper::ValidationMode::strict, client));
    EXPECT_FALSE(CardImageHelper::validateImageURL(Url::fromFilePath(folder.path() / "missing.png"), CardImageHelper::ValidationMode::strict, client));
    EXPECT_TRUE(CardImageHelper::validateImageURLs({}, CardImageHelper::ValidationMode::strict, client).validURLs.empty());
}

TEST(CreateCardsImages, RemoteImagesAreJudgedByWhatTheirBodiesDecodeTo)
{
    const std::string big = pngBytes(300, 200);
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="400"><rect width="400" height="400"/></svg>)";
    // Written by the server's threads while the test thread reads it, hence atomic.
    std::atomic<size_t> hugeBytesSent = 0;
    std::mutex mutex;
    std::set<std::string> requested;
    // The handlers capture the locals above by reference. Those are declared before the server, so
    // they are destroyed after it and remain valid while it can still answer requests.
    LoopbackServer server([&](httplib::Server& routes) {
        // Sees each request before routing and notes its path. Returning Unhandled passes the
        // request on to the routes below.
        routes.set_pre_routing_handler([&](const httplib::Request& request, httplib::Response&) {
            const std::lock_guard lock(mutex);
            requested.insert(request.path);
            return httplib::Server::HandlerResponse::Unhandled;
        });
        // HEAD looks like an image; the body is not one.
        routes.Get("/liar", [](const httplib::Request&, httplib::Response& response) { response.set_content("<html>not an image</html>", "image/png"); });
        // HEAD refused; the body is a big PNG served without an image type.
        routes.Get("/refusing", [&](const httplib::Request& request, httplib::Response& response) {
            // In httplib a Get route answers HEAD requests too, so the handler has to tell the two
            // apart by the method.
            if (request.method == "HEAD")
                response.status = 405;
            else
                response.set_content(big, "application/octet-stream");
        });
        routes.Get("/drawing", [&](const httplib::Request&, httplib::Response& response) { response.set_content(svg, "image/svg+xml"); });
        // Never ends: refused once it passes the cap.
        routes.Get("/huge", [&](const httplib::Request&, httplib::Response& response) {
            // The provider is called again for as long as it returns true, and it never marks the
            // end. Only a failed write, once the client has closed the connection, stops it.
            response.set_chunked_content_provider("image/png", [&](size_t, httplib::DataSink& sink) {
                static const std::string chunk(1 << 16, '\x89');
                // Counted before the write, so the total includes a chunk that the client never
                // took.
                hugeBytesSent += chunk.size();
                return sink.write(chunk.data(), chunk.size());
            });
        });
        routes.Get(R"(/n/(\d+)\.png)", [&](const httplib::Request& request, httplib::Response& response) {
            // Even numbers serve the big image and odd ones answer 404, which gives an equal share
            // of valid and invalid candidates.
            if (std::stoi(request.matches[1]) % 2 == 0)
                response.set_content(big, "image/png");
            else
                response.status = 404;
        });
    });
    const HttpClient client(HttpClient::Options { .proxy = "" });
    const auto url = [&](std::string_view path) { return *Url::parse(server.url(path)); };
    const auto strict = [&](std::string_view path) { return CardImageHelper::validateImageURL(url(path), CardImageHelper::ValidationMode::strict, client); };

    // Strict mode reads the body, so the image type in the header does not help here.
    EXPECT_FALSE(strict("/liar"));
    // A refused HEAD and a type that names no image are both overcome by a body that decodes to
    // 300 by 200.
    EXPECT_TRUE(strict("/refusing"));
    EXPECT_FALSE(strict("/drawing")) << "SVG never decodes";
    EXPECT_FALSE(strict("/huge"));
    // The server can send more than the client reads, because data waits in buffers between them.
    // The 16 MiB on top of the cap allow for that, while an endless transfer would still go past
    // it.
    EXPECT_LT(hugeBytesSent.load(), CardImageHelper::maximumImageBytes + (size_t(16) << 20)) << "the transfer stops at the cap";
    EXPECT_TRUE(CardImageHelper::validateImageURL(url("/liar"), CardImageHelper::ValidationMode::relaxed, client)) << "relaxed takes HEAD's word";
    // No route serves this path, so the refusal alone would not show which rule applied. The last
    // check of this test shows that the address was turned down without a request.
    EXPECT_FALSE(strict("/pixel.gif?utm_source=x")) << "junk is refused";

    std::vector<Url> candidates;
    for (int i = 0; i < 40; ++i)
        candidates.push_back(url("/n/" + std::to_string(i) + ".png"));
    const auto result = CardImageHelper::validateImageURLs(candidates, CardImageHelper::ValidationMode::strict, client);
    // Only the first 32 of the 40 candidates are examined. The even numbers 0 to 30 give 16 valid
    // images and the odd numbers 1 to 31 give 16 invalid ones. The remaining eight appear in
    // neither list, so the two lists together may be shorter than the input.
    EXPECT_EQ(result.validURLs.size(), 16u);
    EXPECT_EQ(result.invalidURLs.size(), 16u);
    // The ends of both lists show that the input order is kept, whatever order the answers arrive
    // in.
    EXPECT_EQ(result.validURLs.front(), candidates[0]);
    EXPECT_EQ(result.invalidURLs.back(), candidates[31]);
    // The server is still running here, and its handler writes to the same set under this lock.
    const std::lock_guard lock(mutex);
    // The set holds each path once, even if it was asked for with both HEAD and GET, so the count
    // is of candidates and not of requests.
    EXPECT_EQ(std::ranges::count_if(requested, [](const std::string& path) { return path.starts_with("/n/"); }), 32);
    EXPECT_FALSE(requested.contains("/pixel.gif")) << "no request for junk";
}

} // namespace
} // namespace tolvin::desktop::testing
