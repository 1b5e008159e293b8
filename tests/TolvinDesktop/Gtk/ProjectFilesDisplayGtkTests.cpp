// Drops on the canvas on a display: what another program offers is read through the
// canvas's drop target (files first, then text), a helper client (this program again, in
// a window of its own) drags files and then text onto the canvas under xdotool, and a link
// card's image dragged out lands as an image card at the point where the canvas took it.
#include "CanvasGtkSupport.hpp"

#include "Model/Kit/ClipboardTypes.hpp"
#include "Platform/MainExecutor.hpp"
#include "Platform/SerialExecutor.hpp"
#include "UI/Views/Canvas/CanvasLinkImageDragSource.hpp"
#include "UI/Views/Chat/ImageContentReader.hpp"
#include "support/TestFolder.hpp"
#include "support/EventuallyOnMainContext.hpp"
#include "support/desktop/CanvasHarnessWindow.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <fstream>
#include <unistd.h>

namespace tolvin::desktop::testing {
namespace {

namespace fs = std::filesystem;
using T = ClipboardTypes;

// What another program's drag offers: bytes per MIME type, answered on a later turn.
class OfferedBytes final : public OfferedContent {
public:
    // Entries keep the order given here, which is also the order the drop target sees the types
    // in.
    explicit OfferedBytes(std::vector<std::pair<std::string, std::string>> entries) : m_entries(std::move(entries)) { }

    // Reports one type per entry, in entry order and without removing duplicates, so a test states
    // a preference order just by listing its pairs.
    std::vector<std::string> mimeTypes() const override
    {
        std::vector<std::string> types;
        for (const auto& entry : m_entries)
            types.push_back(entry.first);
        return types;
    }
    // With no decoded image on offer, the drop target has only the byte entries to choose from.
    bool offersDecodedImage() const override { return false; }
    // Looks the type up by exact name. A type that was not offered answers with nullopt rather
    // than an empty string, and of two entries with the same type the later one wins, since the
    // loop does not stop at a match.
    void readBytes(const std::string& mimeType, std::function<void(std::optional<std::string>)> done) override
    {
        std::optional<std::string> bytes;
        for (const auto& entry : m_entries) {
            if (entry.first == mimeType)
                bytes = entry.second;
        }
        // The answer waits for an idle turn, so the caller has already returned when `done` runs,
        // as with a real drag from another process. Both the callback and the bytes are captured
        // by value, because this call's locals are gone by then.
        Glib::signal_idle().connect_once([done = std::move(done), bytes] { done(bytes); });
    }
    // Answers nullopt at once, unlike readBytes, in line with offersDecodedImage being false.
    void readDecodedImagePNG(std::function<void(std::optional<std::string>)> done) override { done(std::nullopt); }

private:
    std::vector<std::pair<std::string, std::string>> m_entries;
};

// Gives each test a fresh folder and a scheduler that joins the main loop to a worker, and a way
// to play a drop without any pointer. Tests open `board` inside the folder as the project.
class ProjectFilesDisplay : public ::testing::Test {
protected:
    // Hands the offer straight to the canvas's drop target at a point in view coordinates, then
    // runs the main loop until the target reports whether it took it. The loop has to run because
    // OfferedBytes answers from an idle turn.
    bool drop(CanvasScrollView& view, std::vector<std::pair<std::string, std::string>> offered, Point inView)
    {
        // Empty means no answer yet, which keeps a refusal (false) apart from a drop that was
        // never answered.
        std::optional<bool> taken;
        view.dropTarget().drop(std::make_shared<OfferedBytes>(std::move(offered)), inView, [&](bool result) { taken = result; });
        EXPECT_TRUE(runMainLoopUntil([&] { return taken.has_value(); }));
        // A drop without an answer also returns false, but the expectation above has already
        // recorded that failure.
        return taken.value_or(false);
    }

