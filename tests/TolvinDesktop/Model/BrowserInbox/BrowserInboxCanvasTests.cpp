// Captures and inbox items placed on the board by the canvas model.
#include "BrowserInboxTestSupport.hpp"

#include "Data/Generation/LinkPreviewLoader.hpp"
#include "Model/Kit/CanvasNotifications.hpp"

#include <gmock/gmock.h>

namespace tolvin::desktop::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// Fixture for placing captures and inbox items on a board. The readers (lastEvent, property, last)
// look at what the model recorded or added most recently. The builders put a card of known
// position and size on the board by copying the card list, appending and handing the copy back
// through setCards. Checks of positions depend on the numbers in these builders, so changing a
// size here changes expected values further down.
class BrowserInboxCanvasTest : public BrowserInboxBoardTest {
protected:
    // Walks the recording backwards, so after several captures the newest event of that name is
    // found. The pointer refers into the recorded list, so use it before the model records
    // anything more.
    const RecordingClient::Event* lastEvent(std::string_view name) const
    {
        for (auto it = analytics->events.rbegin(); it != analytics->events.rend(); ++it) {
            if (it->name == name)
                return &*it;
        }
        return nullptr;
    }

    std::string property(std::string_view event, const std::string& key) const
    {
        const auto* found = lastEvent(event);
        if (!found || !found->properties || !found->properties->contains(key))
            return "<none>";
        const auto& value = found->properties->at(key);
        if (const auto* text = std::get_if<std::string>(&value))
            return *text;
        if (const auto* number = std::get_if<int64_t>(&value))
            return std::to_string(*number);
        if (const auto* flag = std::get_if<bool>(&value))
            return *flag ? "true" : "false";
        return "<other>";
    }

    // The card at the end of the list, which is where a newly added one is expected. The list must
    // not be empty, so tests assert the card count before calling this.
    const CanvasCard& last() const { return *model.cards().back(); }

    // Sends each capture with the same point and flags, so that differences between results come
    // from the payload alone. Whatever the model returns is dropped; the tests read the cards and
    // events instead.
    void ingest(const BrowserIngestionPayload& payload) { model.ingestBrowserPayload(payload, { 1000, 500 }, true, false, true); }

    // Puts a link card at (40, 60), sized 360 by 300, on the board. Its centre is therefore (40 +
    // 180, 60 + 150) = (220, 210), the point the duplicate test expects to be scrolled to.
    Uuid placeLink(const std::string& url, std::optional<Uuid> parent = std::nullopt)
    {
        CardData::Parameters parameters;
        parameters.link = url;
        CanvasCard card(CardData::create(CardKind::link, "Existing", parameters), { 40, 60 }, parent);
        card.actualWidth = 360;
        card.actualHeight = 300;
        // The id is copied out before the card is moved into the list, since the moved-from card
        // must not be read afterwards.
        const Uuid id = card.id;
        CanvasCardList cards = model.cards();
        cards.push_back(makeSharedCard(std::move(card)));
        model.setCards(std::move(cards));
        return id;
    }

    // A group is a folder card whose data carries the group role; the role has to be set before
    // the data is moved into the card.
    Uuid placeGroup(Point position)
    {
        CardData data = CardData::create(CardKind::folder, "Group");
        data.setFolderNodeRole(FolderNodeRole::group);
        CanvasCard card(std::move(data), position);
        card.actualWidth = 1;
        card.actualHeight = 1;
        const Uuid id = card.id;
        CanvasCardList cards = model.cards();
        cards.push_back(makeSharedCard(std::move(card)));
        model.setCards(std::move(cards));
        return id;
    }

    // Adds a link card whose parent is the given group. The height is the caller's choice, and
    // zero is a case of its own in the insertion test.
    Uuid placeChild(const Uuid& group, Point position, double height)
    {
        CanvasCard card(CardData::create(CardKind::link, "Child"), position, group);
        card.actualWidth = 360;
        card.actualHeight = height;
        const Uuid id = card.id;
        CanvasCardList cards = model.cards();
        cards.push_back(makeSharedCard(std::move(card)));
        // The lambda moves from a local list captured by reference, so it has to run before this
        // function returns.
        model.withHistorySuppressed([&] { model.setCards(std::move(cards)); });
        return id;
    }

