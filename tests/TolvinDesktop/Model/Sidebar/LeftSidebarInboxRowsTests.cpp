// What the inbox list and its rows show of the store: bulk targets and titles, a row's
// texts, spinner, failure mark and tints, and where a row's thumbnail may come from.

#include "Model/ViewModels/Sidebar/BrowserInboxListValues.hpp"
#include "Model/ViewModels/Sidebar/BrowserInboxRowValues.hpp"
#include "Model/ViewModels/Sidebar/BrowserInboxThumbnailSource.hpp"

#include "Platform/Http.hpp"
#include "support/ImageBytes.hpp"
#include "support/LoopbackServer.hpp"
#include "support/TestFolder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tolvin::desktop {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using State = BrowserInboxPreviewState;

// Builds a record from a URL and a preview state alone. The preview card, payload title and
// failure text keep the record's defaults, so a test that needs one sets it on the returned copy.
// Tests tell items apart by the id each record has without being given one.
BrowserInboxItemRecord item(State state, std::string url = "https://www.example.com/page#top")
{
    BrowserInboxItemRecord record;
    record.payload.url = std::move(url);
    record.previewState = state;
    return record;
}

// The card's own URL is fixed, so a row can show example.com even where the record's payload URL
// has no host, as in the case whose URL is a single space.
CardData linkCard(std::string title, std::vector<std::string> images = {})
{
    LinkCardContent content;
    content.url = "https://example.com/";
    content.images = std::move(images);
    return CardData(Uuid::random(), std::move(title), false, std::nullopt, CardPayload(std::move(content)));
}

TEST(LeftSidebarInboxList, BulkButtonsActOnEverythingUntilTwoRowsAreSelected)
{
    // The index names the state in the checks below: 0 ready, 1 materializing, 2 failed, 3
    // loading.
    const std::vector items { item(State::ready), item(State::materializing), item(State::failed), item(State::loading) };
    const auto id = [&](size_t i) { return items[i].id; };

    // A single selected row changes neither titles nor targets: both lists still come from the
    // whole inbox. Adding leaves out index 1, which is already being placed, while discarding
    // takes all four.
    auto values = BrowserInboxListValues::derive(items, { id(2) }, false);
    EXPECT_FALSE(values.usesSelectedBulkActions) << "one selected row";
    EXPECT_EQ(values.addBulkButtonTitle, "Add all");
    EXPECT_EQ(values.discardBulkButtonTitle, "Discard all");
    EXPECT_THAT(values.addTargetIDs, ElementsAre(id(0), id(2), id(3))) << "never an item being placed";
    EXPECT_THAT(values.discardTargetIDs, ElementsAre(id(0), id(1), id(2), id(3)));

    // The ids go in as 3, 1, 0 and come back as 0, 1, 3, the order of the items. Index 1 is
    // selected but being placed, so it stays a discard target and drops out of the add targets.
    values = BrowserInboxListValues::derive(items, { id(3), id(1), id(0) }, false);
    EXPECT_EQ(values.addBulkButtonTitle, "Add selected");
    EXPECT_EQ(values.discardBulkButtonTitle, "Discard selected");
    EXPECT_THAT(values.selectedItemIDs, ElementsAre(id(0), id(1), id(3))) << "list order";
    EXPECT_THAT(values.addTargetIDs, ElementsAre(id(0), id(3)));
    EXPECT_THAT(values.discardTargetIDs, ElementsAre(id(0), id(1), id(3)));

    values = BrowserInboxListValues::derive({ items[1] }, {}, false);
    EXPECT_THAT(values.addTargetIDs, IsEmpty()) << "every item being placed: Add all disabled";
    EXPECT_THAT(values.discardTargetIDs, ElementsAre(id(1)));

    // With no items and no selection, the third argument alone decides whether there is content.
    EXPECT_FALSE(BrowserInboxListValues::derive({}, {}, false).hasAnyInboxContent);
    EXPECT_TRUE(BrowserInboxListValues::derive({}, {}, true).hasAnyInboxContent);
    EXPECT_EQ(dropboxItemCountText(0), "0 items");
    EXPECT_EQ(dropboxItemCountText(1), "1 item");
    EXPECT_EQ(dropboxItemCountText(12), "12 items");
}

