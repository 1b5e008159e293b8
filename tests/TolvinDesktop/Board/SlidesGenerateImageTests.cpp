// create_slide and the application's generate_image on a canvas model saving into a
// temporary project: slot frames and their corrections, slot checks, placement cursors on
// the fake clock, the group's depth order, whole runs with their rollback and the board
// changing between steps; generate_image over a fake generator and the real create_cards.
#include "BoardTestSupport.hpp"

#include "Model/Agent/Tools/WorkspaceCreateCardTool.hpp"
#include "Model/Agent/Tools/WorkspaceCreateSlideTool.hpp"
#include "Model/Agent/Tools/WorkspaceGenerateImageTool.hpp"
#include "Model/Kit/Awaiters.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/AnyAgentTool.hpp"
#include "Agent/Slides/SlideTemplateCatalog.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <future>
#include <mutex>

namespace tolvin::desktop::testing {
namespace {

using Slide = WorkspaceCreateSlideTool;
using createslide::BuildError;
using createslide::LayoutMode;
using createslide::SlotCardType;

// Canned services so card creation needs no network or HTML compiler: link URLs pass as valid,
// HTML reports a successful compile, image discovery finds nothing and image validation hands back
// the URLs it was given. Both the slide tests and the generate_image tests build their tools on
// these, so a change to an answer here reaches both.
WorkspaceCreateCardTool::Services offlineCardServices()
{
    return {
        .linkURLValidator = [](std::string) -> Task<URLValidationResult> { co_return URLValidationResult { .isValid = true }; },
        .compileHTML = [](HTMLCardCompileSource, std::filesystem::path) -> Task<HTMLCardCompileResult> {
            co_return HTMLCardCompileResult { .status = "ok", .message = "HTML compile passed with no diagnostics." };
        },
        .discoverImages = [](std::string) { return std::vector<Url> {}; },
        .validateImages = [](std::vector<Url> urls) { return CardImageHelper::ValidationResult { .validURLs = std::move(urls) }; },
        .normalizeSVGImages = {},
        .homeFolder = "/nonexistent",
    };
}

// A coroutine of its own, so that the hop service can do its counting first and then return this
// task for the run to await. The run resumes once nextFrame completes, which needs the test to be
// pumping.
Task<void> nextTurn()
{
    co_await nextFrame();
}

// Slot rectangles are given as fractions of the content frame, not in canvas units. The default
// type list makes a plain text slot; image tests pass their own.
SlideTemplateSlotSpec slotSpec(std::string id, SlideTemplateRect rect, std::vector<std::string> types = { "rich_text" })
{
    return { .id = std::move(id), .rect = rect, .allowedCardTypes = std::move(types) };
}

// The origin is deliberately not zero and the sides differ, so a forgotten offset or a swapped
// axis changes the expected numbers. Fractions scale by 1000 across and 800 down, then 24 and 48
// are added.
const Rect contentFrame { 24, 48, 1000, 800 };

// MARK: Frames, slot checks and placement: no run.

TEST(SlidesGenerateImageFrames, SlotsResolveIntoTheContentFrameWithEveryCorrectionRecorded)
{
    Slide::Warnings warnings;
    Slide::ConstraintActions actions;
    // Traced: x = 24 + 0.1 * 1000 = 124, y = 48 + 0.2 * 800 = 208, width = 0.5 * 1000 = 500,
    // height = 0.25 * 800 = 200. Nothing had to be corrected, so both output lists must stay
    // empty.
    EXPECT_EQ(Slide::resolveSlotFrame(slotSpec("body", { 0.1, 0.2, 0.5, 0.25 }), SlotCardType::richText, contentFrame, LayoutMode::fixed, warnings, actions),
        Rect(124, 208, 500, 200));
    EXPECT_TRUE(warnings.empty() && actions.empty());

    // A minimum width widens the frame about its centre.
    SlideTemplateSlotSpec wide = slotSpec("wide", { 0.25, 0.1, 0.5, 0.3 });
    wide.minWidthFactor = 0.6;
    // Before the clamp the frame is x 274, width 500, so its centre is at 524. The minimum width
    // is 0.6 * 1000 = 600, and half of that to the left of the centre gives x = 224. Height and y
    // do not change.
    EXPECT_EQ(Slide::resolveSlotFrame(wide, SlotCardType::richText, contentFrame, LayoutMode::fixed, warnings, actions), Rect(224, 128, 600, 240));
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].code, "SLIDE_SLOT_SIZE_CLAMPED");
    EXPECT_EQ(actions[0].before, (Slide::Response::SizeValue { 500, 240 }));
    EXPECT_EQ(actions[0].after, (Slide::Response::SizeValue { 600, 240 }));
    EXPECT_EQ(warnings, std::vector<std::string> { "slot 'wide' size clamped to template constraints." });

