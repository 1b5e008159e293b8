// The registry's side of inline editing on fake pages: the editing state as events and
// operations move it, the scripts sent to the page's editor, the canvas keys, and putting
// a chosen file in place of an image.
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Services/HTMLCard/HTMLCardImageReplacement.hpp"
#include "Model/Services/HTMLCard/HTMLCardRuntimeRegistry.hpp"

#include "support/TestFolder.hpp"
#include "support/desktop/FakePageView.hpp"
#include "support/desktop/MainLoopPump.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

using namespace tolvin;
using namespace tolvin::desktop;
using namespace tolvin::desktop::testing;
namespace fs = std::filesystem;
using State = HTMLInlineTextEditState;

namespace {

constexpr std::string_view channel = "tolvin_html_inline_text_edit";

// These tests drive the registry without a view, so no automatic switch-on interferes: the mode
// changes only through a test's own calls and the messages it posts.
class HTMLBrowserInlineEditTest : public ::testing::Test {
protected:
    // Obtaining the page first gives the card its runtime and makes page() valid from the first
    // line of each test.
    void SetUp() override
    {
        registry.webView(cardId, CardData::create(CardKind::html, "Card", { .htmlDocument = "<p>Hello <b>World</b></p>" }), project);
        registry.setInlineTextEditObserver([this](const HTMLInlineTextEditEvent& event) { events.push_back(event); }, cardId);
    }

    // Index 0 is enough here, because loading new sources for the same card and project reuses the
    // page instead of making another.
    FakePageState& page() { return *pages.views.at(0); }
    void post(std::string_view json) { page().post(std::string(channel), AnyCodableValue::parse(json)); }
    int stateChanges() const { return static_cast<int>(changes.size()); }

    MainLoopPump pump;
    NotificationCenter center { pump.executor() };
    std::vector<Notification> changes;
    // The observer writes into changes, so it is declared after that vector and the center, and
    // before the registry, whose notifications it has to catch from the start.
    NotificationToken observing = center.addObserver(
        CanvasNotifications::htmlCardInlineEditStateChanged, nullptr, [this](const Notification& notification) { changes.push_back(notification); });
    FakePageViewFactory pages { pump.executor() };
    std::vector<HTMLCardImageMenuRequest> menus;
    // The executor is the pump's, so work the registry puts off waits until a test runs the pump.
    // Menu requests are collected instead of shown.
    HTMLCardRuntimeRegistry registry { {
        .pageViews = &pages,
        .notificationCenter = &center,
        .openExternally = [](const Url&) { },
        .showImageContextMenu = [this](const HTMLCardImageMenuRequest& request) { menus.push_back(request); },
        .mainExecutor = &pump.executor(),
    } };
    fs::path project = "/boards/first";
    Uuid cardId = Uuid::random();
    std::vector<HTMLInlineTextEditEvent> events;
};

} // namespace

