// The HTML card view's decisions on a registry of fake pages: sizes, edit sessions,
// toggle and reload requests, and what the page's state and inline commits do to the card.
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/ViewModels/HTMLCard/HTMLCardViewModel.hpp"

#include "support/desktop/FakePageView.hpp"
#include "support/desktop/MainLoopPump.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using namespace tolvin::desktop;
using namespace tolvin::desktop::testing;

namespace {

// The fixture plays the canvas around the view: it holds the only card, which views read through a
// callback. A test therefore changes the page's source by editing card and then calling
// cardDidChange(). The callbacks capture this, so a view must not outlive the fixture.
class HTMLBrowserHTMLCardViewTest : public ::testing::Test {
protected:
    // withCallbacks decides who stores what the page sends. With them, states and commits are
    // recorded and the commit callback updates the card; without them, the view writes through
    // writeCard, which counts. An absent frameSize leaves the view at its own default size, and an
    // absent projectURL leaves it without a page.
    std::unique_ptr<HTMLCardViewModel> makeView(bool withCallbacks, std::optional<Size> frameSize = Size { 300, 200 },
        std::optional<std::filesystem::path> projectURL = "/boards/first")
    {
        HTMLCardViewInputs inputs {
            .card = [this] { return card; },
            .writeCard = [this](const CardData& written) {
                card = written;
                ++writes;
            },
            .cardId = card.id,
            .isEditable = true,
            .frameSize = frameSize,
            .projectURL = std::move(projectURL),
        };
        if (withCallbacks) {
            inputs.onPersistedStateChange = [this](const std::optional<std::string>& state) { states.push_back(state); };
            // The commit is recorded before the comparison, so a commit with equal HTML still
            // counts in commits although it leaves the card alone.
            inputs.onHTMLSourceCommit = [this](const std::string& html, const std::optional<std::string>& blockId) {
                commits.emplace_back(html, blockId);
                // As the canvas model does: the card takes the HTML.
                if (html != card.htmlDocument())
                    card.setHtmlDocument(html);
            };
        }
        return std::make_unique<HTMLCardViewModel>(registry, center, std::move(inputs));
    }

    // Pages are indexed in the order they were made, and a replaced page keeps its place: after a
    // rebuild, index 0 is still the old, detached page.
    FakePageState& page(size_t index = 0) { return *pages.views.at(index); }
    void postFromPage(std::string_view json, size_t index = 0)
    {
        page(index).post("tolvin_html_inline_text_edit", AnyCodableValue::parse(json));
    }
    // With no argument the key is left out and the view flips its current flag; with one, the view
    // takes the given value.
    void toggle(std::optional<bool> enabled = std::nullopt)
    {
        UserInfo info { { CanvasNotifications::Key::cardId, card.id } };
        if (enabled)
            info.set(CanvasNotifications::Key::enabled, *enabled);
        center.post(CanvasNotifications::htmlCardInlineTextEditToggleRequested, nullptr, std::move(info));
    }

    // The order of these members matters. The center and the page factory use the pump's executor,
    // and the registry holds pointers to both, so it has to be built after them and destroyed
    // before them.
    MainLoopPump pump;
    NotificationCenter center { pump.executor() };
    FakePageViewFactory pages { pump.executor() };
    HTMLCardRuntimeRegistry registry { { .pageViews = &pages, .notificationCenter = &center, .openExternally = [](const Url&) { } } };
    CardData card = CardData::create(CardKind::html, "Card", { .htmlDocument = "<p>Hello</p>" });
    int writes = 0;
    std::vector<std::optional<std::string>> states;
    std::vector<std::pair<std::string, std::optional<std::string>>> commits;
};

} // namespace