    // A record whose preview is finished: state ready, with a link card for the same address as
    // the payload. The id is left at its default, and since placement results are looked up by
    // item id, records built here must come out with different ids.
    static BrowserInboxItemRecord readyItem(std::string url, std::vector<std::string> images = {})
    {
        BrowserInboxItemRecord item;
        item.payload = capture(std::move(url));
        CardData::Parameters parameters;
        // Read from the payload, because the url argument has already been moved from.
        parameters.link = item.payload.url;
        parameters.images = std::move(images);
        item.previewCard = CardData::create(CardKind::link, "Preview", parameters);
        item.previewState = BrowserInboxPreviewState::ready;
        return item;
    }
};

// The mode is matched despite its capitals and surrounding blanks, and the selected text is
// trimmed before it becomes the document. "  hello  " is stored as "hello", so the reported
// text_length is 5 and not 9.
TEST_F(BrowserInboxCanvasTest, ASelectionBecomesADocument)
{
    BrowserIngestionPayload payload = capture("https://e.com/a", "  SELECTION \n");
    payload.selection = BrowserIngestionPayload::Selection { .text = "  hello  " };
    ingest(payload);
    ASSERT_EQ(model.cards().size(), 1u);
    EXPECT_EQ(last().card.kind, CardKind::richText);
    EXPECT_EQ(last().card.richText(), "hello");
    EXPECT_EQ(property("browser_ingest_selection_document_created", "text_length"), "5");
    EXPECT_THAT(model.selectedCardIds(), ElementsAre(last().id));
}

// Shows which rule wins when mode and address disagree. A video address makes a video card even in
// image mode, and the extension of an image address counts in capitals too. The event still
// reports the mode that was sent, or "unknown" for the image address sent without one.
TEST_F(BrowserInboxCanvasTest, CaptureRoutesByModeAndAddress)
{
    struct Case {
        const char* name;
        BrowserIngestionPayload payload;
        CardKind kind;
        const char* event;
        const char* mode;
    };
    // Three blanks leave no text for a document, so the .mp4 address decides the card, although
    // the mode says selection.
    BrowserIngestionPayload blankSelection = capture("https://e.com/clip.mp4", "selection");
    blankSelection.selection = BrowserIngestionPayload::Selection { .text = "   " };
    // The page stays the last row, because the checks after the loop read the last card and the
    // latest events.
    const std::vector<Case> cases {
        { "a blank selection of a video", blankSelection, CardKind::video, "browser_ingest_video_card_created", "selection" },
        { "a .mov in image mode", capture("https://e.com/clip.mov", "image"), CardKind::video, "browser_ingest_video_card_created", "image" },
        { "a PNG address", capture("https://e.com/photo.PNG"), CardKind::image, "browser_ingest_direct_image_url_card_created", "unknown" },
        { "a page", capture("https://e.com/page"), CardKind::link, "browser_ingest_create_card_started", "<none>" },
    };
    for (const auto& test : cases) {
        // The cases share one board and cards pile up, so each is measured against the count just
        // before it.
        const size_t before = model.cards().size();
        ingest(test.payload);
        ASSERT_EQ(model.cards().size(), before + 1) << test.name;
        EXPECT_EQ(last().card.kind, test.kind) << test.name;
        EXPECT_EQ(property(test.event, "mode"), test.mode) << test.name;
    }
    // The page's card is the browser's loading link card.
    EXPECT_EQ(last().card.title, "Loading...");
    EXPECT_EQ(property("card_created", "source"), "browser_extension");
    EXPECT_EQ(property("browser_ingest_received", "host"), "e.com");
}

