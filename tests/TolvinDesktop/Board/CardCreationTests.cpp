// Adding, sizing, resizing and deleting cards, project resources and local files, on a
// temporary project folder and a fake clock.
#include "BoardTestSupport.hpp"

#include "Model/Agent/Tools/HTMLCardSizingContract.hpp"
#include "Model/Utilities/ExportFileNameSuggestions.hpp"
#include "Model/ViewModels/Input/CanvasBoardActions.hpp"
#include "support/desktop/RecordingAnalyticsClient.hpp"

#include <gmock/gmock.h>

#include <fstream>
#include <regex>

namespace tolvin::desktop::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// Answers size requests when the test says so.
class FakeMediaSizeProbe final : public MediaSizeProbe {
public:
    // Image and video requests share one queue, so answers go out strictly in the order the cards
    // asked, whatever their kind.
    void imageSize(const Url& url, Completion completion) override { pending.push_back({ url.string(), std::move(completion) }); }
    void videoSize(const Url& url, Completion completion) override { pending.push_back({ url.string(), std::move(completion) }); }
    void answer(std::optional<Size> size)
    {
        ASSERT_FALSE(pending.empty());
        // The request leaves the queue before its completion runs, so a completion that asks for
        // another size can append to the queue without disturbing the entry being answered.
        auto request = std::move(pending.front());
        pending.erase(pending.begin());
        request.second(size);
    }
    std::vector<std::pair<std::string, Completion>> pending;
};

// Adds three recorders to the board model: a size probe that answers on demand, an analytics
// client and the list of points the board asked to scroll to. Together they let a test follow what
// creating a card sets off besides the card itself.
class CardCreationTest : public BoardModelTest {
protected:
    CardCreationTest()
    {
        model.mediaSizeProbe = probe;
        // The token is kept as a member so that the observation lasts as long as the fixture.
        // Notes without a Point are skipped, so the list holds real scroll targets.
        scrolls = center.addObserver(CanvasNotifications::scrollToPoint, nullptr, [this](const Notification& note) {
            if (const Point* point = note.userInfo.get<Point>(CanvasNotifications::Key::point))
                scrollPoints.push_back(*point);
        });
    }

    const CanvasCard& cardOf(const Uuid& id) const
    {
        const CanvasCard* found = model.card(id);
        EXPECT_NE(found, nullptr);
        return *found;
    }

    fs::path resources() const { return folder.path() / "resources"; }

    std::shared_ptr<FakeMediaSizeProbe> probe = std::make_shared<FakeMediaSizeProbe>();
    std::shared_ptr<RecordingClient> analytics = std::make_shared<RecordingClient>();
    // Declared after the client because members are initialised in order and the scope needs the
    // client to exist. It is also destroyed first, ending the redirection while the client is
    // still alive.
    ScopedClient analyticsScope { analytics };
    std::vector<Point> scrollPoints;
    NotificationToken scrolls;
};

// MARK: Insertion and the built-in creators

TEST_F(CardCreationTest, PreparedCardsArePlacedByKindAsOneAddCardStep)
{
    // No point and no saved centre: the canvas centre; a link card centred there.
    const Uuid link = model.addCardData(CardData::create(CardKind::link, "L"), std::nullopt, true, true);
    // A link card counts as 360 by 320, so centring takes off 180 and 160. The wanted centre is
    // also remembered, since the card's real size may come later. The scroll target uses a fixed
    // 180 and 200 from the card's corner, which gives (45000, 45040).
    EXPECT_EQ(cardOf(link).position, (Point { 45000 - 180, 45000 - 160 }));
    EXPECT_EQ(model.pendingCenterById.at(link), (Point { 45000, 45000 }));
    EXPECT_THAT(scrollPoints, ElementsAre(Point { 45000 - 180 + 180, 45000 - 160 + 200 }));
    EXPECT_THAT(undoLabels(), ElementsAre("Add Card"));

    // Cards visible: the free spot right of them, whatever the point.
    const Uuid next = model.addCardData(CardData::create(CardKind::table, "T"), Point { 0, 0 }, false, false);
    // The new card stands to the right of the link card: 44820 + 360 for its width + 40 for the
    // gap = 45220, on the same top edge. The requested point (0, 0) plays no part.
    EXPECT_EQ(cardOf(next).position, (Point { 45000 - 180 + 360 + 40, 45000 - 160 }));

    // A rich text card centred on its real size records no pending centre.
    const Uuid text = model.addCardData(CardData::create(CardKind::richText, "R"), Point { 1000, 1000 }, false, true);
    // A rich text card measures 520 by 200 here, so half of that is taken off. Its size is already
    // known, and a remembered centre would be of no further use.
    EXPECT_EQ(cardOf(text).position, (Point { 1000 - 260, 1000 - 100 }));
    EXPECT_FALSE(model.pendingCenterById.contains(text));

    // The origin variant goes into the given parent and scrolls by the larger of size and 360 × 1200.
    const Uuid parent = fixedId(7);
    const Uuid image = model.addCardData(CardData::create(CardKind::image, "I"), Point { 0, 0 }, parent, true);
    EXPECT_EQ(cardOf(image).parentID, parent);
    // The image card is smaller than 360 by 1200 both ways, so the scroll target is half of that
    // minimum from the origin, (180, 600), whatever the card's own size.
    EXPECT_EQ(scrollPoints.back(), (Point { 180, 600 }));

    // One undo removes the last card and leaves the one before it, so each insertion is a step of
    // its own.
    model.undo();
    EXPECT_EQ(model.card(image), nullptr);
    EXPECT_NE(model.card(text), nullptr);
}