    // Declared first and so destroyed last, after the scheduler and its worker.
    tolvin::testing::TestFolder folder;
    SerialExecutor worker;
    // Refers to `worker`, so it must be declared after it: members are destroyed in reverse order.
    TaskScheduler scheduler { MainExecutor::instance(), worker };
};

TEST_F(ProjectFilesDisplay, DroppedFilesThenTextBecomeCardsAndProjectFilesAreBound)
{
    // Lies inside `board`, the folder the harness opens, so the canvas should treat it as one of
    // the project's own files.
    const fs::path notes = folder.write("board/notes.md", "# Notes\n\nIn the project.");
    // A second folder that is not below the project, for the file that must stay unbound.
    tolvin::testing::TestFolder outside;
    const fs::path table = outside.write("scores.csv", "name,score\nA,1\n");
    CanvasHarnessWindow harness(folder.path() / "board", 1200, 800, { .taskScheduler = &scheduler });
    CanvasViewModel& model = harness.model();
    CanvasScrollView& view = harness.scrollView();
    // The drop points below are turned into document points through the viewport, so the view has
    // to be on screen first.
    ASSERT_TRUE(runMainLoopUntil([&] { return view.get_mapped(); }));
    std::vector<std::string> registered;
    for (const auto& type : CanvasDropTarget::formats()->get_mime_types())
        registered.push_back(type);
    // The types registered with GTK and the types the snapshot accepts are kept in two places;
    // this ties them together, so that a registered set the snapshot would refuse shows up here.
    EXPECT_TRUE(PasteboardSnapshot::isAcceptedDrop(registered));
    EXPECT_NE(std::ranges::find(registered, T::tolvinFilesystemSidebarFiles), registered.end());

    // A text/uri-list puts each address on a line of its own ended by CR LF, the last one
    // included.
    const std::string list = Url::fromFilePath(notes).string() + "\r\n" + Url::fromFilePath(table).string() + "\r\n";
    // Files and text are offered together, as file managers commonly do. The files must win: if
    // the text were used, a card reading "not this" would appear instead of two file cards.
    ASSERT_TRUE(drop(view, { { std::string(T::uriList), list }, { std::string(T::plainTextUTF8), "not this" } }, { 300, 300 }));
    // The cards may arrive after the drop has been answered, so the count is waited for rather
    // than read at once.
    ASSERT_TRUE(runMainLoopUntil([&] { return model.cards().size() == 2; }));
    // The binding is looked up by the path relative to `board`, hence "notes.md" and not
    // "board/notes.md".
    const auto bound = model.existingFilesystemBoundCardID("notes.md");
    ASSERT_TRUE(bound);
    EXPECT_EQ(model.card(*bound)->card.kind, CardKind::richText);
    // The order of the two cards is not assumed; the file card is simply the one that is not
    // bound.
    const auto fileCard = std::ranges::find_if(model.cards(), [&](const auto& card) { return card->id != *bound; });
    ASSERT_NE(fileCard, model.cards().end());
    EXPECT_EQ((*fileCard)->card.kind, CardKind::link);
    EXPECT_FALSE(model.projectStore().filesystemBinding((*fileCard)->id)) << "a file from outside is a file card, not bound";

    ASSERT_TRUE(drop(view, { { std::string(T::plainTextUTF8), "Dropped words" } }, { 500, 400 }));
    // No wait here, unlike after the files: a text card must already exist when the drop reports
    // that it was taken.
    ASSERT_EQ(model.cards().size(), 3u);
    // The newest card is at the end. This is a reference into the model, used only until the next
    // drop.
    const CanvasCard& text = *model.cards().back();
    EXPECT_EQ(text.card.kind, CardKind::richText);
    EXPECT_EQ(text.card.richText(), "Dropped words");
    // The drop was given in view coordinates while cards live in document coordinates, so the same
    // point is converted before comparing.
    const Point at = view.scrollModel().viewport().documentPoint({ 500, 400 });
    // `position` is the card's top left corner, so half the size is added to reach its centre. A
    // card 200 wide centred on x = 500 would have position.x = 400.
    EXPECT_NEAR(text.position.x + text.actualWidth / 2, at.x, 0.5);
    EXPECT_NEAR(text.position.y + text.actualHeight / 2, at.y, 0.5);

    // Text of nothing but spaces is refused outright: the drop answers false and the count stays
    // at three.
    EXPECT_FALSE(drop(view, { { std::string(T::plainTextUTF8), "   " } }, { 500, 400 }));
    EXPECT_EQ(model.cards().size(), 3u);
}

// Blocks until xdotool ends and is true only for exit status 0. `timeout` ends a hung run after 60
// seconds with a non-zero status, so that reads as false. The arguments go through the shell,
// which is why callers quote patterns.
bool xdotool(const std::string& arguments) { return std::system(("timeout 60 xdotool " + arguments).c_str()) == 0; }

// The helper client: a window at the screen's corner with two drag sources, files on the
// left half and text on the right, until the file named by TOLVIN_DRAG_HELPER_DONE appears.
TEST(ProjectFilesDragHelper, DISABLED_OffersFilesAndText)
{
    // The driving test passes its input through the environment; without both variables the helper
    // fails here and opens no window.
    const char* uris = std::getenv("TOLVIN_DRAG_HELPER_URIS");
    const char* done = std::getenv("TOLVIN_DRAG_HELPER_DONE");
    ASSERT_TRUE(uris && done);
    Gtk::Window window;
    window.set_title("drag-helper");
    // Two labels of 100 by 100 side by side fill the window, so the files label is centred at (50,
    // 50) and the text label at (150, 50). The driving test presses at exactly these points.
    window.set_default_size(200, 100);
    // A title bar would push the labels down, away from the y = 50 where the pointer presses.
    window.set_decorated(false);
    Gtk::Box row(Gtk::Orientation::HORIZONTAL);
    Gtk::Label files("files"), text("text");
    files.set_size_request(100, 100);
    text.set_size_request(100, 100);
    // Makes a widget a drag source offering one MIME type with fixed bytes.
    const auto source = [](Gtk::Widget& widget, const std::string& mimeType, const std::string& bytes) {
        auto drag = Gtk::DragSource::create();
        drag->set_actions(Gdk::DragAction::COPY);
        // The content is built afresh when a drag begins, from copies held by the handler, as the
        // lambda's parameters are gone by then. The `false` at the end connects it ahead of the
        // signal's default handler, so this provider is the one the drag gets.
        drag->signal_prepare().connect([mimeType, bytes](double, double) {
            GBytes* data = g_bytes_new(bytes.data(), bytes.size());
            // The provider takes its own reference to the bytes, so the one from g_bytes_new is
            // dropped right after. Glib::wrap takes over the provider's reference.
            auto provider = Glib::wrap(gdk_content_provider_new_for_bytes(mimeType.c_str(), data));
            g_bytes_unref(data);
            return provider;
        }, false);
        // The widget keeps the controller alive once the local pointer is gone.
        widget.add_controller(drag);
    };
    source(files, std::string(T::uriList), uris);
    source(text, std::string(T::plainTextUTF8), "Text from another program");
    row.append(files);
    row.append(text);
    window.set_child(row);
    window.present();
    // Tells the driving test that the helper has come this far. The window may still need a turn
    // of the loop to appear, so that test also waits for the window by its title.
    std::ofstream(std::string(done) + ".ready") << "ready";
    // Keeps the window answering drags until the done file appears. The limit of 240 seconds ends
    // the process even if that file is never written.
    tolvin::testing::eventuallyOnMainContext([&] { return fs::exists(done); }, std::chrono::seconds(240));
}

TEST_F(ProjectFilesDisplay, AHelperClientDropsFilesThenText)
{
    const fs::path notes = folder.write("board/notes.md", "# Notes");
    tolvin::testing::TestFolder outside;
    const fs::path table = outside.write("scores.csv", "name,score\nA,1\n");
    CanvasHarnessWindow harness(folder.path() / "board", 1200, 800, { .taskScheduler = &scheduler });
    harness.window().set_title("canvas-drops");
    CanvasViewModel& model = harness.model();
    CanvasScrollView& view = harness.scrollView();
    ASSERT_TRUE(runMainLoopUntil([&] { return view.get_mapped(); }));

    // Kept out of `board`, so the signal files do not turn up in the project under test.
    const fs::path done = outside.path() / "helper-done";
    const std::string uris = Url::fromFilePath(notes).string() + "\r\n" + Url::fromFilePath(table).string() + "\r\n";
    // The shell line sets both variables for the new process only; the single quotes keep the CR
    // LF pairs in the list intact. The helper is this same binary, found through /proc/self/exe,
    // with the filter naming the one test and the flag letting a DISABLED_ test run.
    const std::string command = "TOLVIN_DRAG_HELPER_URIS='" + uris + "' TOLVIN_DRAG_HELPER_DONE='" + done.string() + "' '"
        + fs::read_symlink("/proc/self/exe").string()
        + "' --gtest_filter=ProjectFilesDragHelper.DISABLED_OffersFilesAndText --gtest_also_run_disabled_tests >/dev/null 2>&1 &";
    // The trailing `&` puts the helper in the background, so a zero here only says that the shell
    // started; the ready file is what shows the helper running.
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_TRUE(tolvin::testing::eventuallyOnMainContext([&] { return fs::exists(done.string() + ".ready"); }));
    // `--sync` makes xdotool wait until a window with this title exists, and the anchors keep it
    // from matching a longer title.
    ASSERT_TRUE(xdotool("search --sync --name '^drag-helper$'"));
    // xdotool plays the user; this program's loop runs meanwhile to answer the drag, and the
    // pauses between the steps only pace the other program's pointer.
    const auto dragFromTo = [&](int fromX, int toX, int toY) {
        // For dragFromTo(50, 600, 400) the pointer goes to (50, 50), presses, moves to (70, 60) to
        // pass GTK's drag threshold, then to (560, 380) and (600, 400), and releases. The stop
        // just short of the target gives the canvas motion to react to before the release.
        const std::string steps = "mousemove " + std::to_string(fromX) + " 50 sleep 0.3 mousedown 1 sleep 0.3 mousemove "
            + std::to_string(fromX + 20) + " 60 sleep 0.3 mousemove " + std::to_string(toX - 40) + " " + std::to_string(toY - 20)
            + " sleep 0.3 mousemove " + std::to_string(toX) + " " + std::to_string(toY) + " sleep 0.5 mouseup 1";
        // xdotool blocks for the whole gesture, so it runs on another thread; on this one it would
        // stop the main loop that has to answer the drag.
        auto played = std::async(std::launch::async, [steps] { return xdotool(steps); });
        // A wait of zero seconds only asks whether the thread has finished. If the limit passes
        // first, the future's destructor still waits for xdotool, which its own timeout bounds.
        if (!tolvin::testing::eventuallyOnMainContext([&] { return played.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }))
            return false;
        return played.get();
    };
    ASSERT_TRUE(dragFromTo(50, 600, 400));
    // The release comes before the data: the canvas still has to fetch the bytes from the other
    // process, so the cards are waited for.
    EXPECT_TRUE(runMainLoopUntil([&] { return model.cards().size() == 2; }));
    EXPECT_TRUE(model.existingFilesystemBoundCardID("notes.md"));
    // x = 150 is the middle of the text label.
    ASSERT_TRUE(dragFromTo(150, 800, 500));
    EXPECT_TRUE(runMainLoopUntil([&] { return model.cards().size() == 3; }));
    // Ends the helper, before the last check and whether or not the third card came.
    std::ofstream(done) << "done";
    // The expectation above does not stop the test, so the count is checked again before the last
    // card is read as the text card.
    if (model.cards().size() == 3) {
        EXPECT_EQ(model.cards().back()->card.richText(), "Text from another program");
    }
}

TEST_F(ProjectFilesDisplay, ALinkImageDraggedOutLandsAsAnImageCardAtTheDropPoint)
{
    // The file holds three letters and no real picture, so nothing here may depend on its pixels.
    const fs::path picture = folder.write("board/resources/hero.png", "png");
    CanvasHarnessWindow harness(folder.path() / "board", 1200, 800, { .taskScheduler = &scheduler });
    CanvasViewModel& model = harness.model();
    CanvasScrollView& view = harness.scrollView();
    ASSERT_TRUE(runMainLoopUntil([&] { return view.get_mapped(); }));
    CardData::Parameters parameters;
    parameters.link = "https://example.com";
    parameters.images = { Url::fromFilePath(picture).string() };
    const Point centre = view.scrollModel().viewport().documentPoint({ 300, 300 });
    const Uuid link = model.addCardData(CardData::create(CardKind::link, "Link", parameters), centre, false, true);
    // Editing the card and selecting its image is the state the drag starts from; the last part of
    // this test has to set it up again.
    model.editableCardId = link;
    model.selectedImageCardId = link;
    // Lets the canvas lay out the new card, then confirms that the frame did not clear the editing
    // state.
    ASSERT_TRUE(waitForFrame(view));
    ASSERT_EQ(model.editableCardId.get(), link);
    ASSERT_EQ(model.selectedImageCardId.get(), link);
    // A copy, so the geometry stays usable after the drop adds a card to the model.
    const CanvasCard card = *model.card(link);
    const Rect image = CanvasViewModel::linkCardImageRect(card);
    // The image rectangle is relative to the card, so the card's position is added to get a
    // document point.
    const Point press { card.position.x + image.midX(), card.position.y + image.midY() };
    // Checks first that a press here would find a draggable image, so a later failure points at
    // the gesture and not at the geometry.
    ASSERT_TRUE(LinkImageDrag::candidate(model, press)) << card.position.x << "," << card.position.y << " " << card.actualWidth << "x"
                                                        << card.actualHeight << " press " << press.x << "," << press.y;

    // The system drag itself is GTK's: here the gesture asks for it and the drop comes back.
    CanvasPointerInteraction& pointer = view.input().pointer();
    std::optional<SelectedLinkImageDragCandidate> started;
    // Takes the place of the real drag: it records what would be dragged and returns true to say
    // that the drag began.
    pointer.hooks().beginLinkImageDrag = [&](const SelectedLinkImageDragCandidate& candidate, Point) {
        started = candidate;
        return true;
    };
    pointer.onPress({ .location = press });
    pointer.onDrag({ .location = { press.x + 5, press.y } });
    EXPECT_FALSE(started) << "5 points is no drag yet";
    // The distance counts from the press: 5 to the right is still a click, 6 starts the drag.
    pointer.onDrag({ .location = { press.x + 6, press.y } });
    ASSERT_TRUE(started);
    EXPECT_EQ(started->imageURL, Url::fromFilePath(picture).string());
    EXPECT_TRUE(model.isDragging());

    // Only the offered type of the real content is checked. The drop below carries the same type
    // and the same image URL in an OfferedBytes.
    const auto content = CanvasLinkImageDragSource::content(*started);
    EXPECT_TRUE(content->ref_formats()->contain_mime_type(std::string(T::linkImageDragPasteboardType)));
    // The canvas takes this drop, yet makes no card from it; it only remembers the point for the
    // end of the drag.
    ASSERT_TRUE(drop(view, { { std::string(T::linkImageDragPasteboardType), started->imageURL } }, { 700, 500 }));
    EXPECT_EQ(model.cards().size(), 1u) << "the drop itself makes nothing";
    // Must follow the drop. The drag's end takes the remembered point and makes the image card
    // there, returning its id; with no point it returns nothing.
    const auto added = pointer.endLinkImageDrag(view.dropTarget().takeLinkImageDropPoint());
    ASSERT_TRUE(added);
    const CanvasCard& made = *model.card(*added);
    EXPECT_EQ(made.card.kind, CardKind::image);
    const Point at = view.scrollModel().viewport().documentPoint({ 700, 500 });
    EXPECT_NEAR(made.position.x + made.actualWidth / 2, at.x, 0.5);
    EXPECT_NEAR(made.position.y + made.actualHeight / 2, at.y, 0.5);
    EXPECT_FALSE(model.isDragging());
    EXPECT_EQ(model.card(link)->card.images(), parameters.images) << "the link card keeps its image";

    // A drag that ends anywhere else adds nothing. (The new card took the selection.)
    started.reset();
    model.setSelectedCardIds({ link });
    model.editableCardId = link;
    model.selectedImageCardId = link;
    pointer.onPress({ .location = press });
    pointer.onDrag({ .location = { press.x + 20, press.y } });
    ASSERT_TRUE(started);
    // No drop came this time. The first drag's point was already taken, and if it were still there
    // a third card would appear.
    EXPECT_FALSE(pointer.endLinkImageDrag(view.dropTarget().takeLinkImageDropPoint()));
    // The link card and the one image card from the first drag.
    EXPECT_EQ(model.cards().size(), 2u);
}

TEST_F(ProjectFilesDisplay, ALinkImageDraggedWithThePointerLandsWhereTheCanvasTookIt)
{
    const fs::path picture = folder.write("board/resources/hero.png", "png");
    CanvasHarnessWindow harness(folder.path() / "board", 1200, 800, { .taskScheduler = &scheduler });
    harness.window().set_title("canvas-link-image");
    CanvasViewModel& model = harness.model();
    CanvasScrollView& view = harness.scrollView();
    ASSERT_TRUE(runMainLoopUntil([&] { return view.get_mapped(); }));
    // A frame is drawn first so the viewport has its final size before view points are converted.
    ASSERT_TRUE(waitForFrame(view));
    CardData::Parameters parameters;
    parameters.link = "https://example.com";
    parameters.images = { Url::fromFilePath(picture).string() };
    const Point centre = view.scrollModel().viewport().documentPoint({ 300, 300 });
    const Uuid link = model.addCardData(CardData::create(CardKind::link, "Link", parameters), centre, false, true);
    model.editableCardId = link;
    model.selectedImageCardId = link;
    ASSERT_TRUE(waitForFrame(view));
    const CanvasCard card = *model.card(link);
    const Rect image = CanvasViewModel::linkCardImageRect(card);
    // The way back from document to view coordinates, since the real pointer works on the screen
    // and not in the document.
    const Point pressInView = view.scrollModel().viewport().viewPoint({ card.position.x + image.midX(), card.position.y + image.midY() });
    // The pointer can only press what is visible, so the image must lie well inside the 1200 by
    // 800 window.
    ASSERT_TRUE(pressInView.x > 0 && pressInView.y > 0 && pressInView.x < 1000 && pressInView.y < 700) << pressInView.x << "," << pressInView.y;
    ASSERT_TRUE(LinkImageDrag::candidate(model, view.scrollModel().viewport().documentPoint(pressInView)));
    graphene_point_t origin {};
    const graphene_point_t zero { 0, 0 };
    // Finds where the view's top left corner sits in the window; the pointer positions below are
    // offsets from there.
    ASSERT_TRUE(gtk_widget_compute_point(GTK_WIDGET(view.gobj()), GTK_WIDGET(harness.window().gobj()), &zero, &origin));
    // Window coordinates are used as screen coordinates, which holds while the window sits at the
    // screen's top left corner. Fractions are cut off, so 346.7 becomes 346.
    const int pressX = int(origin.x + pressInView.x), pressY = int(origin.y + pressInView.y);
    const int dropX = int(origin.x + 800), dropY = int(origin.y + 500);
    // Press on the image, move 20 to the right to start the drag, come to 30 short of the target,
    // then onto it, and release.
    const std::string steps = "mousemove " + std::to_string(pressX) + " " + std::to_string(pressY) + " sleep 0.3 mousedown 1 sleep 0.3 mousemove "
        + std::to_string(pressX + 20) + " " + std::to_string(pressY) + " sleep 0.3 mousemove " + std::to_string(dropX - 30) + " "
        + std::to_string(dropY) + " sleep 0.3 mousemove " + std::to_string(dropX) + " " + std::to_string(dropY) + " sleep 0.5 mouseup 1";
    auto played = std::async(std::launch::async, [steps] { return xdotool(steps); });
    ASSERT_TRUE(tolvin::testing::eventuallyOnMainContext([&] { return played.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    ASSERT_TRUE(played.get()) << steps;
    // The card and the end of the drag are separate events, so both are waited for.
    ASSERT_TRUE(runMainLoopUntil([&] { return model.cards().size() == 2 && !model.isDragging(); }));
    const CanvasCard& made = *model.cards().back();
    EXPECT_EQ(made.card.kind, CardKind::image);
    const Point at = view.scrollModel().viewport().documentPoint({ 800, 500 });
    // Wider than the 0.5 of the direct drop because the pointer moves in whole pixels and both
    // coordinates were cut to integers.
    EXPECT_NEAR(made.position.x + made.actualWidth / 2, at.x, 2);
    EXPECT_NEAR(made.position.y + made.actualHeight / 2, at.y, 2);
}

} // namespace
} // namespace tolvin::desktop::testing