    // Image slots keep to their policy by layout mode; ratio 2.0 against range[0.50, 1.50].
    SlideTemplateSlotSpec hero = slotSpec("hero", { 0, 0.3, 0.4, 0.25 }, { "image" });
    hero.aspectPolicy = SlideAspectPolicy::range(0.5, 1.5);
    hero.overflowPolicy = SlideOverflowPolicy::expand;
    // The hero slot is 400 by 200, a ratio of 2.0, which lies above the range's upper end of 1.5.
    // Fixed mode may not alter the frame, so it has to throw; ADD_FAILURE catches the case where
    // it returns normally.
    try {
        Slide::resolveSlotFrame(hero, SlotCardType::image, contentFrame, LayoutMode::fixed, warnings, actions);
        ADD_FAILURE() << "fixed mode accepted the ratio";
    } catch (const BuildError& error) {
        EXPECT_STREQ(error.what(), "[SLIDE_ASPECT_POLICY_VIOLATION] slot 'hero' frame aspect 2.00 violates aspect_policy range[0.50, 1.50].");
    }
    // The lists accumulate across calls, so they are emptied here to make the indexes below count
    // from the free-mode call: entry 0 comes from free mode and entry 1 from adaptive mode.
    warnings.clear();
    actions.clear();
    EXPECT_EQ(Slide::resolveSlotFrame(hero, SlotCardType::image, contentFrame, LayoutMode::free, warnings, actions), Rect(24, 288, 400, 200));
    EXPECT_EQ(actions.at(0).code, "SLIDE_ASPECT_POLICY_SKIPPED_FREE");
    const Rect expanded = Slide::resolveSlotFrame(hero, SlotCardType::image, contentFrame, LayoutMode::adaptive, warnings, actions);
    EXPECT_DOUBLE_EQ(expanded.size.width, 400);
    // Expanding keeps the width of 400 and grows the height until the ratio falls to the nearest
    // allowed value: 400 / 1.5 is about 266.67, up from 200. The division is inexact, hence the
    // tolerance.
    EXPECT_NEAR(expanded.size.height, 400 / 1.5, 1e-9);
    EXPECT_EQ(actions.at(1).code, "SLIDE_ASPECT_POLICY_ADJUSTED");
    EXPECT_EQ(warnings.at(1), "slot 'hero' frame aspect 2.00 exceeded range[0.50, 1.50]; auto-fit adjusted frame to 1.50 using layout_mode=adaptive.");
    // The same policy on a text slot is never applied.
    EXPECT_EQ(Slide::resolveSlotFrame(hero, SlotCardType::richText, contentFrame, LayoutMode::fixed, warnings, actions), Rect(24, 288, 400, 200));
}

TEST(SlidesGenerateImageFrames, AFixedRatioAllowsTwoHundredthsEitherWayAndPoliciesReadWithTwoDecimals)
{
    // The width is 0.101 * 1000 = 101 and the height 0.125 * 800 = 100, a ratio of 1.01. That is
    // 0.01 away from the fixed 1.0 and within the tolerance.
    SlideTemplateSlotSpec square = slotSpec("square", { 0, 0, 0.101, 0.125 }, { "image" });
    square.aspectPolicy = SlideAspectPolicy::fixed(1.0);
    Slide::Warnings warnings;
    Slide::ConstraintActions actions;
    EXPECT_NO_THROW(Slide::resolveSlotFrame(square, SlotCardType::image, contentFrame, LayoutMode::fixed, warnings, actions)) << "1.01";
    // Only the width changes, to 103, so the ratio becomes 1.03. That is 0.03 off and past the two
    // hundredths allowed.
    square.rect.width = 0.103;
    try {
        Slide::resolveSlotFrame(square, SlotCardType::image, contentFrame, LayoutMode::fixed, warnings, actions);
        ADD_FAILURE() << "1.03 accepted";
    } catch (const BuildError& error) {
        // message() gives the text without the bracketed code, whereas what() puts the code in
        // front, as the other frame test shows.
        EXPECT_EQ(error.message(), "slot 'square' frame aspect 1.03 violates aspect_policy fixed(1.00).");
    }
    EXPECT_EQ(Slide::aspectPolicyDescription(SlideAspectPolicy::range(0.5, 2)), "range[0.50, 2.00]");
    EXPECT_EQ(Slide::aspectPolicyDescription(SlideAspectPolicy::fixed(1.7777)), "fixed(1.78)");
    EXPECT_EQ(Slide::aspectPolicyDescription(SlideAspectPolicy::any()), "any");
}

TEST(SlidesGenerateImageSlots, SlotProblemsAreCodedAndCountRowsFromOne)
{
    using Slot = Slide::SlotInput;
    // Builds a table slot that has three columns every time, so a case varies only its rows or its
    // font size. Without a font size the optional stays empty.
    const auto table = [](std::vector<std::vector<std::string>> rows, std::optional<double> fontSize = {}) {
        return Slot { .slotId = "t", .type = SlotCardType::table, .tableColumns = std::vector<std::string> { "A", "B", "C" }, .tableRows = rows,
            .tableFontSize = fontSize };
    };
    // Each pair holds a slot and the whole error text expected, with an empty string meaning the
    // slot is accepted. The font size limits are inclusive at the top, since 28 passes. NaN gets a
    // message of its own because it is neither below 9 nor above 28 in a comparison. An image URL
    // of blanks counts as empty, while blanks around a real URL do no harm.
    const std::vector<std::pair<Slot, std::string>> cases {
        { table({ { "1", "2", "3" }, { "1", "2" } }), "[SLIDE_TABLE_ROW_MISMATCH] Table slot 't' row 2 has 2 values but table_columns has 3." },
        { table({}, 8.5), "[SLIDE_INVALID_TABLE_FONT_SIZE] Table slot 't' table_font_size must be between 9 and 28." },
        { table({}, std::nan("")), "[SLIDE_INVALID_TABLE_FONT_SIZE] Table slot 't' table_font_size must be a finite number." },
        { table({}, 28), "" },
        { Slot { .slotId = "i", .type = SlotCardType::image, .url = "   " }, "[SLIDE_INVALID_IMAGE_URL] Image slot 'i' requires a non-empty url." },
        { Slot { .slotId = "i", .type = SlotCardType::image, .url = " https://example.org/a.png " }, "" },
    };
    for (const auto& [slot, expected] : cases) {
        // Declared inside the loop so that an accepted slot leaves it empty and an earlier case's
        // error cannot carry over.
        std::string message;
        try {
            Slide::validateSlotContent(slot);
        } catch (const BuildError& error) {
            message = error.what();
        }
        EXPECT_EQ(message, expected);
    }

    const SlideTemplateSpec focus = *SlideTemplateCatalog::templateWithID("title_focus");
    Slide::Warnings warnings;
    Slide::ConstraintActions actions;
    // Turns a prepareSlots call into text: the error if it threw, or "prepared" if it did not. The
    // enforce flag decides whether missing required slots are an error, so the cases about other
    // problems pass false to get past that check.
    const auto failure = [&](std::vector<Slot> slots, bool enforce) {
        try {
            Slide::prepareSlots(slots, focus, contentFrame, enforce, LayoutMode::adaptive, warnings, actions);
        } catch (const BuildError& error) {
            return std::string(error.what());
        }
        return std::string("prepared");
    };
    EXPECT_EQ(failure({}, true), "[SLIDE_MISSING_REQUIRED_SLOT] Missing required slot(s) for template 'title_focus': body, title. Provided slot_ids: "
                                 "(none). Required slot_ids: body, title.");
    // Slot ids are compared after trimming, so "title" and " title " collide. Comparing them raw
    // would let two cards claim one slot.
    EXPECT_EQ(failure({ { .slotId = "title" }, { .slotId = " title " } }, false), "[SLIDE_DUPLICATE_SLOT_ID] Duplicate slot_id 'title' in create_slide request.");
    EXPECT_EQ(failure({ { .slotId = "nope" } }, false),
        "[SLIDE_UNKNOWN_SLOT_ID] Unknown slot_id(s) for template 'title_focus': nope. Valid slot_ids: body, facts_table, title.");
    // The trimmed id is also what comes out in the prepared slot, so later lookups by id match the
    // template's spelling.
    const auto prepared = Slide::prepareSlots({ { .slotId = " body " } }, focus, contentFrame, false, LayoutMode::adaptive, warnings, actions);
    ASSERT_EQ(prepared.size(), 1u);
    EXPECT_EQ(prepared[0].slotInput.slotId, "body");
}

