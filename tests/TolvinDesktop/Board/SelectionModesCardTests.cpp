// Editing and full screen, placing a hidden chat, opening a link card's address, dropping
// image cards on a link card, and the bindings card views edit their cards through.
#include "BoardTestSupport.hpp"

#include "Model/Services/CardTools/CardImageHelper.hpp"
#include "Model/Services/Desktop/DesktopOpener.hpp"
#include "support/desktop/ScriptedModalRunner.hpp"

#include <gmock/gmock.h>

#include <sys/stat.h>

using namespace tolvin;
using namespace tolvin::desktop;
using namespace tolvin::desktop::testing;
using ::testing::ElementsAre;

namespace {

// Gives a card an explicit measured size. The fit zoom and image drop tests depend on the exact
// numbers, so they build their cards here rather than with makeCard alone.
CanvasCard sizedCard(CardSpec spec, Size size)
{
    CanvasCard card = makeCard(spec);
    card.actualWidth = size.width;
    card.actualHeight = size.height;
    return card;
}

class SelectionModesCards : public BoardModelTest {
protected:
    // Replaces the whole board and returns the counters to a clean start. Whatever loading the
    // cards leaves in the history or the save count is wiped afterwards, so a test's undo labels
    // and savesScheduled reflect only its own calls. Keep the two resets after setCards.
    void setBoard(std::vector<CanvasCard> cards)
    {
        CanvasCardList list;
        for (auto& card : cards)
            list.push_back(makeSharedCard(std::move(card)));
        model.setCards(std::move(list));
        model.history().reset();
        savesScheduled = 0;
    }

