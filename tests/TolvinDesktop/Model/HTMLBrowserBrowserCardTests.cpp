// The browser card: titles, the state written back into the card, which project changes
// reload a development server's page, and the runtime on fake pages and a fake clock.
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/ViewModels/BrowserCard/BrowserCardNavigation.hpp"
#include "Model/ViewModels/BrowserCard/BrowserCardRuntimeRegistry.hpp"
#include "Model/ViewModels/BrowserCard/BrowserCardStateWriting.hpp"
#include "Model/ViewModels/BrowserCard/TolvinBrowserViewModel.hpp"

#include "support/desktop/FakePageView.hpp"
#include "support/desktop/MainLoopPump.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tolvin::desktop;

TEST(HTMLBrowserBrowserCard, TitlesAreTheAddressHost)
{
    const std::pair<std::string_view, std::string_view> rows[] = {
        { "https://www.example.com:8443/a/b?c", "www.example.com" },
        { "http://localhost:5173/", "localhost" },
        { "", "Browser" },
        { "example.com", "Browser" },
        { " https://example.com", "Browser" },
    };
    for (const auto& [address, title] : rows)
        EXPECT_EQ(BrowserCardTitle::title(address), title) << address;
}

TEST(HTMLBrowserBrowserCard, CommitsOnlyChangedStates)
{
    BrowserCardStateCommitter committer;
    EXPECT_TRUE(committer.shouldCommit(BrowserCardNavigationState::make("https://a.test/", "  Page\n", std::nullopt)));
    EXPECT_FALSE(committer.shouldCommit(BrowserCardNavigationState::make("https://a.test/", "Page ", std::nullopt)))
        << "titles that differ only by surrounding spaces are the same";
    EXPECT_EQ(committer.lastCommittedState()->pageTitle, "Page");
    EXPECT_TRUE(committer.shouldCommit(BrowserCardNavigationState::make("https://a.test/", " ", std::nullopt)));
    EXPECT_EQ(committer.lastCommittedState()->pageTitle, std::nullopt) << "a blank title is no title";
    EXPECT_TRUE(committer.shouldCommit(BrowserCardNavigationState::make("https://a.test/", std::nullopt, "Offline")));
    EXPECT_FALSE(committer.shouldCommit(BrowserCardNavigationState::make("https://a.test/", "", "Offline")));
}

TEST(HTMLBrowserBrowserCard, CommittedStatesWriteTheAddressAndTheTitle)
{
    struct Case {
        std::string cardTitle;
        std::optional<std::string> pageTitle;
        std::string expectedTitle;
    };
    const std::vector<Case> cases {
        { "", std::nullopt, "example.com" }, // a blank title takes the host at once
        { " \n", std::nullopt, "example.com" },
        { "Mine", std::nullopt, "Mine" }, // a typed title stays while the page has none
        { "Mine", "Docs", "Docs" }, // the page's own title wins
    };
    for (const auto& [cardTitle, pageTitle, expectedTitle] : cases) {
        const CardData card = CardData::create(CardKind::browser, cardTitle, { .browserURL = "https://old.example/" });
        const CardData written = cardWithNavigationState(card,
            BrowserCardNavigationState::make("https://example.com/a", pageTitle, "Offline"));
        EXPECT_EQ(written.title, expectedTitle) << cardTitle;
        EXPECT_EQ(written.browserURL(), "https://example.com/a");
        ASSERT_TRUE(written.payload.as<BrowserCardContent>());
        EXPECT_EQ(written.payload.as<BrowserCardContent>()->lastError, "Offline");
    }
    // The same state again changes nothing, so the view writes nothing.
    const CardData once = cardWithNavigationState(CardData::create(CardKind::browser, "", {}),
        BrowserCardNavigationState::make("https://example.com/", "Docs", std::nullopt));
    EXPECT_EQ(cardWithNavigationState(once, BrowserCardNavigationState::make("https://example.com/", "Docs", std::nullopt)), once);
}