class SlidesGenerateImageBoard : public BoardModelTest {
protected:
    // The answer of a run, or the text it threw.
    std::variant<AnyCodableValue, std::string> call(LiveAgentTool& tool, const AnyCodableValue& input)
    {
        // Empty until one of the two callbacks fires. Both callbacks hold a reference to this
        // local, so the function must not return before the run has ended; runUntil keeps it here
        // until then.
        std::optional<std::variant<AnyCodableValue, std::string>> outcome;
        pump.scheduler().start(
            tool.run(input, context), [&](AnyCodableValue value) { outcome = std::move(value); },
            [&](std::exception_ptr error) { outcome = messageOf(error); });
        pump.runUntil([&] { return outcome.has_value(); });
        return std::move(*outcome);
    }

    // Rethrowing is the way to reach the exception inside an exception_ptr. Only types derived
    // from std::exception are turned into text; others pass on to the caller.
    static std::string messageOf(std::exception_ptr error)
    {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& thrown) {
            return thrown.what();
        }
    }

    // For runs that must succeed. ADD_FAILURE is used because GoogleTest's ASSERT macros cannot be
    // used in a function that returns a value; the test is marked failed with the request and the
    // error text, and an empty object goes back.
    AnyCodableValue answered(LiveAgentTool& tool, std::string_view json)
    {
        auto outcome = call(tool, AnyCodableValue::parse(json));
        if (auto* message = std::get_if<std::string>(&outcome)) {
            ADD_FAILURE() << json << " threw " << *message;
            return JsonObject {};
        }
        return std::get<AnyCodableValue>(std::move(outcome));
    }

    // For runs that must fail. A run that succeeds yields "answered", so a comparison with the
    // expected error fails with readable text and does not crash.
    std::string refusal(LiveAgentTool& tool, std::string_view json)
    {
        auto outcome = call(tool, AnyCodableValue::parse(json));
        const auto* message = std::get_if<std::string>(&outcome);
        return message ? *message : "answered";
    }

    // The lambda is an ordinary function, not a coroutine: the count and onHop run at once when
    // the tool asks for a hop, before the wait begins. A test's change to the board therefore
    // lands between two steps of the run. The first hop is number 1. The lambda captures the
    // fixture, which outlives the tools made in its tests.
    Slide::Services slideServices()
    {
        return { .createCards = offlineCardServices(), .hop = [this] {
                    ++hops;
                    if (onHop)
                        onHop(hops);
                    return nextTurn();
                } };
    }

    // Gives the card a size of 300 by 200 up front, so the model has real dimensions to work with.
    // The z-index matters only to the depth-order test; others leave it at 0.
    CanvasCard textCard(std::string title, Point position, int64_t zIndex = 0)
    {
        CanvasCard card(CardData::create(CardKind::richText, std::move(title)), position);
        card.zIndex = zIndex;
        card.actualWidth = 300;
        card.actualHeight = 200;
        return card;
    }

    // Returns the first card with that title, or null when there is none. The pointer refers to a
    // card the model owns, so it must not be used once that card is deleted.
    const CanvasCard* cardTitled(std::string_view title) const
    {
        for (const auto& card : model.cards()) {
            if (card->card.title == title)
                return card.get();
        }
        return nullptr;
    }

    static std::string text(const AnyCodableValue* value) { return value && value->stringValue() ? *value->stringValue() : "<none>"; }

    AgentToolContext context { Uuid::random(), 0, 1, Date {}, {} };
    int hops = 0;
    std::function<void(int hop)> onHop;
};

// The tests edit this text to make variants: one inserts a field right after the opening brace,
// another inserts a slot before the last closing bracket, which ends the slots array. Keep the
// slots array last, or the second edit will land elsewhere.
constexpr std::string_view newSlide = R"({"template_id":"title_focus","size":{"width":1000,"height":800},
    "placement":{"mode":"coordinates","coordinates":{"x":5000,"y":5000}},"group_title":"Launch",
    "slots":[{"slot_id":"title","type":"rich_text","markdown":"# Launch"},{"slot_id":"body","type":"rich_text","markdown":"Ships in May."}]})";