TEST_F(HTMLBrowserInlineEditTest, EveryTransitionOfThePageEvents)
{
    // The mode is set from enabled before the event is posted. The expected state is the
    // registry's, while editingActive is what the observer's event reports; the two can differ.
    struct Row {
        const char* name;
        bool enabled;
        std::string_view event;
        State expected;
        bool editingActive;
    };
    // With a block, an edit start leads to editing whatever the mode is. Without one it falls back
    // to what the mode allows: selecting with no block when on, disabled when off. In the commit
    // row with the flag, the number 1 counts as true, so the event says editing is active although
    // the state is already back to selecting.
    const Row rows[] = {
        { "selection on", true, R"({"type":"selection_changed","block_id":"el_0"})", State::selecting("el_0"), false },
        { "selection off", false, R"({"type":"selection_changed","block_id":"el_0"})", State::disabled(), false },
        { "selection without block", true, R"({"type":"selection_changed"})", State::selecting(), false },
        { "edit start honoured while off", false, R"({"type":"edit_started","block_id":"text_0"})", State::editing("text_0"), true },
        { "edit start without block on", true, R"({"type":"edit_started"})", State::selecting(), false },
        { "edit start without block off", false, R"({"type":"edit_started","block_id":null})", State::disabled(), false },
        { "commit on", true, R"({"type":"edit_committed","block_id":"text_1"})", State::selecting("text_1"), false },
        { "commit with active flag", true, R"({"type":"edit_committed","block_id":"text_1","editing_active":1})", State::selecting("text_1"), true },
        { "cancel off", false, R"({"type":"edit_canceled","block_id":"text_1"})", State::disabled(), false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        registry.setInlineTextEditEnabled(cardId, row.enabled);
        // The rows share one card and one observer. Emptying the list here makes the count of one
        // below belong to this row's event alone.
        events.clear();
        post(row.event);
        EXPECT_EQ(registry.inlineTextEditState(cardId), row.expected);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].editingActive, row.editingActive);
        EXPECT_EQ(events[0].cardId, cardId);
    }
    registry.setInlineTextEditEnabled(cardId, true);
    post(R"({"type":"selection_changed","block_id":"el_0"})");
    EXPECT_TRUE(registry.hasInlineSelection(cardId));
    post(R"({"type":"edit_started","block_id":"text_0"})");
    EXPECT_FALSE(registry.hasInlineSelection(cardId)) << "editing is not a selection";
    // Cancelling goes from editing back to selecting and keeps the block, so text_0 remains
    // selected.
    registry.cancelInlineTextEdit(cardId);
    EXPECT_EQ(registry.inlineTextEditState(cardId), State::selecting("text_0"));
    registry.setInlineTextEditEnabled(cardId, false);
    // With the mode off, a cancel must not bring the selecting state back.
    registry.cancelInlineTextEdit(cardId);
    EXPECT_EQ(registry.inlineTextEditState(cardId), State::disabled());
}

TEST_F(HTMLBrowserInlineEditTest, ADesyncSwitchesEditingOffAndStoresItsMessage)
{
    registry.setInlineTextEditEnabled(cardId, true);
    // The selection gives the desync a tag and styles to clear. The styles also mix types on
    // purpose: fontSize is a text, opacity a bare number.
    post(R"({"type":"selection_changed","block_id":"el_1","element_tag":"b",
             "element_styles":{"fontSize":"16","opacity":1,"hasTextContent":true}})");
    ASSERT_EQ(registry.selectedElementTag(cardId), "b");
    const HTMLElementStyles styles = *registry.selectedElementStyles(cardId);
    // Styles are read field by field, so the unusable opacity is lost alone and its neighbours
    // survive.
    EXPECT_EQ(styles.fontSize, "16");
    EXPECT_EQ(styles.opacity, std::nullopt) << "a number where a text belongs is absent";
    EXPECT_TRUE(styles.hasTextContent);

    // The script may have been sent before, so the test compares against a count taken now and not
    // against a fixed number.
    const int scriptsBefore = page().evaluationsContaining("enable(false)");
    post(R"({"type":"desync_error"})");
    EXPECT_EQ(registry.inlineTextEditState(cardId), State::disabled());
    EXPECT_FALSE(registry.isInlineTextEditEnabled(cardId));
    // The event carried no reason, so the registry supplies its own message.
    EXPECT_EQ(registry.inlineTextEditErrorMessage(cardId), "Out of sync. Reload to re-sync.");
    EXPECT_EQ(registry.selectedElementTag(cardId), std::nullopt);
    EXPECT_EQ(registry.selectedElementStyles(cardId), std::nullopt);
    EXPECT_EQ(page().evaluationsContaining("enable(false)"), scriptsBefore + 1) << "the page's editor is switched off too";
    // Already disabled: the page is not told again; the page's reason is kept.
    post(R"({"type":"desync_error","reason":"The script moved nodes."})");
    EXPECT_EQ(page().evaluationsContaining("enable(false)"), scriptsBefore + 1);
    // A second desync still replaces the message, even though the state has nothing left to
    // change.
    EXPECT_EQ(registry.inlineTextEditErrorMessage(cardId), "The script moved nodes.");
    EXPECT_EQ(events.back().errorReason, "The script moved nodes.");

    // An image click leaves the message; any other event clears it.
    post(R"({"type":"image_context_menu","block_id":"image_0","image_src":"a.png"})");
    EXPECT_EQ(registry.inlineTextEditErrorMessage(cardId), "The script moved nodes.");
    // The mode is still off at this point; clearing the message does not depend on editing being
    // on.
    post(R"({"type":"selection_changed"})");
    EXPECT_EQ(registry.inlineTextEditErrorMessage(cardId), std::nullopt);
}

