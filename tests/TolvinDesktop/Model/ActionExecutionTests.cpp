// Carrying out card actions, the action composer's model and its matcher, the runner of a
// submission's actions and the delegated-task indicators, on a canvas model without a
// display. Submissions go through a matcher of the tests' own that recognises exact action
// names, since the application's matcher recognises none.
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Services/ActionComposer/ActionComposerSemanticMatcher.hpp"
#include "Model/Services/ActionComposer/CardChunkEmbeddings.hpp"
#include "Model/Services/Desktop/DesktopOpener.hpp"
#include "Model/ViewModels/ActionInputPresentation.hpp"
#include "Model/Services/HTMLCard/HTMLCardRuntimeRegistry.hpp"
#include "Model/Models/CardActionTexts.hpp"
#include "Platform/Substrings.hpp"
#include "Platform/Unicode.hpp"
#include "TolvinDesktop/Board/BoardTestSupport.hpp"
#include "support/desktop/FakePageView.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

namespace tolvin::desktop::testing {
namespace {

using Plain = BuiltinCardActionExecution::Plain;
using Invocation = ActionInputSubmission::LocalActionInvocation;

// Recognises the actions on offer whose names the text lists, separated by commas, each
// with the arguments the test gave for that name; the rest of the text is delegated.
class NamedActionMatcher final : public ActionComposerMatching {
public:
    // The count goes up when the task runs, not when the function is called, because a coroutine
    // body waits for its first step.
    Task<void> prewarm(std::vector<CardAction>) override
    {
        ++prewarms;
        co_return;
    }
    Task<void> unloadModel() override
    {
        ++unloads;
        co_return;
    }
    // Cuts the text at commas, trims each piece and compares it with the names on offer, case
    // included. With "copy title, hide title, and tidy up" and both actions on offer, two
    // invocations come back in typed order and "and tidy up" is delegated.
    Task<ActionComposerAnalysis> analyze(std::string text, std::vector<CardAction> actions) override
    {
        analysed.push_back(text);
        ActionComposerAnalysis analysis = ActionComposerAnalysis::empty(text);
        std::vector<std::string> rest;
        size_t start = 0;
        // The end of the text counts as a last comma, after which start is size + 1 and the loop
        // ends. An empty text makes one pass with an empty piece, which is dropped.
        while (start <= text.size()) {
            const size_t comma = std::min(text.find(',', start), text.size());
            const std::string part = unicode::trimmingWhitespace(text.substr(start, comma - start));
            const auto action = std::ranges::find_if(actions, [&](const auto& candidate) { return candidate.name == part; });
            if (action != actions.end()) {
                // The range covers the piece before trimming, so for a piece after ", " it
                // includes the leading space.
                analysis.highlights.push_back({ { start, comma - start }, { ActionComposerHighlightKind::Local { action->semanticKey } } });
                // Indexing the map adds an empty argument list for a name the test gave none, so
                // such an action is invoked without arguments.
                analysis.matchedInvocations.push_back({ action->semanticKey, argumentsByName[part] });
                analysis.matchedActionKeysInOrder.push_back(action->semanticKey);
            } else if (!part.empty())
                rest.push_back(part);
            start = comma + 1;
        }
        // The pieces left over are joined from their trimmed form, so the spacing around the
        // commas is not kept as typed.
        for (const auto& part : rest)
            analysis.delegatedText += (analysis.delegatedText.empty() ? "" : ", ") + part;
        co_return analysis;
    }

    std::map<std::string, std::vector<ActionComposerResolvedArgument>> argumentsByName;
    // Texts in the order they were analysed. A text replaced before its debounce ended does not
    // show up here, which is how tests tell that it was skipped.
    std::vector<std::string> analysed;
    int prewarms = 0;
    int unloads = 0;
};

ActionComposerResolvedArgument argument(std::string name, AnyCodableValue value)
{
    return { std::move(name), std::move(value), {} };
}

// Fills in the key, the name and the execution and leaves every other field at its default. Tests
// that need aliases or argument specs add them to the result.
CardAction builtin(std::string key, std::string name, BuiltinCardActionExecution execution)
{
    CardAction action;
    action.semanticKey = std::move(key);
    action.name = std::move(name);
    action.execution = CardActionExecution::builtin(std::move(execution));
    return action;
}

class ActionExecTest : public ::testing::Test {
protected:
    // The wiring is done in the constructor body because the matcher and the list of copied texts
    // are declared after the model, and so do not exist yet when the model is built.
    ActionExecTest()
    {
        model.setHTMLCardRuntimeRegistry(&registry);
        model.actionComposerMatcher = matcher;
        model.hooks.writePlainTextToPasteboard = [this](const std::string& text) { copied.push_back(text); };
    }

    // Puts a card on the board by copying the list, appending to it and setting it back. History
    // is suppressed so that the undo labels a test reads come from the actions and not from the
    // preparation. The size is set by hand, since no view measures the card here.
    Uuid place(CardKind kind, Point position = {}, const std::function<void(CardData&)>& setUp = {})
    {
        CanvasCard card = makeCard({ .kind = kind, .position = position });
        card.actualWidth = 200;
        card.actualHeight = 120;
        // The default is an empty std::function, which would throw if it were called.
        if (setUp)
            setUp(card.card);
        // The id is read before the card is moved into the list two lines below.
        const Uuid id = card.id;
        CanvasCardList list = model.cards();
        list.push_back(makeSharedCard(std::move(card)));
        model.withHistorySuppressed([&] { model.setCards(std::move(list)); });
        return id;
    }
    // Replaces the selection as a side effect, so tests select again afterwards. If no group is
    // made, the expectation records the failure and a default id is returned.
    Uuid group(const std::vector<Uuid>& members)
    {
        model.setSelectedCardIds(std::set<Uuid>(members.begin(), members.end()));
        const auto id = model.createAutoLayoutGroup("G", model.selectedCardIds(), FolderLayout::horizontal, std::nullopt, FolderAppearance::opaque);
        EXPECT_TRUE(id);
        return id.value_or(Uuid {});
    }
    // The cards are added one at a time because the order of selection matters to some requests,
    // and a std::set would lose it.
    void select(const std::vector<Uuid>& ids)
    {
        model.setSelectedCardIds({});
        for (const auto& id : ids)
            model.selectCard(id, true);
    }
    // The card must be on the board: the pointer is followed unchecked, and it is null for a
    // removed card. Tests that expect a removal ask model.card() instead.
    const CardData& data(const Uuid& id) { return model.card(id)->card; }
    // The newest step comes last, so back() is the label of the latest action.
    std::vector<std::string> undoLabels() const
    {
        std::vector<std::string> labels;
        for (const auto& entry : model.history().undoStack())
            labels.push_back(entry.label);
        return labels;
    }
    void advanceMs(int ms) { pump.advance(std::chrono::milliseconds(ms)); }
    // As the field writes the text; the analysis task starts (and its debounce with it).
    void type(std::string text)
    {
        model.setActionInputText(std::move(text));
        // Brings the analysis task as far as its debounce timer, so that a later advanceMs()
        // counts from the moment of typing.
        pump.runPending();
    }
    // The outer optional tells whether the task finished at all, the inner one whether it gave a
    // submission; a blank request finishes with none. The two are flattened on return. The clock
    // does not move here, so a submission must not depend on a timer.
    std::optional<ActionInputSubmission> submit()
    {
        std::optional<std::optional<ActionInputSubmission>> result;
        pump.scheduler().start(model.currentActionInputSubmission(), [&](std::optional<ActionInputSubmission> value) { result = std::move(value); });
        pump.runPending();
        EXPECT_TRUE(result) << "the submission did not finish";
        return result.value_or(std::nullopt);
    }