TEST_F(SlidesGenerateImageBoard, ACreatedSlideGroupsItsSlotCardsAboveItAndAnswersEveryKey)
{
    placeSaved({});
    Slide tool(model, slideServices());
    const AnyCodableValue response = answered(tool, newSlide);

    std::vector<std::string> keys;
    for (const auto& [key, value] : *response.objectValue())
        keys.push_back(key);
    // Compares a vector, so the order of the keys is checked as well as their presence. Adding or
    // moving a response key means updating this list.
    EXPECT_EQ(keys, (std::vector<std::string> { "status", "operation_mode", "template_id", "theme_id", "layout_mode", "group_id", "group_frame",
                        "created_slots", "slot_results", "constraint_actions", "error_codes", "warnings", "errors", "post_slide_state" }));
    EXPECT_EQ(*response["errors"], AnyCodableValue(JsonArray {}));
    EXPECT_EQ(text(response["operation_mode"]), "create");
    EXPECT_EQ(text(response["theme_id"]), "editorial_light");
    const AnyCodableValue& frame = *response["group_frame"];
    // The placement coordinates name the centre of the slide and the frame reports its top-left
    // corner: 5000 - 1000 / 2 = 4500 and 5000 - 800 / 2 = 4600.
    EXPECT_EQ((std::vector<double> { *frame["x"]->doubleValue(), *frame["y"]->doubleValue(), *frame["width"]->doubleValue(), *frame["height"]->doubleValue() }),
        (std::vector<double> { 4500, 4600, 1000, 800 }));
    EXPECT_EQ(*(*response["post_slide_state"])["slide_version"], AnyCodableValue(1));

    const Uuid groupId = *Uuid::fromString(text(response["group_id"]));
    const CanvasCard* group = model.card(groupId);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->card.title, "Launch");
    EXPECT_EQ(group->card.groupKind(), GroupKind::slide);
    EXPECT_EQ(model.selectedCardIds(), std::set<Uuid> { groupId });
    const auto bindings = group->card.slideSlotBindings();
    ASSERT_EQ(bindings.size(), 2u);
    const CanvasCard* title = model.card(bindings.at("title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->parentID, groupId);
    // Slot cards must lie above the group in depth, otherwise the slide would cover its own
    // contents.
    EXPECT_GT(title->zIndex, group->zIndex);
    EXPECT_EQ(title->card.richTextFontName(), "RobotoSerif-Medium");
    EXPECT_DOUBLE_EQ(title->card.richTextFontScale(), 1.2);
    for (const auto& result : *response["slot_results"]->arrayValue())
        EXPECT_EQ(text(result["action"]), "created");
    // Text cards take their content's height, not the slot's; both sit on their slots.
    ASSERT_EQ(response["created_slots"]->arrayValue()->size(), 2u);
    for (const auto& slot : *response["created_slots"]->arrayValue()) {
        const CanvasCard* card = model.card(*Uuid::fromString(text(slot["card_id"])));
        ASSERT_TRUE(card);
        // A card's position is its top-left corner, so half its actual size is added to compare
        // centres. The half-unit tolerance leaves room for rounding.
        EXPECT_NEAR(card->position.x + card->actualWidth / 2, *(*slot["center"])["x"]->doubleValue(), 0.5);
        EXPECT_NEAR(card->position.y + card->actualHeight / 2, *(*slot["center"])["y"]->doubleValue(), 0.5);
        EXPECT_LT(card->actualHeight, *(*slot["requested_size"])["height"]->doubleValue());
        EXPECT_GE(card->actualHeight, 30);
    }

    // A style-only update of the same group raises its version.
    const AnyCodableValue restyled = answered(tool, R"({"group_id":")" + groupId.uppercaseString() + R"(","theme_id":"editorial_light"})");
    // The create left the version at 1. This request names no slots, so it reports no slot
    // results, yet it still counts as a change to the slide.
    EXPECT_EQ(*(*restyled["post_slide_state"])["slide_version"], AnyCodableValue(2));
    EXPECT_EQ(*restyled["slot_results"], AnyCodableValue(JsonArray {}));
}

TEST_F(SlidesGenerateImageBoard, AFailedRunPutsBackOnlyWhatItMadeAndKeepsTheUsersEditMeanwhile)
{
    placeSaved({ textCard("Notes", { 100, 100 }) });
    const Uuid notes = model.cards().front()->id;
    // The user retitles the card while the run waits between two steps.
    onHop = [&](int hop) {
        // The edited title checked below also shows that the run got as far as its third hop
        // before it was refused, so the failure is not an early rejection of the input.
        if (hop == 3)
            model.updateCard(notes, [](CardData& card) { card.title = "Notes (edited)"; });
    };
    Slide tool(model, slideServices());
    std::string request(newSlide);
    // Position 1 is just after the opening brace, so the bad colour becomes the first field and
    // the rest of the request stays valid.
    request.insert(1, R"("group_color":"not-a-colour",)");
    EXPECT_EQ(refusal(tool, request), "Invalid plan: Invalid group color 'not-a-colour'. Provide a hex color (#RRGGBB or #RRGGBBAA) or a known preset name.");
    ASSERT_EQ(model.cards().size(), 1u) << "the slot cards the run made are gone";
    // Restoring a snapshot of the whole board would bring back the old title "Notes". The rollback
    // has to remove the run's own cards and leave everything else as it now stands.
    EXPECT_EQ(model.cards().front()->card.title, "Notes (edited)");
    EXPECT_TRUE(tool.autoPlacementCursors().empty());

    // Input that does not decode is refused before anything happens.
    const auto undoSteps = undoLabels().size();
    const std::string message = refusal(tool, R"({"operation_mode":"Create","slots":[{"slot_id":"title","type":"rich_text"}]})");
    // rfind with start position 0 can match only at the beginning, so this is a prefix check. The
    // rest of the decoding message is left open.
    EXPECT_EQ(message.rfind("Invalid plan: ", 0), 0u) << message;
    // An equal count of undo labels shows that the refused request recorded no undo step.
    EXPECT_EQ(undoLabels().size(), undoSteps);
}

TEST_F(SlidesGenerateImageBoard, ABoundCardThatVanishesBeforeItsUpdateIsAConflict)
{
    placeSaved({});
    Slide tool(model, slideServices());
    const AnyCodableValue created = answered(tool, newSlide);
    const std::string groupId = text(created["group_id"]);
    // The ids are read before the deletion because the test needs to know which card the group was
    // bound to after that card is gone.
    const Uuid titleCard = model.card(*Uuid::fromString(groupId))->card.slideSlotBindings().at("title");

    // The user deletes the title card after the run has indexed the board, before it
    // writes the new title into it.
    hops = 0;
    onHop = [&](int hop) {
        // The hop number is tied to the order of the tool's steps. If a step with a hop is added
        // or removed ahead of the update, the deletion falls at a different moment and the number
        // has to follow.
        if (hop == 4)
            model.deleteCardsWithHistory({ titleCard });
    };
    const std::string upsert = R"({"group_id":")" + groupId + R"(","slots":[{"slot_id":"title","type":"rich_text","markdown":"# Renamed"}]})";
    // The request names no conflict policy, so the message shows that "error" is the default. The
    // group keeps pointing at the deleted card's id because the failed run may not rewrite the
    // bindings.
    EXPECT_EQ(refusal(tool, upsert), "Invalid plan: slot_conflict_policy=error: slot 'title' is already bound to card " + titleCard.uppercaseString() + ".");
    EXPECT_FALSE(model.card(titleCard));
    EXPECT_EQ(model.card(*Uuid::fromString(groupId))->card.slideSlotBindings().at("title"), titleCard) << "the group is as it was";

    // With "overwrite" the slot gets a new card instead.
    const Uuid bodyCard = model.card(*Uuid::fromString(groupId))->card.slideSlotBindings().at("body");
    // The counter belongs to the fixture and keeps running across calls, so it is reset for hop 4
    // to mean the fourth hop of the next run.
    hops = 0;
    onHop = [&](int hop) {
        if (hop == 4)
            model.deleteCardsWithHistory({ bodyCard });
    };
    const AnyCodableValue overwritten = answered(tool, R"({"group_id":")" + groupId + R"(","slot_conflict_policy":"overwrite",)"
        R"("slots":[{"slot_id":"body","type":"rich_text","markdown":"New body."}]})");
    const AnyCodableValue& result = (*overwritten["slot_results"]->arrayValue())[0];
    EXPECT_EQ(text(result["action"]), "created");
    // The binding has to be read again from the group, since the overwrite stores the id of the
    // new card there.
    const Uuid replacement = model.card(*Uuid::fromString(groupId))->card.slideSlotBindings().at("body");
    EXPECT_NE(replacement, bodyCard);
    EXPECT_EQ(model.card(replacement)->card.richText(), "New body.");
}

TEST_F(SlidesGenerateImageBoard, UpdatesReuseBoundCardsReplaceDropsUnmentionedOnesAndExistingCardsMoveIn)
{
    placeSaved({ textCard("Loose", { 20000, 20000 }) });
    const Uuid loose = model.cards().front()->id;
    Slide tool(model, slideServices());
    std::string request(newSlide);
    // The last closing bracket in the request ends the slots array, so this adds a third slot
    // after title and body.
    request.insert(request.rfind(']'), R"(,{"slot_id":"facts_table","type":"table","table_columns":["K","V"],"table_rows":[["a","1"]]})");
    const AnyCodableValue created = answered(tool, request);
    const std::string groupText = text(created["group_id"]);
    const Uuid groupId = *Uuid::fromString(groupText);
    // Taken as a copy before the updates. The checks below still need the facts_table card's id
    // after the group has dropped that binding.
    const auto bindings = model.card(groupId)->card.slideSlotBindings();
    const size_t cardCount = model.cards().size();

    // Upsert writes into the bound card of the same kind.
    const AnyCodableValue upserted
        = answered(tool, R"({"group_id":")" + groupText + R"(","slots":[{"slot_id":"title","type":"rich_text","markdown":"# Renamed"}]})");
    EXPECT_EQ(*upserted["slot_results"], AnyCodableValue::parse(R"([{"slot_id":"title","action":"updated","card_id":")"
                                              + bindings.at("title").uppercaseString() + R"(","card_type":"rich_text"}])"));
    EXPECT_EQ(model.card(bindings.at("title"))->card.richText(), "# Renamed");
    // The count is unchanged, so the upsert changed the bound card and did not create a second one
    // beside it.
    EXPECT_EQ(model.cards().size(), cardCount);

    // Replace drops the bindings it does not mention and lets their cards go to the board.
    const AnyCodableValue replaced = answered(tool, R"({"group_id":")" + groupText + R"(","operation_mode":"replace","slots":[)"
        R"({"slot_id":"title","type":"rich_text"},{"slot_id":"body","type":"rich_text"}]})");
    // The removal row comes after the rows for the slots the request names, so it is read from the
    // end of the array.
    const AnyCodableValue& last = replaced["slot_results"]->arrayValue()->back();
    EXPECT_EQ(text(last["action"]), "removed");
    EXPECT_EQ(text(last["slot_id"]), "facts_table");
    EXPECT_EQ(text(last["message"]), "Removed slot binding.");
    // The card itself still exists, since it is looked up here. Only its parent is cleared, so
    // dropping a binding does not delete the user's content.
    EXPECT_FALSE(model.card(bindings.at("facts_table"))->parentID);
    EXPECT_FALSE(model.card(groupId)->card.slideSlotBindings().contains("facts_table"));

    // An existing card moves into the first free slot of its type; sent again it is reused.
    const AnyCodableValue moved = answered(tool, R"({"card_ids":[")" + loose.uppercaseString() + R"("],"size":{"width":1000,"height":800}})");
    // Indexing a JSON value yields a pointer, which is why the second lookup is written as an
    // operator call through the arrow.
    EXPECT_EQ(text((*moved["slot_results"])[0]->operator[]("action")), "moved");
    EXPECT_EQ(text((*moved["slot_results"])[0]->operator[]("slot_id")), "body");
    const Uuid second = *Uuid::fromString(text(moved["group_id"]));
    EXPECT_EQ(model.card(loose)->parentID, second);
    const AnyCodableValue reused = answered(tool, R"({"group_id":")" + second.uppercaseString() + R"(","card_ids":[")" + loose.uppercaseString() + R"("]})");
    EXPECT_EQ(text((*reused["slot_results"])[0]->operator[]("action")), "reused");
}