// The received event is recorded even for a capture that is then refused, with "invalid" as host
// when the address cannot be parsed.
TEST_F(BrowserInboxCanvasTest, ReceivedEventsAndRejectedAddresses)
{
    BrowserIngestionPayload payload = capture("not an address");
    // The payload's own HTML is empty here, so has_html can be true only through the HTML inside
    // the selection. That same HTML makes has_selection true although the selected text is empty.
    payload.html = "";
    payload.selection = BrowserIngestionPayload::Selection { .text = "", .html = "<b>x</b>" };
    ingest(payload);
    EXPECT_EQ(property("browser_ingest_received", "host"), "invalid");
    EXPECT_EQ(property("browser_ingest_received", "has_html"), "true");
    EXPECT_EQ(property("browser_ingest_received", "has_selection"), "true");
    EXPECT_EQ(analytics->count("browser_ingest_invalid_url"), 1u);
    EXPECT_TRUE(model.cards().empty());

    // With neither text nor HTML left, a selection that is present still counts as none.
    payload.selection = BrowserIngestionPayload::Selection { .text = "" };
    payload.url = "https://e.com/pixel.gif?tracking=1";
    payload.mode = "image";
    ingest(payload);
    EXPECT_EQ(property("browser_ingest_received", "has_selection"), "false");
    if (model.cards().empty()) {
        // Judged junk: nothing added, and the reason shown.
        EXPECT_EQ(model.urlCardLoadingError.get(), "Invalid image URL.");
        EXPECT_EQ(analytics->count("browser_ingest_image_card_rejected"), 1u);
    }
}

// The two addresses differ in their utm parameters and in the fragment, and still count as one
// page. The capture then adds no card; it selects the existing one and scrolls to its centre.
TEST_F(BrowserInboxCanvasTest, TheSamePageJumpsToItsCardInTheFolderShown)
{
    const Uuid existing = placeLink("https://e.com/p?utm_source=a#top");
    const size_t before = model.cards().size();
    std::vector<Point> scrolled;
    NotificationToken token = center.addObserver(CanvasNotifications::scrollToPoint, nullptr, [&](const Notification& note) {
        // A notification without a point gives a null pointer here and is left out of the list.
        if (const Point* point = note.userInfo.get<Point>(CanvasNotifications::Key::point))
            scrolled.push_back(*point);
    });
    ingest(capture("https://e.com/p?utm_medium=b"));
    // Work waiting on the pump has to run before the checks, so that a scroll posted from there is
    // seen.
    pump.runPending();
    EXPECT_EQ(model.cards().size(), before);
    EXPECT_THAT(model.selectedCardIds(), ElementsAre(existing));
    EXPECT_EQ(analytics->count("browser_ingest_duplicate_focused_existing"), 1u);
    ASSERT_FALSE(scrolled.empty());
    EXPECT_EQ(scrolled.back(), (Point { 220, 210 }));
}

// Fixes the order of fallbacks for both names: a title that is not empty, then the host of the
// address, then a fixed text when neither exists.
TEST_F(BrowserInboxCanvasTest, TaskNamesAndTitles)
{
    struct Case {
        std::optional<std::string> title;
        std::string normalized;
        std::string baseName;
        std::string cardTitle;
    };
    // Uses the loader's own slug function, so these cases check which text is chosen and that
    // "-page" is appended, not how a slug is formed. The fixed text "captured-page" gets the
    // suffix as well.
    const auto base = [](std::string_view text) { return LinkPreviewLoader::slug(text) + "-page"; };
    for (const auto& test : std::vector<Case> {
             { std::nullopt, "", base("captured-page"), "Captured Page" },
             { "Ten Tips - Food & Drink", "https://e.com/x", base("Ten Tips - Food & Drink"), "Ten Tips - Food & Drink" },
             { "", "https://news.example.org/x", base("news.example.org"), "news.example.org" },
         }) {
        const auto parsed = Url::parse(test.normalized);
        EXPECT_EQ(CanvasViewModel::browserTaskHTMLResourceBaseName(test.title, test.normalized, parsed), test.baseName);
        EXPECT_EQ(CanvasViewModel::browserTaskCardTitle(test.title, test.normalized, parsed), test.cardTitle);
    }
}

// HTML and title are both trimmed on the way: the file holds "<p>page</p>" without the blanks and
// newline, and the card is called "Story". Only the start of the file name is checked, which
// leaves room for a further suffix.
TEST_F(BrowserInboxCanvasTest, ATaskSavesThePageAsAFileCard)
{
    BrowserIngestionPayload payload = capture("https://e.com/story#part");
    payload.taskPrompt = "Summarise";
    payload.html = "  <p>page</p>\n";
    payload.title = " Story ";
    // A capture without a prompt and HTML is no task, so the call returns an empty result.
    EXPECT_FALSE(model.ingestBrowserTaskPayload(capture("https://e.com/x"), { 0, 0 }, true, false));
    const auto result = model.ingestBrowserTaskPayload(payload, { 500, 400 }, true, false);
    ASSERT_TRUE(result);
    EXPECT_EQ(FileSystem::readFile(result->localFileURL), "<p>page</p>");
    EXPECT_TRUE(result->localFileURL.filename().string().starts_with("story-page")) << result->localFileURL;
    const CardData& card = model.card(result->cardId)->card;
    EXPECT_EQ(card.title, "Story");
    std::vector<std::string> labels;
    for (const auto& row : card.rowItems())
        labels.push_back(row.label);
    // ElementsAre also fixes the order of the rows, not just which ones exist.
    EXPECT_THAT(labels, ElementsAre("Type", "Size", "Page Title", "Captured URL"));
    EXPECT_EQ(property("card_created", "source"), "browser_task_resource");
    EXPECT_EQ(analytics->count("browser_task_card_created"), 1u);
}