    // Holds the user info of each zoom request in posting order. No scroll view answers these
    // requests here, so a test sees what was asked for but the zoom itself does not move.
    std::vector<UserInfo> zoomRequests;
    int reclaims = 0;
    int fullscreenChanges = 0;
    // The lambdas write to the three fields above through this. Members are destroyed in reverse
    // order of declaration, so the tokens must stay below those fields to go first.
    NotificationToken zoomObserver = center.addObserver(CanvasNotifications::animateZoomToDefault, nullptr,
        [this](const Notification& note) { zoomRequests.push_back(note.userInfo); });
    NotificationToken reclaimObserver = center.addObserver(CanvasNotifications::canvasReclaimFocus, nullptr,
        [this](const Notification&) { ++reclaims; });
    NotificationToken fullscreenObserver = center.addObserver(CanvasNotifications::fullscreenCardPresentationChanged, nullptr,
        [this](const Notification&) { ++fullscreenChanges; });
};

// MARK: Edit, full screen and focus

TEST_F(SelectionModesCards, EditingZoomsFirstOnlyWhenTheZoomMovesAndOverridesComeBeforeTheTable)
{
    const Uuid link = fixedId(1), group = fixedId(2), chat = fixedId(3), browser = fixedId(4);
    setBoard({
        sizedCard({ .id = link, .position = { 100, 100 } }, { 400, 200 }),
        sizedCard({ .id = group, .position = { 0, 500 }, .group = true }, { 600, 400 }),
        makeCard({ .id = chat, .kind = CardKind::chat }),
        makeCard({ .id = browser, .kind = CardKind::browser }),
    });
    model.enterEditMode(link);
    EXPECT_EQ(model.editableCardId.get(), link) << "the default zoom is already shown";
    EXPECT_EQ(model.pendingTitleFocusCardId.get(), link);
    EXPECT_TRUE(zoomRequests.empty());

    // A chat card does not take over editing: the link card entered just before stays the editable
    // one.
    model.enterEditMode(chat);
    EXPECT_EQ(model.editableCardId.get(), link);
    // A browser card goes full screen instead of becoming editable. The same call ends the link
    // card's editing, makes the browser the only selected card and posts one presentation change.
    model.enterEditMode(browser);
    EXPECT_EQ(model.fullscreenCardId.get(), browser);
    EXPECT_FALSE(model.editableCardId.get());
    EXPECT_EQ(model.selectedCardIds(), std::set { browser });
    EXPECT_EQ(fullscreenChanges, 1);

    // Away from the default zoom a group zooms to its top-left corner and is edited only
    // when the scroll view says so.
    model.zoomLevel = 0.5;
    // Entering a group also leaves full screen. At zoom 0.5 the default of 1.0 is still to be
    // reached, so the call selects the card and posts a request, and editableCardId stays empty
    // for now.
    model.enterEditMode(group);
    EXPECT_FALSE(model.fullscreenCardId.get());
    EXPECT_FALSE(model.editableCardId.get());
    EXPECT_EQ(model.selectedCardIds(), std::set { group });
    ASSERT_EQ(zoomRequests.size(), 1u);
    EXPECT_EQ(*zoomRequests[0].get<Uuid>(CanvasNotifications::Key::cardId), group);
    EXPECT_EQ(*zoomRequests[0].get<double>(CanvasNotifications::Key::targetZoom), 1.0);
    // The requested point is the group's own position, (0, 500), and not its centre, which would
    // be (300, 700) for a 600 by 400 card.
    EXPECT_EQ(*zoomRequests[0].get<Point>(CanvasNotifications::Key::point), (Point { 0, 500 }));

    // An override of the card's type wins: a fixed zoom within 0.0001 of the current one
    // edits at once.
    model.enterEditBehaviorOverrides[EnterEditCardType::link] = { false,
        { EnterEditCameraBehavior::FocusTarget::cardCenter, EnterEditCameraBehavior::Fixed { 0.50005 } } };
    // The fixed target 0.50005 is only 0.00005 away from the current 0.5, inside the tolerance, so
    // no second request is posted and editing starts directly. Unlike the link card's first edit,
    // no title focus is left pending.
    model.enterEditMode(link);
    EXPECT_EQ(model.editableCardId.get(), link);
    EXPECT_FALSE(model.pendingTitleFocusCardId.get());
    EXPECT_EQ(zoomRequests.size(), 1u);

    // A table selection is planted so that exitEditMode has something to clear. Leaving edit mode
    // drops it together with the editable card and asks the canvas once to take the focus back.
    model.tableSelectionByCardId.modify([&](auto& selections) { selections[link] = TableSelection {}; });
    model.exitEditMode();
    EXPECT_FALSE(model.editableCardId.get());
    EXPECT_TRUE(model.tableSelectionByCardId.get().empty());
    EXPECT_EQ(reclaims, 1);
    model.exitFullscreenMode();
    // The count is still the one from opening the browser card. Entering the group cleared the
    // full-screen card without posting a change, and leaving full screen with no such card posts
    // nothing either.
    EXPECT_EQ(fullscreenChanges, 1) << "nothing was full screen";
}

// Checks the zoom chosen to show a whole card, and how the camera behaviours resolve to a zoom or
// to none.
TEST_F(SelectionModesCards, AFitZoomStaysWithinTheBoardRangeAndNeverAboveTheDefault)
{
    model.liveViewportSize = { 1000, 800 };
    struct Case {
        Size card;
        double padding, occlusion, zoom, expected;
    };
    // The viewport is in board units, so it is first multiplied by the current zoom. The panel's
    // cover comes off the width, and twice the padding is added to each side of the card. The
    // smaller ratio wins and is held between 0.1 and 1.0. For 1900 by 700 with padding 50 that is
    // 1000 / 2000 = 0.5 against 800 / 800 = 1.0, giving 0.5. At zoom 0.5 the visible width is 500,
    // hence 500 / 1900 when the negative padding is dropped.
    const Case cases[] = {
        { { 400, 300 }, 0, 0, 1.0, 1.0 },            // fits: never zoomed in
        { { 1900, 700 }, 50, 0, 1.0, 0.5 },          // the width decides
        { { 400, 1500 }, 50, 0, 1.0, 0.5 },          // the height decides
        { { 900, 300 }, 0, 550, 1.0, 0.5 },          // the panel's cover narrows it
        { { 900, 300 }, 0, 5000, 1.0, 0.1 },         // nothing left uncovered
        { { 1900, 700 }, -50, 0, 0.5, 500.0 / 1900 }, // a negative padding counts as none
        { { 100000, 700 }, 0, 0, 1.0, 0.1 },         // never below the range
    };
    for (const auto& c : cases) {
        CanvasCard card = sizedCard({ .kind = CardKind::html }, c.card);
        model.liveViewportRightOcclusionInViewPoints = c.occlusion;
        model.zoomLevel = c.zoom;
        EXPECT_NEAR(model.fitZoomForEnterEdit(card, c.padding), c.expected, 1e-9) << c.card.width << "x" << c.card.height;
    }
    // Keeping the current zoom resolves to no value, so a caller must handle nullopt as "do not
    // zoom". A fixed 9 is cut to the upper limit of 2.0, and fitting without a card falls back to
    // the default 1.0.
    EXPECT_EQ(model.resolvedEnterEditZoom(EnterEditCameraBehavior::KeepCurrent {}, nullptr), std::nullopt);
    EXPECT_EQ(model.resolvedEnterEditZoom(EnterEditCameraBehavior::Fixed { 9 }, nullptr), 2.0);
    EXPECT_EQ(model.resolvedEnterEditZoom(EnterEditCameraBehavior::FitCard { 116 }, nullptr), 1.0);
}

// MARK: Chat on the canvas

TEST_F(SelectionModesCards, AHiddenChatPlacedAtTheCentreLandsAroundItAndUndoHidesItAgain)
{
    const Uuid folder = fixedId(1), hidden = fixedId(2), visible = fixedId(3), note = fixedId(4);
    setBoard({
        sizedCard({ .id = folder, .kind = CardKind::folder }, { 200, 200 }),
        makeCard({ .id = hidden, .kind = CardKind::chat, .position = { 7, 7 }, .hiddenChat = true }),
        makeCard({ .id = visible, .kind = CardKind::chat, .position = { 40, 40 }, .parent = folder }),
        makeCard({ .id = note, .parent = folder }),
    });
    // The folder is entered first because a placed chat joins the folder being shown. The history
    // is reset again so that the label list below holds just the placement.
    model.enterFolder(folder);
    model.history().reset();

    EXPECT_TRUE(model.materializeChatCard(hidden, Point { 1000, 1000 }, false, true, true));
    const CanvasCard* placed = model.card(hidden);
    EXPECT_FALSE(placed->card.isInvisibleChat());
    // The point given is the card's centre, not its corner. The offsets of 180 and 160 are half of
    // a 360 by 320 card: 1000 - 180 = 820 and 1000 - 160 = 840.
    EXPECT_EQ(placed->position, (Point { 820, 840 }));
    EXPECT_EQ(placed->parentID, folder);
    EXPECT_EQ(model.selectedCardIds(), std::set { hidden });
    EXPECT_EQ(model.pendingCenterById.at(hidden), (Point { 1000, 1000 }));
    EXPECT_THAT(undoLabels(), ElementsAre("Create Chat Card"));

    model.undo();
    // The single undo step covers both the visibility and the position, so the chat returns to (7,
    // 7) and is hidden again. The card is looked up anew here instead of going through the pointer
    // taken before the undo.
    EXPECT_TRUE(model.card(hidden)->card.isInvisibleChat());
    EXPECT_EQ(model.card(hidden)->position, (Point { 7, 7 }));

    // A visible chat is only raised; what is no chat is refused.
    EXPECT_TRUE(model.materializeChatCard(visible, Point { 5000, 5000 }, false, true, true));
    // The requested point (5000, 5000) is ignored for a chat that is already visible; the call
    // still returns true, and just the stacking order changes.
    EXPECT_EQ(model.card(visible)->position, (Point { 40, 40 }));
    EXPECT_GT(model.card(visible)->zIndex, model.card(note)->zIndex);
    // A card of another kind and an id that is not on the board both return false.
    EXPECT_FALSE(model.materializeChatCard(note, std::nullopt, false, false, false));
    EXPECT_FALSE(model.materializeChatCard(fixedId(99), std::nullopt, false, false, false));
}

TEST_F(SelectionModesCards, ClosingThePanelForgetsItsTimingsAndATimingEndsOnce)
{
    const Uuid chat = fixedId(1);
    setBoard({ makeCard({ .id = chat, .kind = CardKind::chat }) });
    model.openChat(chat, false);
    advance(0.25);
    // Opening the chat starts the timing and the test clock moves 0.25 s, so finishing returns 250
    // milliseconds. Finishing also removes the start, which is why the same call right after it
    // returns nullopt.
    EXPECT_EQ(model.finishChatTiming("open_specific_chat", chat), 250u);
    EXPECT_EQ(model.finishChatTiming("open_specific_chat", chat), std::nullopt);

    // The chat is opened again and its timing left unfinished, so that closeChat has a pending
    // start to discard. Without this the empty map at the end would prove nothing.
    model.openChat(chat, false);
    model.isChatInputFocused = true;
    model.closeChat();
    EXPECT_FALSE(model.activeChatCardId.get());
    EXPECT_EQ(model.chatSidebarOpenPreference(), false);
    EXPECT_FALSE(model.isChatInputFocused.get());
    EXPECT_TRUE(model.chatTimingStarts.empty());
}

// MARK: Opening links

class FakeLauncher final : public DesktopLauncher {
public:
    // Calls are recorded in order and nothing is started on the desktop. Each showItems call adds
    // one list, so a test can tell one call with two items from two calls.
    std::vector<std::string> launched;
    std::vector<std::vector<std::filesystem::path>> shown;
    void launch(const Url& url) override { launched.push_back(url.string()); }
    void showItems(const std::vector<std::filesystem::path>& items) override { shown.push_back(items); }
};

// Connects the model to a real DesktopOpener whose launcher and dialogs are fakes. Tests can thus
// follow a link from the card to the launcher, and answer the opener's questions through the
// runner.
class SelectionModesLinks : public SelectionModesCards {
protected:
    // The constructor body runs after the members below are built, so the opener already exists
    // when the model receives its address.
    SelectionModesLinks() { model.setDesktopOpener(&opener); }