TEST_F(CardCreationTest, BuiltInCreatorsMakeTheirCardsWithTheirOwnLabels)
{
    model.addGenericCard({ 1000, 1000 }, false, true);
    const CanvasCard& generic = *model.cards().back();
    // Centred on (1000, 1000) with a size of 360 by 320, which gives 820 and 840. The new card
    // also becomes the whole selection.
    EXPECT_EQ(generic.position, (Point { 820, 840 }));
    EXPECT_EQ(generic.card.title, "New Card");
    EXPECT_TRUE(generic.card.isLinkHidden());
    EXPECT_EQ(model.selectedCardIds(), std::set<Uuid> { generic.id });

    const Uuid anchor = generic.id;
    const auto browser = model.addBrowserCard(std::string("https://example.org/page"), std::nullopt, anchor, false, false);
    ASSERT_TRUE(browser);
    // An anchor card takes the place of a point: the browser opens at the anchor's right edge plus
    // a gap of 24, so 820 + 360 + 24 = 1204, level with its top. The title is the address's host.
    EXPECT_EQ(cardOf(*browser).position, (Point { 820 + 360 + 24, 840 }));
    EXPECT_EQ(cardOf(*browser).card.title, "example.org");

    const size_t before = model.cards().size();
    // An address with a scheme the browser does not take makes no card and leaves no undo step.
    // Blank text is different: it counts as no address and opens an empty browser card.
    EXPECT_FALSE(model.addBrowserCard(std::string("ftp://example.org"), Point {}, std::nullopt, false, false));
    EXPECT_EQ(model.cards().size(), before);
    EXPECT_EQ(model.addBrowserCard(std::string("   "), Point { 0, 0 }, std::nullopt, false, false).has_value(), true);
    EXPECT_EQ(model.cards().back()->card.title, "Browser");

    const Uuid table = model.addTableCard({ "A", "B" }, { { "1", "2" } }, false, Point { 0, 0 }, false, true);
    EXPECT_TRUE(cardOf(table).card.tableUsesManualSize());
    // Four cards exist by now but one event was recorded, so not every creator reports
    // card_created. A creator that starts to do so breaks this count.
    EXPECT_EQ(analytics->count("card_created"), 1u);
    model.addFolder({ 0, 0 }, false, true);
    // The browser opened from an anchor is labelled Open Tab and the one without Add Browser. The
    // refused address is missing from the list.
    EXPECT_THAT(undoLabels(), ElementsAre("Add Generic Card", "Open Tab", "Add Browser", "Add Table", "Add Folder"));
}

// Whichever way a card is made, it comes in front of every card there, raised ones too,
// each new card in front of the one before.
TEST_F(CardCreationTest, EveryNewCardComesInFrontOfTheCardsThere)
{
    // A height of 50 on a board with one card separates the two possible rules: a new card
    // numbered by how many cards there are would get a low value and end up behind this one.
    CanvasCard raised(CardData::create(CardKind::richText, "Raised"), { 900, 400 });
    raised.zIndex = 50;
    placeSaved({ raised });
    const Point point { 1000, 500 };
    // Each entry creates a card at the same point through another entry of the model. A new way of
    // making cards belongs in this list, so that it is held to the same rule.
    const std::pair<std::string, std::function<void()>> ways[] = {
        { "prepared card", [&] { model.addCardData(CardData::create(CardKind::link, "L"), point, false, true); } },
        { "prepared card at an origin", [&] { model.addCardData(CardData::create(CardKind::image, "I"), point, fixedId(7), false); } },
        { "generic card", [&] { model.addGenericCard(point, false, true); } },
        { "folder", [&] { model.addFolder(point, false, true); } },
        { "table", [&] { model.addTableCard({ "A" }, { { "1" } }, false, point, false, true); } },
        { "chat", [&] { model.addChatCard(point, false, true, true, false); } },
        { "browser", [&] { model.addBrowserCard(std::nullopt, point, std::nullopt, false, true); } },
        { "text", [&] { model.addRichTextCard("# T", std::nullopt, point, false, true, RichTextSizingMode::adaptToContent, std::nullopt, std::nullopt, std::nullopt); } },
        { "image", [&] { model.addImageCard(*Url::parse("https://example.com/a.png"), point, true, false, std::nullopt); } },
        { "board action document", [&] { CanvasBoardActions::execute("board:create-document", point, model, center); } },
    };
    for (const auto& [way, make] : ways) {
        SCOPED_TRACE(way);
        // The highest value is worked out again for each way, so the cards made by the earlier
        // ways count too. Starting from the smallest value lets negative heights take part in the
        // comparison.
        int64_t highest = std::numeric_limits<int64_t>::min();
        for (const auto& card : model.cards())
            highest = std::max(highest, card->zIndex);
        const size_t before = model.cards().size();
        make();
        // This must hold before the next line: with exactly one card added, the last card of the
        // list is the new one and not one that was there already.
        ASSERT_EQ(model.cards().size(), before + 1);
        EXPECT_GT(model.cards().back()->zIndex, highest);
        // Ends any editing the creator started, so that the next way begins from a board at rest.
        model.exitEditMode();
    }
}

// MARK: Image and video cards