    // The order of these members is a rule. The centre, the page factory, the registry and the
    // model take references or pointers to members above them, and destruction runs in reverse, so
    // each goes before what it points to.
    MainLoopPump pump;
    NotificationCenter center { pump.executor() };
    tolvin::testing::TestFolder folder;
    FakePageViewFactory pages { pump.executor() };
    HTMLCardRuntimeRegistry registry { { .pageViews = &pages, .notificationCenter = &center, .openExternally = [](const Url&) { },
        .mainExecutor = &pump.executor() } };
    CanvasViewModel model { std::make_unique<ProjectStore>(folder.path()),
        { .clock = &pump.clock(), .mainExecutor = &pump.executor(), .notificationCenter = &center, .taskScheduler = &pump.scheduler() } };
    std::shared_ptr<NamedActionMatcher> matcher = std::make_shared<NamedActionMatcher>();
    std::vector<std::string> copied;
};

// MARK: Built-in executions

TEST_F(ActionExecTest, ImageTransformsAndAdjustments)
{
    const Uuid image = place(CardKind::image);
    const Uuid table = place(CardKind::table);
    // The table comes first so that a card of the wrong kind ahead of the image would show if it
    // stopped or misdirected the action.
    const std::vector<Uuid> both { table, image };
    const auto run = [&](Plain plain) { model.applyBuiltinAction({ plain }, {}, both); };

    // The rotation is kept from 0 up to 360: a left turn from 0 gives 270, and two right turns
    // from there pass through 0 to 90.
    run(Plain::rotateImageLeft);
    EXPECT_EQ(data(image).imageRotation(), 270);
    run(Plain::rotateImageRight);
    run(Plain::rotateImageRight);
    EXPECT_EQ(data(image).imageRotation(), 90);
    run(Plain::flipImageHorizontal);
    EXPECT_TRUE(data(image).imageFlipHorizontal());
    run(Plain::flipImageHorizontal);
    EXPECT_FALSE(data(image).imageFlipHorizontal());

    struct Case {
        std::string property;
        AnyCodableValue value;
        double contrast;
        double blur;
    };
    // The rows build on each other, since nothing resets the image between them. The blur of 1.5
    // ends as 1 and keeps that value in every later row; the contrast of -3 ends as -1, becomes
    // 0.25, and stays there through the values that are refused.
    const std::vector<Case> cases {
        { "blur", "1.5", 0, 1 },
        { "contrast", "-3", -1, 1 },
        { "contrast", "0.25", 0.25, 1 },
        // Not a finite number: nothing changes.
        { "contrast", "nan", 0.25, 1 },
        { "contrast", "inf", 0.25, 1 },
        { "contrast", "abc", 0.25, 1 },
        { "contrast", std::numeric_limits<double>::quiet_NaN(), 0.25, 1 },
    };
    for (const auto& c : cases) {
        // The last row holds a number and not a string, so it has no string value to print and is
        // labelled by hand.
        SCOPED_TRACE(c.property + " " + (c.value.stringValue() ? *c.value.stringValue() : "NaN"));
        // The execution names the property and the argument to read, here "value". The number
        // itself comes from the argument list, as text or as a double.
        model.applyBuiltinAction({ BuiltinCardActionExecution::SetImageAdjustment { c.property, "value" } }, { argument("value", c.value) }, both);
        EXPECT_DOUBLE_EQ(data(image).imageAdjustments().contrast, c.contrast);
        EXPECT_DOUBLE_EQ(data(image).imageAdjustments().blur, c.blur);
    }
    run(Plain::resetImageAdjustments);
    EXPECT_EQ(data(image).imageAdjustments(), ImageCardContent::Adjustments {});
    // The table was never touched.
    EXPECT_EQ(data(table), makeCard({ .id = table, .kind = CardKind::table }).card);
}

TEST_F(ActionExecTest, SelectionCasesNeedTheirSingleCard)
{
    const Uuid text = place(CardKind::richText, {}, [](CardData& d) { d.setRichText("Guide"); });
    const Uuid other = place(CardKind::richText);
    const BuiltinCardActionExecution setGuide { BuiltinCardActionExecution::SetBoardAgentGuide { true } };

    // With two cards selected the request is ambiguous and sets no guide; the same call with one
    // card selected does.
    select({ text, other });
    model.applyBuiltinAction(setGuide, {}, { text, other });
    EXPECT_EQ(model.boardAgentGuideCardId(), std::nullopt);
    select({ text });
    model.applyBuiltinAction(setGuide, {}, { text });
    EXPECT_EQ(model.boardAgentGuideCardId(), text);
    select({ other });
    // Turning the guide off from another card clears it too, although that card did not hold it.
    model.applyBuiltinAction({ BuiltinCardActionExecution::SetBoardAgentGuide { false } }, {}, { other });
    EXPECT_EQ(model.boardAgentGuideCardId(), std::nullopt);

    // Rename starts editing a group; opening one does nothing.
    const Uuid g = group({ text, other });
    select({ g });
    model.applyBuiltinAction({ Plain::openFolder }, {}, { g });
    EXPECT_EQ(model.currentFolderId.get(), std::nullopt);
    model.applyBuiltinAction({ Plain::rename }, {}, { g });
    EXPECT_EQ(model.editableCardId.get(), g);

    // An equal colour writes nothing.
    const auto version = model.cardsVersion();
    // The group's present colour is passed back in. The version goes up with a write, so an equal
    // version shows that the cards were left alone.
    model.applyBuiltinAction({ BuiltinCardActionExecution::SetGroupColor { data(g).groupColor() } }, {}, { g });
    EXPECT_EQ(model.cardsVersion(), version);
}

// MARK: Actions by name

TEST_F(ActionExecTest, LegacyActionsByName)
{
    const Uuid link = place(CardKind::link, {}, [](CardData& d) {
        d.setRowItems({ CardRowItem::keyValue("Price", "$1") });
        d.setAvailableFields({ CardRowItem::keyValue("Brand", "Hay") });
        d.setNote("Kept");
    });
    CardAction legacy;
    // Name and field id are both set at each call, so an id given to one call does not linger into
    // the next.
    const auto apply = [&](std::string name, std::optional<Uuid> fieldId = std::nullopt) {
        legacy.name = std::move(name);
        legacy.fieldId = fieldId;
        model.applyAction(legacy, {}, { link });
    };

    apply("Hide Price");
    EXPECT_TRUE(data(link).rowItems().empty());
    // The row is labelled "Price", so the show and hide forms find a field whatever its case. The
    // row comes back from the fields on offer, where hiding had put it.
    apply("show price");
    ASSERT_EQ(data(link).rowItems().size(), 1U);
    // A field id no longer offered still finds the field by its name, which keeps its id.
    const Uuid brandId = data(link).availableFields().at(0).id;
    apply("brand", Uuid::random());
    ASSERT_EQ(data(link).rowItems().size(), 2U);
    // The field is moved from the available ones into the rows and not copied, so it keeps its id
    // and the list it came from is empty.
    EXPECT_EQ(data(link).rowItems().at(1).id, brandId);
    EXPECT_TRUE(data(link).availableFields().empty());
    // The field is already among the rows, so asking for it again adds no second one.
    apply("brand", brandId);
    EXPECT_EQ(data(link).rowItems().size(), 2U);
    // Sample rows append a new row each time; a note already written stays.
    apply("rating");
    apply("rating");
    // Price and Brand make two rows, and the two calls for a rating add two more with ids of their
    // own.
    ASSERT_EQ(data(link).rowItems().size(), 4U);
    EXPECT_NE(data(link).rowItems().at(2).id, data(link).rowItems().at(3).id);
    EXPECT_EQ(data(link).rowItems().at(3).label, "Rating");
    apply("summary");
    EXPECT_EQ(data(link).note(), "Kept");
    // "Summary" is no sample name.
    const auto version = model.cardsVersion();
    // Sample names are matched with their case, unlike the names of fields, so this finds nothing
    // and leaves the version as it was.
    apply("Summary");
    EXPECT_EQ(model.cardsVersion(), version);
}

// Keeps what would have been opened instead of handing it to the desktop, so tests can count and
// compare the addresses.
class RecordingLauncher final : public DesktopLauncher {
public:
    void launch(const Url& url) override { launched.push_back(url.string()); }
    void showItems(const std::vector<std::filesystem::path>& items) override { shown.insert(shown.end(), items.begin(), items.end()); }

