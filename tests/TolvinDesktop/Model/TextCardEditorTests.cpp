// The text card's editor without a display: the controller against a fake page (echo
// suppression, markdown delivered at "ready", flush on blur), the page host's messages and
// navigations, the theme against a golden, the plain-text formatting back end, the toolbar's
// swatches and measures, and the card body's presentations and sizes.
#include "Model/Components/RichTextBackgroundSwatch.hpp"
#include "Model/Markdown/BackgroundMarkdownStyler.hpp"
#include "Model/Components/RichTextToolbarMetrics.hpp"
#include "Model/Markdown/MarkdownEditorController.hpp"
#include "Model/Markdown/MarkdownTextEdits.hpp"
#include "Model/Markdown/MarkdownWebEditorDocument.hpp"
#include "Model/Markdown/MarkdownWebEditorHost.hpp"
#include "Model/Markdown/MarkdownWebEditorTheme.hpp"
#include "Model/ViewModels/TextCard/RichTextCardViewModel.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Unicode.hpp"
#include "support/desktop/FakePageView.hpp"
#include "support/desktop/MainLoopPump.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace tolvin::desktop::testing {
namespace {

// The prefix stops right after the opening parenthesis, so counting it finds setMarkdown calls
// whatever their text. Tests that look for one particular text append its JSON literal and the
// closing characters.
constexpr std::string_view setMarkdownCall = "window.TolvinMarkdownEditor?.setMarkdown(";

// The pump is declared before the page factory because the factory is built from the pump's
// executor. Work posted to that executor waits until a test calls runPending, which is how the
// tests below tell "at once" from "on a later turn".
class TextCardTest : public ::testing::Test {
protected:
    // The last argument 0 keeps a FONTCONFIG_FILE that is already set. The derived fixtures
    // inherit this function, so it can run again for another suite in the same process, and then
    // it changes nothing.
    static void SetUpTestSuite() { setenv("FONTCONFIG_FILE", TOLVIN_DESKTOP_FONTS_CONF, 0); }

    MainLoopPump pump;
    FakePageViewFactory pages { pump.executor() };
};

// ---- Controller

class TextCardController : public TextCardTest {
protected:
    // The page is attached but has not reported ready, so each test starts in the loading state
    // and calls webEditorDidBecomeReady itself when it needs a live page.
    TextCardController()
    {
        state->configuration.kind = PageViewKind::markdownEditor;
        controller.attach(page);
        controller.onTextChange = [this](const std::string& text) { propagated.push_back(text); };
    }