TEST(HTMLBrowserBrowserCard, LocalDevelopmentSourceChanges)
{
    const std::pair<std::string_view, bool> rows[] = {
        { "src/App.tsx", true },
        { "SRC\\Main.JS", true },
        { "package.json", true },
        { "apps/web/next.config.mjs", true },
        { "/resources/logo.png/", true },
        { "node_modules/react/index.js", false },
        { "dist/app.js", false },
        { "web/.next/server.js", false },
        { ".tolvin/workspace.json", false },
        { "resources/cards/x.png", false },
        { "Resources/Cards", false },
        { ".env", false },
        { "Makefile", false },
        { "notes.txt", false },
        { "/", false },
        { "", false },
    };
    for (const auto& [path, reloads] : rows)
        EXPECT_EQ(BrowserCardLocalDevelopment::isSourceChangePath(path), reloads) << path;
    EXPECT_TRUE(BrowserCardLocalDevelopment::shouldAutoReload({ "notes.txt", "src/a.css" }));
    EXPECT_FALSE(BrowserCardLocalDevelopment::shouldAutoReload({ "notes.txt", "dist/a.css" }));
    EXPECT_FALSE(BrowserCardLocalDevelopment::shouldAutoReload({}));
}

namespace {

using namespace tolvin;
using namespace tolvin::desktop::testing;

class HTMLBrowserBrowserRuntimeTest : public ::testing::Test {
protected:
    CardData browserCard(std::string address) const
    {
        return CardData::create(CardKind::browser, "", { .browserURL = std::move(address) });
    }

    // The runtime of the card, configured with the card's address.
    std::shared_ptr<BrowserCardRuntimeViewModel> shown(const std::string& address, std::optional<std::filesystem::path> folder = "/boards/site")
    {
        auto runtime = registry.runtime(cardId, folder);
        runtime->configure(
            browserCard(address), [this](const BrowserCardNavigationState& state) { commits.push_back(state); },
            [this](const Url& url) { newCards.push_back(url.string()); });
        return runtime;
    }

    FakePageState& page(size_t index = 0) { return *pages.views.at(index); }

    void changeFiles(const std::string& folder, StringList paths)
    {
        center.post(CanvasNotifications::projectFilesystemExternallyChanged, nullptr,
            { { CanvasNotifications::Key::projectURL, Url::fromFilePath(folder) }, { CanvasNotifications::Key::changedPaths, std::move(paths) } });
        // The runtime takes the notification up on the next turn of the loop.
        pump.runPending();
    }

    MainLoopPump pump;
    NotificationCenter center { pump.executor() };
    FakePageViewFactory pages { pump.executor() };
    BrowserCardRuntimeRegistry registry { { .pageViews = &pages, .notificationCenter = &center, .mainExecutor = &pump.executor() } };
    Uuid cardId = Uuid::random();
    std::vector<BrowserCardNavigationState> commits;
    std::vector<std::string> newCards;
};

} // namespace

TEST_F(HTMLBrowserBrowserRuntimeTest, TheStoredAddressLoadsOnceAndLaterChangesAreFollowedWhenIdle)
{
    const auto runtime = shown("example.com");
    EXPECT_EQ(page().configuration.kind, PageViewKind::browser);
    ASSERT_EQ(page().loadedURLs.size(), 1u);
    EXPECT_EQ(page().loadedURLs[0], "https://example.com");
    EXPECT_EQ(runtime->addressText(), "https://example.com");
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0].currentURL, "https://example.com");

    // The view wrote the address back into the card; a rebuilt view shows that card.
    EXPECT_EQ(shown(commits[0].currentURL), runtime) << "the same card and folder keep their runtime";
    EXPECT_EQ(page().loadedURLs.size(), 1u) << "a rebuilt view does not load again";

    // The page's own navigation wrote its address back: nothing more.
    page().currentURL = "https://example.com/next";
    shown("https://example.com/next");
    EXPECT_EQ(page().loadedURLs.size(), 1u);
    // An undo while a load runs is not followed; while idle it is.
    page().isLoading = true;
    page().delegate->webViewDidStartProvisionalNavigation();
    shown("https://other.test/");
    EXPECT_EQ(page().loadedURLs.size(), 1u);
    page().isLoading = false;
    page().delegate->webViewDidFinish();
    shown("https://other.test/");
    EXPECT_EQ(page().loadedURLs.back(), "https://other.test/");

    // Another folder: a new runtime, the old one retired.
    const auto moved = shown("https://other.test/", "/boards/else");
    EXPECT_NE(moved, runtime);
    EXPECT_TRUE(runtime->isInvalidated());
    EXPECT_EQ(page(0).delegate, nullptr);
    EXPECT_TRUE(page(0).isDetached);
    registry.removeRuntime(cardId);
    EXPECT_TRUE(moved->isInvalidated());
}