    std::vector<std::string> launched;
    std::vector<std::filesystem::path> shown;
};

TEST_F(ActionExecTest, OpenInBrowserGoesThroughTheDesktopOpener)
{
    RecordingLauncher launcher;
    DesktopOpener opener(launcher, nullptr, nullptr);
    model.setDesktopOpener(&opener);
    std::filesystem::create_directories(folder.path() / "resources");
    { std::ofstream(folder.path() / "resources" / "page.html") << "<p>"; }
    const Uuid web = place(CardKind::link, {}, [](CardData& d) { d.setLink("https://example.com/a"); });
    const Uuid resource = place(CardKind::link, {}, [](CardData& d) { d.setLink("resources/page.html"); });
    const Uuid script = place(CardKind::link, {}, [](CardData& d) { d.setLink("javascript:alert(1)"); });
    const Uuid text = place(CardKind::richText);
    CardAction open;
    open.name = "open in browser";
    // Of the four cards the web link and the project file are opened. The script link is refused
    // and the text card has no link, so two launches come from here and the third from the
    // built-in action below.
    model.applyAction(open, {}, { web, resource, script, text });
    model.applyBuiltinAction({ Plain::openInBrowser }, {}, { web });
    ASSERT_EQ(launcher.launched.size(), 3U) << "the script address is never opened";
    EXPECT_EQ(launcher.launched[0], "https://example.com/a");
    // The relative link is resolved against the project folder. That folder is temporary, so the
    // test looks just for the end of the path.
    EXPECT_NE(launcher.launched[1].find("/resources/page.html"), std::string::npos) << launcher.launched[1];
    EXPECT_EQ(launcher.launched[2], "https://example.com/a");
}

TEST(ActionExecPresentation, ChipRunsFitTheTextAndTheTokenWins)
{
    ActionComposerAnalysis analysis = ActionComposerAnalysis::empty("@ana hide title");
    // The text has 15 units. The first range, 3 to 10, loses unit 3 to the token and becomes { 4,
    // 6 }. The argument keeps 11 to 15. The range from 12 runs past the end, and what is left of
    // it lies under the argument, so it gives no chip, and neither does the range that was not
    // found.
    analysis.highlights = { { { 3, 7 }, { ActionComposerHighlightKind::Local { "k" } } },
        { { 11, 4 }, { ActionComposerHighlightKind::LocalArgument { "k", "p" } } }, { { 12, 9 }, { ActionComposerHighlightKind::Local { "k" } } },
        { { TextRange::notFound, 1 }, { ActionComposerHighlightKind::Local { "k" } } } };
    const Rgba local { 0, 0, 1, 1 }, argument { 1, 0, 0, 1 }, agent { 0, 1, 0, 1 };
    EXPECT_EQ(ActionChipRuns::make(analysis.text, analysis, local, argument, TextRange { 0, 4 }, agent),
        (std::vector<ActionChip> { { { 0, 4 }, agent }, { { 4, 6 }, local }, { { 11, 4 }, argument } }));
    // Without an agent colour the token makes no chip and takes nothing away, so the first
    // highlight keeps its full range { 3, 7 }.
    EXPECT_EQ(ActionChipRuns::make(analysis.text, analysis, local, argument, TextRange { 0, 4 }, std::nullopt).front(), (ActionChip { { 3, 7 }, local }));
    EXPECT_EQ(analysis.highlights[1].id(), "local-argument:k:p:11:4");
}

// MARK: Requests for the canvas views

TEST_F(ActionExecTest, RequestsPostTheRightCards)
{
    std::vector<Notification> posted;
    std::vector<NotificationToken> tokens;
    // One observer body serves all five names, so the list shows the order of the posts and also
    // that no other of these requests was posted.
    for (const auto* name : { &CanvasNotifications::runRichTextCardPromptRequest, &CanvasNotifications::htmlCardPDFExportRequested,
             &CanvasNotifications::groupCardPDFExportRequested, &CanvasNotifications::groupCardImageExportRequested,
             &CanvasNotifications::selectedGroupsPDFExportRequested })
        tokens.push_back(center.addObserver(*name, nullptr, [&](const Notification& n) { posted.push_back(n); }));

    const Uuid image = place(CardKind::image);
    const Uuid blank = place(CardKind::richText, { 10, 20 }, [](CardData& d) { d.setRichText(" <!--tolvin:blank-line:v1-->\n  "); });
    // Expected to become "Plan\nnext": the markers are taken out, the outer white space is
    // trimmed, and the empty line the second marker stood for does not add a break.
    const Uuid text = place(CardKind::richText, { 30, 40 },
        [](CardData& d) { d.setRichText("\n Plan<!--tolvin:blank-line:v1-->\n<!--tolvin:blank-line:v1-->next \n"); });
    // The image is passed over and the blank card is the first text card. The search stops there
    // and does not go on to the card with text, so the order of the ids decides the outcome.
    model.dispatchRunDocumentAction({ image, blank, text });
    EXPECT_TRUE(posted.empty()) << "the first text card holds only markers";
    model.dispatchRunDocumentAction({ image, text, blank });
    ASSERT_EQ(posted.size(), 1U);
    EXPECT_EQ(*posted[0].userInfo.get<std::string>(CanvasNotifications::Key::prompt), "Plan\nnext");
    EXPECT_EQ(*posted[0].userInfo.get<Point>(CanvasNotifications::Key::point), (Point { 30, 40 }));

    posted.clear();
    select({ text, image });
    model.requestHTMLPDFExport();
    model.requestGroupExport(CanvasViewModel::GroupExportRequestFormat::pdf);
    model.requestSelectedGroupsPDFExport();
    // No group is selected, so both group requests post nothing and the single post is the one for
    // the cards, with ids in the order of selection.
    ASSERT_EQ(posted.size(), 1U);
    EXPECT_EQ(*posted[0].userInfo.get<UuidList>(CanvasNotifications::Key::cardIds), (UuidList { text, image }));

    posted.clear();
    const Uuid extra = place(CardKind::link);
    const Uuid first = group({ image, blank });
    const Uuid second = group({ text, extra });
    // The second group is selected first, and the posted ids must follow that order and not the
    // order in which the groups were made.
    select({ second, first });
    model.requestSelectedGroupsPDFExport();
    select({ second });
    model.requestGroupExport(CanvasViewModel::GroupExportRequestFormat::image);
    // Nothing is posted for a single group here, nor below once a plain card joins the two groups.
    // That leaves two posts: the PDF of both groups and the image of one.
    model.requestSelectedGroupsPDFExport();
    const Uuid plain = place(CardKind::link);
    select({ first, second, plain });
    model.requestSelectedGroupsPDFExport();
    ASSERT_EQ(posted.size(), 2U);
    EXPECT_EQ(posted[0].name, CanvasNotifications::selectedGroupsPDFExportRequested);
    EXPECT_EQ(*posted[0].userInfo.get<UuidList>(CanvasNotifications::Key::groupIds), (UuidList { second, first }));
    EXPECT_EQ(posted[1].name, CanvasNotifications::groupCardImageExportRequested);
    EXPECT_EQ(*posted[1].userInfo.get<Uuid>(CanvasNotifications::Key::groupId), second);
}

// MARK: HTML public functions

TEST(ActionExecScript, TheCallScriptIsExact)
{
    // The whole text is compared, so any change to the script, spacing included, has to be made
    // here as well.
    const std::string expected = "(async function () {\n"
                                 "  const registry = window.TolvinPublicFunctions;\n"
                                 "  if (!registry || typeof registry !== \"object\") {\n"
                                 "    throw new Error(\"window.TolvinPublicFunctions is unavailable.\");\n"
                                 "  }\n"
                                 "  const handler = registry[\"zoomIn\"];\n"
                                 "  if (typeof handler !== \"function\") {\n"
                                 "    throw new Error(\"Public function zoomIn is not defined.\");\n"
                                 "  }\n"
                                 "  const args = {};\n"
                                 "  return await handler(args);\n"
                                 "})();";
    EXPECT_EQ(CanvasViewModel::htmlPublicFunctionInvocationScript("zoomIn", "{}"), expected);
    EXPECT_EQ(CanvasViewModel::htmlPublicFunctionInvocationScript("zoomIn", "{\"level\":2}"),
        substrings::replacingAll(expected, "const args = {};", "const args = {\"level\":2};"));

    // Quotes, backslashes and line breaks stay inside the string literals.
    const std::string hostile = CanvasViewModel::htmlPublicFunctionInvocationScript("a\"];alert(1);//\\\nb", "{}");
    // The name closes the string, goes on with code and holds a line break. Each quote, slash and
    // backslash gets a backslash before it and the break becomes \n, so the name stays one
    // literal.
    EXPECT_NE(hostile.find("  const handler = registry[\"a\\\"];alert(1);\\/\\/\\\\\\nb\"];\n"), std::string::npos) << hostile;
    EXPECT_NE(hostile.find("    throw new Error(\"Public function a\\\"];alert(1);\\/\\/\\\\\\nb is not defined.\");\n"), std::string::npos) << hostile;
    // The script has 12 lines and so 11 breaks. A raw line break from the name would raise the
    // count in either place where it is used.
    EXPECT_EQ(std::ranges::count(hostile, '\n'), 11);
}

// MARK: Running a submission

class ActionExecRunner : public ActionExecTest {
protected:
    // Adds a link card and an HTML card with one public function. Its id, its name and its script
    // name are spelled differently, so a test can tell which of them ends up in the call.
    ActionExecRunner()
    {
        link = place(CardKind::link, {}, [](CardData& d) { d.title = "Kettle"; });
        html = place(CardKind::html, { 300, 0 }, [](CardData& d) {
            d.setHtmlDocument("<p>1</p>");
            d.setHtmlPublicFunctions({ HTMLCardPublicFunction { .id = "Zoom_In", .name = "zoom in", .jsFunction = "zoomIn" } });
        });
    }