    // The test and the fake page share this state, so scripts the controller evaluates on the page
    // can be read here and answers set here reach the controller. It has to come before the page,
    // which is constructed from it.
    std::shared_ptr<FakePageState> state = std::make_shared<FakePageState>();
    std::shared_ptr<PageView> page = std::make_shared<FakePageView>(state, pump.executor());
    MarkdownEditorController controller { pump.executor() };
    std::vector<std::string> propagated;
};

TEST_F(TextCardController, MarkdownBoundWhileLoadingIsDeliveredOnceAtReady)
{
    controller.bindText("# Draft");
    controller.applyWebTheme(MarkdownWebEditorTheme::make(1, std::nullopt, { 0.2, 0.2, 0.2, 1 }, { 0, 0, 0, 0 }));
    // Binding text and applying a theme before ready must leave the page untouched. Both are held
    // back and go out below.
    EXPECT_TRUE(state->evaluatedScripts.empty());

    controller.webEditorDidBecomeReady();
    // Ready sends three scripts in a fixed order: the held theme, the held markdown, then focus.
    // The ASSERT stops the test here if the count is off, since the lines below index into the
    // list.
    ASSERT_EQ(state->evaluatedScripts.size(), 3u);
    EXPECT_TRUE(state->evaluatedScripts[0].starts_with("window.TolvinMarkdownEditor?.setTheme({\"bodyFontFamily\":"));
    EXPECT_EQ(state->evaluatedScripts[1], "window.TolvinMarkdownEditor?.setMarkdown(\"# Draft\");");
    EXPECT_EQ(state->evaluatedScripts[2], "window.TolvinMarkdownEditor?.focus();");

    // The card echoing the same text sends nothing; a new text goes at once.
    controller.bindText("# Draft");
    EXPECT_EQ(state->evaluationsContaining(std::string(setMarkdownCall)), 1);
    // The pending markdown is not cleared by delivery. It still holds the last text handed to the
    // page after the echo.
    EXPECT_EQ(controller.pendingWebMarkdown(), "# Draft");
    controller.bindText("Other");
    EXPECT_EQ(state->evaluationsContaining(std::string(setMarkdownCall)), 2);
}

TEST_F(TextCardController, ReadyWithNothingPendingSendsTheCurrentText)
{
    controller.webEditorDidBecomeReady();
    // No text was bound, yet the page still gets an explicit empty string. It is the first script
    // because no theme was applied either.
    EXPECT_EQ(state->evaluatedScripts.front(), "window.TolvinMarkdownEditor?.setMarkdown(\"\");");
}

TEST_F(TextCardController, PageEditsLeaveOnALaterTurnAndTheirEchoIsSuppressed)
{
    controller.webEditorDidBecomeReady();
    state->evaluatedScripts.clear();
    // Heading and table state are published inside this call, while the markdown waits for the
    // next turn. That is why propagated is still empty just below although the heading already
    // reads heading2.
    controller.handleWebEditorChange("typed", "typed", RichTextHeadingOption::heading2, true, true);
    EXPECT_TRUE(propagated.empty());
    EXPECT_EQ(controller.currentHeadingOption.get(), RichTextHeadingOption::heading2);
    EXPECT_TRUE(controller.isSelectionInTable.get());
    pump.runPending();
    EXPECT_EQ(propagated, std::vector<std::string> { "typed" });

    // This is the card handing back what the page typed. Sending it on would make the page replace
    // its content with text it already has, in the middle of typing.
    controller.bindText("typed");
    EXPECT_TRUE(state->evaluatedScripts.empty());

    // The same markdown again publishes the selection but sends nothing out.
    int announcements = 0;
    auto connection = controller.objectWillChange.connect([&] { ++announcements; });
    controller.handleWebEditorChange("typed", "typed", RichTextHeadingOption::body, false, false);
    pump.runPending();
    EXPECT_EQ(propagated.size(), 1u);
    // The heading goes from heading2 to body and the table flag from true to false, and exactly
    // two announcements are expected, though the unchanged markdown leaves propagated at one
    // entry.
    EXPECT_EQ(announcements, 2);
    EXPECT_FALSE(controller.isSelectionInTable.get());
}

TEST_F(TextCardController, CommandsReachThePageOnlyWhenReady)
{
    controller.toggleBold();
    // Without a ready page and without a text surface a command is dropped, not queued: after
    // ready the script list is cleared and the comparison below finds no trace of the bold. The
    // return value tells the caller that nothing was done.
    EXPECT_FALSE(controller.deleteTable());
    EXPECT_TRUE(state->evaluatedScripts.empty());

    controller.webEditorDidBecomeReady();
    state->evaluatedScripts.clear();
    // Levels are held to the range 1 to 3 for the page: 0 goes out as heading1 and 5 as heading3.
    // The plain-text back end further down does write level five.
    controller.applyHeading(0);
    controller.applyHeading(5);
    controller.toggleStrikethrough();
    EXPECT_TRUE(controller.deleteTable());
    const std::vector<std::string> expected {
        "window.TolvinMarkdownEditor?.runCommand(\"heading1\");",
        "window.TolvinMarkdownEditor?.focus();",
        "window.TolvinMarkdownEditor?.runCommand(\"heading3\");",
        "window.TolvinMarkdownEditor?.focus();",
        "window.TolvinMarkdownEditor?.runCommand(\"toggleStrike\");",
        "window.TolvinMarkdownEditor?.focus();",
        "window.TolvinMarkdownEditor?.runCommand(\"deleteTable\");",
        "window.TolvinMarkdownEditor?.focus();",
    };
    // Comparing the whole list pins the order as well as the content: each command is followed by
    // its own focus call, and nothing else is sent in between.
    EXPECT_EQ(state->evaluatedScripts, expected);

    // Another page is not ready until it says so.
    auto other = std::make_shared<FakePageView>(std::make_shared<FakePageState>(), pump.executor());
    // Readiness belongs to the attached page, not to the controller. If it survived the switch,
    // commands would go to a page whose script has not loaded yet.
    controller.attach(other);
    EXPECT_FALSE(controller.isWebEditorReady());
}

TEST_F(TextCardController, MarkdownTravelsAsAJsonStringLiteral)
{
    // Quotes, backslashes and line breaks are escaped as in JSON, and the slash of a closing tag
    // gets a backslash too, so the text cannot end a script element it is embedded in. JavaScript
    // reads the escaped slash as a plain slash, so the markdown is unchanged for the page.
    EXPECT_EQ(MarkdownEditorController::javaScriptLiteral("say \"hi\"\\\nnext </script>"), "\"say \\\"hi\\\"\\\\\\nnext <\\/script>\"");
    // A lone 0xFF byte is not valid UTF-8 and has no JSON form. The result is an empty literal,
    // which is still a valid script argument.
    EXPECT_EQ(MarkdownEditorController::javaScriptLiteral("\xff"), "\"\"");
}

TEST_F(TextCardController, FlushTakesThePagesMarkdownOrKeepsTheCurrentText)
{
    controller.bindText("bound");
    // The page is not ready and cannot be asked, so the flush propagates the controller's current
    // text, again on a later turn.
    controller.flushToBinding();
    pump.runPending();
    EXPECT_EQ(propagated, std::vector<std::string> { "bound" });

    controller.webEditorDidBecomeReady();
    // The fake page passes evaluated scripts to this function and hands its result back to the
    // controller. Only a script that mentions getMarkdown gets text; the others get null.
    state->answer = [](const std::string& script) -> std::optional<PageView::ScriptResult> {
        if (script.find("getMarkdown") != std::string::npos)
            return AnyCodableValue("from page");
        return AnyCodableValue::null();
    };
    controller.flushToBinding();
    pump.runPending();
    EXPECT_EQ(propagated.back(), "from page");
    // The flushed markdown also becomes the controller's own text, so a later flush that gets no
    // usable answer falls back to it.
    EXPECT_EQ(controller.currentText(), "from page");

    // A number is not markdown. The flush treats it as no answer and keeps "from page" instead of
    // converting 42 to text.
    state->answer = [](const std::string&) -> std::optional<PageView::ScriptResult> { return AnyCodableValue(42); };
    controller.flushToBinding();
    pump.runPending();
    EXPECT_EQ(propagated.back(), "from page");
}

// ---- The page host

class TextCardHost : public TextCardTest {
protected:
    // Builds a host on the fake page factory. The view's callbacks capture the fixture, and
    // readText looks up boundMarkdown when it is called, so a test can change boundMarkdown and
    // pass host->view() to update to imitate a change made by the card.
    std::unique_ptr<MarkdownWebEditorHost> makeHost()
    {
        MarkdownWebEditorView view;
        view.readText = [this] { return boundMarkdown; };
        // The write goes through the host member, so it may only happen once the test has stored
        // makeHost's result there. The tests post their messages after that assignment.
        view.writeText = [this](const std::string& text) {
            boundMarkdown = text;
            ++writes;
            // A write comes back as an update of the view, as a card refresh does.
            host->update(host->view());
        };
        view.theme = theme;
        view.onReadyToDisplay = [this] { ++readyReports; };
        view.onEditingChange = [this](bool isEditing) { events.push_back(isEditing ? "focus" : "blur"); };
        view.onHeightChange = [this](double height) { heights.push_back(height); };
        auto made = std::make_unique<MarkdownWebEditorHost>(pages, pump.executor(), controller, view);
        // The host creates its page during construction, so the factory's newest entry is the page
        // of this host.
        state = pages.views.back();
        return made;
    }