TEST_F(HTMLBrowserInlineEditTest, AnImageClickOnlyAsksForTheMenuOnALaterTurn)
{
    registry.setInlineTextEditEnabled(cardId, true);
    post(R"({"type":"selection_changed","block_id":"el_2","element_tag":"p"})");
    events.clear();
    // Switching on and selecting have already posted changes, so only the difference from here on
    // counts.
    const int changesBefore = stateChanges();
    // The three clicks differ in what they lack: the first has everything, the second has no
    // block, and the third has neither an image source nor a second coordinate.
    post(R"({"type":"image_context_menu","block_id":"image_0","image_src":"a.png","client_x":12.5,"client_y":40})");
    post(R"({"type":"image_context_menu","image_src":"b.png","client_x":1,"client_y":2})");
    post(R"({"type":"image_context_menu","block_id":"image_1","client_x":1})");
    EXPECT_TRUE(menus.empty()) << "not from inside the message";
    // The requests were queued on the executor while the messages were handled; running the pump
    // delivers them in click order.
    pump.runPending();
    ASSERT_EQ(menus.size(), 2u) << "a click without a block asks for nothing";
    // The clickless block is skipped without leaving a gap, so the third click ends up at index 1.
    EXPECT_EQ(menus[0].blockId, "image_0");
    EXPECT_EQ(menus[0].projectPath, "/boards/first");
    ASSERT_TRUE(menus[0].clickPointInWebView);
    EXPECT_EQ(menus[0].clickPointInWebView->x, 12.5);
    EXPECT_EQ(menus[1].clickPointInWebView, std::nullopt) << "one coordinate is no point";
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(stateChanges(), changesBefore);
    // A click on image_0 does not move the selection, which stays on el_2 with its tag.
    EXPECT_EQ(registry.inlineTextEditState(cardId), State::selecting("el_2"));
    EXPECT_EQ(registry.selectedElementTag(cardId), "p");
}

TEST_F(HTMLBrowserInlineEditTest, MalformedMessagesAreDropped)
{
    // In order: a body that is no object, a type with a misspelling that must stay, a type that is
    // no text, no type at all, and an array. None may reach the observer or change the state.
    for (const std::string_view body : { R"("edit_committed")", R"({"type":"edit_commited"})", R"({"type":3})", R"({"block_id":"x"})", "[1]" })
        post(body);
    EXPECT_TRUE(events.empty());
    // Zero is counted from the start of the fixture, so obtaining the page in SetUp posts no
    // change either.
    EXPECT_EQ(stateChanges(), 0);
}