TEST_F(CardCreationTest, ImageCardsTakeTheirPictureAspectWithoutAnotherUndoStep)
{
    struct Case {
        Size image;
        Size card;
    };
    // The width is held between 240 and 360 and the height follows the picture. 4000 by 3000
    // shrinks to 360 by 270 and 100 by 50 grows to 240 by 120. 300 by 3000 is within the limits
    // and keeps its size, as the height has no limit of its own here.
    for (const auto& c : { Case { { 4000, 3000 }, { 360, 270 } }, Case { { 100, 50 }, { 240, 120 } }, Case { { 300, 3000 }, { 300, 3000 } } }) {
        const Uuid id = model.addImageCard(Url::fromFilePath("/tmp/photo.png"), { 0, 0 }, false, false, std::nullopt);
        probe->answer(c.image);
        EXPECT_EQ(cardOf(id).actualWidth, c.card.width);
        EXPECT_EQ(cardOf(id).actualHeight, c.card.height);
    }
    // Each card was resized when its answer came, yet there is one label for each card. The late
    // size belongs to the creation step, so a single undo removes the card.
    EXPECT_THAT(undoLabels(), ElementsAre("Add Image", "Add Image", "Add Image"));
    EXPECT_EQ(std::get<std::string>(analytics->events.front().properties->at("source")), "local_file");
}

// The probe answers after the card is on the board, and anything may have happened in between. An
// answer is applied only if the card still exists and the user has not sized it; a deleted card
// must not come back.
TEST_F(CardCreationTest, ASizeArrivingLateKeepsTheUsersSizeAndIgnoresDeletedCards)
{
    const Uuid resized = model.addImageCard(*Url::parse("https://example.org/a.png"), { 0, 0 }, false, false, std::nullopt);
    model.resizeImageCard(resized, { 500, 500 }, true);
    probe->answer(Size { 4000, 3000 });
    EXPECT_EQ(cardOf(resized).actualWidth, 500);

    const Uuid gone = model.addImageCard(*Url::parse("https://example.org/b.png"), { 0, 0 }, false, false, std::nullopt);
    model.deleteCardsWithHistory({ gone });
    probe->answer(Size { 4000, 3000 });
    EXPECT_EQ(model.card(gone), nullptr);

    const Uuid video = model.addVideoCard(Url::fromFilePath("/tmp/clip.mp4"), { 0, 0 }, false, false);
    model.resizeCard(video, { 700, 500 }, true);
    probe->answer(Size { 1920, 1080 });
    EXPECT_EQ(cardOf(video).actualWidth, 700);
}

TEST_F(CardCreationTest, VideoCardsFitTheVideoWithin640Points)
{
    struct Case {
        Size video;
        Size card;
    };
    for (const auto& c : { Case { { 1920, 1080 }, { 640, 360 } }, Case { { 320, 240 }, { 320, 240 } } }) {
        const Uuid id = model.addVideoCard(Url::fromFilePath("/tmp/clip.mp4"), { 0, 0 }, false, false);
        // The card starts 480 wide and takes the video's proportions once they are known. 1920 by
        // 1080 is scaled by a third to 640 by 360, while 320 by 240 already fits and is not
        // enlarged.
        EXPECT_EQ(cardOf(id).actualWidth, 480);
        probe->answer(c.video);
        EXPECT_EQ(cardOf(id).actualWidth, c.card.width);
        EXPECT_EQ(cardOf(id).actualHeight, c.card.height);
    }
    EXPECT_THAT(undoLabels(), ElementsAre("Add Video", "Add Video"));
}

// MARK: Cards from URLs

