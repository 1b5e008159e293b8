// `list_card_layouts`, `get_group_layout` and `get_slide_state` on the fixture board and on
// small boards written per test.
#include "Agent/Tools/CLIWorkspace/GetGroupLayoutTool.hpp"
#include "Agent/Tools/CLIWorkspace/GetSlideStateTool.hpp"
#include "Agent/Tools/CLIWorkspace/ListCardLayoutsTool.hpp"
#include "Agent/Workspace/Project/WorkspaceProjectSnapshotError.hpp"
#include "Platform/CodingError.hpp"

#include "TolvinCore/Agent/AgentTestSupport.hpp"
#include "support/GoldenFile.hpp"
#include "CLIWorkspaceTestSupport.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using namespace tolvin::testing;

namespace {

// Feeds JSON input to three tools that read a board's layout and compares their answers with
// golden files, parsed literals or exact error messages. The fixture binds the three tools to the
// fixture board through one snapshot store. Tests that need unusual stored data write a board into
// a temporary project and bind a new tool to its path, while tools built with no path cover the
// unbound case. The selection tests also pin down how request order, repeated ids and unknown ids
// come back, which differs from tool to tool.
std::string printed(const AnyCodableValue& value)
{
    return *value.jsonString() + "\n";
}

std::string upper(int number)
{
    return cardID(number);
}

std::string lower(int number)
{
    // The parse result is dereferenced unchecked, which holds because cardID builds a well-formed
    // UUID from the numbers used here.
    return Uuid::fromString(cardID(number))->lowercaseString();
}

// GoogleTest builds a new fixture object for each test, so no test sees a store that an earlier
// one has used.
class LayoutTools : public ::testing::Test {
protected:
    // Has to stay declared before the tools: members are built in declaration order, and the three
    // initializers below read it.
    std::shared_ptr<const WorkspaceProjectSnapshotStore> m_store = std::make_shared<const WorkspaceProjectSnapshotStore>();
    ListCardLayoutsTool m_cardLayouts { m_store, fixtureBoard() };
    GetGroupLayoutTool m_groupLayout { m_store, fixtureBoard() };
    GetSlideStateTool m_slideState { m_store, fixtureBoard() };
};

TEST_F(LayoutTools, BoardWideAnswersMatchTheirGoldenFiles)
{
    // The card tool needs scope to select the whole board, whereas an empty object is enough for
    // the other two.
    expectMatchesGolden(printed(call(m_cardLayouts, R"({"scope":"board"})")), "Agent/CLIWorkspaceTools/list_card_layouts.board.json");
    expectMatchesGolden(printed(call(m_groupLayout, "{}")), "Agent/CLIWorkspaceTools/get_group_layout.board.json");
    expectMatchesGolden(printed(call(m_slideState, "{}")), "Agent/CLIWorkspaceTools/get_slide_state.board.json");
}

TEST_F(LayoutTools, CardLayoutsReportRequestedIDsInRequestOrder)
{
    // The request names 2, 8, 42 and 8 again. The board has no card 42, so total is 3 and 42 is
    // listed as missing, while the repeated 8 gives two equal entries. The unknown key must not
    // make the call fail.
    const auto result = call(m_cardLayouts,
        R"({"card_ids":[")" + lower(2) + R"(",")" + upper(8) + R"(",")" + lower(42) + R"(",")" + upper(8) + R"("],"include_constraints":false,"ignored":1})");

    EXPECT_EQ(*result["total"], 3);
    const auto& layouts = *result["layouts"]->arrayValue();
    EXPECT_EQ(*layouts[0]["card_id"], upper(2));
    EXPECT_EQ(*layouts[0]["parent_id"], upper(1));
    EXPECT_EQ(*layouts[0]["frame"], AnyCodableValue::parse(R"({"x":10,"y":20,"width":100,"height":50})"));
    // The center is the frame's origin plus half its size: 10 + 100 / 2 = 60 and 20 + 50 / 2 = 45.
    EXPECT_EQ(*layouts[0]["center"], AnyCodableValue::parse(R"({"x":60,"y":45})"));
    EXPECT_EQ(layouts[0]["snap_constraints"], nullptr) << "constraints were not asked for";
    // Card 8 has no parent, and the key is then left out of the answer.
    EXPECT_EQ(layouts[1]["parent_id"], nullptr);
    EXPECT_EQ(layouts[1], layouts[2]);
    EXPECT_EQ(*result["missing_card_ids"], AnyCodableValue(JsonArray { lower(42) }));
}

TEST_F(LayoutTools, CardLayoutsRefuseUnusableRequests)
{
    // Input that does not decode gets this usage text with a general reason after it. Input that
    // decodes but asks for something unusable gets a message of its own, without the prefix.
    const std::string prefix = R"(Invalid input for list_card_layouts. Expected {"card_ids":["UUID"],"include_constraints":true} or {"scope":"board"}. Error: )";
    EXPECT_EQ(invalidPlanMessage(m_cardLayouts, R"({"card_ids":"all"})"), prefix + "The data couldn't be read because it isn't in the correct format.");
    EXPECT_EQ(invalidPlanMessage(m_cardLayouts, "[]"), prefix + "The data couldn't be read because it isn't in the correct format.");
    // An unknown scope is reported ahead of the empty id list, and in the next check even a valid
    // id list does not make up for it.
    EXPECT_EQ(invalidPlanMessage(m_cardLayouts, R"({"card_ids":[],"scope":" cards"})"),
        "list_card_layouts only supports scope='board' (or provide explicit card_ids).");
    EXPECT_EQ(invalidPlanMessage(m_cardLayouts, R"({"card_ids":[")" + upper(2) + R"("],"scope":"all"})"),
        "list_card_layouts only supports scope='board' (or provide explicit card_ids).");
    EXPECT_EQ(invalidPlanMessage(m_cardLayouts, R"({"card_ids":[]})"), "list_card_layouts requires non-empty card_ids, or scope='board'.");
    // A scope of blanks counts as no scope, so the answer is the same as for an empty id list.
    EXPECT_EQ(invalidPlanMessage(m_cardLayouts, R"({"scope":"  "})"), "list_card_layouts requires non-empty card_ids, or scope='board'.");
    // Just the invalid values are named, in request order. The braces make the third value invalid
    // although they enclose a well-formed id.
    EXPECT_EQ(invalidPlanMessage(m_cardLayouts, R"({"card_ids":["x",")" + upper(2) + R"(","{)" + upper(3) + R"(}"]})"),
        "list_card_layouts card_ids contains invalid UUID values: x, {" + upper(3) + "}.");

    ListCardLayoutsTool unbound(m_store, std::nullopt);
    EXPECT_EQ(invalidPlanMessage(unbound, R"({"scope":"board"})"), "list_card_layouts requires project_path when session is not bound.");
    // In a raw string the backslash reaches the JSON parser, so the scope really ends in a
    // newline. It is trimmed and matched in either case, the empty card_ids beside it does no
    // harm, and project_path stands in for the missing binding.
    EXPECT_EQ(*call(unbound, R"({"scope":" Board\n","card_ids":[],"project_path":")" + fixtureBoard().string() + R"("})")["total"], 8);
}

TEST_F(LayoutTools, UndecodableBoardFilesPassTheLoadersErrorThrough)
{
    TestProject project;
    // A single brace is broken JSON. The error has to arrive with the loader's own type and not as
    // an invalid plan.
    project.write(".tolvin/workspace.json", "{");
    ListCardLayoutsTool tool(m_store, project.path());
    EXPECT_THROW(call(tool, R"({"scope":"board"})"), WorkspaceProjectSnapshotError);

    // No board is written here, and that is no error: the answer has its full shape with empty
    // lists.
    TestProject empty;
    ListCardLayoutsTool emptyTool(m_store, empty.path());
    EXPECT_EQ(call(emptyTool, R"({"scope":"board"})"), AnyCodableValue::parse(R"({"total":0,"layouts":[],"missing_card_ids":[]})"));
}

TEST_F(LayoutTools, GroupLayoutsSelectGroupsInBoardOrderAndListTheRest)
{
    // The request names 6, 8, "nope", 1 and 6 again, and the answer holds 1 and then 6. Neither
    // request order nor repeats carry over, unlike in list_card_layouts. Card 8 is on the board
    // but is no group, so it is listed as missing beside the value that is no id.
    const auto result = call(m_groupLayout,
        R"({"group_ids":[")" + upper(6) + R"(",")" + upper(8) + R"(","nope",")" + lower(1) + R"(",")" + upper(6) + R"("],"include_child_layouts":false})");

    const auto& groups = *result["groups"]->arrayValue();
    // An assertion and not an expectation, because the lines below index both groups.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(*groups[0]["folder_id"], upper(1));
    EXPECT_EQ(*groups[1]["folder_id"], upper(6));
    EXPECT_EQ(groups[0]["child_layouts"], nullptr);
    EXPECT_EQ(*result["missing_group_ids"], AnyCodableValue(JsonArray { upper(8), "nope" }));
}

TEST_F(LayoutTools, GroupLayoutFlagsFallBackInTheirOrder)
{
    // The flags text is spliced in behind group_ids, so a row that is not empty has to begin with
    // a comma.
    struct Case {
        std::string flags;
        bool childLayouts;
        bool constraints;
    };
    // include_child_layouts decides when it is present, include_child_frames is used in its
    // absence, and with neither the children are included. In the third row true therefore wins
    // over false. The constraints value of the second row is not looked at, since the loop moves
    // on when there are no child layouts.
    const std::vector<Case> cases {
        { "", true, true },
        { R"(,"include_child_frames":false)", false, false },
        { R"(,"include_child_layouts":true,"include_child_frames":false)", true, true },
        { R"(,"include_constraints":false)", true, false },
    };
    for (const auto& testCase : cases) {
        const auto result = call(m_groupLayout, R"({"group_ids":[")" + upper(1) + R"("])" + testCase.flags + "}");
        const AnyCodableValue* group = (*result["groups"])[0];
        const AnyCodableValue* layouts = (*group)["child_layouts"];
        ASSERT_EQ(layouts != nullptr, testCase.childLayouts) << testCase.flags;
        if (!layouts)
            continue;
        const auto* headline = (*layouts)[0];
        EXPECT_EQ(*(*headline)["card_id"], upper(2));
        EXPECT_EQ((*headline)["snap_constraints"] != nullptr, testCase.constraints) << testCase.flags;
    }
    // A number in the id list lets the DecodingError out unchanged, where list_card_layouts would
    // turn it into its usage message.
    EXPECT_THROW(call(m_groupLayout, R"({"group_ids":[1]})"), DecodingError);
    GetGroupLayoutTool unbound(m_store, std::nullopt);
    EXPECT_EQ(invalidPlanMessage(unbound, "{}"), "get_group_layout requires project_path when session is not bound.");
}

TEST_F(LayoutTools, GroupLayoutReadsStoredValuesLeniently)
{
    struct Case {
        std::string folder;
        std::string expected;
    };
    // These ids contain letters, so the lower-case spelling of the first is a different text,
    // which the duplicate row below relies on.
    const std::string a = "AAAAAAAA-0000-4000-8000-000000000011", b = "BBBBBBBB-0000-4000-8000-000000000012";
    // Numbers and texts are converted where possible: "3" becomes 3 and layout 2 becomes "2", but
    // " 2" with its blank is dropped. An unusable grid_columns gives way to gridColumns. In id
    // lists exact repeats and true are dropped, 5 becomes "5", and another letter case counts as
    // another id. A null orderedChildIDs hides ordered_child_ids, so the order comes from
    // groupStacks, whereas a stored empty list counts as an answer and keeps the stacks out.
    const std::vector<Case> cases {
        { R"({"grid_columns":"3"})", R"({"layout":"horizontal","grid_column_count":3,"ordered_child_ids":[]})" },
        { R"({"grid_columns":"x","gridColumns":4,"layout":2})", R"({"layout":"2","grid_column_count":4,"ordered_child_ids":[]})" },
        { R"({"gridColumnCount":" 2"})", R"({"layout":"horizontal","ordered_child_ids":[]})" },
        { R"({"orderedChildIDs":[")" + a + R"(",")" + b + R"(",")" + a + R"(",")" + Uuid::fromString(a)->lowercaseString() + R"(",true,5]})",
            R"({"layout":"horizontal","ordered_child_ids":[")" + a + R"(",")" + b + R"(",")" + Uuid::fromString(a)->lowercaseString() + R"(","5"]})" },
        { R"({"orderedChildIDs":null,"ordered_child_ids":[")" + a + R"("],"groupStacks":[{"axis":"x","anchorId":")" + b + R"(","orderedIds":[")" + b
                + R"("],"crossOffset":0}]})",
            R"({"layout":"horizontal","ordered_child_ids":[")" + b + R"("]})" },
        { R"({"ordered_child_ids":[],"groupStacks":[{"axis":"x","anchorId":")" + b + R"(","orderedIds":[")" + b + R"("],"crossOffset":0}]})",
            R"({"layout":"horizontal","ordered_child_ids":[]})" },
    };
    for (const auto& testCase : cases) {
        TestProject project;
        // The folder is the board's single card, so index 0 below is it. It needs no role or kind
        // to count as a group here, unlike a slide.
        project.writeBoard({ { .id = 10, .kind = "folder", .payload = AnyCodableValue::parse(R"({"folder":)" + testCase.folder + "}") } });
        GetGroupLayoutTool tool(m_store, project.path());
        // Copied by value, because the pointers lead into the temporary result of call, which ends
        // with this statement.
        auto group = *(*call(tool, R"({"include_child_layouts":false})")["groups"])[0];
        // Absent keys are not copied, so an expected literal without grid_column_count also checks
        // that the tool left it out.
        JsonObject picked;
        for (std::string_view key : { "layout", "grid_column_count", "ordered_child_ids" }) {
            if (auto value = group[key])
                picked.set(std::string(key), *value);
        }
        EXPECT_EQ(AnyCodableValue(picked), AnyCodableValue::parse(testCase.expected)) << testCase.folder;
    }
}