TEST_F(HTMLBrowserInlineEditTest, ACommitRewritesTheCardOnlyWhileEditingOrForARequestedImage)
{
    // While the mode is on, a commit's HTML is passed on for whichever block it names; no request
    // is needed.
    registry.setInlineTextEditEnabled(cardId, true);
    post(R"({"type":"edit_committed","block_id":"text_0","updated_html":"<p>Hi<b>World</b></p>","editing_active":false})");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].updatedHTML, "<p>Hi<b>World</b></p>");

    // Editing off: a page script's own commit carries no HTML to store.
    registry.setInlineTextEditEnabled(cardId, false);
    // No replacement has been asked for yet, so naming an image block is not enough. The event
    // still arrives, only without its HTML.
    post(R"({"type":"edit_committed","block_id":"image_0","updated_html":"<p>injected</p>"})");
    EXPECT_EQ(events.back().updatedHTML, std::nullopt);

    // An image replacement the application asked for is stored once, for its block.
    registry.replaceImageSrc(cardId, "image_0", "tolvin-resource://resources/b.png");
    // A commit for another block is refused and does not use up the request: the commit for
    // image_0 that follows is still accepted.
    post(R"({"type":"edit_committed","block_id":"image_1","updated_html":"<p>other</p>"})");
    EXPECT_EQ(events.back().updatedHTML, std::nullopt);
    post(R"({"type":"edit_committed","block_id":"image_0","updated_html":"<img src=\"b.png\">"})");
    EXPECT_EQ(events.back().updatedHTML, "<img src=\"b.png\">");
    // The accepted commit spent the request, so a repeat for the same block is treated like any
    // other commit with editing off.
    post(R"({"type":"edit_committed","block_id":"image_0","updated_html":"<p>again</p>"})");
    EXPECT_EQ(events.back().updatedHTML, std::nullopt);
}

TEST_F(HTMLBrowserInlineEditTest, OperationsSendGuardedScriptsAndRespectTheMode)
{
    const auto scripts = [this] { return page().evaluatedScripts; };
    // Scripts sent since SetUp are dropped, so the exact list below holds only what these six
    // calls send.
    page().evaluatedScripts.clear();
    registry.deleteInlineSelection(cardId);
    registry.hideInlineSelection(cardId);
    registry.beginInlineSelectionEdit(cardId);
    registry.applyStyleChange(cardId, "color", "red");
    registry.cancelInlineTextEdit(cardId);
    registry.replaceImageSrc(cardId, "image_0", "a.png");
    // Each script tests for the editor object before calling it. On a page where the editor is not
    // there, the expression just ends instead of throwing.
    EXPECT_THAT(scripts(),
        ::testing::ElementsAre("window.TolvinInlineTextEdit && window.TolvinInlineTextEdit.cancelCurrentEdit();",
            R"(window.TolvinInlineTextEdit && window.TolvinInlineTextEdit.replaceImageSrc("image_0", "a.png");)"))
        << "editing off: only cancelling and image replacement reach the page";

    page().evaluatedScripts.clear();
    registry.setInlineTextEditEnabled(cardId, true);
    // The state changes at once, without waiting for an answer from the page, and no block is
    // selected yet.
    EXPECT_EQ(registry.inlineTextEditState(cardId), State::selecting());
    // The registry checks only the mode for these operations. No block is known here, yet the
    // scripts are sent, and they leave it to the page's editor to know what is selected.
    registry.deleteInlineSelection(cardId);
    registry.hideInlineSelection(cardId);
    registry.beginInlineSelectionEdit(cardId);
    // The value holds quotes, a comma and a backslash. It has to arrive as one JavaScript string,
    // so the quotes and the backslash are escaped; otherwise the value would end the argument
    // early.
    registry.applyStyleChange(cardId, "fontFamily", R"("Helvetica Neue", a\b)");
    EXPECT_THAT(scripts(),
        ::testing::ElementsAre("window.TolvinInlineTextEdit && window.TolvinInlineTextEdit.enable(true);",
            "window.TolvinInlineTextEdit && window.TolvinInlineTextEdit.deleteSelectedBlock();",
            "window.TolvinInlineTextEdit && window.TolvinInlineTextEdit.hideSelectedBlock();",
            "window.TolvinInlineTextEdit && window.TolvinInlineTextEdit.beginSelectedEdit();",
            R"(window.TolvinInlineTextEdit && window.TolvinInlineTextEdit.applyStyle("fontFamily", "\"Helvetica Neue\", a\\b");)"));

    post(R"({"type":"selection_changed","block_id":"el_0","element_tag":"p","element_styles":{}})");
    registry.setInlineTextEditEnabled(cardId, false);
    EXPECT_EQ(registry.selectedElementTag(cardId), std::nullopt) << "switching off forgets the selection";
    // The three are switching on, the selection and switching off. The operations in between
    // change no state.
    EXPECT_EQ(stateChanges(), 3);

    // A reload with new sources resets the state; the page hears the mode once ready.
    registry.setInlineTextEditEnabled(cardId, true);
    post(R"({"type":"edit_started","block_id":"text_0"})");
    // The same card and project with different HTML. The mode survives, but text_0 belonged to the
    // old document, so the state returns to selecting without a block.
    registry.webView(cardId, CardData::create(CardKind::html, "Card", { .htmlDocument = "<p>New</p>" }), project);
    EXPECT_EQ(registry.inlineTextEditState(cardId), State::selecting());
    // The mode has to be sent again once loading finishes, because the new document starts with a
    // fresh editor that has heard nothing.
    page().finishLoad();
    EXPECT_EQ(page().evaluatedScripts.back(), "window.TolvinInlineTextEdit && window.TolvinInlineTextEdit.enable(true);");

    // Without a runtime nothing happens and the queries give their defaults.
    registry.removeRuntime(cardId);
    // Switching on does not create a runtime, so the call has no effect and posts nothing.
    registry.setInlineTextEditEnabled(cardId, true);
    EXPECT_EQ(registry.inlineTextEditState(cardId), State::disabled());
    EXPECT_FALSE(registry.isInlineTextEditEnabled(cardId));
    // Two more than before, for switching on and the edit start. Neither the reload nor the
    // removal adds one.
    EXPECT_EQ(stateChanges(), 5);
}