TEST_F(HTMLBrowserHTMLCardViewTest, SizesAndThePageShown)
{
    auto view = makeView(true, std::nullopt);
    EXPECT_EQ(view->existingRuntimeWebView(), nullptr) << "the spinner until the page is obtained";
    view->appear();
    ASSERT_NE(view->existingRuntimeWebView(), nullptr);
    EXPECT_EQ(page().frame, Size(640, 420));
    EXPECT_EQ(view->displaySize(), Size(640, 420));

    // A width of 0.5 is raised to 1 while the height of 300 passes through. The preferred size
    // does not follow the frame.
    view->setFrameSize(Size { 0.5, 300 });
    EXPECT_EQ(view->displaySize(), Size(1, 300));
    EXPECT_EQ(view->preferredSize(), Size(640, 420));

    // A second view of the same card shows the running page before resolving its own.
    auto second = makeView(true);
    // The second view never appeared, so it can only have found this page through the registry;
    // the page count of 1 shows that it made none.
    EXPECT_EQ(second->existingRuntimeWebView(), view->existingRuntimeWebView());
    EXPECT_EQ(pages.views.size(), 1u);

    // Without a project the view gets no page, even though this card already has one running under
    // /boards/first.
    auto homeless = makeView(true, Size { 300, 200 }, std::nullopt);
    homeless->appear();
    EXPECT_EQ(homeless->existingRuntimeWebView(), nullptr);
    EXPECT_EQ(pages.views.size(), 1u);
}

TEST_F(HTMLBrowserHTMLCardViewTest, EditSessionsToggleAndReload)
{
    auto view = makeView(true);
    view->appear();
    EXPECT_TRUE(view->isTextEditEnabled()) << "editing comes on by itself in an edit session";
    EXPECT_TRUE(registry.isInlineTextEditEnabled(card.id));

    toggle();
    EXPECT_FALSE(view->isTextEditEnabled());
    // A new frame size makes the view resolve its page again, which is where editing could come
    // back on by itself.
    view->setFrameSize(Size { 320, 200 });
    EXPECT_FALSE(registry.isInlineTextEditEnabled(card.id)) << "the user's choice holds across a resolve";

    // A desync clears the view's flag only, so the next toggle switches editing on.
    toggle(true);
    postFromPage(R"({"type":"desync_error"})");
    EXPECT_FALSE(view->isTextEditEnabled());
    toggle();
    EXPECT_TRUE(view->isTextEditEnabled());

    // Leaving the edit session switches off; the next session switches on again, once.
    toggle(false);
    view->setEditable(false);
    // Both requests arrive between two sessions. Had they been obeyed, the toggle would show in
    // the registry's flag and the reload as a second page.
    toggle(true);
    center.post(CanvasNotifications::htmlCardRuntimeReloadRequested, nullptr, { { CanvasNotifications::Key::cardId, card.id } });
    EXPECT_FALSE(registry.isInlineTextEditEnabled(card.id)) << "requests are ignored while the card is not editable";
    EXPECT_EQ(pages.views.size(), 1u);
    // The explicit off belonged to the session that ended, so it does not hold back the automatic
    // switch-on here.
    view->setEditable(true);
    EXPECT_TRUE(registry.isInlineTextEditEnabled(card.id));

    std::vector<Notification> reloads;
    const auto token = center.addObserver(CanvasNotifications::htmlCardReloadRequested, nullptr, [&](const Notification& n) { reloads.push_back(n); });
    // The request for a random id comes first. The totals of two pages and one notification below
    // then show that only the matching id was acted on.
    center.post(CanvasNotifications::htmlCardRuntimeReloadRequested, nullptr, { { CanvasNotifications::Key::cardId, Uuid::random() } });
    center.post(CanvasNotifications::htmlCardRuntimeReloadRequested, nullptr, { { CanvasNotifications::Key::cardId, card.id } });
    EXPECT_EQ(pages.views.size(), 2u) << "a reload request rebuilds the page";
    EXPECT_TRUE(page(0).isDetached);
    ASSERT_EQ(reloads.size(), 1u);
    EXPECT_TRUE(registry.isInlineTextEditEnabled(card.id)) << "the rebuilt page hears the editing choice";

    // Editing ends with the view, while the page stays in the registry under its card and project.
    view->disappear();
    EXPECT_FALSE(registry.isInlineTextEditEnabled(card.id));
    EXPECT_NE(registry.existingWebView(card.id, "/boards/first"), nullptr) << "the page outlives the view";
}