TEST_F(CardCreationTest, AddressesAreRoutedByWhatTheyName)
{
    struct Case {
        const char* url;
        CardKind kind;
        Size size;
    };
    // The file extension decides, in upper or lower case. The reel has none and is recognised by
    // its host and path, getting an upright video card. Text files on the web stay links.
    const Case cases[] {
        { "https://example.org/Photo.JPG", CardKind::image, { 360, 240 } },
        { "https://example.org/clip.webm", CardKind::video, { 480, 300 } },
        { "https://www.instagram.com/reel/Abc_123/", CardKind::video, { 360, 640 } },
        { "https://example.org/notes.md", CardKind::link, { 360, 320 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        model.addCard(*Url::parse(c.url), { 0, 0 }, false, false, false);
        const CanvasCard& added = *model.cards().back();
        EXPECT_EQ(added.card.kind, c.kind);
        EXPECT_EQ(added.actualWidth, c.size.width);
        EXPECT_EQ(added.actualHeight, c.size.height);
    }
    // Index 2 is the reel, as the board started empty and each case adds one card at the end.
    // Reordering the cases would break this line and the ones after it, which expect the link to
    // be last.
    EXPECT_TRUE(model.cards()[2]->card.videoEmbedHTML().has_value());
    EXPECT_EQ(model.cards().back()->card.title, "Loading...");
    EXPECT_TRUE(model.isLoadingURLCard.get());
    EXPECT_EQ(model.history().undoStack().back().label, "Add Link");
    // The merge key carries the card's id, so later changes can join the step of this very card
    // and not that of another link.
    EXPECT_EQ(model.history().undoStack().back().mergeKey, "add-link-" + model.cards().back()->id.uppercaseString());

    // Typed text: "https://" is added; text that is no address adds nothing.
    model.addCard(std::string("  example.com/a.png "), { 0, 0 }, false, false, false, std::nullopt);
    EXPECT_EQ(model.cards().back()->card.imageURL(), "https://example.com/a.png");
    const size_t count = model.cards().size();
    // The inner space makes this no address even after trimming. The message quotes the text as
    // typed, which is why two spaces follow the colon: one from the message, one from the input.
    model.addCard(std::string(" exa mple "), { 0, 0 }, false, false, false, std::string("browser"));
    EXPECT_EQ(model.cards().size(), count);
    EXPECT_EQ(model.urlCardLoadingError.get(), "Invalid URL:  exa mple ");
}

// MARK: Resizing

TEST_F(CardCreationTest, ResizesClampToTheMinimumAndMergeWithinAShortPause)
{
    const Uuid text = model.addCardData(CardData::create(CardKind::richText, "R"), Point { 0, 0 }, false, true);
    const Uuid folderCard = model.addCardData(CardData::create(CardKind::folder, "F"), Point { 0, 0 }, false, true);
    // The minimum depends on the kind: 30 wide for a text card, 450 by 70 for a folder. Resizing
    // through the image method applies its own minimum of 120, even on a card that is not an
    // image.
    model.resizeCard(text, { 10, 10 }, false);
    EXPECT_EQ(cardOf(text).actualWidth, 30);
    model.resizeCard(folderCard, { 100, 50 }, false);
    EXPECT_EQ(cardOf(folderCard).actualWidth, 450);
    EXPECT_EQ(cardOf(folderCard).actualHeight, 70);
    model.resizeImageCard(text, { 50, 500 }, false);
    EXPECT_EQ(cardOf(text).actualWidth, 120);

    const Uuid table = model.addTableCard({ "A" }, {}, false, Point {}, false, true);
    // A table with manual size switched off, so that the resize below can be seen to switch it on.
    // The label count is taken after this change, which keeps its own history out of the
    // comparison.
    model.updateCard(table, [](CardData& data) { data.setTableUsesManualSize(false); });
    const auto labelsBefore = undoLabels().size();
    model.resizeCard(table, { 480, 240 }, false);
    EXPECT_TRUE(cardOf(table).card.tableUsesManualSize());
    // A resize 0.1 seconds after the last one joins its step, as in a continuing drag. After a
    // pause of 0.5 seconds the next one starts a step of its own.
    advance(0.1);
    model.resizeCard(table, { 600, 300 }, false);
    EXPECT_EQ(undoLabels().size(), labelsBefore + 1);
    advance(0.5);
    model.resizeCard(table, { 700, 300 }, false);
    EXPECT_EQ(undoLabels().size(), labelsBefore + 2);
    // The first undo takes back the 700 step, the second the merged 480 and 600 step as a whole.
    // The width is then 480; it does not stop at the 600 in between.
    model.undo();
    model.undo();
    EXPECT_EQ(cardOf(table).actualWidth, 480);
}

TEST_F(CardCreationTest, AnHTMLCardsSizeLockFollowsItsSize)
{
    CardData::Parameters parameters;
    // Begins with a lock that is already out of date, at 10 by 10, behind the card's own styles.
    // The resize has to replace that block and leave the text before it as it was.
    parameters.htmlCSS = "body { color: red; }\n\n" + HTMLCardSizingContract::appendingSizeLock("", { 10, 10 });
    const Uuid locked = model.addCardData(CardData::create(CardKind::html, "H", parameters), Point {}, false, true);
    model.resizeCard(locked, { 800.0004, 450.5 }, false);
    const std::string css = cardOf(locked).card.htmlCSS();
    EXPECT_TRUE(css.starts_with("body { color: red; }\n\n/* tolvin-html-size-lock:start */"));
    // The lock holds rounded numbers: 800.0004 is written as 800, while the half point of 450.5 is
    // kept. Reading the block back must give the size that was written.
    EXPECT_EQ(HTMLCardSizingContract::parseSizeLockDimensions(*HTMLCardSizingContract::markedSizeLockSection(css)), (Size { 800, 450.5 }));
    EXPECT_NE(css.find("width: 800px !important"), std::string::npos);
    // One block, however many there were.
    EXPECT_EQ(css.find("size-lock:start"), css.rfind("size-lock:start"));

    // The same parameters serve for a second card, which needs an id of its own. Its styles have
    // no lock, and resizing must not add one.
    parameters.id = Uuid::random();
    parameters.htmlCSS = "body { margin: 0; }";
    const Uuid free = model.addCardData(CardData::create(CardKind::html, "H", parameters), Point {}, false, true);
    model.resizeCard(free, { 800, 450 }, false);
    EXPECT_EQ(cardOf(free).card.htmlCSS(), "body { margin: 0; }");

    // Detection looks at the first of each marker: a stray end marker first means no lock,
    // and so does an end marker alone.
    EXPECT_FALSE(HTMLCardSizingContract::containsMarkedSizeLock("/* tolvin-html-size-lock:end */ /* TOLVIN-html-size-lock:start */ x /* tolvin-html-size-lock:end */"));
    EXPECT_FALSE(HTMLCardSizingContract::containsMarkedSizeLock("/* tolvin-html-size-lock:end */ /* tolvin-html-size-lock:start */"));
    // Styles of nothing but white space count as empty: the block starts at index 0, without the
    // blank line that separates it from real styles.
    EXPECT_EQ(HTMLCardSizingContract::appendingSizeLock("  \n", { 1, 2 }).find("/* tolvin-html-size-lock:start */"), 0u);
}

// MARK: Deletion and the group hierarchy

TEST_F(CardCreationTest, AMixedDeletionIsOneStepThatKeepsGroupsAndHidesChats)
{
    const Uuid group = fixedId(1), inGroup = fixedId(2), loose = fixedId(3), chat = fixedId(4), nestedFolder = fixedId(5), inNested = fixedId(6);
    // The group holds a card and a folder, and the folder holds a card of its own. The loose card
    // and the chat lie outside, so the two deletions below touch every kind of place.
    model.setCards(makeCards({ { .id = group, .group = true }, { .id = inGroup, .parent = group }, { .id = loose }, { .id = chat, .kind = CardKind::chat },
        { .id = nestedFolder, .kind = CardKind::folder, .parent = group }, { .id = inNested, .parent = nestedFolder } }));
    model.setSelectedCardIds({ group, loose, chat });
    model.activeChatCardId = chat;
    const auto labelsBefore = undoLabels().size();

    model.deleteSelectedCards();
    // Among other cards a selected group survives and stays selected. The loose card is removed,
    // and the chat is kept but made invisible and stops being the active one.
    EXPECT_NE(model.card(group), nullptr);
    EXPECT_EQ(model.card(loose), nullptr);
    ASSERT_NE(model.card(chat), nullptr);
    EXPECT_TRUE(cardOf(chat).card.isInvisibleChat());
    EXPECT_FALSE(model.activeChatCardId.get());
    EXPECT_EQ(model.selectedCardIds(), std::set<Uuid> { group });
    EXPECT_EQ(undoLabels().size(), labelsBefore + 1);
    EXPECT_EQ(undoLabels().back(), "Delete Cards");
    const auto& event = analytics->events.back();
    EXPECT_EQ(event.name, "cards_deleted");
    // The selection is filtered before it is asked for: its group is not counted.
    EXPECT_EQ(std::get<int64_t>(event.properties->at("requested_count")), 2);

    // The group alone: its contents go, a nested folder stays pointing at the removed group.
    model.deleteCardsWithHistory({ group });
    // Deleting the group by itself reaches through the nested folder to the card inside it. The
    // folder stays and its parent id is left as it was, so undoing the deletion finds the
    // hierarchy intact.
    EXPECT_EQ(model.card(group), nullptr);
    EXPECT_EQ(model.card(inGroup), nullptr);
    EXPECT_EQ(model.card(inNested), nullptr);
    ASSERT_NE(model.card(nestedFolder), nullptr);
    EXPECT_EQ(cardOf(nestedFolder).parentID, group);

    // One undo for each deletion. After the second the loose card is back and the chat is visible
    // again, so hiding a chat is part of the step.
    model.undo();
    model.undo();
    EXPECT_NE(model.card(loose), nullptr);
    EXPECT_FALSE(cardOf(chat).card.isInvisibleChat());
}

TEST_F(CardCreationTest, DeletingTheFolderShownMovesUpAndChatsCanBeRemovedForGood)
{
    const Uuid outer = fixedId(1), inner = fixedId(2), chat = fixedId(3);
    model.setCards(makeCards({ { .id = outer, .kind = CardKind::folder }, { .id = inner, .kind = CardKind::folder, .parent = outer },
        { .id = chat, .kind = CardKind::chat } }));
    model.currentFolderId = inner;
    // The folder being shown is the one deleted, so the board moves to its parent; staying would
    // leave the view inside a folder that no longer exists.
    model.deleteCardsWithHistory({ inner });
    EXPECT_EQ(model.currentFolderId.get(), outer);

    model.setAgentAffinityByScope({ { "scope", chat } });
    model.activeChatCardId = chat;
    // The id names a folder, not a chat, and the call changes nothing. For a real chat the card
    // goes for good, along with the agent scope that pointed at it and its place as the active
    // chat.
    model.deleteChatPermanently(outer);
    EXPECT_NE(model.card(outer), nullptr);
    model.deleteChatPermanently(chat);
    EXPECT_EQ(model.card(chat), nullptr);
    EXPECT_TRUE(model.agentAffinityByScope().empty());
    EXPECT_FALSE(model.activeChatCardId.get());
    EXPECT_EQ(undoLabels().back(), "Delete Chat");
}

TEST_F(CardCreationTest, HierarchyQueriesClimbGroupsOnly)
{
    const Uuid b = fixedId(1), f = fixedId(2), a = fixedId(3), card = fixedId(4), self = fixedId(5), inner = fixedId(6), innerCard = fixedId(7);
    // The card sits in group a, which is in folder f, which is in group b. A second branch has two
    // groups directly inside each other, and one group is its own parent.
    model.setCards(makeCards({ { .id = b, .group = true }, { .id = f, .kind = CardKind::folder, .parent = b }, { .id = a, .parent = f, .group = true },
        { .id = card, .position = { 10, 10 }, .parent = a }, { .id = self, .parent = self, .group = true }, { .id = inner, .parent = b, .group = true },
        { .id = innerCard, .position = { 1, 2 }, .parent = inner } }));
    // The climb stops at the folder, so b is not an ancestor of the card although it lies further
    // up. In the other branch no folder intervenes and both groups count, giving a depth of 2.
    EXPECT_EQ(model.ancestorGroupIds({ card }), std::set<Uuid> { a });
    EXPECT_EQ(model.groupNestingDepth(card), 1);
    EXPECT_EQ(model.ancestorGroupIds({ innerCard }), (std::set<Uuid> { inner, b }));
    EXPECT_EQ(model.groupNestingDepth(innerCard), 2);
    // A group that is its own parent is met once and then ends the climb. Without remembering the
    // groups already visited the loop would not finish.
    EXPECT_EQ(model.ancestorGroupIds({ self }), std::set<Uuid> { self });
    EXPECT_TRUE(model.ancestorGroupIds({}).empty());
    EXPECT_TRUE(model.ancestorGroupIds({ fixedId(99) }).empty());

    const auto version = model.cardsVersion();
    // A shift this small counts as none, so the version stays and nothing that watches the cards
    // is woken. A real shift raises the version once, however many cards it moves.
    model.translateGroupDescendants(b, { 0, 1e-17 });
    EXPECT_EQ(model.cardsVersion(), version);
    model.translateGroupDescendants(b, { 0, 5 });
    EXPECT_EQ(model.cardsVersion(), version + 1);
    // Moving goes down through folders, although the climb above stops at them: this card lies
    // under folder f and still moves from 10 to 15. The group itself keeps its place, as the
    // caller moves that one.
    EXPECT_EQ(cardOf(card).position, (Point { 10, 15 }));
    EXPECT_EQ(cardOf(innerCard).position, (Point { 1, 7 }));
    EXPECT_EQ(cardOf(b).position, (Point { 0, 0 }));
}

// MARK: Project resources

TEST_F(CardCreationTest, ImportsGetTaggedNamesInsideResourcesAndNeverReplaceAFile)
{
    tolvin::testing::TestFolder outside;
    const fs::path photo = outside.write("Photo.JPG", "jpeg bytes");
    const auto first = model.importResource(photo);
    const auto second = model.importResource(photo);
    ASSERT_TRUE(first && second);
    // The name keeps its stem and the extension as written, with eight hex digits between them.
    // The digits differ for each import, so the same photo brought in twice makes two files.
    EXPECT_TRUE(std::regex_match(first->filename().string(), std::regex("Photo-[0-9A-F]{8}\\.JPG")));
    EXPECT_NE(*first, *second);
    EXPECT_EQ(first->parent_path(), resources());
    // Already in resources: returned as it is, nothing copied.
    EXPECT_EQ(model.importResource(*first), *first);
    // This folder's path begins with the same letters as resources but lies beside it. The check
    // must compare whole path components, or the file would be taken as already imported and not
    // copied.
    const fs::path sibling = folder.write("resources-old/a.txt", "a");
    EXPECT_EQ(model.importResource(sibling)->parent_path(), resources());

    // Bytes come with a suggested name, which may contain path parts. The separator becomes a dash
    // and the leading dots go, so the file lands in resources. Here the extension is put in lower
    // case, unlike that of an imported file.
    const auto traversal = model.importResource("png bytes", "../x", "JPG");
    ASSERT_TRUE(traversal);
    EXPECT_EQ(traversal->parent_path(), resources());
    EXPECT_TRUE(std::regex_match(traversal->filename().string(), std::regex("-x-[0-9A-F]{8}\\.jpg")));
    const auto blank = model.importResource("png bytes", "   ", "");
    EXPECT_TRUE(std::regex_match(blank->filename().string(), std::regex("dropped-image-[0-9A-F]{8}\\.png")));

    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(resources())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
        ++files;
    }
    // Two photos, the file from the sibling folder and two imports from bytes make five; the photo
    // that was already inside adds none. No name starts with a dot, so no temporary file is left
    // behind either.
    EXPECT_EQ(files, 5u);
    EXPECT_FALSE(model.importResource(outside.path() / "missing.pdf"));
}

TEST_F(CardCreationTest, AResourcesLinkLeadingOutOfTheProjectRefusesImports)
{
    tolvin::testing::TestFolder outside;
    fs::remove_all(resources());
    // Resources is now a link to a folder outside the project. Its path still looks right, so the
    // import has to look at where it really leads before writing.
    fs::create_directory_symlink(outside.path(), resources());
    EXPECT_FALSE(model.importResource("bytes", "x", "png"));
    EXPECT_FALSE(model.importResource(outside.write("a.pdf", "pdf")));
    // The one entry is the PDF the test wrote there itself as a source. A second one would mean
    // that an import had followed the link.
    EXPECT_EQ(std::distance(fs::directory_iterator(outside.path()), fs::directory_iterator()), 1);
}

TEST_F(CardCreationTest, FilesAreDescribedForTheirCards)
{
    tolvin::testing::TestFolder outside;
    // The dot in the name must not be read as an extension. A folder is recognised on disk and
    // gets its own badge and key, with no size.
    fs::create_directory(outside.path() / "My.Folder");
    const auto folderInfo = model.localFileMetadata(outside.path() / "My.Folder");
    EXPECT_EQ(folderInfo.extensionBadgeLabel, "FOLDER");
    EXPECT_EQ(folderInfo.extensionCacheKey, "folder");
    EXPECT_FALSE(folderInfo.sizeInBytes);
    EXPECT_TRUE(folderInfo.typeDescription);
    const auto plain = model.localFileMetadata(outside.write("README", "12345"));
    EXPECT_EQ(plain.extensionBadgeLabel, ".FILE");
    EXPECT_EQ(plain.sizeInBytes, 5);
    // A file that does not exist is still described from its name, with the badge in upper case.
    // Only the size, which has to be read from disk, is absent.
    const auto missing = model.localFileMetadata(outside.path() / "gone.Pdf");
    EXPECT_EQ(missing.extensionBadgeLabel, ".PDF");
    EXPECT_EQ(missing.fileName, "gone.Pdf");
    EXPECT_FALSE(missing.sizeInBytes);

    // The double ending .link.json goes as a whole, in upper or lower case. Otherwise only the
    // last extension is dropped, so report.final.md keeps its inner dot, and a folder keeps its
    // full name.
    EXPECT_EQ(CanvasViewModel::nativeFilesystemDisplayTitle("/p/Notes.link.json", false), "Notes");
    EXPECT_EQ(CanvasViewModel::nativeFilesystemDisplayTitle("/p/NOTES.LINK.JSON", false), "NOTES");
    EXPECT_EQ(CanvasViewModel::nativeFilesystemDisplayTitle("/p/report.final.md", false), "report.final");
    EXPECT_EQ(CanvasViewModel::nativeFilesystemDisplayTitle("/p/My.Folder", true), "My.Folder");
    // The title is the first heading with text in it. Closing hashes are removed, a bare ### is
    // passed over, and text without a heading gives no title rather than its first line.
    EXPECT_EQ(CanvasViewModel::extractTitle("Intro\n## Notes ##\n"), "Notes");
    EXPECT_EQ(CanvasViewModel::extractTitle("###\n   # Title"), "Title");
    EXPECT_EQ(CanvasViewModel::extractTitle("plain\ntext"), std::nullopt);
    EXPECT_EQ(CanvasViewModel::fileSizeFormatter(532), "532 bytes");
    // Units are decimal: 12,345 bytes are 12 KB and 1,260,000 are 1.3 MB after rounding. A
    // fraction of zero is left out, as in 2 GB.
    EXPECT_EQ(CanvasViewModel::fileSizeFormatter(12'345), "12 KB");
    EXPECT_EQ(CanvasViewModel::fileSizeFormatter(1'260'000), "1.3 MB");
    EXPECT_EQ(CanvasViewModel::fileSizeFormatter(2'000'000'000), "2 GB");

    outside.write("card/index.html", "<p>");
    outside.write("card/styles.css", "p{}");
    // The card folder has no script file, which gives an empty third part instead of a failure. A
    // folder without any of the files is not an HTML card.
    EXPECT_EQ(CanvasViewModel::readNativeFilesystemHTMLCard(outside.path() / "card"), (CanvasViewModel::NativeHTMLCard { "<p>", "p{}", "" }));
    EXPECT_FALSE(CanvasViewModel::readNativeFilesystemHTMLCard(outside.path() / "My.Folder"));
}

TEST_F(CardCreationTest, BadgesAreMadeOncePerExtensionAndRemadeWhenDeleted)
{
    int renders = 0;
    // Stands in for the drawing of the badge and counts how often it is asked, so the test can
    // tell a reused file from a new one.
    model.makeFileExtensionThumbnailPNG = [&](const std::string& label) -> std::optional<std::string> {
        ++renders;
        return "png:" + label;
    };
    LocalFileMetadata pdf { .extensionBadgeLabel = ".PDF", .extensionCacheKey = "pdf" };
    const auto first = model.generatedThumbnailURL(pdf);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->filename().string().starts_with("file-thumbnail-pdf-"));
    EXPECT_EQ(model.generatedThumbnailURL(pdf), first);
    EXPECT_EQ(renders, 1);
    // A remembered path is not enough; the file has to be there still. Once it is gone the badge
    // is drawn again under a new name, so whoever holds the old path is not shown something else
    // by it.
    fs::remove(*first);
    const auto again = model.generatedThumbnailURL(pdf);
    EXPECT_NE(again, first);
    EXPECT_EQ(renders, 2);
}

// MARK: Local files

TEST_F(CardCreationTest, LocalFilesBecomeTheCardTheirWayOfArrivingAsks)
{
    tolvin::testing::TestFolder outside;
    // The two table files have the same content and differ in extension alone, which shows that
    // the extension takes part in the choice of card.
    const fs::path csv = outside.write("data.csv", "a,b\n1,2\n");
    const fs::path table = outside.write("table.md", "| a | b |\n|---|---|\n| 1 | 2 |\n");
    const fs::path tableText = outside.write("table.txt", "| a | b |\n|---|---|\n| 1 | 2 |\n");
    const fs::path text = outside.write("notes.md", "# Heading\n\nBody\n");
    const fs::path other = outside.write("report.pdf", "%PDF");
    fs::create_directory(outside.path() / "Folder");
    const fs::path dir = outside.path() / "Folder";

    enum class Way { import, attach, drop, linked };
    struct Expected {
        CardKind kind;
        // For file cards: whether the card points at a copy in resources.
        bool copied = false;
        // For text cards: whether the file is the card's source.
        bool sourced = false;
    };
    struct Case {
        const char* name;
        fs::path path;
        Way way;
        std::optional<Expected> expected;
    };
    // Import turns what it can read into a card with its content and copies the rest into
    // resources. Attach makes a copy in each case. Drop and linked point at the original, so they
    // accept folders too, which the copying ways refuse. An empty expectation means that no card
    // is made.
    const Case cases[] {
        { "import csv", csv, Way::import, Expected { CardKind::table } },
        { "import markdown table", table, Way::import, Expected { CardKind::table } },
        { "import txt table", tableText, Way::import, Expected { CardKind::richText } },
        { "import text", text, Way::import, Expected { CardKind::richText } },
        { "import unknown", other, Way::import, Expected { CardKind::link, true } },
        { "import folder", dir, Way::import, std::nullopt },
        { "attach csv", csv, Way::attach, Expected { CardKind::link, true } },
        { "attach text", text, Way::attach, Expected { CardKind::link, true } },
        { "attach folder", dir, Way::attach, std::nullopt },
        { "drop csv", csv, Way::drop, Expected { CardKind::link, false } },
        { "drop markdown table", table, Way::drop, Expected { CardKind::richText, false, true } },
        { "drop txt", tableText, Way::drop, Expected { CardKind::richText, false, true } },
        { "drop unknown", other, Way::drop, Expected { CardKind::link, false } },
        { "drop folder", dir, Way::drop, Expected { CardKind::link, false } },
        { "linked csv", csv, Way::linked, Expected { CardKind::link, false } },
        { "linked folder", dir, Way::linked, Expected { CardKind::link, false } },
        { "import missing", outside.path() / "missing.pdf", Way::import, std::nullopt },
        { "drop missing", outside.path() / "missing.pdf", Way::drop, std::nullopt },
    };
    // The cases share one board, so each compares with the count taken just before it and not with
    // a fixed number.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = model.cards().size();
        std::optional<Uuid> id;
        switch (c.way) {
        case Way::import: id = model.ingestLocalFileURL(c.path, { 0, 0 }, false, false); break;
        case Way::attach: id = model.ingestLocalFileAsAttachment(c.path, { 0, 0 }, false, false); break;
        case Way::drop: id = model.ingestDroppedLocalPathURL(c.path, { 0, 0 }, false, false); break;
        case Way::linked: id = model.addLinkedLocalPathCard(c.path, { 0, 0 }, false, false); break;
        }
        if (!c.expected) {
            EXPECT_FALSE(id);
            EXPECT_EQ(model.cards().size(), before);
            continue;
        }
        ASSERT_TRUE(id);
        const CardData& data = cardOf(*id).card;
        EXPECT_EQ(data.kind, c.expected->kind);
        if (data.kind == CardKind::link) {
            const fs::path target = *Url::parse(data.link())->filePath();
            // The card counts as a copy if its target lies directly in resources; a linked file
            // keeps the folder it came from. The title follows the target's name, including the
            // tag a copy was given.
            EXPECT_EQ(target.parent_path() == resources(), c.expected->copied) << target;
            EXPECT_EQ(data.linkSource(), LinkCardSource::local);
            EXPECT_EQ(data.title, target.filename().string());
            EXPECT_EQ(data.rowItems().front().label, "Type");
        }
        if (data.kind == CardKind::richText) {
            EXPECT_EQ(data.richTextSourceURL().has_value(), c.expected->sourced);
        }
        if (data.kind == CardKind::table) {
            EXPECT_EQ(data.tableColumns(), (std::vector<std::string> { "a", "b" }));
        }
    }
    // Searched from the end because other events may follow the last card. The two missing files
    // at the end of the list make no card, so the event found belongs to the linked folder case;
    // adding cases after it changes what is expected here.
    const auto& last = *std::find_if(analytics->events.rbegin(), analytics->events.rend(), [](const auto& e) { return e.name == "card_created"; });
    EXPECT_EQ(std::get<std::string>(last.properties->at("source")), "local_file_link");
    EXPECT_EQ(std::get<std::string>(last.properties->at("file_extension")), "folder");
}

TEST_F(CardCreationTest, ATextCardCentredOnAPointIsCentredOnItsRealSize)
{
    // Fixes the measured text height, so that the position does not depend on a text engine. A
    // position of 800 for a centre at 1000 means a card 400 high, that is 376 plus 24.
    model.hooks.measureRichTextHeight = [](const std::string&, double) { return 376.0; };
    tolvin::testing::TestFolder outside;
    const auto id = model.ingestLocalFileURL(outside.write("a.txt", "hello"), { 1000, 1000 }, true, true);
    ASSERT_TRUE(id);
    EXPECT_EQ(cardOf(*id).actualWidth, 520);
    EXPECT_EQ(cardOf(*id).position, (Point { 740, 800 }));
    // The scroll target is not taken from the card's final corner: its y starts from 820 and the
    // card's from 800. The x of 740 is 1000 less half of the 520-point width.
    EXPECT_EQ(scrollPoints.back(), (Point { 740 + 180, 820 + 200 }));
    EXPECT_EQ(cardOf(*id).card.title, "");
    EXPECT_THAT(undoLabels(), ElementsAre("Add Document"));
}

// MARK: Value rules and export names

TEST_F(CardCreationTest, StoredBackgroundStylesAreReadLeniently)
{
    EXPECT_EQ(CanvasViewModel::backgroundStyleFromPersistedValue("Grid"), CanvasBackgroundStyle::grid);
    // White space round the value and its letter case are ignored. An unknown word gives no style,
    // so the caller chooses the default.
    EXPECT_EQ(CanvasViewModel::backgroundStyleFromPersistedValue(" grid\n"), CanvasBackgroundStyle::grid);
    EXPECT_EQ(CanvasViewModel::backgroundStyleFromPersistedValue("GRID"), CanvasBackgroundStyle::grid);
    EXPECT_EQ(CanvasViewModel::backgroundStyleFromPersistedValue("lines"), std::nullopt);
}

TEST(CardCreationExportNames, UnsafeCharactersBecomeSingleSpaces)
{
    using Names = ExportFileNameSuggestions;
    EXPECT_EQ(Names::sanitizedFileNameComponent("a/b\\c?d%e*f|g\"h<i>j:k"), "a b c d e f g h i j k");
    // A run of white space and unsafe characters shrinks to one space, so the slash with a space
    // on each side leaves a single gap. If nothing else remains, the general name takes its place.
    EXPECT_EQ(Names::sanitizedFileNameComponent("Q3 / plan:\t\n draft"), "Q3 plan draft");
    EXPECT_EQ(Names::sanitizedFileNameComponent("/:*"), "HTML Card");
    CanvasCard group = makeCard({ .group = true });
    group.card.title = "   ";
    EXPECT_EQ(Names::suggestedGroupExportName(group), "Group");
    // A blank title and a title of unsafe characters take different paths. The first counts as
    // missing and gives Group; the second is a title, is cleaned down to nothing and ends at the
    // general name.
    group.card.title = "::";
    EXPECT_EQ(Names::suggestedGroupExportName(group), "HTML Card");
    EXPECT_EQ(Names::suggestedPDFExportName({ &group }), "HTML Card");
    // One card lends the PDF its own name. Several cards, or none, get the plural name whatever
    // their titles are.
    EXPECT_EQ(Names::suggestedPDFExportName({ &group, &group }), "HTML Cards");
    EXPECT_EQ(Names::suggestedPDFExportName({}), "HTML Cards");
}

} // namespace
} // namespace tolvin::desktop::testing
