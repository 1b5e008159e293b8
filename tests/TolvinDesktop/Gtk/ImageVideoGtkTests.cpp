// Image and video cards on a display: the live image view against the painter's pixels
// for fill, fit, a quarter turn, both flips, a crop, adjustments and strokes (a picture of
// each in the test artefacts); a crop drawn with xdotool stores its fractions and Escape
// clears it; a video card shows its still with the play badge, and the player with its
// full-screen button while interactive.
#include "ToolbarKitGtkSupport.hpp"

#include "Render/Media/VideoThumbnailStore.hpp"
#include "Render/Painters/ImageCardPainter.hpp"
#include "UI/Kit/WidgetCapture.hpp"
#include "UI/Views/Cards/ImageCardToolbarView.hpp"
#include "UI/Views/Cards/ImageCardView.hpp"
#include "UI/Views/Cards/ImageCropOverlay.hpp"
#include "UI/Views/Cards/VideoCardView.hpp"
#include "support/TestFolder.hpp"

#include "Platform/ManualExecutor.hpp"
#include "Platform/Url.hpp"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace tolvin::desktop::testing {
namespace {

// Used for the live view and for the painter alike, since pictures of different sizes cannot be
// compared. The picture is 2:1 and the card 3:2, so the modes differ: fill scales by 160/150 to a
// width of 320 and loses the sides, fit scales by 240/300 to a height of 120 and leaves bands.
constexpr Size cardSize { 240, 160 };

// A 300 × 150 picture: red left half, blue right half, a green square in the top-left.
std::filesystem::path writePicture(const std::filesystem::path& folder)
{
    // The picture has no symmetry, so a wrong turn or flip changes many pixels: the halves tell
    // left from right, and the square in one corner tells top from bottom.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 300, 150);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
    cairo_rectangle(cr, 0, 0, 150, 150);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.1, 0.2, 0.9);
    cairo_rectangle(cr, 150, 0, 150, 150);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.1, 0.8, 0.2);
    cairo_rectangle(cr, 10, 10, 50, 50);
    cairo_fill(cr);
    cairo_destroy(cr);
    const auto path = folder / "picture.png";
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    return path;
}

// The texture's pixels as a bitmap of the same form the painter draws into.
std::shared_ptr<SnapshotBitmap> download(const Glib::RefPtr<Gdk::Texture>& texture)
{
    auto bitmap = SnapshotBitmap::create(texture->get_width(), texture->get_height());
    // Writing to an image surface's memory behind cairo's back needs a flush before and a
    // mark-dirty after; otherwise cairo may go on with state that no longer fits the pixels.
    bitmap->flush();
    // GDK downloads in the layout of cairo's ARGB32, premultiplied and in native byte order, so
    // the bytes need no conversion before they are compared.
    texture->download(cairo_image_surface_get_data(bitmap->surface()), bitmap->stride());
    cairo_surface_mark_dirty(bitmap->surface());
    return bitmap;
}

// The mean absolute difference for each byte over all four channels, from 0 to 255. Unequal sizes
// give 255, the largest result there is, so they fail a "less than" check instead of reading rows
// of different lengths. A 240 x 160 picture has 153600 bytes, so a mean below 1.0 leaves room for
// 1535 bytes that are off by 100.
double meanDifference(const SnapshotBitmap& a, const SnapshotBitmap& b)
{
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight())
        return 255;
    double total = 0;
    // Each row is found through its own bitmap's stride, as rows may be padded beyond four bytes a
    // pixel and the two strides need not be equal.
    for (int y = 0; y < a.pixelHeight(); ++y)
        for (int x = 0; x < a.pixelWidth() * 4; ++x)
            total += std::abs(int(a.pixels()[ptrdiff_t(y) * a.stride() + x]) - int(b.pixels()[ptrdiff_t(y) * b.stride() + x]));
    return total / (double(a.pixelWidth()) * a.pixelHeight() * 4);
}