TEST_F(HTMLBrowserHTMLCardViewTest, InlineCommitsUpdateTheCardOnceWithoutRebuildingThePage)
{
    auto view = makeView(true);
    view->appear();
    postFromPage(R"({"type":"edit_committed","block_id":"text_0","updated_html":"<p>Hi</p>"})");
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0].second, "text_0");
    // The card now says Hi while the page was loaded with Hello. The view has to recognise its own
    // commit here, or this call would load the page a second time.
    view->cardDidChange();
    EXPECT_EQ(page().loads.size(), 1u) << "the page already shows the edit";

    // An equal commit writes nothing and leaves the next real change to resolve.
    postFromPage(R"({"type":"edit_committed","updated_html":"<p>Hi</p>"})");
    EXPECT_EQ(commits.size(), 2u);
    EXPECT_EQ(commits[1].second, std::nullopt);
    // If the equal commit above had left the view expecting a change of its own, this foreign
    // change would be taken for it and the load count would stay at 1.
    card.setHtmlDocument("<p>Agent</p>");
    view->cardDidChange();
    EXPECT_EQ(page().loads.size(), 2u);

    // Editing off: a page script's commit does not reach the card.
    toggle(false);
    postFromPage(R"({"type":"edit_committed","updated_html":"<p>injected</p>"})");
    EXPECT_EQ(commits.size(), 2u);
    EXPECT_EQ(card.htmlDocument(), "<p>Agent</p>");
}

TEST_F(HTMLBrowserHTMLCardViewTest, WithoutCallbacksTheViewWritesTheCardOnlyOnAChange)
{
    auto view = makeView(false);
    view->appear();
    const std::string channel = "tolvin_html_state";
    page().post(channel, AnyCodableValue::parse(R"({"persisted_state":null})"));
    EXPECT_EQ(writes, 0) << "absent equals absent";
    // The state is a string that itself contains JSON, hence the escaped quotes. Sending it twice
    // must give one write.
    page().post(channel, AnyCodableValue::parse(R"({"persisted_state":"{\"n\":1}"})"));
    page().post(channel, AnyCodableValue::parse(R"({"persisted_state":"{\"n\":1}"})"));
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(card.htmlPersistedStateJSON(), R"({"n":1})");

    // This HTML equals the card's initial source, so the view drops it itself; no callback is
    // there to compare.
    postFromPage(R"({"type":"edit_committed","updated_html":"<p>Hello</p>"})");
    EXPECT_EQ(writes, 1);
    postFromPage(R"({"type":"edit_committed","updated_html":"<p>Bye</p>"})");
    EXPECT_EQ(writes, 2);
    view->cardDidChange();
    EXPECT_EQ(page().loads.size(), 1u);
}

// The reporter remembers the last size it gave out, so these calls depend on their order.
TEST(HTMLBrowserBoundsReporter, ReportsRealChangesAndEveryForcedSize)
{
    HTMLCardBoundsReporter reporter;
    // A width of 1 is not reported even when forced.
    EXPECT_EQ(reporter.sizeToReport({ 1, 300 }, true), std::nullopt);
    EXPECT_EQ(reporter.sizeToReport({ 300, 200 }, false), Size(300, 200));
    // Both sides differ from 300 by 200 by exactly 0.5, which is still too little to report.
    EXPECT_EQ(reporter.sizeToReport({ 300.5, 199.5 }, false), std::nullopt);
    EXPECT_EQ(reporter.sizeToReport({ 300.5, 199.5 }, true), Size(300.5, 199.5));
    // The forced size has become the base: 200.1 is 0.6 away from 199.5 and is reported. Measured
    // from the earlier height of 200 it would be only 0.1 away and stay silent.
    EXPECT_EQ(reporter.sizeToReport({ 300.5, 200.1 }, false), Size(300.5, 200.1));
}