TEST_F(SlidesGenerateImageBoard, TheGroupSitsDirectlyBelowItsLowestSlotCard)
{
    // The cards are given out of depth order, with the lowest in the middle, so neither the first
    // nor the last id can pass for the lowest by accident.
    placeSaved({ textCard("A", { 0, 0 }, 10), textCard("B", { 400, 0 }, 4), textCard("C", { 800, 0 }, 7) });
    const std::vector<Uuid> ids { cardTitled("A")->id, cardTitled("B")->id, cardTitled("C")->id };
    const auto group = Slide::applySlideGroup(model, { .operationMode = createslide::OperationMode::create, .title = "Slide",
        .slotCardIds = ids, .center = { 600, 400 }, .size = { 20, 20 }, .templateId = "title_focus" });
    ASSERT_TRUE(group);
    // Before the call the depths are A 10, B 4 and C 7, so B is the lowest. Afterwards the group
    // is at 3 and B at 5, while C and A keep 7 and 10. The order among the cards is still B, C, A,
    // with the group beneath them.
    EXPECT_EQ(model.card(*group)->zIndex, 3);
    EXPECT_EQ(model.card(ids[0])->zIndex, 10);
    EXPECT_EQ(model.card(ids[1])->zIndex, 5);
    EXPECT_EQ(model.card(ids[2])->zIndex, 7);
    EXPECT_EQ(model.card(*group)->actualWidth, 20) << "no minimum size";
    EXPECT_EQ(model.card(ids[1])->parentID, *group);
    // A slide just created starts at version 1, and with no layout mode given in the call it reads
    // back as adaptive.
    EXPECT_EQ(Slide::readSlideState(*group, model), std::pair(int64_t(1), LayoutMode::adaptive));
}