TEST_F(HTMLBrowserBrowserRuntimeTest, TypedAddressesAndErrors)
{
    const auto runtime = shown("");
    EXPECT_TRUE(page().loadedURLs.empty());
    runtime->setAddressText("  ");
    runtime->loadAddressText();
    EXPECT_EQ(runtime->errorText(), "Enter a URL.");
    runtime->load("ftp://files.test/a");
    EXPECT_EQ(runtime->errorText(), "Browser cards support http and https URLs, not ftp.");
    EXPECT_TRUE(page().loadedURLs.empty());
    ASSERT_FALSE(commits.empty());
    EXPECT_EQ(commits.back().currentURL, "ftp://files.test/a");
    EXPECT_EQ(commits.back().lastError, "Browser cards support http and https URLs, not ftp.");

    runtime->load("127.0.0.1:1");
    ASSERT_EQ(page().loadedURLs.size(), 1u);
    EXPECT_EQ(page().loadedURLs.back(), "http://127.0.0.1:1");
    EXPECT_EQ(runtime->errorText(), std::nullopt);
    page().delegate->webViewDidFailProvisionalNavigation(WebError("WebKitNetworkError", 302, "Load request cancelled"));
    EXPECT_EQ(runtime->errorText(), std::nullopt) << "a cancelled load is no error";
    const size_t before = commits.size();
    page().delegate->webViewDidFailProvisionalNavigation(WebError("Soup", 4, "Could not connect: Connection refused"));
    EXPECT_EQ(runtime->errorText(), "Could not connect: Connection refused");
    EXPECT_EQ(commits.size(), before + 1);
    EXPECT_EQ(commits.back().lastError, "Could not connect: Connection refused");
    // A new load's start keeps the banner; a finished load clears it.
    page().isLoading = true;
    page().delegate->webViewDidStartProvisionalNavigation();
    EXPECT_TRUE(runtime->errorText());
    page().isLoading = false;
    page().delegate->webViewDidFinish();
    EXPECT_EQ(runtime->errorText(), std::nullopt);
    EXPECT_EQ(commits.back().lastError, std::nullopt);

    // Hide clears the error and the card's; Retry reloads the page shown.
    page().delegate->webViewDidFail(WebError("Soup", 7, "Gone"));
    page().currentURL = "http://127.0.0.1:1/";
    runtime->retryAfterError();
    EXPECT_EQ(runtime->errorText(), std::nullopt);
    EXPECT_EQ(commits.back().lastError, std::nullopt);
    EXPECT_EQ(page().reloadFromOriginCount, 1);
}

TEST_F(HTMLBrowserBrowserRuntimeTest, ALoadThatRunsTooLongIsStoppedAndShownAsTimedOut)
{
    const auto runtime = shown("https://slow.test/");
    page().isLoading = true;
    page().delegate->webViewDidStartProvisionalNavigation();
    pump.advance(BrowserCardRuntimeViewModel::requestTimeout - std::chrono::seconds(1));
    EXPECT_EQ(page().stopCount, 0);
    pump.advance(std::chrono::seconds(1));
    EXPECT_EQ(page().stopCount, 1);
    EXPECT_EQ(runtime->errorText(), "The request timed out.");
    EXPECT_EQ(commits.back().lastError, "The request timed out.");
    // The stop reports a cancelled load, which keeps the banner.
    page().delegate->webViewDidFailProvisionalNavigation(WebError("WebKitNetworkError", 302, "Load request cancelled"));
    EXPECT_EQ(runtime->errorText(), "The request timed out.");

    // A load that finishes in time is not stopped.
    runtime->load("https://fast.test/");
    page().isLoading = true;
    page().isLoading = false;
    page().delegate->webViewDidFinish();
    pump.advance(BrowserCardRuntimeViewModel::requestTimeout * 2);
    EXPECT_EQ(page().stopCount, 1);
}