TEST(LeftSidebarInboxRow, TextsFallBackAndTheTrailingPartFollowsTheState)
{
    // The title is the first usable one of the card's title, the payload's title, the payload's
    // URL and a fixed text. A title of only spaces or line breaks counts as missing, and " Payload
    // " is shown trimmed. A loading row shows its loading text even though the payload has a
    // title.
    struct Case {
        const char* name;
        State state;
        std::optional<CardData> card;
        std::optional<std::string> payloadTitle;
        std::string url;
        std::string title;
        std::string subtitle;
        std::optional<std::string> thumbnail;
    } const cases[] = {
        { "no preview yet", State::loading, std::nullopt, "Page title", "https://www.example.com/a?utm_source=x", "Loading...", "www.example.com", std::nullopt },
        { "blank card title", State::ready, linkCard("  ", { "https://img.example/a.png", "https://img.example/b.png" }), std::nullopt,
            "https://example.com/a", "https://example.com/a", "example.com", "https://img.example/a.png" },
        { "payload title", State::ready, linkCard("\n"), " Payload ", "https://example.com/a", "Payload", "example.com", std::nullopt },
        { "not a link card", State::ready, CardData::create(CardKind::image, "Picture"), std::nullopt, "https://example.com/b", "Picture",
            "https://example.com/b", std::nullopt },
        { "nothing at all", State::ready, linkCard(" "), std::nullopt, " ", "Untitled Link", "example.com", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = item(c.state, c.url);
        record.previewCard = c.card;
        record.payload.title = c.payloadTitle;
        const auto values = BrowserInboxRowValues::of(record);
        EXPECT_EQ(values.title, c.title);
        // The subtitle is a host for a link card or a row without a card, but the whole payload
        // URL for the image card.
        EXPECT_EQ(values.subtitle, c.subtitle);
        EXPECT_EQ(values.thumbnailURL, c.thumbnail);
    }

    struct StateCase {
        State state;
        bool spinnerOnly;
        bool busy;
    } const states[] = { { State::loading, true, false }, { State::materializing, true, true }, { State::ready, false, false }, { State::failed, false, false } };
    for (const auto& s : states) {
        const auto values = BrowserInboxRowValues::of(item(s.state));
        EXPECT_EQ(values.showsLoadingSpinnerOnly, s.spinnerOnly) << int(s.state);
        EXPECT_EQ(values.isBusy, s.busy) << int(s.state);
        EXPECT_EQ(values.failureTooltip.has_value(), s.state == State::failed);
    }
    // Without a description of its own a failed row gets this fixed text; a description on the
    // record replaces it.
    EXPECT_EQ(BrowserInboxRowValues::of(item(State::failed)).failureTooltip, "Preview unavailable.");
    auto failed = item(State::failed);
    failed.failureDescription = "The page did not load.";
    EXPECT_EQ(BrowserInboxRowValues::of(failed).failureTooltip, "The page did not load.");
}

TEST(LeftSidebarInboxRow, TintsFollowSelectionHoverActivityAndAppearance)
{
    using Tint = BrowserInboxRowValues::Tint;
    using C = Tint::Colour;
    // Selection outranks the rest: accent at 0.12, or 0.16 under the pointer in both appearances.
    // An unselected row is tinted only when it is both active and hovered, at 0.04 in light and
    // 0.10 in dark. The flags stand in the order in which background takes them.
    struct Case {
        bool selected, active, hovering, dark;
        Tint expected;
    } const cases[] = {
        { true, true, false, false, { C::accent, 0.12 } },
        { true, true, true, true, { C::accent, 0.16 } },
        { true, false, true, false, { C::accent, 0.16 } },
        { false, true, true, false, { C::primary, 0.04 } },
        { false, true, true, true, { C::primary, 0.10 } },
        { false, false, true, true, {} },
        { false, true, false, false, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(BrowserInboxRowValues::background(c.selected, c.active, c.hovering, c.dark), c.expected)
            << c.selected << c.active << c.hovering << c.dark;
    EXPECT_EQ(BrowserInboxRowValues::border(true), (Tint { C::accent, 0.28 }));
    EXPECT_EQ(BrowserInboxRowValues::border(false), Tint {});
}

TEST(LeftSidebarInboxThumbnail, OnlyWebAndDataAddressesAreRead)
{
    // The routes capture this by reference, so it is declared before the server and outlives it.
    const std::string png = tolvin::testing::pngBytes(4, 4);
    tolvin::testing::LoopbackServer server([&](httplib::Server& routes) {
        // A request that carries a Cookie header does not get the image, so the match below also
        // shows that fetch sends none.
        routes.Get("/thumb.png", [&](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.has_header("Cookie") ? "" : png, "image/png");
        });
        routes.Get("/missing.png", [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
        routes.Get("/huge.png", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(BrowserInboxThumbnailSource::maximumBytes + 1, 'x'), "image/png");
        });
    });
    const HttpClient client;
    EXPECT_EQ(BrowserInboxThumbnailSource::fetch(server.url("/thumb.png"), client), png);
    EXPECT_FALSE(BrowserInboxThumbnailSource::fetch(server.url("/missing.png"), client));
    EXPECT_FALSE(BrowserInboxThumbnailSource::fetch(server.url("/huge.png"), client));

    tolvin::testing::TestFolder folder;
    // The file exists and holds a real image, so a refusal comes from the address and not from a
    // missing file.
    const auto local = folder.write("secret.png", png);
    // The last address has a web scheme but a single slash and thus no host, so the scheme alone
    // is not enough.
    for (const std::string& refused : { "file://" + local.string(), local.string(), std::string("ftp://127.0.0.1/a.png"), std::string("javascript:x"),
             std::string("http:/relative") }) {
        EXPECT_FALSE(BrowserInboxThumbnailSource::isAllowed(refused)) << refused;
        EXPECT_FALSE(BrowserInboxThumbnailSource::fetch(refused, client)) << refused;
    }

    EXPECT_TRUE(BrowserInboxThumbnailSource::isAllowed("HTTPS://example.com/a.png"));
    // Data addresses are decoded in place: aGVsbG8= is base64 for hello, and without the base64
    // mark %20 becomes a space.
    EXPECT_EQ(BrowserInboxThumbnailSource::fetch("data:image/png;base64,aGVsbG8=", client), "hello");
    EXPECT_EQ(BrowserInboxThumbnailSource::fetch("data:,a%20b", client), "a b");
    // Asterisks lie outside the base64 alphabet, and an address without a comma has no start of
    // data; both give no value.
    EXPECT_FALSE(BrowserInboxThumbnailSource::fetch("data:image/png;base64,***", client));
    EXPECT_FALSE(BrowserInboxThumbnailSource::fetch("data:nocomma", client));
}

} // namespace
} // namespace tolvin::desktop