    Uuid link;
    Uuid html;
};

TEST_F(ActionExecRunner, BoardChangesFirstThenCopiesThenPageCalls)
{
    std::vector<std::string> events;
    // Replaces the fixture's hook with one that also notes whether the title was hidden at the
    // time of copying. That shows the order of the two steps, although the copy was typed first.
    model.hooks.writePlainTextToPasteboard = [&](const std::string& text) {
        events.push_back("copy " + text + (data(link).isTitleHidden() ? " (title hidden)" : ""));
    };
    select({ link });
    model.showActionInput("", { 5, 5 });
    pump.runPending();
    type("copy title, hide title, and tidy up");
    // Longer than the slowest debounce of 145 ms, so the analysis is complete before the
    // submission is asked for.
    advanceMs(200);
    auto submission = submit();
    ASSERT_TRUE(submission);
    ASSERT_EQ(submission->localInvocations.size(), 2U);
    EXPECT_EQ(submission->delegatedText, "and tidy up");
    // The page's function is offered only on HTML cards; the run takes it as the third.
    submission->localInvocations.push_back({ CardAction::fromHTMLPublicFunction(data(html).htmlPublicFunctions().at(0)), {} });
    select({ link, html });

    // Empties the list of page views so that the count below covers just the page made for this
    // run.
    pages.views.clear();
    model.executeActionInvocations(submission->localInvocations, false);
    // Both cards' titles, the link's already hidden.
    EXPECT_EQ(events, (std::vector<std::string> { "copy Kettle\nCard (title hidden)" }));
    // Copying changes nothing on the board, so the undo step is named after the one action that
    // does.
    EXPECT_EQ(undoLabels(), (std::vector<std::string> { "Action: hide title" }));
    // The page call is on its way, after both: its page is made, and it waits for it.
    EXPECT_TRUE(pages.views.empty());
    // The page is made in a task, so nothing exists until the loop runs.
    pump.runPending();
    ASSERT_EQ(pages.views.size(), 1U);
    auto& page = *pages.views[0];
    EXPECT_TRUE(page.asyncBodies.empty()) << "called before the page was ready";
    page.finishLoad();
    // The same function answers every script: one that mentions TolvinState gets the page's state
    // as JSON text, any other gets null. The state is what ends up stored on the card.
    page.answer = [](const std::string& script) {
        return std::optional<PageView::ScriptResult>(
            script.find("TolvinState") != std::string::npos ? AnyCodableValue("{\"zoom\":2}") : AnyCodableValue::null());
    };
    advanceMs(30);
    ASSERT_EQ(page.asyncBodies.size(), 1U);
    EXPECT_EQ(page.asyncBodies[0], "return await " + CanvasViewModel::htmlPublicFunctionInvocationScript("zoomIn", "{}"));
    EXPECT_EQ(data(html).htmlPersistedStateJSON(), "{\"zoom\":2}");
    EXPECT_EQ(undoLabels().size(), 1U) << "the page's state is no undo step";
}

TEST_F(ActionExecRunner, OneKeyRunsOnceAndRemovedCardsAreSkipped)
{
    const Uuid a = place(CardKind::image);
    const Uuid b = place(CardKind::image);
    const CardAction right = builtin("image:rotate-right", "rotate right", { Plain::rotateImageRight });
    const CardAction remove = builtin("transform:remove-selection", "remove", { Plain::removeSelection });

    select({ a });
    // Both invocations have the same key, and the second is dropped although its arguments differ.
    // Run twice, the image would stand at 180 and not 90.
    model.executeActionInvocations({ { right, {} }, { right, { argument("x", 1) } } }, false);
    EXPECT_EQ(data(a).imageRotation(), 90);

    // `a` goes first; the rotation must not reach `b`, which now stands where `a` stood.
    select({ link, a });
    // The targets are settled from the selection before the first action runs. Once both cards are
    // removed the rotation has nothing to turn, yet the label still names both actions.
    model.executeActionInvocations({ { remove, {} }, { right, {} } }, false);
    EXPECT_EQ(model.card(a), nullptr);
    EXPECT_EQ(data(b).imageRotation(), 0);
    EXPECT_EQ(undoLabels().back(), "Action: remove, rotate right");

    // Inside an open transaction the runner opens no step of its own.
    const size_t steps = undoLabels().size();
    // The outer transaction takes in the rotation, so the history grows by one step and that step
    // carries the outer label.
    select({ b });
    model.withHistoryTransaction("Outer", std::nullopt, HistoryMergeMode::none(),
        [&] { model.executeActionInvocations({ { right, {} } }, true); });
    EXPECT_EQ(undoLabels().size(), steps + 1);
    EXPECT_EQ(undoLabels().back(), "Outer");
}

TEST_F(ActionExecRunner, ArgumentsThatAreNoJSONSkipTheCall)
{
    select({ html });
    CardAction zoom = CardAction::fromHTMLPublicFunction(data(html).htmlPublicFunctions().at(0));
    pages.views.clear();
    // Infinity has no form in JSON, so the arguments cannot be written out. The call is given up
    // before a page is made for it.
    model.invokeHTMLPublicFunction({ zoom, { argument("level", std::numeric_limits<double>::infinity()) } }, { html });
    pump.runPending();
    EXPECT_TRUE(pages.views.empty());
}

// MARK: The composer

TEST(ActionExecComposer, DebounceAndSemanticText)
{
    struct Case {
        std::string text;
        uint64_t milliseconds;
    };
    // The table has three delays: 55, 105 and 145 ms. The same 28-character sentence waits 145 ms
    // as it stands and 55 ms once a space or a question mark ends it. The last row has accented
    // letters and runs of spaces.
    const std::vector<Case> cases {
        { "", 105 },
        { "a", 55 },
        { "rotate imagex", 105 },
        { "rotate the image to the left", 145 },
        { "rotate the image to the left?", 55 },
        { "rotate the image to the left ", 55 },
        { "  \u00E9t\u00E9 ok  x", 105 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CanvasViewModel::actionInputDebounceNanoseconds(c.text), c.milliseconds * 1'000'000) << c.text;

    // The number is the length of the prefix taken off: seven characters of handle and two spaces
    // make 9. With three spaces and nothing after them it is 10 and the text is empty. A name with
    // a dot is not taken as a handle, so the text stays whole with offset 0.
    EXPECT_EQ(CanvasViewModel::semanticActionInputText("@scout1  make it blue"), (CanvasViewModel::SemanticActionInputText { "make it blue", 9 }));
    EXPECT_EQ(CanvasViewModel::semanticActionInputText("@scout1   "), (CanvasViewModel::SemanticActionInputText { "", 10 }));
    EXPECT_EQ(CanvasViewModel::semanticActionInputText("@ops.x go"), (CanvasViewModel::SemanticActionInputText { "@ops.x go", 0 }));
}

TEST_F(ActionExecRunner, AHandleShiftsTheRangesItsPrefixTook)
{
    select({ link });
    model.showActionInput("", {});
    pump.runPending();
    type("@scout1  hide title, then relax");
    // 31 characters: the slow debounce.
    advanceMs(144);
    EXPECT_TRUE(model.actionInputAnalysis.get().highlights.empty()) << "published before the debounce ended";
    // 146 ms in all, one past the delay of 145 ms, so the analysis has now been published.
    advanceMs(2);
    const auto& analysis = model.actionInputAnalysis.get();
    EXPECT_EQ(analysis.text, "@scout1  hide title, then relax");
    ASSERT_EQ(analysis.highlights.size(), 1U);
    // The matcher saw the text without its handle and found the name at { 0, 10 }. The prefix of 9
    // is added back so that the range fits the text as typed.
    EXPECT_EQ(analysis.highlights[0].range, (TextRange { 9, 10 }));
    EXPECT_EQ(matcher->analysed.back(), "hide title, then relax");
    const auto submission = submit();
    ASSERT_TRUE(submission);
    EXPECT_EQ(submission->text, "@scout1  hide title, then relax");
    // The handle is kept in the submission's text but left out of the delegated part, as is the
    // action that was matched.
    EXPECT_EQ(submission->delegatedText, "then relax");
}

TEST_F(ActionExecRunner, StaleAnalysesAndBlankRequests)
{
    model.showActionInput("hide title", {});
    EXPECT_FALSE(model.isActionInputVisible.get()) << "nothing selected";

    select({ link });
    model.showActionInput("", {});
    pump.runPending();
    type("hide title");
    advanceMs(30);
    // Typed 30 ms after the first text, before any debounce could have ended, so the first
    // analysis is replaced before it reaches the matcher.
    type("hide titles");
    advanceMs(200);
    // Only the newest text was analysed and published.
    EXPECT_EQ(matcher->analysed, (std::vector<std::string> { "hide titles" }));
    EXPECT_EQ(model.actionInputAnalysis.get().text, "hide titles");

    model.setActionInputText("   ");
    EXPECT_EQ(submit(), std::nullopt);
    EXPECT_TRUE(model.isActionInputVisible.get()) << "a blank request leaves the composer open";

    int focusReclaims = 0;
    auto token = center.addObserver(CanvasNotifications::canvasReclaimFocus, nullptr, [&](const Notification&) { ++focusReclaims; });
    model.hideActionInput();
    model.hideActionInput();
    pump.runPending();
    // The second call has nothing left to close, but it still asks for the focus back, hence two.
    EXPECT_EQ(focusReclaims, 2);
    EXPECT_EQ(model.actionInputContext.get(), std::nullopt);
    EXPECT_GE(matcher->unloads, 1);
}

TEST_F(ActionExecRunner, TheShippedMatcherDelegatesEverything)
{
    // Takes the place of the tests' own matcher, so "hide title" is matched by nothing and goes to
    // the delegate whole, with its outer spaces trimmed. The scope is the board point the composer
    // was opened at.
    model.actionComposerMatcher = std::make_shared<ActionComposerSemanticMatcher>();
    model.showBoardActionInput({ 7, 8 }, "");
    model.setActionInputText("  hide title  ");
    const auto submission = submit();
    ASSERT_TRUE(submission);
    EXPECT_TRUE(submission->localInvocations.empty());
    EXPECT_EQ(submission->delegatedText, "hide title");
    EXPECT_EQ(submission->scope, (ActionInputContext { ActionInputContext::Board { { 7, 8 } } }));
}

// MARK: The matcher

TEST(ActionExecMatcher, Tokens)
{
    struct Case {
        std::string text;
        std::vector<std::string> normalized;
        std::vector<bool> meaningful;
    };
    // Case and accents are folded, while apostrophes, hyphens, percent signs and a final full stop
    // stay in the token. So "the" carries no meaning but "the." does, since the list of plain
    // words does not contain it. Single letters do not count, single digits do, the Arabic one
    // included. Punctuation alone gives no token.
    const std::vector<Case> cases {
        { "don't e-mail 50%", { "don't", "e-mail", "50%" }, { true, true, true } },
        { "R\u00E9sum\u00E9 THE the. I 7 \u0667 x", { "resume", "the", "the.", "i", "7", "\u0667", "x" }, { true, false, true, false, true, true, false } },
        { "?!, ...", {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> normalized;
        std::vector<bool> meaningful;
        for (const auto& token : ActionComposerSemanticMatcher::tokenize(c.text)) {
            normalized.push_back(token.normalized);
            meaningful.push_back(token.isMeaningful);
        }
        EXPECT_EQ(normalized, c.normalized);
        EXPECT_EQ(meaningful, c.meaningful);
    }
    const auto tokens = ActionComposerSemanticMatcher::tokenize("\U0001F600 ok");
    ASSERT_EQ(tokens.size(), 1U);
    // Ranges count UTF-16 units: the emoji takes two and the space one, so "ok" starts at 3. The
    // emoji itself is no token.
    EXPECT_EQ(tokens[0].range, (TextRange { 3, 2 }));

    // No word here carries meaning, so nothing is delegated. The next two lines show that a
    // delegated text is trimmed while the analysis keeps the text as typed.
    EXPECT_EQ(ActionComposerSemanticMatcher::analysis(" \n I want it \n").delegatedText, "");
    EXPECT_EQ(ActionComposerSemanticMatcher::analysis(" \n blue \n").delegatedText, "blue");
    EXPECT_EQ(ActionComposerSemanticMatcher::analysis(" \n blue \n").text, " \n blue \n");
}

TEST(ActionExecMatcher, DescriptorsAndCandidates)
{
    CardAction color = builtin("group:set-color", "set colour", BuiltinCardActionExecution { Plain::legacy });
    // The alias repeats the name in another case, and the value options hold "red" twice and a
    // blank. None of these may lead to a repeated or empty phrase in the list below.
    color.aliases = { "Set Colour", "paint" };
    color.argumentSpecs = { { .name = "color", .aliases = { "hue" }, .valueOptions = { " red ", "Red", "" } } };
    CardAction hide = builtin("transform:hide-title", "hide title", { Plain::legacy });
    // Has the same key as the action it copies, so three actions give two descriptors and the
    // first one's name is kept.
    CardAction twin = hide;
    twin.name = "other";

    const auto descriptors = ActionComposerSemanticMatcher::deduplicatedDescriptors({ color, hide, twin });
    ASSERT_EQ(descriptors.size(), 2U);
    EXPECT_EQ(descriptors[1].keywords, (std::set<std::string> { "hide", "title" }));
    // The verb is left out of the content keywords, so these tell what an action is about and not
    // what it does to it.
    EXPECT_EQ(descriptors[1].contentKeywords, (std::set<std::string> { "title" }));
    EXPECT_TRUE(descriptors[0].keywords.contains("hue"));

    std::vector<std::string> phrases;
    for (const auto& candidate : ActionComposerSemanticMatcher::autocompleteCandidates(descriptors))
        phrases.push_back(candidate.fullText + " #" + std::to_string(candidate.priorityBucket));
    // An action with a value option gets phrases in bucket 3, one without gets its bare name in
    // bucket 1. "set colour" can take the value between its words, before its end or after it,
    // which makes three phrases; the one-word "paint" has no inside and makes two.
    EXPECT_EQ(phrases, (std::vector<std::string> { "set red colour #3", "set colour to red #3", "set colour red #3", "paint to red #3",
                           "paint red #3", "hide title #1" }));
    EXPECT_EQ(ActionComposerSemanticMatcher::autocompleteOptionPhrases("paint", "red"), (std::vector<std::string> { "paint to red", "paint red" }));
}

class FakeEmbeddings final : public SemanticReusableEmbeddingProvider {
public:
    void loadModel(const Progress&, std::stop_token) override { }
    void indexNodes(const std::vector<std::shared_ptr<Node>>&) override { }
    void removeNodes(const std::set<Uuid>&) override { }
    std::vector<Match> searchSimilar(std::string_view, int, float) override { return {}; }
    std::vector<SemanticTextEmbedding> embedTexts(const std::vector<std::string>& texts) override
    {
        // Counted before the failure is thrown, so failed attempts count as batches too.
        ++batches;
        if (fails)
            throw Error("model gone");
        // Every text gets the same two-number vector. The cache test cares about how often texts
        // are embedded and not about what comes out.
        return std::vector<SemanticTextEmbedding>(texts.size(), { { 1, 2 }, 2 });
    }
    // Overriding one overload hides the others of that name in the base class; the using
    // declaration brings them back.
    std::vector<std::vector<float>> similarityScores(const std::vector<std::string>&, const std::vector<SemanticTextEmbedding>&) override { return {}; }
    using SemanticReusableEmbeddingProvider::similarityScores;

    int batches = 0;
    bool fails = false;
};

TEST(ActionExecMatcher, PrewarmReportsAndTheCacheKeepsFortyEightSets)
{
    MainLoopPump pump;
    std::vector<std::string> reported;
    ActionComposerSemanticMatcher matcher({}, [&](const auto& event) { reported.push_back(event.debugMessage()); });
    const auto run = [&](Task<void> task) {
        pump.scheduler().start(std::move(task));
        pump.runWorkersAndPending();
    };
    const CardAction hide = builtin("transform:hide-title", "hide title", { Plain::legacy });
    // With no actions there is nothing to prepare and nothing is reported. Of the next two calls
    // the first reports the missing provider and the second does not repeat it, so one message is
    // expected.
    run(matcher.prewarm({}));
    run(matcher.prewarm({ hide }));
    run(matcher.prewarm({ hide }));
    EXPECT_EQ(reported, (std::vector<std::string> { "Action composer semantic fallback: provider unavailable during prewarm" }));

    // A provider that cannot keep embeddings is named by its type.
    struct PlainSearch final : SemanticSearchProvider {
        void loadModel(const Progress&, std::stop_token) override { }
        void indexNodes(const std::vector<std::shared_ptr<Node>>&) override { }
        void removeNodes(const std::set<Uuid>&) override { }
        std::vector<Match> searchSimilar(std::string_view, int, float) override { return {}; }
        std::vector<float> similarityScores(std::string_view, const std::vector<std::string>&) override { return {}; }
    };
    matcher.fillSearchProviderSlot(std::make_shared<PlainSearch>());
    run(matcher.prewarm({ hide }));
    ASSERT_EQ(reported.size(), 2U);
    // The name of a type is spelled differently from one compiler to another, so just the text
    // around it is compared.
    EXPECT_TRUE(reported[1].starts_with("Action composer semantic fallback: provider ")) << reported[1];
    EXPECT_TRUE(reported[1].ends_with(" lacks reusable embedding capability during prewarm")) << reported[1];
    // Takes this message off again, so that the size of 2 below stands for the first report and
    // one report of the failing provider, although that provider fails twice.
    reported.pop_back();

    auto provider = std::make_shared<FakeEmbeddings>();
    matcher.fillSearchProviderSlot(provider);
    provider->fails = true;
    run(matcher.prewarm({ hide }));
    run(matcher.prewarm({ hide }));
    EXPECT_EQ(reported.back(), "Action composer semantic fallback: reusable embedding error during prewarm: model gone");
    EXPECT_EQ(reported.size(), 2U);
    EXPECT_TRUE(matcher.cachedAutocompleteEmbeddingSignaturesInOrder().empty());

    provider->fails = false;
    // Starts the count again, since the failed attempts above were counted as well.
    provider->batches = 0;
    std::vector<std::string> signatures;
    // After 48 sets the cache is full. Asking for the first set again at that point is a hit and
    // makes it the newest, so the 49th set pushes out the second one, signatures[1]. The 49
    // different sets cost one batch each and the hit costs none.
    for (int n = 0; n < 49; ++n) {
        // The number goes into the key and the name, so each action has a signature of its own.
        CardAction action = builtin("add:n" + std::to_string(n), "action " + std::to_string(n), { Plain::legacy });
        const auto candidates = ActionComposerSemanticMatcher::autocompleteCandidates(ActionComposerSemanticMatcher::deduplicatedDescriptors({ action }));
        signatures.push_back(ActionComposerSemanticMatcher::autocompleteCandidateSignature(candidates));
        run(matcher.prewarm({ action }));
        if (n == 47)
            run(matcher.prewarm({ builtin("add:n0", "action 0", { Plain::legacy }) }));
    }
    EXPECT_EQ(provider->batches, 49) << "the hit embedded nothing";
    EXPECT_EQ(matcher.cachedAutocompleteEmbeddingSignaturesInOrder().size(), 48U);
    EXPECT_TRUE(matcher.hasCachedAutocompleteEmbeddings(signatures[0])) << "the hit made it the newest";
    EXPECT_FALSE(matcher.hasCachedAutocompleteEmbeddings(signatures[1]));

    run(matcher.unloadModel());
    EXPECT_EQ(matcher.searchProvider(), nullptr);
    // Unloading lets go of the provider but keeps the embeddings, so they need not be computed
    // again after a later load.
    EXPECT_TRUE(matcher.hasCachedAutocompleteEmbeddings(signatures[0]));
}

// MARK: Chunk embedding records

TEST(ActionExecChunks, RecordsRoundTripAndRequireEveryKey)
{
    // The bytes include 0 and 255, which a conversion through plain text could lose, and the
    // second chunk is empty in all its parts.
    const CardChunkEmbeddings record { fixedId(4), "hash", { { "one", { 0, 255, 7 }, 3 }, { "", {}, 0 } } };
    const std::string json = record.toJSON().serialized();
    EXPECT_EQ(CardChunkEmbeddings::fromJSON(AnyCodableValue::parse(json)), record);
    EXPECT_EQ(CardChunkEmbeddings::fromJSON(CardChunkEmbeddings { fixedId(5), "h", {} }.toJSON()).chunks.size(), 0U);

    // The keys "extra" and "x" belong to no field and are passed over. The embedding is stored as
    // Base64, and "AP8H" stands for the bytes 0, 255 and 7.
    const auto parsed = CardChunkEmbeddings::fromJSON(AnyCodableValue::parse(
        R"({"cardId":"00000000-0000-0000-0000-000000000004","contentHash":"h","extra":1,"chunks":[{"text":"t","embeddingData":"AP8H","dimensions":3,"x":0}]})"));
    EXPECT_EQ(parsed.chunks.at(0).embeddingData, (std::vector<uint8_t> { 0, 255, 7 }));
    // The first text lacks the chunks, the second lacks a chunk's dimensions, and the third has a
    // number where the hash must be a string. Each has to throw rather than fall back to a
    // default.
    for (const char* broken : { R"({"cardId":"00000000-0000-0000-0000-000000000004","contentHash":"h"})",
             R"({"cardId":"00000000-0000-0000-0000-000000000004","contentHash":"h","chunks":[{"text":"t","embeddingData":"AP8H"}]})",
             R"({"cardId":"00000000-0000-0000-0000-000000000004","contentHash":3,"chunks":[]})" })
        EXPECT_ANY_THROW(CardChunkEmbeddings::fromJSON(AnyCodableValue::parse(broken))) << broken;
}

// MARK: Delegated task indicators

TEST_F(ActionExecTest, TaskIndicators)
{
    using Phase = DelegatedActionTaskVisualState::Phase;
    const Uuid a = fixedId(1), b = fixedId(2), chat1 = fixedId(11), chat2 = fixedId(12), chat3 = fixedId(13), folderId = fixedId(20);
    model.beginDelegatedActionTask(chat1, "one", { a, b }, std::nullopt, "green");
    // The same two cards in the other order, so this task must join the group of the first one.
    // The next task has a board point and belongs to no group.
    model.beginDelegatedActionTask(chat2, "two", { b, a }, std::nullopt, "sparkly");
    model.beginDelegatedActionTask(chat3, "board", { a }, Point { 1, 2 }, std::nullopt);

    const auto groups = model.delegatedActionTaskGroups();
    ASSERT_EQ(groups.size(), 1U);
    // The newest task stands first in its group.
    EXPECT_EQ(groups[0].tasks.at(0).chatId, chat2);
    EXPECT_EQ(groups[0].tasks.at(1).chatId, chat1);
    // The newest task on this card has an accent name that is not known, and such a name falls
    // back to purple. A task begun without a name has no accent at all.
    EXPECT_EQ(model.delegatedActionTaskAccentPreset(b), DedicatedAgentAccentPreset::purple);
    EXPECT_EQ(model.delegatedActionTaskAccentPreset(a), std::nullopt) << "the board task holds it first, without an accent";
    ASSERT_EQ(model.delegatedActionTaskCursorStates().size(), 1U);
    // The cursor of the board task belongs to the top level, so it is not shown while a folder is
    // open.
    model.currentFolderId = folderId;
    EXPECT_TRUE(model.delegatedActionTaskCursorStates().empty());
    model.currentFolderId = std::nullopt;

    model.finishDelegatedActionTask(chat2, false);
    // A finished task no longer sets the accent, so the older task's green shows through.
    EXPECT_EQ(model.delegatedActionTaskAccentPreset(b), DedicatedAgentAccentPreset::green);
    model.finishDelegatedActionTask(chat1, true);
    EXPECT_FALSE(model.hasInProgressDelegatedActionTask(b));
    EXPECT_TRUE(model.hasInProgressDelegatedActionTask(a));
    // Finished tasks stay in their group until they are cleared.
    EXPECT_EQ(model.delegatedActionTaskGroups().at(0).tasks.size(), 2U);
    // No task has this chat id. The call must add nothing, which the count of 3 below confirms.
    model.updateDelegatedActionTask(fixedId(99), Phase::editing);

    // Beginning again with a known chat id replaces that task's state and moves it to the front,
    // so there are still three tasks.
    model.beginDelegatedActionTask(chat1, "again", { b }, std::nullopt, std::nullopt);
    EXPECT_EQ(model.delegatedActionTaskVisualStates.get().front().query, "again");
    EXPECT_EQ(model.delegatedActionTaskVisualStates.get().size(), 3U);
    EXPECT_EQ(model.delegatedActionTaskAccentPreset(b), std::nullopt);
    model.clearDelegatedActionTask(chat3);
    EXPECT_EQ(model.delegatedActionTaskVisualStates.get().size(), 2U);
    // Without a chat id every task is cleared, where the call above took away just the one named.
    model.clearDelegatedActionTask(std::nullopt);
    EXPECT_TRUE(model.delegatedActionTaskVisualStates.get().empty());
}

} // namespace
} // namespace tolvin::desktop::testing