TEST_F(HTMLBrowserBrowserRuntimeTest, OnlyAClickedLinkOpensANewCard)
{
    shown("https://a.test/");
    PageViewDelegate& delegate = *page().delegate;
    EXPECT_EQ(delegate.decidePolicyForNavigationAction({ .url = "https://b.test/", .opensNewWindow = true, .isUserGesture = true }),
        PageNavigationPolicy::cancel);
    EXPECT_EQ(delegate.decidePolicyForNavigationAction({ .url = "https://c.test/", .opensNewWindow = true }), PageNavigationPolicy::cancel);
    EXPECT_EQ(delegate.decidePolicyForNavigationAction({ .opensNewWindow = true, .isUserGesture = true }), PageNavigationPolicy::cancel);
    EXPECT_EQ(delegate.decidePolicyForNavigationAction({ .url = "https://d.test/", .isUserGesture = true }), PageNavigationPolicy::allow);
    EXPECT_THAT(newCards, ::testing::ElementsAre("https://b.test/"));
}

TEST_F(HTMLBrowserBrowserRuntimeTest, ABurstOfSourceChangesReloadsALocalPageOnce)
{
    shown("http://localhost:5173/");
    page().currentURL = "http://localhost:5173/";
    for (int index = 0; index < 10; ++index) {
        changeFiles("/boards/site", { "src/App.tsx" });
        pump.advance(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(page().reloadFromOriginCount, 0);
    pump.advance(std::chrono::milliseconds(149));
    EXPECT_EQ(page().reloadFromOriginCount, 0);
    pump.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(page().reloadFromOriginCount, 1);

    changeFiles("/boards/other", { "src/App.tsx" });
    changeFiles("/boards/site", { "notes.txt", "dist/app.js" });
    pump.advance(std::chrono::seconds(1));
    EXPECT_EQ(page().reloadFromOriginCount, 1) << "another folder, or no source among the paths";

    page().currentURL = "https://example.com/";
    changeFiles("/boards/site", { "src/App.tsx" });
    pump.advance(std::chrono::seconds(1));
    EXPECT_EQ(page().reloadFromOriginCount, 1) << "a public site never reloads by itself";

    const Uuid unsaved = Uuid::random();
    registry.runtime(unsaved, std::nullopt)->load("http://localhost:3000");
    changeFiles("/boards/site", { "src/App.tsx" });
    pump.advance(std::chrono::seconds(1));
    EXPECT_EQ(pages.views.back()->reloadFromOriginCount, 0) << "a runtime without a project never reloads by itself";
}

TEST(HTMLBrowserInAppBrowser, TypedAddressesBecomeWebAddresses)
{
    const std::pair<std::string_view, std::optional<std::string>> rows[] = {
        { "example.com/a", "https://example.com/a" },
        { "  HTTP://Example.com  ", "HTTP://Example.com" },
        { "hTtPs://example.com", "hTtPs://example.com" },
        { "mailto:someone@example.com", "https://mailto:someone@example.com" },
        { " \n", std::nullopt },
        { "two words", std::nullopt },
    };
    for (const auto& [typed, url] : rows) {
        const auto normalized = TolvinBrowserViewModel::normalizeURL(typed);
        EXPECT_EQ(normalized ? std::optional(normalized->string()) : std::nullopt, url) << typed;
    }
}

TEST(HTMLBrowserInAppBrowser, StartsHomeAndMirrorsThePage)
{
    MainLoopPump pump;
    FakePageViewFactory pages { pump.executor() };
    TolvinBrowserViewModel browser(&pages);
    FakePageState& page = *pages.views.at(0);
    EXPECT_EQ(page.configuration.kind, PageViewKind::browser);
    EXPECT_THAT(page.loadedURLs, ::testing::ElementsAre(std::string(TolvinBrowserViewModel::homePageAddress)));

    browser.setAddressText("   ");
    browser.loadAddress();
    EXPECT_EQ(page.loadedURLs.size(), 1u) << "a blank address changes nothing";
    EXPECT_EQ(browser.addressText(), "   ");

    // After a redirect the address shows where the page ended up.
    browser.setAddressText("example.com");
    browser.loadAddress();
    EXPECT_EQ(page.loadedURLs.back(), "https://example.com");
    page.currentURL = "https://www.example.com/";
    page.canGoBack = true;
    page.delegate->webViewDidFailProvisionalNavigation(WebError("WebKitNetworkError", 302, "Load request cancelled"));
    EXPECT_EQ(browser.addressText(), "https://www.example.com/");
    EXPECT_TRUE(browser.canGoBack());
    EXPECT_EQ(page.delegate->decidePolicyForNavigationAction({ .url = "https://b.test/", .opensNewWindow = true, .isUserGesture = true }),
        PageNavigationPolicy::cancel);
}