TEST_F(HTMLBrowserInlineEditTest, CanvasKeysForTheCardBeingEdited)
{
    std::vector<Notification> toggles;
    const NotificationToken token = center.addObserver(CanvasNotifications::htmlCardInlineTextEditToggleRequested, nullptr,
        [&](const Notification& notification) { toggles.push_back(notification); });
    registry.setInlineTextEditEnabled(cardId, true);
    // The result tells whether the registry took the key. The last parameter is the reverse of the
    // field it fills: free means that no text field has the focus.
    const auto key = [&](KeyCode code, uint32_t modifiers, bool free = true) {
        return registry.handleCanvasShortcut({ .key = code,
            .modifiers = modifiers,
            .editableCardId = cardId,
            .editableCardKind = CardKind::html,
            .isEditingCanvas = true,
            .isTextFieldFocused = !free });
    };
    const uint32_t command = ModifierFlags::command;

    // Editing is on but the state has no block, so plain Return and Delete are left to the canvas.
    EXPECT_FALSE(key(KeyCode::returnKey, 0)) << "no block selected";
    EXPECT_FALSE(key(KeyCode::deleteBackward, 0));
    // The registry only posts the request and does not switch the mode itself. No view listens in
    // this test, so editing stays on for the steps below.
    EXPECT_TRUE(key(KeyCode::returnKey, command)) << "Ctrl+Return toggles without a selection";
    ASSERT_EQ(toggles.size(), 1u);
    EXPECT_EQ(*toggles[0].userInfo.get<Uuid>("cardId"), cardId);

    post(R"({"type":"selection_changed","block_id":"el_0"})");
    // Cleared so that the count of three below covers just the keys that follow.
    page().evaluatedScripts.clear();
    EXPECT_FALSE(key(KeyCode::returnKey, 0, false)) << "a focused text field keeps Return";
    EXPECT_TRUE(key(KeyCode::returnKey, 0));
    // Delete works with the modifier held as well, whereas H needs it: a bare H is left alone.
    EXPECT_TRUE(key(KeyCode::forwardDelete, command));
    EXPECT_FALSE(key(KeyCode::h, 0));
    EXPECT_TRUE(key(KeyCode::h, command));
    EXPECT_FALSE(key(KeyCode::a, command));
    // One script each for Return, Delete and H with the modifier; the refused keys send nothing.
    EXPECT_EQ(page().evaluatedScripts.size(), 3u);

    post(R"({"type":"edit_started","block_id":"text_0"})");
    EXPECT_FALSE(key(KeyCode::returnKey, command)) << "Ctrl+Return is the page's while it edits";
    EXPECT_FALSE(registry.handleCanvasShortcut({ .key = KeyCode::returnKey,
        .modifiers = command,
        .editableCardId = cardId,
        .editableCardKind = CardKind::link,
        .isEditingCanvas = true }));
    // Still the one from the start: a refused key posts no request.
    EXPECT_EQ(toggles.size(), 1u);
}