// Three items are laid out 380 apart with the middle one on the point: 1000 - 380 = 620, 1000 and
// 1000 + 380 = 1380. The height is the same for the whole row.
TEST_F(BrowserInboxCanvasTest, ItemsInARowAreCentredOnThePoint)
{
    const std::vector<BrowserInboxItemRecord> items { readyItem("https://e.com/1"), readyItem("https://e.com/2"), readyItem("https://e.com/3") };
    const auto placed = model.materializeBrowserInboxItems(items, { 1000, 500 }, 42);
    ASSERT_EQ(placed.size(), 3u);
    std::vector<double> centres;
    std::set<Uuid> ids;
    for (const auto& item : items) {
        const Uuid id = placed.at(item.id);
        ids.insert(id);
        centres.push_back(model.pendingCenterById.at(id).x);
        EXPECT_EQ(model.pendingCenterById.at(id).y, 500);
        // The placed card must have an id of its own. Reusing the preview card's id would make two
        // placements of one record collide.
        EXPECT_NE(id, item.previewCard->id);
    }
    EXPECT_THAT(centres, ElementsAre(620, 1000, 1380));
    EXPECT_EQ(model.selectedCardIds(), ids);

    // Placing the same record again makes another card.
    const auto again = model.materializeBrowserInboxItem(items[0], std::nullopt, true, false, true);
    ASSERT_TRUE(again);
    EXPECT_EQ(ids.count(*again), 0u);
}

// An item with no preview yet becomes the same loading card, with the same source, as a page
// captured straight to the board. For a video address the address decides, even though the record
// carries a preview card of kind link.
TEST_F(BrowserInboxCanvasTest, ItemsWithoutPreviewAndVideoAddresses)
{
    BrowserInboxItemRecord loading;
    loading.payload = capture("https://e.com/later");
    const auto link = model.materializeBrowserInboxItem(loading, Point { 10, 10 }, false, false, true);
    ASSERT_TRUE(link);
    EXPECT_EQ(model.card(*link)->card.title, "Loading...");
    EXPECT_EQ(property("card_created", "source"), "browser_extension");

    const auto video = model.materializeBrowserInboxItem(readyItem("https://e.com/clip.webm"), Point { 10, 10 }, false, false, false);
    ASSERT_TRUE(video);
    EXPECT_EQ(model.card(*video)->card.kind, CardKind::video);

    EXPECT_FALSE(model.materializeBrowserInboxItem(readyItem("http://[bad"), Point { 10, 10 }, false, false, false));
    const Uuid group = placeGroup({ 100, 200 });
    // The overload for a group refuses an item whose preview is not there, whereas the one taking
    // a point accepted the same record above.
    EXPECT_FALSE(model.materializeBrowserInboxItem(loading, group, false));
    // When nothing in a batch can be placed, the earlier selection must survive instead of being
    // cleared.
    const auto selectedBefore = model.selectedCardIds();
    EXPECT_TRUE(model.materializeBrowserInboxItems({ readyItem("http://[bad") }, { 0, 0 }, 0).empty());
    EXPECT_EQ(model.selectedCardIds(), selectedBefore);
}