TEST_F(LayoutTools, SlideStateSelectsSlideGroupsOnlyAndEchoesTheRest)
{
    // Here the repeated 1 gives two equal slides, as with cards and unlike get_group_layout. Card
    // 6 is a group for that tool but no slide, so it is returned as missing.
    const auto result = call(m_slideState,
        R"({"group_ids":[")" + lower(1) + R"(",")" + upper(6) + R"(","abc",")" + upper(1) + R"("],"include_child_frames":false})");

    const auto& slides = *result["slides"]->arrayValue();
    ASSERT_EQ(slides.size(), 2u);
    EXPECT_EQ(*slides[0]["group_id"], upper(1));
    EXPECT_EQ(slides[0], slides[1]);
    EXPECT_EQ(slides[0]["child_frames"], nullptr);
    EXPECT_EQ(*result["missing_group_ids"], AnyCodableValue(JsonArray { upper(6), "abc" }));

    GetSlideStateTool unbound(m_store, std::nullopt);
    EXPECT_EQ(invalidPlanMessage(unbound, "{}"), "get_slide_state requires project_path when session is not bound.");
    // Tool input is decoded strictly, so a text in place of a boolean fails, while stored values
    // may be converted.
    EXPECT_THROW(call(m_slideState, R"({"include_child_frames":"no"})"), DecodingError);
}