    // Posts under the handler name the host registers, which is the same name the page's error
    // forwarder looks up.
    void post(const AnyCodableValue& body) { state->post("tolvinMarkdownEditor", body); }

    MarkdownWebEditorTheme theme = MarkdownWebEditorTheme::make(1, std::nullopt, { 0.2, 0.2, 0.2, 1 }, { 0, 0, 0, 0 });
    std::shared_ptr<MarkdownEditorController> controller = std::make_shared<MarkdownEditorController>(pump.executor());
    std::string boundMarkdown = "Hello \"card\"";
    int writes = 0;
    int readyReports = 0;
    std::vector<std::string> events;
    std::vector<double> heights;
    // Declared after the controller, the bound text and the recording vectors, so it is destroyed
    // before them and its callbacks never outlive what they write to.
    std::unique_ptr<MarkdownWebEditorHost> host;
    std::shared_ptr<FakePageState> state;
};

TEST_F(TextCardHost, LoadsTheFixedPageWithBootstrapAndErrorForwarder)
{
    host = makeHost();
    EXPECT_EQ(state->configuration.kind, PageViewKind::markdownEditor);
    ASSERT_EQ(state->loads.size(), 1u);
    EXPECT_EQ(state->loads[0].baseURL, "tolvin-resource://markdown-editor/");
    const std::string& html = state->loads[0].html;
    // Only the start and the end of the page are compared. The style sheet between them can change
    // without touching this test.
    EXPECT_TRUE(html.starts_with("<!doctype html>\n<html>\n<head>\n  <meta charset=\"utf-8\">\n  <meta name=\"viewport\" "
                                 "content=\"width=device-width, initial-scale=1\">\n  <style>"));
    EXPECT_TRUE(html.ends_with("</style>\n  <script src=\"tolvin-markdown-editor.bundle.js\"></script>\n</head>\n<body>\n  <div "
                               "id=\"editor-shell\">\n    <div id=\"editor\"></div>\n  </div>\n</body>\n</html>"));
    ASSERT_EQ(state->userScripts.size(), 2u);
    // The bootstrap carries the bound markdown, escaped as a literal, and the theme, so the page
    // has both when its own script starts. The theme literal comes from the controller's helper,
    // so this check covers its placement and not its content.
    EXPECT_EQ(state->userScripts[0],
        "window.TolvinMarkdownEditorBootstrap = {\n  markdown: \"Hello \\\"card\\\"\",\n  theme: "
            + MarkdownEditorController::javaScriptObjectLiteral(theme) + "\n};");
    // Script errors in the page come back through the same message handler as type 'error'. The
    // optional chaining lets the script run without harm where no handler is registered.
    EXPECT_EQ(state->userScripts[1],
        "window.addEventListener('error', function(event) {\n  const handler = "
        "window.webkit?.messageHandlers?.tolvinMarkdownEditor;\n  if (handler) {\n    handler.postMessage({\n      type: "
        "'error',\n      message: String(event.message || 'Unknown script error')\n    });\n  }\n});");

    // The editor script is served at the page's address from the committed bundle.
    const auto served = state->configuration.resourceHandler->serve("tolvin-resource://markdown-editor/tolvin-markdown-editor.bundle.js");
    // The handler answers by exact resource name: the bundle is served with its bytes, while
    // another name under the same address yields a WebError.
    ASSERT_TRUE(std::holds_alternative<PageResource>(served));
    EXPECT_NE(std::get<PageResource>(served).bytes.find("TolvinMarkdownEditor"), std::string::npos);
    EXPECT_TRUE(std::holds_alternative<WebError>(state->configuration.resourceHandler->serve("tolvin-resource://markdown-editor/other.js")));
}

TEST_F(TextCardHost, OnlyTheInitialLoadIsAllowed)
{
    host = makeHost();
    // The first load is the host's own, made from an HTML string with this base address, and it
    // has to pass or the editor never appears.
    EXPECT_EQ(state->delegate->decidePolicyForNavigationAction({ .url = "tolvin-resource://markdown-editor/", .isOwnLoad = true }),
        PageNavigationPolicy::allow);
    state->finishLoad();
    // After the load has finished even the editor's own address is refused, so the address alone
    // does not admit a navigation. A link clicked inside a note therefore cannot replace the
    // editor.
    for (const char* url : { "https://example.com/", "tolvin-resource://markdown-editor/", "about:blank" }) {
        EXPECT_EQ(state->delegate->decidePolicyForNavigationAction({ .url = url, .isUserGesture = true }), PageNavigationPolicy::cancel) << url;
    }
}

TEST_F(TextCardHost, ReadyAndChangesReachControllerCardAndCallbacks)
{
    host = makeHost();
    // The bootstrap already holds the older text. An update during loading must not reach the page
    // yet, but it must not be lost either.
    boundMarkdown = "set while loading";
    host->update(host->view());
    EXPECT_EQ(state->evaluationsContaining(std::string(setMarkdownCall)), 0);

    post(JsonObject { { "type", "ready" }, { "headingOption", "heading3" }, { "contentHeight", 41 } });
    // Ready delivers the newest bound text, exactly once. The heading and content height that come
    // with the message are applied in the same call, without a turn of the loop.
    EXPECT_EQ(state->evaluationsContaining(std::string(setMarkdownCall) + "\"set while loading\");"), 1);
    EXPECT_EQ(readyReports, 1);
    EXPECT_EQ(controller->currentHeadingOption.get(), RichTextHeadingOption::heading3);
    EXPECT_EQ(heights, std::vector<double> { 41 });

    // The height is the string "12" here, so it is skipped and heights keeps its single entry. The
    // rest of the message still counts: the markdown is written and the table flag published.
    post(JsonObject { { "type", "change" }, { "markdown", "edited" }, { "isSelectionInTable", true }, { "contentHeight", "12" } });
    EXPECT_EQ(boundMarkdown, "set while loading");
    pump.runPending();
    EXPECT_EQ(boundMarkdown, "edited");
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(controller->isSelectionInTable.get());
    EXPECT_EQ(heights.size(), 1u);
    // The write came back as an update: nothing is sent back to the page.
    EXPECT_EQ(state->evaluationsContaining(std::string(setMarkdownCall)), 1);

    // A second ready runs the ready steps but reports display once.
    post(JsonObject { { "type", "ready" } });
    EXPECT_EQ(readyReports, 1);
}

// Typing outruns the card: the card's write of an earlier change arrives after the page
// has moved on. That write is the page's own and goes nowhere; a change from elsewhere
// still reaches the page.
TEST_F(TextCardHost, TheCardsTrailingWriteIsNotSentBackToThePage)
{
    host = makeHost();
    post(JsonObject { { "type", "ready" } });
    // A baseline is taken because ready has already sent the text once. Only further calls would
    // mean an echo.
    const int sent = state->evaluationsContaining(std::string(setMarkdownCall));
    // Both changes are posted before the loop turns, so the two writes happen afterwards. When the
    // first one returns as an update with "a", the controller already knows "ab"; treating that
    // update as new text would take the last letter away from the user.
    post(JsonObject { { "type", "change" }, { "markdown", "Hello \"card\" a" } });
    post(JsonObject { { "type", "change" }, { "markdown", "Hello \"card\" ab" } });
    pump.runPending();
    EXPECT_EQ(boundMarkdown, "Hello \"card\" ab");
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(state->evaluationsContaining(std::string(setMarkdownCall)), sent) << "the page was sent its own older text";

    // The suppression must not swallow real changes. This text never came from the page, so it has
    // to be sent.
    boundMarkdown = "changed outside";
    host->update(host->view());
    EXPECT_EQ(state->evaluationsContaining(std::string(setMarkdownCall) + "\"changed outside\");"), 1);
}

TEST_F(TextCardHost, MalformedAndForeignMessagesAreIgnored)
{
    host = makeHost();
    post(JsonObject { { "type", "ready" } });
    state->evaluatedScripts.clear();

    // Three shapes are dropped without effect: a body that is not an object, a type nobody
    // handles, and a type that is not a string.
    post(AnyCodableValue("ready"));
    post(JsonObject { { "type", "explode" } });
    post(JsonObject { { "type", 7 } });
    // A change without a string markdown keeps the bound markdown but publishes its state.
    post(JsonObject { { "type", "change" }, { "markdown", 3 }, { "headingOption", "heading2" } });
    pump.runPending();
    EXPECT_EQ(boundMarkdown, "Hello \"card\"");
    // The number 3 is not taken as markdown, so the bound text stands and no write takes place,
    // while heading2 from the same message is still published.
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(controller->currentHeadingOption.get(), RichTextHeadingOption::heading2);

    // A page at another address posts nothing through.
    state->currentURL = "https://elsewhere.example/";
    post(JsonObject { { "type", "change" }, { "markdown", "injected" } });
    post(JsonObject { { "type", "focus" } });
    pump.runPending();
    EXPECT_EQ(boundMarkdown, "Hello \"card\"");
    EXPECT_TRUE(events.empty());
}

TEST_F(TextCardHost, BlurFlushesBeforeEditingEnds)
{
    host = makeHost();
    post(JsonObject { { "type", "ready" } });
    // The answer records the moment the page is asked for its markdown, which places the flush
    // among the focus and blur events.
    state->answer = [&](const std::string& script) -> std::optional<PageView::ScriptResult> {
        if (script.find("getMarkdown") != std::string::npos) {
            events.push_back("flush");
            return AnyCodableValue("flushed");
        }
        return AnyCodableValue::null();
    };
    post(JsonObject { { "type", "focus" } });
    post(JsonObject { { "type", "blur" } });
    // The list is checked before the loop turns: the page is asked for its text before the card
    // hears that editing has ended. Swapped round, the card could leave edit mode without the last
    // keystrokes having been requested.
    EXPECT_EQ(events, (std::vector<std::string> { "focus", "flush", "blur" }));
    pump.runPending();
    EXPECT_EQ(boundMarkdown, "flushed");
}

TEST_F(TextCardHost, UnchangedUpdatesSendNothingAndTeardownDetaches)
{
    host = makeHost();
    post(JsonObject { { "type", "ready" } });
    state->evaluatedScripts.clear();
    // The host compares an update with what the page already has, so a card refresh that changes
    // nothing costs no script call.
    host->update(host->view());
    EXPECT_TRUE(state->evaluatedScripts.empty());

    MarkdownWebEditorView changed = host->view();
    // Only the scale differs, so a single setTheme is expected.
    changed.theme = MarkdownWebEditorTheme::make(2, std::nullopt, { 0.2, 0.2, 0.2, 1 }, { 0, 0, 0, 0 });
    host->update(changed);
    EXPECT_EQ(state->evaluationsContaining("setTheme("), 1);

    // The controller outlives the host. Destroying the host has to clear the controller's
    // readiness and remove the message handlers, or later commands and messages would go to a page
    // that is gone.
    host.reset();
    EXPECT_FALSE(controller->isWebEditorReady());
    EXPECT_TRUE(state->handlers.empty());
}

// ---- Theme

TEST_F(TextCardTest, ThemeMatchesItsGolden)
{
    const auto theme = MarkdownWebEditorTheme::make(1, std::nullopt, { 0.2, 0.2, 0.2, 1 }, { 0, 0, 0, 0 });
    const AnyCodableValue json = theme.toJSON();
    // The count catches an added or removed theme key even while the golden is being rewritten.
    EXPECT_EQ(json.objectValue()->size(), 31u);
    const std::string golden = FileSystem::readFile(std::string(TOLVIN_FIXTURES_DIR) + "/Desktop/Markdown/web-editor-theme.json");
    // The golden was read above, before this rewrite. A run that updates it still compares against
    // the old content, so a changed theme matches from the next run on.
    if (std::getenv("TOLVIN_UPDATE_GOLDENS"))
        FileSystem::writeFileAtomically(std::string(TOLVIN_FIXTURES_DIR) + "/Desktop/Markdown/web-editor-theme.json", json.serialized(JsonWriteOptions::pretty()) + "\n");
    EXPECT_EQ(json.serialized(JsonWriteOptions::pretty()) + "\n", golden);
    // Reading the golden back must give an equal theme, so both directions of the conversion are
    // covered.
    EXPECT_EQ(MarkdownWebEditorTheme::fromJSON(AnyCodableValue::parse(golden)), theme);

    JsonObject missing = *json.objectValue();
    // Decoding is strict: a missing key throws instead of falling back to a default, and so does a
    // font size given as the string "16" where a number belongs.
    missing.erase("tableBorderColor");
    EXPECT_THROW(MarkdownWebEditorTheme::fromJSON(AnyCodableValue(missing)), DecodingError);
    JsonObject mistyped = *json.objectValue();
    mistyped.set("bodyFontSize", "16");
    EXPECT_THROW(MarkdownWebEditorTheme::fromJSON(AnyCodableValue(mistyped)), DecodingError);
}

TEST_F(TextCardTest, ThemeScalesColoursAndFontStacks)
{
    const Rgba text { 0.2, 0.2, 0.2, 1 };
    const Rgba clear { 0, 0, 0, 0 };
    // The scale is held between 0.5 and 3: 0.2 gives the same theme as 0.5, and 4 the same as 3.
    EXPECT_EQ(MarkdownWebEditorTheme::make(0.2, std::nullopt, text, clear), MarkdownWebEditorTheme::make(0.5, std::nullopt, text, clear));
    EXPECT_EQ(MarkdownWebEditorTheme::make(4, std::nullopt, text, clear), MarkdownWebEditorTheme::make(3, std::nullopt, text, clear));
    EXPECT_EQ(MarkdownWebEditorTheme::make(2, std::nullopt, text, clear).heading1FontSize, 56);

    // Channels are scaled to 255 and rounded: 0.5 becomes 127.5 and then 128, 0.25 becomes 63.75
    // and then 64. Alpha stays a fraction and a whole value keeps its decimal, hence 1.0.
    EXPECT_EQ(MarkdownWebEditorTheme::cssColorString({ 0.5, 0.25, 1, 1 }), "rgba(128, 64, 255, 1.0)");
    EXPECT_EQ(MarkdownWebEditorTheme::cssColorString({ 0, 0, 0, 0.18 }), "rgba(0, 0, 0, 0.18)");

    // A name made of spaces counts as no name, so the body and the headings fall back to their
    // default stacks.
    const auto spaces = MarkdownWebEditorTheme::make(1, std::string("   "), text, clear);
    EXPECT_EQ(spaces.bodyFontFamily, MarkdownWebEditorTheme::systemFontStack);
    EXPECT_EQ(spaces.headingFontFamily, MarkdownWebEditorTheme::serifFontStack);
    EXPECT_EQ(MarkdownWebEditorTheme::make(1, std::nullopt, text, clear).headingFontFamily, "\"RobotoSerif-Regular\", Georgia, serif");
    // A name cannot close its string and add a url() to the stack.
    EXPECT_EQ(MarkdownWebEditorTheme::cssFontFamilyStack(std::string("x\", url(https://a.example/f), \"y\\\n"), "serif"),
        "\"x\\\", url(https://a.example/f), \\\"y\\\\\\A \", serif");
}

// ---- Plain-text formatting

struct EditCase {
    const char* name;
    std::u16string text;
    TextRange selection;
    std::function<MarkdownTextState(const MarkdownTextState&)> edit;
    std::u16string expectedText;
    TextRange expectedSelection;
};

TEST_F(TextCardTest, PlainTextFormattingCommands)
{
    using E = MarkdownTextEdits;
    const auto bold = [](const auto& s) { return E::toggleInline(s, u"**"); };
    const auto italic = [](const auto& s) { return E::toggleInline(s, u"*"); };
    const auto code = [](const auto& s) { return E::toggleInline(s, u"`"); };
    const auto heading = [](int level) { return [level](const auto& s) { return E::applyHeading(s, level); }; };
    // Traces for the less obvious rows. In "**word**" italic wraps the word at 2 to 6, and the
    // caret lands after the new closing marker: 2 + 1 + 4 + 1 = 8. The emoji takes two units, so
    // the caret at 3 stands before "b" and bold wraps only that letter. Numbering skips the blank
    // line without counting it, so "b" becomes 2. One unnumbered line makes the whole block be
    // numbered, hence "1. 1. a". Line commands leave the caret behind the line's break when there
    // is one: "## Title" and its break make 9.
    const EditCase cases[] = {
        { "italic around a bold word wraps once more", u"**word**", { 4, 0 }, italic, u"***word***", { 8, 0 } },
        { "bold inside three asterisks leaves one", u"***word***", { 5, 0 }, bold, u"*word*", { 1, 4 } },
        { "caret between spaces inserts a pair", u"a  b", { 2, 0 }, bold, u"a **** b", { 4, 0 } },
        { "selection holding its markers is unwrapped", u"x **bold** y", { 2, 8 }, bold, u"x bold y", { 2, 4 } },
        { "markers just outside the selection are unwrapped", u"x **bold** y", { 4, 4 }, bold, u"x bold y", { 2, 4 } },
        { "plain selection is wrapped", u"x bold y", { 2, 4 }, bold, u"x **bold** y", { 10, 0 } },
        { "doubled backticks are not code", u"``a``", { 2, 0 }, code, u"```a```", { 5, 0 } },
        { "an emoji ends the word", u"a\U0001F600b", { 3, 0 }, bold, u"a\U0001F600**b**", { 8, 0 } },
        { "numbered lines lose their numbers", u"1. a\n2. b", { 0, 9 }, E::toggleNumberedList, u"a\nb", { 3, 0 } },
        { "plain lines are numbered over non-empty lines", u"a\n\nb", { 0, 4 }, E::toggleNumberedList, u"1. a\n\n2. b", { 10, 0 } },
        { "a mixed block is numbered again", u"1. a\nb", { 0, 6 }, E::toggleNumberedList, u"1. 1. a\n2. b", { 12, 0 } },
        { "only the caret's line changes", u"1. a\n2. b", { 0, 0 }, E::toggleNumberedList, u"a\n2. b", { 2, 0 } },
        { "bullets toggle per line", u"- a\nb", { 0, 5 }, E::toggleBulletedList, u"a\n- b", { 5, 0 } },
        { "heading over a tag", u"#tag", { 0, 0 }, heading(2), u"## tag", { 6, 0 } },
        { "heading keeps the line break", u"Title\n", { 0, 0 }, heading(2), u"## Title\n", { 9, 0 } },
        { "level five", u"x", { 0, 0 }, heading(5), u"##### x", { 7, 0 } },
        { "clear heading", u"  ## Done\nrest", { 3, 0 }, E::clearHeading, u"Done\nrest", { 5, 0 } },
        { "table template with the caret at its start", u"ab", { 1, 0 }, E::insertTable,
            u"a| Column A | Column B |\n| --- | --- |\n| Value 1 | Value 2 |\nb", { 1, 0 } },
    };
    for (const auto& c : cases) {
        // Texts are compared as UTF-8 so a failure prints readably. The checks do not stop the
        // loop, so one run reports all failing rows by name.
        const MarkdownTextState result = c.edit({ c.text, c.selection });
        EXPECT_EQ(unicode::fromUTF16(result.text), unicode::fromUTF16(c.expectedText)) << c.name;
        EXPECT_EQ(result.selection, c.expectedSelection) << c.name;
    }
    // The three table lines measure 24, 14 and 22 units with their line breaks, 60 together.
    EXPECT_EQ(E::tableTemplate.size(), 60u);
    // The caret at 7 is the end of the text, on the second line. That line decides the heading,
    // not the first.
    EXPECT_EQ(E::headingOption({ u"a\n### b", { 7, 0 } }), RichTextHeadingOption::heading3);
}

TEST_F(TextCardTest, ControllerFallsBackToAnAttachedTextSurface)
{
    // A minimal surface that stores the text it is given and counts restyles. It is declared
    // before the controller, so it outlives the raw pointer the controller uses.
    struct Surface final : MarkdownEditorTextSurface {
        MarkdownTextState state { u"Title", { 0, 0 } };
        int restyles = 0;
        MarkdownTextState textState() const override { return state; }
        void replaceText(const MarkdownTextState& next) override { state = next; }
        void restyle() override { ++restyles; }
    } surface;
    MarkdownEditorController controller(pump.executor());
    std::vector<std::string> propagated;
    controller.onTextChange = [&](const std::string& text) { propagated.push_back(text); };
    controller.attach(&surface);
    // With no page attached the command edits the surface's text directly: "Title" becomes "#
    // Title" and is restyled once. The heading is published at once, while the text goes out on a
    // later turn, as with edits made in the page.
    controller.applyHeading(1);
    EXPECT_EQ(unicode::fromUTF16(surface.state.text), "# Title");
    EXPECT_EQ(controller.currentHeadingOption.get(), RichTextHeadingOption::heading1);
    EXPECT_EQ(surface.restyles, 1);
    EXPECT_TRUE(propagated.empty());
    pump.runPending();
    EXPECT_EQ(propagated, std::vector<std::string> { "# Title" });
    // Deleting a table is a page command with no counterpart on a text surface, so it reports
    // false.
    EXPECT_FALSE(controller.deleteTable());
}

// ---- Toolbar values

TEST_F(TextCardTest, SwatchesHeadingOptionsAndToolbarMeasures)
{
    const auto& swatches = RichTextBackgroundSwatch::all();
    ASSERT_EQ(swatches.size(), 20u);
    EXPECT_EQ(swatches.front().id, "transparent");
    EXPECT_FALSE(swatches.front().color);
    EXPECT_EQ(swatches[1].color, (CodableColor { 1, 1, 1, 1 }));
    EXPECT_EQ(swatches.back().id, "fog");
    // The random pool leaves out two of the twenty swatches, the transparent one without a colour
    // and plain white, since a random background should be visible.
    EXPECT_EQ(RichTextBackgroundSwatch::randomizableColors().size(), 18u);
    // The choice is random, so fifty draws sample it. Each must give a colour and none may be
    // white.
    for (int draw = 0; draw < 50; ++draw) {
        const auto color = RichTextBackgroundSwatch::randomColor();
        ASSERT_TRUE(color);
        EXPECT_NE(*color, (CodableColor { 1, 1, 1, 1 }));
    }
    // A missing colour selects the transparent swatch, and a colour at half opacity does not
    // select the fifth one.
    EXPECT_TRUE(swatches.front().isSelected(std::nullopt));
    EXPECT_FALSE(swatches[4].isSelected(CodableColor { 0xD7 / 255.0, 0xDC / 255.0, 0xE4 / 255.0, 0.5 }));

    // The leading # and the letter case do not matter. Six digits give an opaque colour; in eight
    // digits the last pair is alpha, so 80 is 128 / 255. Text that is not a hex colour yields a
    // fixed fallback colour instead of an error.
    EXPECT_EQ(codableColorFromHex("#C2D8EE"), (CodableColor { 194 / 255.0, 216 / 255.0, 238 / 255.0, 1 }));
    EXPECT_EQ(codableColorFromHex("c2d8ee80"), (CodableColor { 194 / 255.0, 216 / 255.0, 238 / 255.0, 128 / 255.0 }));
    EXPECT_EQ(codableColorFromHex("nope"), (CodableColor { 0xD7 / 255.0, 0xDC / 255.0, 0xE4 / 255.0, 1 }));

    // A heading line needs one to three marks, a space and some text after it, and may be
    // indented. Four marks, a missing space or an empty title all count as body.
    const std::pair<const char*, RichTextHeadingOption> lines[] = {
        { "  ## Title", RichTextHeadingOption::heading2 },
        { "#### Title", RichTextHeadingOption::body },
        { "#Title", RichTextHeadingOption::body },
        { "#", RichTextHeadingOption::body },
        { "#   ", RichTextHeadingOption::body },
        { "### x", RichTextHeadingOption::heading3 },
    };
    for (const auto& [line, option] : lines)
        EXPECT_EQ(richTextHeadingOptionForMarkdownLine(line), option) << line;
    EXPECT_EQ(fromRawValue<RichTextHeadingOption>("heading2"), RichTextHeadingOption::heading2);
    // Raw values are matched with their exact case.
    EXPECT_FALSE(fromRawValue<RichTextHeadingOption>("Heading2"));

    // The flag makes the toolbar 45 wider and leaves its height alone.
    EXPECT_EQ(RichTextToolbarMetrics::toolbarSize(false), (Size { 475, 48 }));
    EXPECT_EQ(RichTextToolbarMetrics::toolbarSize(true), (Size { 520, 48 }));
    EXPECT_EQ(RichTextToolbarMetrics::paletteSize(20), (Size { 168, 152 }));
}

// ---- The card body

class TextCardView : public TextCardTest {
protected:
    // The two RTF bytes only need to be present, so that a later test can see them dropped. The
    // background colour has four different meanings to check: its channels differ and its alpha is
    // not 1.
    CardData card = [] {
        RichTextCardContent text;
        text.markdown = "Hello";
        text.rtfData = std::vector<uint8_t> { '{', '}' };
        text.backgroundColor = CodableColor { 1, 0.5, 0.25, 0.5 };
        return CardData(Uuid(), "Note", true, std::nullopt, text);
    }();
    // Reads and writes go straight to the card member, so a test that changes the card changes
    // what a view model sees on its next read, without rebuilding the view model.
    RichTextCardBinding binding { [this] { return card; }, [this](const CardData& next) { card = next; } };
};

TEST_F(TextCardView, PresentationsSizesAndColours)
{
    RichTextCardViewModel framed(pump.executor(), binding, false, Size { 300, 200 }, true);
    EXPECT_EQ(framed.presentation(), RichTextCardPresentation::readOnly);
    // The content gets the frame less 24 in each direction: 300 gives 276 and 200 gives 176.
    EXPECT_EQ(framed.contentWidth(), 276);
    EXPECT_EQ(framed.boundedEditorHeight(), 176);
    EXPECT_TRUE(framed.allowsInternalScrolling());
    // The card's colour is split in two: the background is reported opaque with its opacity 0.5
    // separately, while the editor's colour keeps the alpha. Applying both to the same layer would
    // fade it twice.
    EXPECT_EQ(framed.cardBackgroundColor(), (Rgba { 1, 0.5, 0.25, 1 }));
    EXPECT_EQ(framed.cardBackgroundOpacity(), 0.5);
    EXPECT_EQ(framed.effectiveEditorBackgroundColor(), (Rgba { 1, 0.5, 0.25, 0.5 }));

    RichTextCardViewModel free(pump.executor(), binding, false, std::nullopt, false);
    // Without a frame the card is 520 wide, which leaves 496 for the content, and there is no
    // height bound.
    EXPECT_EQ(free.contentWidth(), 496);
    EXPECT_FALSE(free.boundedEditorHeight());
    EXPECT_EQ(free.cardSize(100), (Size { 520, 124 }));
    // The height is the content plus 24 but at least 30: 100 gives 124, while 2 would give 26 and
    // is raised to 30.
    EXPECT_EQ(free.cardSize(2), (Size { 520, 30 }));
    EXPECT_EQ(free.cardBackgroundOpacity(), 0);

    // The blank-line marker and white space show nothing, so the card counts as empty. In edit
    // mode it is still presented as an editor, or there would be nowhere to type.
    card.setRichText("<!--tolvin:blank-line:v1-->\n\n  \n");
    EXPECT_EQ(free.presentation(), RichTextCardPresentation::empty);
    free.setEditable(true);
    EXPECT_EQ(free.presentation(), RichTextCardPresentation::editing);
    EXPECT_FALSE(free.hasVisibleText());
}

TEST_F(TextCardView, EditorHeightsApplyOnALaterTurn)
{
    RichTextCardViewModel view(pump.executor(), binding, true, std::nullopt, true);
    // Two reports arrive within one turn. The height reads 220 until the loop turns, and then the
    // last report counts: 10 is below the minimum and becomes 30. The later 221 is above it and is
    // taken as it is.
    view.scheduleMeasuredEditorHeightUpdate(220.4);
    view.scheduleMeasuredEditorHeightUpdate(10);
    EXPECT_EQ(view.measuredEditorHeight(), 220);
    pump.runPending();
    EXPECT_EQ(view.measuredEditorHeight(), 30);
    view.scheduleMeasuredEditorHeightUpdate(221);
    pump.runPending();
    EXPECT_EQ(view.measuredEditorHeight(), 221);
}

TEST_F(TextCardView, EditModeAndMarkdownChangesKeepControllerAndCardInStep)
{
    auto controller = std::make_shared<MarkdownEditorController>(pump.executor());
    std::vector<std::string> flushed;
    controller->onTextChange = [&](const std::string& text) { flushed.push_back(text); };
    RichTextCardViewModel view(pump.executor(), binding, true, std::nullopt, true, controller);
    // Appearing hands the card's markdown to the controller, so the editor starts from the card's
    // text.
    view.onAppear();
    EXPECT_EQ(controller->currentText(), "Hello");
    view.editorDidBecomeReadyToDisplay();
    EXPECT_TRUE(view.isEditorDisplayReady());

    card.setRichText("Changed");
    view.cardMarkdownDidChange("Changed");
    EXPECT_EQ(controller->currentText(), "Changed");
    // The RTF data described the old text. It is gone after the markdown changes, so it cannot
    // disagree with it.
    EXPECT_FALSE(card.richTextRTFData());

    // Leaving edit mode flushes the editor. The second call changes nothing and must not flush
    // again, hence a single entry. No page is attached, so the flush yields the controller's
    // current text.
    view.setEditable(false);
    view.setEditable(false);
    pump.runPending();
    EXPECT_EQ(flushed, std::vector<std::string> { "Changed" });
    view.setEditable(true);
    // Entering edit mode again starts with the editor not ready to display, although it had
    // reported ready before.
    EXPECT_FALSE(view.isEditorDisplayReady());
}

// Notes that Debian's cmark-gfm parses in time growing faster than their length (runs of
// links and emphasis), or that nest deeply, are styled off the main loop and only as far as
// the card's frame shows them: the request returns with the work waiting on the worker
// while the main loop goes on turning, and a result a newer request superseded never lands.
TEST_F(TextCardView, HostileNotesAreStyledOffTheMainLoopFromTheHeadTheFrameShows)
{
    std::string links;
    while (links.size() < 2'000'000)
        links += "[l](u) _x_.\n";
    std::string nested;
    // The quote depth runs from 1 to 400 and starts over: 400 % 400 + 1 is 1. Both notes grow to
    // about two million bytes.
    for (int depth = 1; nested.size() < 2'000'000; depth = depth % 400 + 1)
        nested += std::string(size_t(depth), '>') + " deep *and* [nested](u)\n";
    RichTextCardViewModel view(pump.executor(), binding, true, Size { 300, 200 }, true);
    card.setRichText(links);
    // The render state is taken while the card still holds the first note, so the two requests
    // below carry different markdown.
    const MarkdownRenderState first = view.renderState(false);
    card.setRichText(nested);
    const MarkdownRenderState second = view.renderState(false);
    for (const MarkdownRenderState* state : { &first, &second }) {
        EXPECT_LT(state->markdown.size(), 64u * 1024) << "the head a 300 x 200 card shows, not the note";
        EXPECT_GT(state->markdown.size(), 1000u);
    }

    // The worker's queue runs only when a test calls runAll, so the styling cannot finish early
    // and the checks before the thread starts do not depend on timing.
    BackgroundMarkdownStyler styler(pump.executor(), pump.worker());
    std::vector<std::string> styled;
    const auto record = [&](std::shared_ptr<const StyledMarkdown> result) { styled.push_back(result->source); };
    styler.request(first, record);
    styler.request(second, record);
    EXPECT_TRUE(styler.isStyling());
    int ticks = 0;
    for (int turn = 0; turn < 3; ++turn) {
        pump.executor().post([&] { ++ticks; });
        pump.runPending();
    }
    EXPECT_EQ(ticks, 3) << "the main loop turns while the styling waits";
    EXPECT_TRUE(styled.empty());

    std::atomic<bool> workerDone = false;
    std::thread worker([&] {
        pump.worker().runAll();
        workerDone = true;
    });
    // This thread keeps turning the main loop while the other one styles. The flag is atomic
    // because both threads use it.
    while (!workerDone)
        pump.runPending();
    worker.join();
    // The worker may post its result after the last turn of the loop above and before the flag is
    // seen, so one more turn is needed to deliver it.
    pump.runPending();
    ASSERT_EQ(styled.size(), 1u) << "the superseded request is skipped";
    EXPECT_EQ(styled[0], second.markdown);
    EXPECT_FALSE(styler.isStyling());
    styler.request(second, record);
    // The repeated request queues no work and does not call back either: styled still has one
    // entry, which the count of 2 below relies on.
    EXPECT_EQ(pump.worker().runAll(), 0u) << "the state styled last is not styled again";

    // A short note is styled at once.
    card.setRichText("Hello *there*");
    // Nothing turns the loop between this request and the checks, so the result must arrive inside
    // the call itself.
    styler.request(view.renderState(false), record);
    ASSERT_EQ(styled.size(), 2u);
    EXPECT_EQ(styled[1], "Hello *there*");
    EXPECT_FALSE(styler.isStyling());
}

} // namespace
} // namespace tolvin::desktop::testing