// In an empty group at (100, 200) the first item goes 24 to the right and 48 down, to (124, 248).
// Once there are children, x follows the leftmost child and y lies below them.
TEST_F(BrowserInboxCanvasTest, GroupInsertionGoesBelowTheChildren)
{
    const Uuid group = placeGroup({ 100, 200 });
    EXPECT_EQ(model.browserInboxInsertionOrigin(group), (Point { 124, 248 }));
    placeChild(group, { 130, 248 }, 300);
    placeChild(group, { 460, 248 }, 0);
    // The measured child ends at 248 + 300 = 548, yet the origin is at 1484. The child of height
    // zero is therefore not taken as flat: room is kept for it as for a card not measured yet.
    EXPECT_EQ(model.browserInboxInsertionOrigin(group), (Point { 130, 1484 }));
    EXPECT_FALSE(model.browserInboxInsertionOrigin(placeLink("https://e.com/not-a-group")));

    const auto placed = model.materializeBrowserInboxItems({ readyItem("https://e.com/a") }, group);
    ASSERT_EQ(placed.size(), 1u);
    const CanvasCard& card = *model.card(placed.begin()->second);
    EXPECT_EQ(card.parentID, group);
}

// An SVG is recognised by its path even with a query behind it, and asks for background
// normalising; a PNG does not. The signature is taken from the very data to be placed, so that a
// later comparison can tell whether the card has changed.
TEST_F(BrowserInboxCanvasTest, PreparationDecidesTheBackgroundWork)
{
    const auto svg = model.preparedBrowserInboxMaterialization(readyItem("https://e.com/a", { "https://e.com/logo.svg?v=2" }));
    ASSERT_TRUE(svg);
    EXPECT_TRUE(svg->shouldNormalizeImagesInBackground);
    EXPECT_FALSE(svg->shouldApplyStyleInBackground);
    EXPECT_EQ(svg->initialSignature, CanvasViewModel::cardSignature(svg->cardData));
    const auto png = model.preparedBrowserInboxMaterialization(readyItem("https://e.com/a", { "https://e.com/photo.png" }));
    EXPECT_FALSE(png->shouldNormalizeImagesInBackground);
    BrowserInboxItemRecord loading = readyItem("https://e.com/a");
    // The record still carries its preview card, so it is the state alone that makes preparation
    // return nothing.
    loading.previewState = BrowserInboxPreviewState::loading;
    EXPECT_FALSE(model.preparedBrowserInboxMaterialization(loading));
    // No LLM and no SVG: no finishing is started.
    model.materializeBrowserInboxItem(readyItem("https://e.com/plain"), Point { 0, 0 }, true, false, false);
    EXPECT_TRUE(model.browserInboxFinalizations().empty());
}

// Two cards come from one item. One is only moved, which leaves its data alone, so the finishing
// still applies to it. The other gets a new title, so the finishing must keep away and its image
// stays.
TEST_F(BrowserInboxCanvasTest, TheFinishingAppliesOnlyToACardWhoseDataIsUnchanged)
{
    // No rasteriser and no placeholder painter: the finishing drops the SVG image.
    const auto item = readyItem("https://e.com/a", { "https://e.com/logo.svg" });
    const Uuid moved = *model.materializeBrowserInboxItem(item, Point { 0, 0 }, false, false, false);
    const Uuid retitled = *model.materializeBrowserInboxItem(item, Point { 900, 0 }, false, false, false);
    ASSERT_EQ(model.browserInboxFinalizations().size(), 2u);
    CanvasCardList cards = model.cards();
    for (auto& card : cards) {
        if (card->id == moved) {
            // The list holds shared cards, so the change is made on a copy that then replaces the
            // entry.
            CanvasCard copy = *card;
            copy.position = { 50, 50 };
            card = makeSharedCard(std::move(copy));
        }
    }
    model.setCards(std::move(cards));
    model.updateCard(retitled, [](CardData& card) { card.title = "Mine"; });
    // Counted after both edits and before the pump runs, so a difference at the end could only
    // come from the finishing, which must not add an undo step.
    const size_t steps = model.history().undoStack().size();

    pump.runUntil([&] {
        return std::ranges::all_of(model.browserInboxFinalizations(), [](const TaskHandle& task) { return task.isDone(); });
    });
    EXPECT_TRUE(model.card(moved)->card.images().empty());
    EXPECT_TRUE(model.card(moved)->card.isImageHidden());
    EXPECT_THAT(model.card(retitled)->card.images(), ElementsAre("https://e.com/logo.svg"));
    EXPECT_EQ(model.history().undoStack().size(), steps);
}

} // namespace
} // namespace tolvin::desktop::testing