TEST_F(LayoutTools, SlideGroupsNeedTheGroupRoleAndTheSlideKind)
{
    // Both conditions must hold, and the letter case counts: "Group" is refused. Either key
    // spelling works, but in the last row the number under nodeRole decides, and the valid
    // node_role beside it is not consulted.
    const std::vector<std::pair<std::string, bool>> folders {
        { R"({"groupKind":"slide"})", false },
        { R"({"node_role":"group","group_kind":"slide"})", true },
        { R"({"nodeRole":"group"})", false },
        { R"({"nodeRole":"Group","groupKind":"slide"})", false },
        { R"({"nodeRole":7,"node_role":"group","groupKind":"slide"})", false },
    };
    for (const auto& [folder, isSlide] : folders) {
        TestProject project;
        project.writeBoard({ { .id = 10, .kind = "folder", .payload = AnyCodableValue::parse(R"({"folder":)" + folder + "}") } });
        GetSlideStateTool tool(m_store, project.path());
        EXPECT_EQ((*call(tool, "{}")["slides"]).arrayValue()->size(), isSlide ? 1u : 0u) << folder;
    }
}

TEST_F(LayoutTools, SlidesWithoutAKnownTemplate)
{
    TestProject project;
    // Slot b is bound to card 11, a child of the slide. Slot a names card 12, which is not on this
    // board, and the value of slot c is no id.
    project.writeBoard({
        { .id = 10, .kind = "folder",
            .payload = AnyCodableValue::parse(R"({"folder":{"nodeRole":"group","groupKind":"slide","slideVersion":7.9,
                "slideUpdatedAt":"2024-05-01T09:30:00.250Z","slideTemplateId":"retired",
                "slideSlotBindings":{"b":")" + upper(11) + R"(","a":")" + lower(12) + R"(","c":"not-an-id"}}})") },
        { .id = 11, .parent = 10 },
        { .id = 13, .kind = "folder", .payload = AnyCodableValue::parse(R"({"folder":{"nodeRole":"group","groupKind":"slide"}})") },
    });
    GetSlideStateTool tool(m_store, project.path());
    const auto slides = *call(tool, "{}")["slides"];

    const auto& retired = *slides[0];
    // The unknown template id is still reported, but there is no family or constraint to go with
    // it.
    EXPECT_EQ(*retired["template_id"], "retired");
    EXPECT_EQ(retired["template_family"], nullptr);
    // The stored 7.9 is cut to 7, not rounded.
    EXPECT_EQ(*retired["slide_version"], 7);
    EXPECT_EQ(retired["slide_updated_at"], nullptr) << "fractional seconds do not parse";
    // With no template to go by, the slots come from the bindings, sorted by slot id although b is
    // stored first. Slot c is dropped. Slot a keeps its card id but has no card details, and is
    // therefore the unresolved one.
    EXPECT_EQ(*retired["slots"], AnyCodableValue::parse(R"([{"slot_id":"a","card_id":")" + upper(12) + R"("},
        {"slot_id":"b","card_id":")" + upper(11) + R"(","card_type":"rich_text","in_group":true,"frame":{"x":0,"y":0,"width":100,"height":50}}])"));
    EXPECT_EQ(*retired["slot_constraints"], AnyCodableValue(JsonArray {}));
    EXPECT_EQ(*retired["unresolved_slots"], AnyCodableValue(JsonArray { "a" }));

    // No stored template: the catalogue's first template, with its required slots unresolved.
    const auto& plain = *slides[1];
    EXPECT_EQ(plain["template_id"], nullptr);
    EXPECT_NE(plain["template_family"], nullptr);
    EXPECT_EQ(*plain["layout_mode"], "adaptive");
    EXPECT_FALSE((*plain["slot_constraints"]).arrayValue()->empty());
    EXPECT_EQ(*plain["child_frames"], AnyCodableValue(JsonArray {}));
    for (const auto& slot : *plain["slots"]->arrayValue()) {
        // Nothing is bound, so a slot carries the template's fields and no card_id.
        EXPECT_EQ(sortedKeys(slot), (std::vector<std::string> { "required", "slot_id", "slot_role" }));
        // A slot must be in the unresolved list exactly when it is required; an optional empty
        // slot must not be there.
        const bool unresolved = *slot["required"] == true;
        const auto& list = *plain["unresolved_slots"]->arrayValue();
        EXPECT_EQ(std::find(list.begin(), list.end(), *slot["slot_id"]) != list.end(), unresolved);
    }
}

} // namespace