TEST_F(SlidesGenerateImageBoard, AutomaticPlacementContinuesForTwentySecondsAndChecksCoordinates)
{
    Slide tool(model, slideServices());
    const Size slide { 1920, 1080 };
    // With no cursor yet, the centre that is passed in is used as it stands, and a cursor is left
    // for the next slide of this size.
    EXPECT_EQ(tool.nextAutoPlacementCenter({ 45000, 45000 }, slide, std::nullopt, std::nullopt, model), Point(45000, 45000));
    advance(20);
    // The new centre of 46000 is ignored while the cursor is live. The next slide goes below the
    // last one: 1080 for the slide's height plus a gap of 180 makes 1260.
    EXPECT_EQ(tool.nextAutoPlacementCenter({ 46000, 46000 }, slide, std::nullopt, std::nullopt, model), Point(45000, 45000 + 1260))
        << "a gap of exactly 20 s continues the stack";
    // One second more than the limit, so the cursor no longer applies and the stack starts afresh
    // at the centre passed in.
    advance(21);
    EXPECT_EQ(tool.nextAutoPlacementCenter({ 46000, 46000 }, slide, std::nullopt, std::nullopt, model), Point(46000, 46000));
    EXPECT_TRUE(tool.autoPlacementCursors().contains("vertical_stack|3|1920x1080"));
    // Sizes are rounded to whole units in the key, 1919.5 to 1920 and 1080.2 to 1080, so tiny
    // differences in size still share one cursor.
    EXPECT_EQ(Slide::cursorKey("grid", 3, { 1919.5, 1080.2 }), "grid|3|1920x1080");

    // Returns the accepted centre as text, or the error. The int casts cut off decimals, which is
    // why 89999.5 reads as 89999 below.
    const auto placed = [&](double x, double y) {
        const Slide::Request::Placement placement { .mode = createslide::PlacementMode::coordinates, .coordinates = Slide::Request::Coordinates { x, y } };
        try {
            const Point point = tool.resolveGroupCenter(placement, std::nullopt, slide, std::nullopt, model);
            return "(" + std::to_string(int(point.x)) + ", " + std::to_string(int(point.y)) + ")";
        } catch (const BuildError& error) {
            return std::string(error.what());
        }
    };
    EXPECT_EQ(placed(0, 0), "(0, 0)");
    EXPECT_EQ(placed(89999.5, 10), "(89999, 10)");
    // The upper edge is itself refused: 89999.5 is accepted and 90000 is not.
    EXPECT_EQ(placed(90000, 10), "[SLIDE_INVALID_PLACEMENT] Requested center (90000, 10) is outside canvas bounds x:[0...90000], y:[0...90000].");
    // The check uses the exact value and the message prints whole numbers, so -0.4 is refused
    // although it is shown as 0.
    EXPECT_EQ(placed(-0.4, 5), "[SLIDE_INVALID_PLACEMENT] Requested center (0, 5) is outside canvas bounds x:[0...90000], y:[0...90000].");
}