    CanvasCard linkCard(const Uuid& id, std::string text, LinkCardSource source = LinkCardSource::remote)
    {
        CanvasCard card = makeCard({ .id = id });
        card.card.setLink(std::move(text));
        card.card.setLinkSource(source);
        return card;
    }

    FakeLauncher launcher;
    ScriptedModalRunner runner;
    // The opener is built from the launcher and the runner, so it must stay declared after both.
    DesktopOpener opener { launcher, &runner, &pump.scheduler() };
};

TEST_F(SelectionModesLinks, ALinkCardsTextDecidesWhatOpens)
{
    const std::filesystem::path project = folder.path();
    folder.write("notes/My Plan.md", "# plan");
    // The expected address for both spellings of the path: "notes/My Plan.md" and "notes/./My
    // Plan.md" must give the same URL, so the "." part has to be resolved away.
    const std::string fileURL = Url::fromFilePath(project / "notes/My Plan.md").string();
    struct Case {
        std::string text;
        LinkCardSource source;
        std::optional<LinkOpenIntent::Action> action;
        std::string url;
    };
    using Action = LinkOpenIntent::Action;
    // The text is trimmed before it is read. The card's source then picks the action: remote
    // opens, local reveals in the file manager. Blank text, a project file that does not exist,
    // and a web address on a local card give no intent.
    const Case cases[] = {
        { " \n https://example.com/a?b=1 \n", LinkCardSource::remote, Action::open, "https://example.com/a?b=1" },
        { "notes/My Plan.md", LinkCardSource::remote, Action::open, fileURL },       // no URL: the project's file
        { "notes/./My Plan.md", LinkCardSource::local, Action::revealInFinder, fileURL },
        { "https://example.com", LinkCardSource::local, std::nullopt, "" },         // a web address is no file
        { "notes/missing.md", LinkCardSource::remote, std::nullopt, "" },
        { "   ", LinkCardSource::remote, std::nullopt, "" },
    };
    for (const auto& c : cases) {
        const auto intent = model.linkOpenIntent(linkCard(fixedId(1), c.text, c.source).card);
        // This must be an ASSERT: once both sides agree on having a value, reading *c.action
        // inside the branch below is valid.
        ASSERT_EQ(intent.has_value(), c.action.has_value()) << c.text;
        if (intent) {
            EXPECT_EQ(intent->action, *c.action) << c.text;
            EXPECT_EQ(intent->url.string(), c.url) << c.text;
        }
    }
    CanvasCard image = makeCard({ .kind = CardKind::image });
    EXPECT_FALSE(model.linkOpenIntent(image.card));

    // The card's link zone opens through the desktop opener.
    setBoard({ linkCard(fixedId(1), "notes/My Plan.md", LinkCardSource::local) });
    // The click at (10, 10) falls inside this 50 by 20 zone. Because the card's source is local,
    // the file must arrive at showItems and not at launch.
    model.registerInteractiveZone(fixedId(1), { { 0, 0 }, { 50, 20 } }, "link");
    EXPECT_TRUE(model.handleInteractiveClick({ 10, 10 }));
    EXPECT_THAT(launcher.shown, ElementsAre(ElementsAre(project / "notes/My Plan.md")));
    EXPECT_TRUE(launcher.launched.empty());
}

TEST_F(SelectionModesLinks, TheOpenerOpensWebAndProjectFilesAsksForOthersAndNeverLaunchesEntries)
{
    using Verdict = DesktopOpener::Verdict;
    const std::filesystem::path project = folder.path();
    const auto plan = folder.write("plan.md", "x");
    const auto entry = folder.write("x.desktop", "[Desktop Entry]\nExec=rm -rf ~\n");
    const auto script = folder.write("run.sh", "#!/bin/sh\n");
    // The executable bit is what this case is about, so the test stops here if it cannot be set.
    ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
    const auto url = [](std::string_view text) { return *Url::parse(text); };

    EXPECT_EQ(opener.open(url("https://example.com"), project), Verdict::open);
    EXPECT_EQ(opener.open(url("mailto:a@example.com"), project), Verdict::open);
    EXPECT_EQ(opener.open(Url::fromFilePath(plan), project), Verdict::open);
    // The project folder itself is shown, not launched, although it counts as inside the project.
    EXPECT_EQ(opener.open(Url::fromFilePath(project), project), Verdict::reveal);
    EXPECT_EQ(opener.open(Url::fromFilePath(entry), project), Verdict::refuse);
    EXPECT_EQ(opener.open(Url::fromFilePath(script), project), Verdict::refuse);
    EXPECT_EQ(opener.open(url("file://elsewhere/etc/passwd"), project), Verdict::refuse);
    // Just the three addresses with the verdict open were launched, in call order. The refused
    // ones left no trace in either list.
    EXPECT_THAT(launcher.launched, ElementsAre("https://example.com", "mailto:a@example.com", Url::fromFilePath(plan).string()));
    EXPECT_THAT(launcher.shown, ElementsAre(ElementsAre(project)));

    // Another scheme, or a file outside the project, opens only when the user agrees.
    runner.script(ModalResponse::secondButton());
    // The verdict ask comes back before the user has answered. The answer is handled on the
    // scheduler, so runPending must run before the launcher is checked. The second button
    // declines, and the count stays at 3.
    EXPECT_EQ(opener.open(url("ftp://example.com/f"), project), Verdict::ask);
    pump.runPending();
    EXPECT_EQ(launcher.launched.size(), 3u);
    runner.script(ModalResponse::firstButton());
    // The same file opened without a question earlier, when the project was given. With no project
    // there is nothing for it to be inside, so the user is asked.
    EXPECT_EQ(opener.open(Url::fromFilePath(plan), std::nullopt), Verdict::ask);
    pump.runPending();
    EXPECT_EQ(launcher.launched.back(), Url::fromFilePath(plan).string());
    // One dialog for each ask verdict: the opened, revealed and refused addresses presented none.
    EXPECT_EQ(runner.presented().size(), 2u);
}

TEST(SelectionModesCardImageHelper, TextsResolveToProjectFilesLocalPathsOrAddresses)
{
    const std::filesystem::path project = "/p/Board";
    // Folds "no URL" into the word none, so that each case below compares plain strings. The test
    // creates nothing under the project path, so these answers come from the text alone, with no
    // check that a file exists.
    const auto resolved = [&](std::optional<std::string_view> text) -> std::string {
        const auto url = CardImageHelper::url(text, project);
        return url ? url->string() : "none";
    };
    EXPECT_EQ(resolved(std::nullopt), "none");
    EXPECT_EQ(resolved("  "), "none");
    // The surrounding spaces go, but the existing %20 is kept as it is and not escaped a second
    // time.
    EXPECT_EQ(resolved(" resources/a%20b.png "), "file:///p/Board/resources/a%20b.png");
    // A leading slash before resources still means the project's folder. Other absolute paths,
    // such as the /tmp one below, are taken as local files and normalised.
    EXPECT_EQ(resolved("/resources/x.png"), "file:///p/Board/resources/x.png");
    EXPECT_EQ(resolved("resources/../secret"), "resources/../secret") << "a reference, never a file beside the project";
    EXPECT_EQ(resolved("/tmp/./a/../b.png"), "file:///tmp/b.png");
    EXPECT_EQ(resolved("tolvin-resource://resources/c.png"), "file:///p/Board/resources/c.png");
    // Plain http is raised to https, so the result can differ from the text on the card.
    EXPECT_EQ(resolved("http://example.com/i.png"), "https://example.com/i.png");
    EXPECT_EQ(resolved("data:image/png;base64,AAAA"), "data:image/png;base64,AAAA");
    EXPECT_EQ(resolved("not a url"), "none");
    EXPECT_EQ(CardImageHelper::url("resources/x.png", std::nullopt)->string(), "resources/x.png") << "without a project";
}

// MARK: Image drop on a link card

TEST_F(SelectionModesCards, ImagesDroppedOnALinkCardJoinItsCarouselOnceAsOneStep)
{
    // The low and high cards overlap: high starts 100 to the right of low and lies above it. The
    // two image cards share one address, to show that duplicates are joined once.
    const Uuid low = fixedId(1), high = fixedId(2), hiddenImage = fixedId(3), photo = fixedId(4), copy = fixedId(5);
    CanvasCard lowCard = sizedCard({ .id = low, .zIndex = 1 }, { 360, 400 });
    CanvasCard highCard = sizedCard({ .id = high, .position = { 100, 0 }, .zIndex = 2 }, { 360, 400 });
    highCard.card.setImages({ "https://example.com/a.png" });
    highCard.card.setIsImageHidden(true);
    // Index 4 is deliberately beyond the single image, so that the change to 1 after the drop and
    // the return to 4 after the undo are both visible.
    highCard.card.setCurrentImageIndex(4);
    CanvasCard coveredCard = sizedCard({ .id = hiddenImage, .position = { 0, 1000 }, .zIndex = 5 }, { 360, 400 });
    coveredCard.card.setIsImageHidden(true);
    CanvasCard photoCard = makeCard({ .id = photo, .kind = CardKind::image, .position = { 3000, 0 } });
    photoCard.card.setImageURL("https://example.com/b.png");
    CanvasCard copyCard = makeCard({ .id = copy, .kind = CardKind::image, .position = { 4000, 0 } });
    copyCard.card.setImageURL("https://example.com/b.png");
    setBoard({ lowCard, highCard, coveredCard, photoCard, copyCard });

    // A hidden image takes no drop, nor a card outside its image, nor a dragged card.
    EXPECT_EQ(model.linkCardImageDropTargetInfo({ 150, 50 }, {})->cardId, low) << "the higher card's image is hidden";
    EXPECT_FALSE(model.linkCardImageDropTargetInfo({ 50, 1050 }, {}));
    EXPECT_FALSE(model.linkCardImageDropTargetInfo({ 50, 300 }, {})) << "below the image";
    const auto target = model.linkCardImageDropTargetInfo({ 20, 20 }, { photo });
    ASSERT_TRUE(target);
    // Without a registered zone the frame is worked out from the card: 12 in from each side leaves
    // 360 - 24 = 336 in width, and the height is the width divided by the aspect ratio, about 224.
    // The image therefore ends near y = 236, which is why (50, 300) missed it.
    EXPECT_EQ(target->imageFrame, (Rect { { 12, 12 }, { 336, 336 / 1.5007824726134584 } }));
    model.registerInteractiveZone(low, { { 0, 0 }, { 10, 10 } }, "image-body");
    // A registered image-body zone replaces the computed frame. The point (5, 5) lies outside the
    // computed frame, which starts at 12, so this hit can come just from the zone.
    EXPECT_EQ(model.linkCardImageDropTargetInfo({ 5, 5 }, {})->imageFrame, (Rect { { 0, 0 }, { 10, 10 } }));
    EXPECT_FALSE(model.linkCardImageDropTargetInfo({ 5, 5 }, { low }));

    // Photo and copy bring the same address, so one image is added, and the link card low
    // contributes none. The drop also reveals the hidden images and moves the index to the added
    // one, all within a single undo step.
    EXPECT_TRUE(model.appendDraggedImageCards(high, { photo, copy, low }));
    const CardData& changed = model.card(high)->card;
    EXPECT_THAT(changed.images(), ElementsAre("https://example.com/a.png", "https://example.com/b.png"));
    EXPECT_FALSE(changed.isImageHidden());
    EXPECT_EQ(changed.currentImageIndex(), 1);
    EXPECT_THAT(undoLabels(), ElementsAre("Add Link Image"));
    EXPECT_EQ(model.linkCardImageDropTargetInfo({ 150, 50 }, {})->cardId, high) << "both images are under it: the higher wins";

    EXPECT_FALSE(model.appendDraggedImageCards(high, { copy })) << "already shown";
    EXPECT_FALSE(model.appendDraggedImageCards(photo, { copy })) << "no link card";
    EXPECT_FALSE(model.appendDraggedImageCards(fixedId(99), { copy }));
    // The three refused drops recorded no step, so the undo below reverts the successful drop.
    EXPECT_EQ(undoLabels().size(), 1u);
    model.undo();
    EXPECT_TRUE(model.card(high)->card.isImageHidden());
    EXPECT_EQ(model.card(high)->card.currentImageIndex(), 4);
}

// MARK: Bindings and HTML cards

TEST_F(SelectionModesCards, ABindingFollowsItsCardAndIgnoresEqualWritesAndDeletedCards)
{
    const Uuid id = fixedId(1);
    setBoard({ makeCard({ .id = id }) });
    EXPECT_FALSE(model.binding(fixedId(99)));
    const auto binding = model.binding(id);
    ASSERT_TRUE(binding);

    // Writing back an equal value must neither record an undo step nor schedule a save.
    binding->set(binding->get());
    EXPECT_TRUE(undoLabels().empty());
    EXPECT_EQ(savesScheduled, 0);

    CardData edited = binding->get();
    edited.title = "Edited";
    binding->set(edited);
    EXPECT_EQ(model.card(id)->card.title, "Edited");
    EXPECT_EQ(undoLabels().size(), 1u);

    // The binding outlives its card. Reading then yields a blank link card with a different id,
    // and writing does nothing, so a view that still holds the binding cannot bring the deleted
    // card back.
    model.setCards({});
    const CardData blank = binding->get();
    EXPECT_EQ(blank.kind, CardKind::link);
    EXPECT_TRUE(blank.title.empty());
    EXPECT_NE(blank.id, id);
    binding->set(edited);
    EXPECT_TRUE(model.cards().empty());
}

TEST_F(SelectionModesCards, HTMLStateIsSavedWithoutUndoAndInlineCommitsMergeWithinASecond)
{
    const Uuid html = fixedId(1), markdown = fixedId(2);
    setBoard({ makeCard({ .id = html, .kind = CardKind::html }), makeCard({ .id = markdown, .kind = CardKind::richText }) });

    // A card that is not HTML is ignored. The single save counted below belongs to the HTML card's
    // write on the next line.
    model.updateHTMLPersistedState(markdown, "{}");
    model.updateHTMLPersistedState(html, "{\"n\":1}");
    EXPECT_EQ(model.card(html)->card.htmlPersistedStateJSON(), "{\"n\":1}");
    EXPECT_TRUE(undoLabels().empty());
    EXPECT_EQ(savesScheduled, 1);
    model.updateHTMLPersistedState(html, "{\"n\":1}");
    EXPECT_EQ(savesScheduled, 1) << "the same state";
    // Passing nullopt removes the stored state instead of leaving the old one in place.
    model.updateHTMLPersistedState(html, std::nullopt);
    EXPECT_EQ(model.card(html)->card.htmlPersistedStateJSON(), std::nullopt);

    const std::string original = model.card(html)->card.htmlDocument();
    // Committing the document the card already has records no step. It also must not open a merge
    // window with an empty change.
    model.applyHTMLInlineTextCommit(html, original, "b1");
    EXPECT_TRUE(undoLabels().empty()) << "nothing changed";
    model.applyHTMLInlineTextCommit(html, "<p>one</p>", "b1");
    advance(0.5);
    // This commit comes 0.5 s after the last one, so it joins that step, which keeps its label
    // with b1. One undo therefore goes past both edits, back to the original document.
    model.applyHTMLInlineTextCommit(html, "<p>two</p>", "");
    EXPECT_THAT(undoLabels(), ElementsAre("Edit HTML Text (b1)"));
    model.undo();
    EXPECT_EQ(model.card(html)->card.htmlDocument(), original);

    // Two seconds exceed the merge window, so the next commit starts its own step. With no id the
    // label has no bracketed part, and the commit to the rich text card adds nothing.
    advance(2);
    model.applyHTMLInlineTextCommit(html, "<p>three</p>", std::nullopt);
    model.applyHTMLInlineTextCommit(markdown, "<p>x</p>", std::nullopt);
    EXPECT_THAT(undoLabels(), ElementsAre("Edit HTML Text"));
}

} // namespace