TEST(HTMLBrowserImageReplacement, NamesAndResourceURLs)
{
    // The suffix goes before the last extension only, so the stem here is Logo.final. A name
    // without an extension gets it at the end.
    EXPECT_EQ(HTMLCardImageReplacement::copyName("/tmp/Logo.final.svg", "1A2B3C4D"), "Logo.final-1A2B3C4D.svg");
    EXPECT_EQ(HTMLCardImageReplacement::copyName("/tmp/Makefile", "1A2B3C4D"), "Makefile-1A2B3C4D");
    // The URL keeps the subfolders below resources with their slashes, and the space becomes %20.
    EXPECT_EQ(HTMLCardImageReplacement::resourceURL("/p/resources/photos/a b.png", "/p/resources"),
        "tolvin-resource://resources/photos/a%20b.png");
    // The folder names share their first letters, so comparing the paths as plain text would
    // wrongly accept this file. Whole path components have to match.
    EXPECT_EQ(HTMLCardImageReplacement::resourceURL("/p/resources-old/a.png", "/p/resources"), std::nullopt);
    // The folder itself is no file in it and has no URL.
    EXPECT_EQ(HTMLCardImageReplacement::resourceURL("/p/resources", "/p/resources"), std::nullopt);
}

TEST(HTMLBrowserImageReplacement, ChosenFilesAreUsedInPlaceOrCopiedWithoutReplacingAnything)
{
    const tolvin::testing::TestFolder temporary;
    const fs::path project = temporary.path() / "board";
    // Three sources are set up: a file already in the project's resources, one outside the
    // project, and one in a project folder whose name merely begins like resources.
    temporary.write("board/resources/photos/a b.png", "inside");
    temporary.write("Logo.final.svg", "<svg/>");
    temporary.write("board/resources-old/x.png", "sibling");

    EXPECT_EQ(HTMLCardImageReplacement::importedResourceURL(project / "resources/photos/a b.png", project),
        "tolvin-resource://resources/photos/a%20b.png");
    // The file lies outside the project, so it is copied in. The suffix differs from run to run,
    // which is why the test matches a pattern and takes the copy's name from the returned URL.
    const auto copied = HTMLCardImageReplacement::importedResourceURL(temporary.path() / "Logo.final.svg", project);
    ASSERT_TRUE(copied);
    EXPECT_THAT(*copied, ::testing::MatchesRegex("tolvin-resource://resources/Logo\\.final-[0-9A-F]{8}\\.svg"));
    // What remains after the prefix is the file name. It contains nothing that was
    // percent-encoded, so it can be used as a path directly.
    const fs::path copy = project / "resources" / copied->substr(std::string("tolvin-resource://resources/").size());
    std::ifstream in(copy);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<svg/>");
    // The file exists, but it gives no URL, unlike the one from outside the project.
    EXPECT_EQ(HTMLCardImageReplacement::importedResourceURL(project / "resources-old/x.png", project), std::nullopt);
    // A missing source ends in an absent result, not in an exception.
    EXPECT_EQ(HTMLCardImageReplacement::importedResourceURL(temporary.path() / "missing.png", project), std::nullopt);
    // A project without a resources folder gets one.
    const fs::path fresh = temporary.path() / "fresh";
    // Neither the project folder nor resources exists yet, so the import has to create both
    // levels.
    EXPECT_TRUE(HTMLCardImageReplacement::importedResourceURL(temporary.path() / "Logo.final.svg", fresh));
    EXPECT_TRUE(fs::is_directory(fresh / "resources"));
}