// MARK: generate_image.

// Stands in for the core generator: answers with `respond`, optionally held until released.
class FakeGenerator {
public:
    using Respond = std::function<AnyCodableValue(const AnyCodableValue& input)>;

    // `context` is woken when a call starts, for a test waiting on it.
    FakeGenerator(GMainContext* context, Respond respond) : m_state(std::make_shared<State>())
    {
        m_state->context = context;
        m_state->respond = std::move(respond);
    }

    // The callable captures the shared state, not the fake itself, so a tool can safely be copied
    // or outlive the object while the test still counts its calls.
    std::shared_ptr<AgentTool> tool() const
    {
        AgentToolSpec spec { .name = "generate_image", .summary = "Generates images.",
            .inputSchema = AnyCodableValue::parse(R"({"type":"object","properties":{"prompt":{"type":"string"}}})") };
        return std::make_shared<AnyAgentTool>(std::move(spec), [state = m_state](const AnyCodableValue& input, const AgentToolContext&, std::stop_token) {
            // Counted before the wake-up and before any waiting, so a test pumping until calls()
            // reaches a number sees the call as soon as it starts, even while it is held. The
            // wake-up makes the test's loop check its condition again.
            ++state->calls;
            g_main_context_wakeup(state->context);
            if (state->held)
                state->released.wait();
            return state->respond(input);
        });
    }
    // Calls from now on wait until release().
    void hold() { m_state->held = true; }
    // May be called only once for each fake, because a promise throws if its value is set twice.
    // Held stays true afterwards, but later calls go straight through since the shared future is
    // already ready.
    void release() { m_state->release.set_value(); }
    int calls() const { return m_state->calls; }

private:
    // The counter and the flag are atomic because a held call blocks its own thread while the test
    // goes on pumping and reading them from another.
    struct State {
        GMainContext* context = nullptr;
        Respond respond;
        std::atomic<int> calls = 0;
        std::atomic<bool> held = false;
        std::promise<void> release;
        // Must be declared after the promise, since members are initialised in that order and this
        // one takes its future. A shared future lets several calls wait on the same release.
        std::shared_future<void> released = release.get_future().share();
    };
    std::shared_ptr<State> m_state;
};

class SlidesGenerateImageTool : public SlidesGenerateImageBoard {
protected:
    SlidesGenerateImageTool()
    {
        // The image files have to exist on disk at the paths the fake generator reports. Their
        // content is plain text, so these tests must not depend on decoding a picture.
        std::filesystem::create_directories(folder.path() / "generated");
        for (const char* name : { "a.png", "b.png" })
            std::ofstream(folder.path() / "generated" / name) << "png bytes";
        placeSaved({});
    }

    AnyCodableValue images(std::vector<std::string> names) const
    {
        JsonArray list;
        // The blanks around the path are intentional: cards are only made if the tool trims them
        // before using the file.
        for (const auto& name : names)
            list.push_back(JsonObject { { "path", " " + (folder.path() / "generated" / name).string() + " " }, { "mime_type", "image/png" } });
        return JsonObject { { "status", "ok" }, { "model", "imagen" }, { "prompt", "a cat" }, { "text", "" }, { "images", std::move(list) },
            { "sources", JsonArray {} } };
    }

    // Only the generator is faked. Cards go through the real create_cards tool on the test's
    // model, so the rows and outcomes in the response are its own.
    std::unique_ptr<WorkspaceGenerateImageTool> makeTool(const FakeGenerator& generator)
    {
        auto createCards = std::make_shared<WorkspaceCreateCardTool>(model, std::nullopt, std::nullopt, offlineCardServices());
        return std::make_unique<WorkspaceGenerateImageTool>(generator.tool(), createCards);
    }
};

TEST_F(SlidesGenerateImageTool, GeneratedImagesBecomeTitledImageCardsAndTheCreateRowsComeBack)
{
    FakeGenerator generator(pump.context(), [this](const AnyCodableValue&) { return images({ "a.png", "b.png" }); });
    auto tool = makeTool(generator);
    const AnyCodableValue response = answered(*tool, R"({"prompt":"a cat","title":" Hero ","idempotency_key":" k1 ",
        "placement":{"mode":"coordinates","coordinates":{"x":700,"y":900}}})");

    EXPECT_EQ(response.objectValue()->size(), 15u);
    EXPECT_EQ(text(response["status"]), "ok");
    EXPECT_EQ(text(response["idempotency_key"]), "k1");
    EXPECT_EQ(*response["replayed"], AnyCodableValue(false));
    // The title is trimmed and, with two images, numbered from 1. A single image keeps the bare
    // title, as the next test checks.
    const CanvasCard* first = cardTitled("Hero 1");
    const CanvasCard* second = cardTitled("Hero 2");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->card.kind, CardKind::image);
    // Each card is checked on one axis only: the first for the requested x of 700, the second for
    // the requested y of 900.
    EXPECT_NEAR(first->position.x + first->actualWidth / 2, 700, 0.5);
    EXPECT_NEAR(second->position.y + second->actualHeight / 2, 900, 0.5);
    ASSERT_EQ(response["created_cards"]->arrayValue()->size(), 2u);
    const AnyCodableValue& row = (*response["created_cards"]->arrayValue())[0];
    EXPECT_EQ(text(row["status"]), "ok");
    EXPECT_EQ(text(row["card_id"]), first->id.uppercaseString());
    EXPECT_EQ(*response["created_card_ids"], AnyCodableValue(JsonArray { first->id.uppercaseString(), second->id.uppercaseString() }));
    EXPECT_EQ(text((*response["mutation_outcome"])["status"]), "applied") << "create_cards' own outcome";

    // The same key replays without generating or creating again.
    const AnyCodableValue replay = answered(*tool, R"({"prompt":"something else","idempotency_key":"k1"})");
    // The prompt differs from the first call, so an explicit key alone decides what is replayed. A
    // count still at 1 shows that the generator was not asked again.
    EXPECT_EQ(generator.calls(), 1);
    EXPECT_EQ(*replay["replayed"], AnyCodableValue(true));
    EXPECT_EQ(*replay["created_card_ids"], *response["created_card_ids"]);
    EXPECT_EQ(*(*replay["mutation_outcome"])["reason_codes"], AnyCodableValue(JsonArray { "checkpoint_unavailable", "same_value" }));
    EXPECT_EQ(text((*replay["project_checkpoint_ref"])["message"]), "Replayed idempotent result; no new project mutation was applied.");
    EXPECT_EQ(model.cards().size(), 2u);

    // A blank key is refused, not treated as absent. Falling back to a derived key would hide the
    // caller's mistake, and a key of the wrong type is refused likewise.
    EXPECT_EQ(refusal(*tool, R"({"prompt":"a cat","idempotency_key":"   "})"), "Invalid plan: generate_image idempotency_key cannot be empty.");
    EXPECT_EQ(refusal(*tool, R"({"prompt":"a cat","idempotency_key":7})"), "Invalid plan: generate_image idempotency_key must be a string when provided.");
    EXPECT_EQ(refusal(*tool, R"([1])"), "Invalid plan: generate_image expects an object input.");
}