// Keeps the main loop turning for a fixed time. It serves checks that something does not happen,
// where there is no condition to wait for, and gives the player a moment before its picture is
// taken.
bool settle(int milliseconds = 300)
{
    bool done = false;
    Glib::signal_timeout().connect_once([&done] { done = true; }, milliseconds);
    return runMainLoopUntil([&] { return done; });
}

TEST(ImageVideoDisplay, TheLiveImageMatchesThePainterInEveryArrangement)
{
    tolvin::testing::TestFolder folder;
    const std::string url = Url::fromFilePath(writePicture(folder.path())).string();
    struct Case {
        const char* name;
        std::function<void(CardData&)> arrange;
        ImageDisplayMode mode = ImageDisplayMode::aspectFill;
    };
    // Mostly one change to a plain card for each case, so a failure points at one feature. The
    // crop is in fractions of the picture: 0.4 by 0.6 of 300 x 150 is the top-left 120 x 90
    // pixels, which hold the whole green square.
    const std::vector<Case> cases {
        { "fill", [](CardData&) { } },
        { "fit", [](CardData&) { }, ImageDisplayMode::aspectFit },
        { "rotate", [](CardData& c) { c.setImageRotation(90); } },
        { "flip-horizontal", [](CardData& c) { c.setImageFlipHorizontal(true); } },
        { "flip-vertical", [](CardData& c) { c.setImageFlipVertical(true); } },
        { "crop", [](CardData& c) { c.setImageCropRect(Rect(0, 0, 0.4, 0.6)); } },
        { "adjustments", [](CardData& c) { c.setImageAdjustments({ 0.4, -0.8, 0.2, 0.15 }); } },
        { "strokes", [](CardData& c) {
             c.setImageDrawings({ ImageDrawingStroke { { { 0.1, 0.8 }, { 0.5, 0.2 }, { 0.9, 0.8 } }, "#FDE047", 6 } });
         } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Card, view and window are new for each case, so nothing shown for one arrangement can
        // pass for the next. The card is arranged before the view is built from it.
        CardData card = CardData::create(CardKind::image, "Image");
        card.setImageURL(url);
        c.arrange(card);
        ImageCardView view({ .card = card, .displayMode = c.mode });
        view.set_size_request(int(cardSize.width), int(cardSize.height));
        WidgetWindow window(view);
        ASSERT_TRUE(window.waitUntilShown(view));
        // Waits for the end of loading, not for success: a failed load ends the wait too and is
        // then named by the next check instead of by a timeout.
        ASSERT_TRUE(runMainLoopUntil([&] { return view.pictureState() != ImageCardDrawing::PictureState::loading; }));
        EXPECT_EQ(view.pictureState(), ImageCardDrawing::PictureState::loaded);
        ASSERT_TRUE(window.waitForFrame());
        WidgetCapture::writePNG(view, canvasArtifact(std::string("image-") + c.name + ".png"));

        auto painted = SnapshotBitmap::create(int(cardSize.width), int(cardSize.height));
        cairo_t* cr = cairo_create(painted->surface());
        // The painter is handed the decoded picture and the loaded state directly, so this side
        // depends on no loader and the comparison is about drawing alone.
        ImageCardDrawing::draw(cr, card, cardSize,
            { .picture = SnapshotBitmap::readPng(folder.path() / "picture.png"), .state = ImageCardDrawing::PictureState::loaded, .displayMode = c.mode });
        cairo_destroy(cr);
        const auto live = download(WidgetCapture::texture(view));
        EXPECT_LT(meanDifference(*live, *painted), 1.0);
    }
}

TEST(ImageVideoDisplay, AnXdotoolCropDragStoresItsFractionsAndEscapeClearsIt)
{
    CardData card = CardData::create(CardKind::image, "Image");
    int commits = 0;
    // The overlay keeps no card of its own here: it reads this one, writes a changed one back and
    // reports a commit, through these three functions. All of them refer to locals that have to
    // outlive it, hence the order of the declarations.
    ImageCropOverlay overlay({ [&] { return card; }, [&](const CardData& value) { card = value; }, [&] { ++commits; } });
    overlay.set_size_request(300, 200);
    WidgetWindow window(overlay);
    // The drag below and typeKeys look the window up by this title, so the three strings must
    // agree.
    window.window().set_title("image-crop");
    ASSERT_TRUE(window.waitUntilShown(overlay));
    EXPECT_TRUE(overlay.hasKeyMonitor());
    const Rect bounds = window.boundsOf(overlay);
    // The points are given within the overlay, while mousemove with a window counts from that
    // window's corner, so the overlay's own offset is added. The cast drops fractions of a pixel.
    const auto at = [&](double x, double y) { return std::to_string(int(bounds.minX() + x)) + " " + std::to_string(int(bounds.minY() + y)); };
    const std::string move = " mousemove --window %1 ";
    // "%1" is the first window the search found. The drag goes through points in between so that
    // the gesture sees motion, not one jump. The call blocks this thread until xdotool is done, so
    // the input queues up and is handled in the wait that follows.
    ASSERT_EQ(std::system(("xdotool search --sync --name 'image-crop' windowfocus --sync" + move + at(30, 40) + " mousedown 1" + move + at(60, 70)
                              + move + at(120, 120) + move + at(180, 160) + " mouseup 1")
                              .c_str()),
        0);
    // The crop may already be set while the drag is under way, so the wait also asks for its end;
    // otherwise a rectangle from halfway could be measured.
    ASSERT_TRUE(runMainLoopUntil([&] { return card.imageCropRect().has_value() && !overlay.model().isDragging(); }));
    const Rect stored = *card.imageCropRect();
    // The drag runs from (30, 40) to (180, 160) on 300 x 200, which gives x 0.1, y 0.2, width 0.5
    // and height 0.6. The tolerance of 0.01 is 3 pixels across and 2 down, enough for the rounding
    // of the pointer positions.
    EXPECT_NEAR(stored.minX(), 30.0 / 300, 0.01);
    EXPECT_NEAR(stored.minY(), 40.0 / 200, 0.01);
    EXPECT_NEAR(stored.width(), 150.0 / 300, 0.01);
    EXPECT_NEAR(stored.height(), 120.0 / 200, 0.01);
    ASSERT_TRUE(window.waitForFrame());
    WidgetCapture::writePNG(overlay, canvasArtifact("image-crop-overlay.png"));

    ASSERT_TRUE(typeKeys("image-crop", "Escape"));
    // The wait ends once the commit callback has run; the crop has to be gone from the card by
    // then.
    ASSERT_TRUE(runMainLoopUntil([&] { return commits == 1; }));
    EXPECT_FALSE(card.imageCropRect());
}

// A clip made with GStreamer's test source (jpeg frames in a QuickTime file).
std::filesystem::path makeClip(const std::filesystem::path& folder)
{
    const auto clip = folder / "clip.mov";
    // Two frames at ten a second make a clip of 0.2 seconds. After the second the source sends
    // end-of-stream, which the QuickTime muxer needs to finish the file.
    const std::string description = "videotestsrc num-buffers=2 ! video/x-raw,width=640,height=360,framerate=10/1 ! jpegenc ! qtmux ! filesink location=\""
        + clip.string() + "\"";
    GstElement* pipeline = gst_parse_launch(description.c_str(), nullptr);
    if (!pipeline)
        return clip;
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // The wait has no time limit, so it listens for an error as well; with end-of-stream alone a
    // pipeline that broke would hang the test.
    GstMessage* message = gst_bus_timed_pop_filtered(bus, GST_CLOCK_TIME_NONE, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    gst_message_unref(message);
    gst_object_unref(bus);
    // GStreamer wants an element back in the NULL state before its last reference goes. This also
    // closes the file, so the caller can open it.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return clip;
}

TEST(ImageVideoDisplay, AVideoCardShowsItsStillWithTheBadgeAndThePlayerWhileInteractive)
{
    // GStreamer has to be initialised before makeClip builds its pipeline.
    ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
    tolvin::testing::TestFolder folder;
    const std::string url = Url::fromFilePath(makeClip(folder.path())).string();
    CardData card = CardData::create(CardKind::video, "Video");
    if (auto* video = card.payload.as<VideoCardContent>())
        video->url = url;
    // The view gets a function that reads the card, not the card itself, so the card is declared
    // first and has to outlive the view.
    VideoCardView view({ .read = [&] { return card; }, .frameSize = Size { 400, 300 }, .isInteractive = false });
    WidgetWindow window(view, 520, 420);
    window.window().set_title("video-card");
    ASSERT_TRUE(window.waitUntilShown(view));
    // The view counts as a still at once, before there is a thumbnail; the picture is waited for
    // separately.
    EXPECT_EQ(view.content(), VideoCardView::Content::still);
    ASSERT_TRUE(runMainLoopUntil([&] { return view.thumbnail() != nullptr; }));
    ASSERT_TRUE(window.waitForFrame());
    WidgetCapture::writePNG(view, canvasArtifact("video-still.png"));
    // The badge: 66 points across at 400 × 300, white over the still.
    const auto picture = download(WidgetCapture::texture(view));
    // Adds up red, green and blue of one pixel and leaves the top byte out, so the range is 0 to
    // 765. White gives 765: above 600 is close to white, below 200 is dark. The stride counts
    // bytes and x counts pixels, so the row is found before the cast.
    const auto alphaAndBrightness = [&](int x, int y) {
        const uint32_t p = reinterpret_cast<const uint32_t*>(picture->pixels() + ptrdiff_t(y) * picture->stride())[x];
        return int((p >> 16) & 0xff) + int((p >> 8) & 0xff) + int(p & 0xff);
    };
    // The badge is centred at (200, 150) with a radius of 33, so 31 to the left or upwards is
    // still 2 inside its edge.
    EXPECT_GT(alphaAndBrightness(200 - 31, 150), 600) << "inside the badge";
    EXPECT_GT(alphaAndBrightness(200, 150 - 31), 600);
    EXPECT_LT(alphaAndBrightness(200, 150), 200) << "the triangle";
    EXPECT_FALSE(view.hasPlayer());

    // Same card and size with the interactive flag set: update() swaps the still for the player
    // within the same view, and the later update without the flag has to take the player away
    // again.
    view.update({ .read = [&] { return card; }, .frameSize = Size { 400, 300 }, .isInteractive = true });
    EXPECT_EQ(view.content(), VideoCardView::Content::player);
    ASSERT_TRUE(view.player());
    ASSERT_TRUE(view.fullScreenButton());
    ASSERT_TRUE(window.waitForFrame());
    ASSERT_TRUE(settle());
    WidgetCapture::writePNG(view, canvasArtifact("video-player.png"));
    view.update({ .read = [&] { return card; }, .frameSize = Size { 400, 300 }, .isInteractive = false });
    EXPECT_FALSE(view.hasPlayer());
    EXPECT_EQ(view.content(), VideoCardView::Content::still);
}

TEST(ImageVideoDisplay, AStillForAnEarlierAddressIsNeverShown)
{
    FakeClock clock;
    // Jobs queued here wait until the test runs them, so the first still can be held back until
    // the card already has another address.
    ManualExecutor generation(clock);
    std::vector<std::string> made;
    VideoThumbnailStore store(Executor::main(), generation, clock, [&](const std::string& url, const VideoThumbnailStoreLimits&) {
        made.push_back(url);
        // The width tells the stills apart: 10 for the first address, 20 for the other.
        auto still = SnapshotBitmap::create(url == "first.mov" ? 10 : 20, 10);
        return SharedSnapshotBitmap(still);
    });
    CardData card = CardData::create(CardKind::video, "Video");
    card.payload.as<VideoCardContent>()->url = "first.mov";
    const auto read = [&] { return card; };
    VideoCardView view({ .read = read, .frameSize = Size { 200, 120 }, .thumbnails = &store });
    WidgetWindow window(view);
    ASSERT_TRUE(window.waitUntilShown(view));
    card.payload.as<VideoCardContent>()->url = "second.mov";
    view.update({ .read = read, .frameSize = Size { 200, 120 }, .thumbnails = &store });
    // The first address's still arrives and is dropped; the old picture went at once.
    EXPECT_FALSE(view.thumbnail());
    // Makes the first still, which is by now out of date. It reaches the cache through the main
    // executor, so the main loop has to run before it can be seen there.
    ASSERT_TRUE(generation.runOne());
    ASSERT_TRUE(runMainLoopUntil([&] { return store.cachedImage("first.mov") != nullptr; }));
    // The stale still is in the cache at this point; the extra time gives the view a chance to
    // take it up wrongly before the check.
    ASSERT_TRUE(settle());
    EXPECT_FALSE(view.thumbnail());
    generation.runAll();
    ASSERT_TRUE(runMainLoopUntil([&] { return view.thumbnail() != nullptr; }));
    EXPECT_EQ(made, (std::vector<std::string> { "first.mov", "second.mov" }));
    EXPECT_EQ(view.thumbnail()->pixelWidth(), 20) << "the second address's still";
    // Waits once more, so that a late arrival of the first still would be caught replacing the
    // second.
    ASSERT_TRUE(settle());
    EXPECT_EQ(view.thumbnail()->pixelWidth(), 20);
    // Off screen and back: the still comes from the cache at once.
    window.window().hide();
    window.window().present();
    ASSERT_TRUE(window.waitUntilShown(view));
    EXPECT_EQ(made.size(), 2u);
}

TEST(ImageVideoDisplay, TheAdjustmentPanelReportsOnReleaseAndSurvivesARefresh)
{
    std::vector<std::pair<std::string, double>> reports;
    int resets = 0;
    ImageCardToolbarContent content;
    content.onSetAdjustment = [&](const std::string& key, double value) { reports.emplace_back(key, value); };
    content.onResetAdjustments = [&] { ++resets; };
    ImageCardToolbarView toolbar(content);
    WidgetWindow window(toolbar, 1000, 400);
    ASSERT_TRUE(window.waitUntilShown(toolbar));
    EXPECT_EQ(toolbar.rowControls().size(), 11u);
    // Kept as a reference across the update below, because the test compares the button's address
    // afterwards.
    auto& filters = toolbar.filtersButton();
    filters.activate();
    ASSERT_TRUE(filters.isPresented());
    auto& panel = filters.panel();
    // Slider 2 is the exposure. Moving it changes the text beside it at once, while the report
    // waits for the release, so one drag gives one change to the card.
    panel.slider(2).set_value(-0.3);
    EXPECT_EQ(panel.valueText(2), "-0.30");
    EXPECT_TRUE(reports.empty()) << "nothing while the slider moves";
    panel.sliderReleased(2);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, "exposure");
    EXPECT_DOUBLE_EQ(reports[0].second, -0.3);
    // The host refreshes the toolbar from the changed card: the panel stays open.
    content.adjustments.exposure = -0.3;
    toolbar.update(content);
    // The same object must still be there: the open panel belongs to this button, and a rebuilt
    // one would start out closed.
    EXPECT_TRUE(&toolbar.filtersButton() == &filters);
    EXPECT_TRUE(filters.isPresented());
    EXPECT_TRUE(filters.isMarked());
    ASSERT_TRUE(window.waitForFrame());
    WidgetCapture::writePNG(window.window(), canvasArtifact("image-toolbar-filters.png"));
    // The popover is a surface of its own: its panel is pictured apart.
    ASSERT_TRUE(runMainLoopUntil([&] { return panel.get_mapped() && panel.get_width() > 0; }));
    ASSERT_TRUE(window.waitForFrame());
    WidgetCapture::writePNG(panel, canvasArtifact("image-adjustment-panel.png"));
    g_signal_emit_by_name(panel.resetButton().gobj(), "clicked");
    // Reset has a callback of its own. The slider's text goes back to 0.00 without a value being
    // reported, so the count of reports stays at 1.
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(panel.valueText(2), "0.00");
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_TRUE(filters.isPresented());
}

} // namespace
} // namespace tolvin::desktop::testing