TEST_F(SlidesGenerateImageTool, ADerivedKeyIsTheSortedInputSoAnyKeyOrderReplays)
{
    FakeGenerator generator(pump.context(), [this](const AnyCodableValue&) { return images({ "a.png" }); });
    auto tool = makeTool(generator);
    const AnyCodableValue first = answered(*tool, R"({"title":"Hero","prompt":"a cat"})");
    // Without an explicit key, the key is "auto:" followed by the input as JSON with its keys
    // sorted. Here title was sent first and prompt comes first in the key, which is why the second
    // call, with the fields swapped, matches.
    EXPECT_EQ(text(first["idempotency_key"]), R"(auto:{"prompt":"a cat","title":"Hero"})");
    ASSERT_TRUE(cardTitled("Hero")) << "one image keeps the title as it is";
    const AnyCodableValue second = answered(*tool, R"({"prompt":"a cat","title":"Hero"})");
    EXPECT_EQ(*second["replayed"], AnyCodableValue(true));
    EXPECT_EQ(generator.calls(), 1);
    answered(*tool, R"({"prompt":"a cat","title":"Other"})");
    EXPECT_EQ(generator.calls(), 2) << "another title is another key";
}

TEST_F(SlidesGenerateImageTool, ACallJoiningARunningKeyGetsItsAnswerOrItsError)
{
    // An error answer is joined, replayed, and not stored: the key runs again afterwards.
    FakeGenerator failing(pump.context(), [](const AnyCodableValue&) { return AnyCodableValue::parse(R"({"status":"Error","text":"blocked"})"); });
    auto tool = makeTool(failing);
    // Must come before the runs start, otherwise the first could finish before the second arrives
    // and there would be nothing to join.
    failing.hold();
    std::vector<AnyCodableValue> answers;
    for (int call = 0; call < 2; ++call)
        pump.scheduler().start(tool->run(AnyCodableValue::parse(R"({"prompt":"x","idempotency_key":"j"})"), context),
            [&](AnyCodableValue value) { answers.push_back(std::move(value)); });
    pump.runUntil([&] { return failing.calls() == 1; });
    // Lets the second run go as far as it can while the first is still held, so that it joins the
    // running key. Releasing straight away could let it arrive after the answer.
    pump.runPending();
    failing.release();
    pump.runUntil([&] { return answers.size() == 2; });
    EXPECT_EQ(failing.calls(), 1);
    for (const auto& answer : answers) {
        EXPECT_EQ(text(answer["error_code"]), "generate_image_failed");
        EXPECT_EQ(text(answer["message"]), "blocked");
    }
    // The run that did the work answers first and is not marked as replayed; the one that joined
    // it is.
    EXPECT_EQ(*answers[0]["replayed"], AnyCodableValue(false));
    EXPECT_EQ(*answers[1]["replayed"], AnyCodableValue(true));
    answered(*tool, R"({"prompt":"x","idempotency_key":"j"})");
    // Had the error been stored under its key, this third call would have replayed it and the
    // count would have stayed at 1.
    EXPECT_EQ(failing.calls(), 2);

    // A thrown error reaches the joined call as it is.
    FakeGenerator throwing(pump.context(), [](const AnyCodableValue&) -> AnyCodableValue { throw AgentError::invalidPlan("generate_image prompt is required."); });
    // A separate fake and tool, so the calls are counted from zero and the release used up above
    // does not let these runs through.
    auto second = makeTool(throwing);
    throwing.hold();
    std::vector<std::string> errors;
    for (int call = 0; call < 2; ++call)
        pump.scheduler().start(second->run(AnyCodableValue::parse(R"({"idempotency_key":"t"})"), context), [](AnyCodableValue) { },
            [&](std::exception_ptr error) { errors.push_back(messageOf(error)); });
    pump.runUntil([&] { return throwing.calls() == 1; });
    pump.runPending();
    throwing.release();
    pump.runUntil([&] { return errors.size() == 2; });
    // Both runs get the same text, including the prefix that invalidPlan adds, and the generator
    // ran once for the two of them.
    EXPECT_EQ(errors, std::vector<std::string>(2, "Invalid plan: generate_image prompt is required."));
    EXPECT_EQ(throwing.calls(), 1);
}

} // namespace
} // namespace tolvin::desktop::testing
