// Recording a window on a display: an animated window recorded for two seconds through the
// controller, the window session, the stop popover and the save dialog, read back from
// the movie (H.264 High at the window's even pixel size, frames, and never the stop
// control's colour) and remuxed into an MPEG-4 file that decodes; a stop before any frame
// leaves no file; a failed save keeps the existing file and the movie; the stop control's
// two looks (recording-overlay-*.png in the test artefacts).
#include "CanvasGtkSupport.hpp"

#include "Model/Kit/Awaiters.hpp"
#include "Model/Kit/TaskScheduler.hpp"
#include "Model/Services/ScreenRecording/ScreenRecordingController.hpp"
#include "Model/Services/ScreenRecording/ScreenRecordingSaveDialog.hpp"
#include "Render/Recording/RecordingFileExporter.hpp"
#include "UI/Recording/RecordingWindowNumbers.hpp"
#include "UI/Recording/StopRecordingPopover.hpp"
#include "UI/Recording/WindowRecordingSession.hpp"
#include "support/TestFolder.hpp"
#include "support/desktop/ScriptedModalRunner.hpp"

#include "Platform/SerialExecutor.hpp"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <fstream>

namespace tolvin::desktop::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The stop control's colour in these tests; the animation never uses it.
constexpr const char* overlayStyle = "popover.recording-stop-overlay > contents, popover.recording-stop-overlay button "
                                     "{ background: rgb(255, 0, 255); background-image: none; }";

// Bytes are in BGRA order, so index 2 is red, 1 green and 0 blue. The control's 255, 0, 255
// passes; the margins allow for colours shifting a little in the encoder. The teal square, about
// 26, 153, 153, fails on red.
bool isOverlayColour(const std::uint8_t* bgra)
{
    return bgra[2] > 190 && bgra[0] > 190 && bgra[1] < 90;
}

// What readMovie found: the format from the first sample, and totals over all samples. A movie
// that could not be read leaves the zeros and empty strings.
struct MovieFrames {
    std::string caps;
    std::string profile;
    int width = 0;
    int height = 0;
    int samples = 0;
    int overlayPixels = 0;
    // Of the animation's teal square: the window's content is in the picture.
    int squarePixels = 0;
};

// The movie's video track through `demuxer ! sink`; decoded frames are searched for the
// stop control's colour.
MovieFrames readMovie(const fs::path& movie, bool decode)
{
    MovieFrames frames;
    // Without decoding, the samples are the stored H.264 data, whose caps carry the profile; with
    // it they are BGRA pictures. `sync=false` reads as fast as possible instead of at playing
    // speed.
    const char* description = decode ? "filesrc name=src ! qtdemux ! avdec_h264 ! videoconvert ! video/x-raw,format=BGRA ! appsink name=sink sync=false"
                                     : "filesrc name=src ! qtdemux ! appsink name=sink sync=false";
    GstElement* pipeline = gst_parse_launch(description, nullptr);
    if (!pipeline)
        return frames;
    GstElement* src = gst_bin_get_by_name(GST_BIN(pipeline), "src");
    // Set as a property and not written into the description, so a path with spaces or quotes is
    // not parsed.
    g_object_set(src, "location", movie.c_str(), nullptr);
    gst_object_unref(src);
    // This lookup returns a reference of its own, kept until the reading is over and dropped
    // below.
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    // Blocks for the next sample and returns null at the end of the stream, which ends the loop.
    while (GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink))) {
        // The structure belongs to the sample's caps, so it is read before the sample is released.
        const GstStructure* s = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
        if (frames.samples++ == 0) {
            frames.caps = gst_structure_get_name(s);
            gst_structure_get_int(s, "width", &frames.width);
            gst_structure_get_int(s, "height", &frames.height);
            if (const char* profile = gst_structure_get_string(s, "profile"))
                frames.profile = profile;
        }
        GstMapInfo map;
        if (decode && gst_buffer_map(gst_sample_get_buffer(sample), &map, GST_MAP_READ)) {
            // One step per four-byte pixel; the bound stops before a partial pixel at the end.
            for (gsize i = 0; i + 3 < map.size; i += 4)
            {
                frames.overlayPixels += isOverlayColour(map.data + i) ? 1 : 0;
                // Counts the teal: blue and green near 153 with red near 26. The grey background
                // is about 217 in all three and fails on red.
                frames.squarePixels += map.data[i] > 120 && map.data[i + 1] > 120 && map.data[i + 2] < 70 ? 1 : 0;
            }
            gst_buffer_unmap(gst_sample_get_buffer(sample), &map);
        }
        gst_sample_unref(sample);
    }
    // A pipeline has to be brought to the NULL state before its last reference is dropped.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    return frames;
}

// The whole file as raw bytes, for comparing contents exactly.
std::string fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

// A window whose content changes every frame: a teal square moving over grey.
class AnimatedWindow : public Gtk::Window {
public:
    AnimatedWindow()
    {
        // Odd on purpose: 481 by 321 cannot be the size of the movie, so the even size checked
        // later comes from the rounding.
        set_default_size(481, 321);
        m_area.set_draw_func([this](const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) {
            cr->set_source_rgb(0.85, 0.85, 0.85);
            cr->paint();
            cr->set_source_rgb(0.1, 0.6, 0.6);
            // The square wraps before it leaves the window: at width 481 its left edge runs from 0
            // to 420. The lower bound of 1 avoids a division by zero in a window no wider than the
            // square.
            cr->rectangle(double(m_step % std::max(1, width - 60)), height / 2.0 - 30, 60, 60);
            cr->fill();
        });
        set_child(m_area);
        // Moves the square four pixels per frame and asks for a redraw; returning true keeps the
        // callback for the window's life, so frames keep coming to be recorded.
        m_area.add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>&) {
            m_step += 4;
            m_area.queue_draw();
            return true;
        });
    }

private:
    Gtk::DrawingArea m_area;
    int m_step = 0;
};

// Tells the controller that the test's window is the key window, the main window and the only one.
class OneWindow final : public ScreenRecordingWindows {
public:
    explicit OneWindow(Gtk::Window& window)
        : m_window(window)
    {
    }
    // Built anew on each call, so it carries the window's size and scale at that moment.
    RecordingWindowState current() const override
    {
        RecordingAppWindow entry { .windowNumber = recordingWindowNumber(m_window),
            .frameWidth = double(m_window.get_width()),
            .frameHeight = double(m_window.get_height()),
            .screen = CaptureScreen { .name = "screen", .width = 1920, .height = 1080, .backingScaleFactor = double(scale()) } };
        return { .keyWindow = entry, .mainWindow = entry, .windows = { entry }, .screens = {} };
    }
    // There is no surface until the window is realized, and the scale counts as 1 until then.
    int scale() const { return m_window.get_surface() ? m_window.get_surface()->get_scale_factor() : 1; }

private:
    Gtk::Window& m_window;
};

// The save dialog; `beforeAnswer` runs first (to spoil the movie).
class HookedSaveDialog final : public ScreenRecordingSavePanelPresenter {
public:
    explicit HookedSaveDialog(ModalRunner& runner)
        : m_dialog(runner)
    {
    }
    // The arguments are taken by value so that they live in the coroutine across the wait for the
    // answer.
    Task<std::optional<ScreenRecordingSaveChoice>> presentSavePanel(std::string baseName, std::optional<RecordingAppWindow> window) override
    {
        if (beforeAnswer)
            beforeAnswer();
        auto choice = co_await m_dialog.presentSavePanel(std::move(baseName), std::move(window));
        co_return choice;
    }
    std::function<void()> beforeAnswer;

private:
    ScreenRecordingSaveDialog m_dialog;
};

// Wires a real controller, window session, popover and exporter to the animated window; only the
// dialogs are scripted. The controller holds pointers to the fixture's members, which therefore
// have to outlive it.
class ScreenRecordingDisplay : public ::testing::Test {
protected:
    ScreenRecordingDisplay()
    {
        // Repeated calls do nothing after the first, so each test can make it.
        gst_init(nullptr, nullptr);
        window.present();
        controller = std::make_unique<ScreenRecordingController>(ScreenRecordingController::Services {
            .scheduler = &scheduler,
            .modalRunner = &dialogs,
            .windows = &windows,
            .access = &access,
            .makeSession = [this](ScreenRecordingSessionConfiguration configuration) -> std::unique_ptr<ScreenRecordingSession> {
                return std::make_unique<WindowRecordingSession>(window, std::move(configuration));
            },
            .makeOverlay = [this]() -> std::unique_ptr<ScreenRecordingStopOverlay> {
                auto made = std::make_unique<StopRecordingPopover>(*window.get_child());
                // The controller owns the control; this is a borrowed pointer for looking at it,
                // valid only while the controller keeps it.
                overlay = made.get();
                return made;
            },
            .savePanel = &saveDialog,
            .exporter = &exporter,
            .temporaryURL = [this] { return folder.path() / "recording.mov"; } });
    }
    ~ScreenRecordingDisplay() override
    {
        // Goes first: its session and its popover both refer to the window destroyed below.
        controller.reset();
        // The style applies to the whole display, so left in place it would colour the controls of
        // later tests too.
        if (style)
            Gtk::StyleContext::remove_provider_for_display(Gdk::Display::get_default(), style);
        window.destroy();
    }

    // Starts through the menu command and records until two seconds of frames were taken;
    // null when the start failed.
    WindowRecordingSession* recordTwoSeconds()
    {
        // The stop control in a colour the movie must never show.
        style = Gtk::CssProvider::create();
        style->load_from_data(overlayStyle);
        Gtk::StyleContext::add_provider_for_display(Gdk::Display::get_default(), style, GTK_STYLE_PROVIDER_PRIORITY_USER);
        // The same menu command starts and stops; with nothing being recorded it starts.
        controller->handleMenuAction();
        // A failed start shows a dialog, so the wait ends on either outcome instead of running
        // into its limit.
        EXPECT_TRUE(runMainLoopUntil([&] { return controller->isRecording() || !dialogs.presented().empty(); }));
        auto* session = dynamic_cast<WindowRecordingSession*>(controller->session());
        if (!session) {
            ADD_FAILURE() << "not recording: " << (dialogs.presented().empty() ? "" : dialogs.presented().back().messageText);
            return nullptr;
        }
        // Measured on the frames taken and not on the clock, so a slow start does not shorten the
        // movie.
        EXPECT_TRUE(runMainLoopUntil([&] { return session->capturedSpan() >= 2s; }));
        return session;
    }
    // Gives the menu command again, which now stops, and waits until the recording is over.
    // Answers for the save dialog must be scripted before this, since the stop asks for them.
    void stop()
    {
        controller->handleMenuAction();
        EXPECT_TRUE(runMainLoopUntil([&] { return !controller->isRecording(); }));
    }

    tolvin::testing::TestFolder folder { "tolvin-recording-display" };
    Glib::RefPtr<Gtk::CssProvider> style;
    AnimatedWindow window;
    SerialExecutor worker;
    TaskScheduler scheduler { MainExecutor::instance(), worker };
    ScriptedModalRunner dialogs;
    OneWindow windows { window };
    // Reports the test's window as shareable under the same number that OneWindow gives, so the
    // two can be matched.
    GrantedScreenCaptureAccess access { [this] { return std::vector<ShareableWindow> { { recordingWindowNumber(window) } }; } };
    HookedSaveDialog saveDialog { dialogs };
    RecordingFileExporter exporter;
    // Declared after the services it points to.
    std::unique_ptr<ScreenRecordingController> controller;
    // The controller's stop control, once made.
    StopRecordingPopover* overlay = nullptr;
};

TEST_F(ScreenRecordingDisplay, TwoSecondsOfAnAnimatedWindowBecomeAMovieWithoutTheStopControl)
{
    ASSERT_TRUE(runMainLoopUntil([&] { return window.get_mapped() && window.get_width() > 0; }));
    WindowRecordingSession* session = recordTwoSeconds();
    ASSERT_TRUE(session);
    const auto frames = session->framesCaptured();
    // More than 30 frames over two seconds is a low bar of about 15 a second, which leaves room
    // for a slow display.
    EXPECT_GT(frames, 30u) << "the window changes every frame";
    // On screen the control shows the colour searched for below.
    ASSERT_TRUE(overlay && overlay->popover().get_mapped());
    // Shows that the colour test does find the control as drawn on screen. Without this, finding
    // none in the movie would prove nothing.
    const CapturedPixels control = CapturedPixels::of(overlay->popover());
    int controlPixels = 0;
    for (size_t i = 0; i + 3 < control.bytes.size(); i += 4)
        controlPixels += isOverlayColour(&control.bytes[i]) ? 1 : 0;
    EXPECT_GT(controlPixels, 100);
    // The expected movie size: the window's size times its scale, made even, as H.264 with 4:2:0
    // colour needs even dimensions.
    const VideoPixelSize native { ScreenRecordingSupport::evenDimension(window.get_width() * windows.scale()),
        ScreenRecordingSupport::evenDimension(window.get_height() * windows.scale()) };

    const fs::path saved = folder.path() / "Demo.mov";
    // The answer ends in ".MOV" while the file is expected as ".mov", so this also covers the
    // extension being brought to its usual form.
    dialogs.scriptSave(SavePanelAnswer { folder.path() / "Demo.MOV", false, "mov" });
    stop();
    ASSERT_TRUE(dialogs.presented().empty()) << dialogs.presented().front().messageText;
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_FALSE(fs::exists(folder.path() / "recording.mov")) << "the temporary movie is gone after the save";

    // Read first without decoding, to see the format and profile as stored.
    const MovieFrames stored = readMovie(saved, false);
    EXPECT_EQ(stored.caps, "video/x-h264");
    EXPECT_EQ(stored.profile, "high");
    EXPECT_EQ(stored.width, native.width);
    EXPECT_EQ(stored.height, native.height);
    EXPECT_EQ(stored.width % 2, 0);
    EXPECT_EQ(stored.height % 2, 0);
    EXPECT_GT(stored.samples, 0);
    const MovieFrames decoded = readMovie(saved, true);
    // Every stored frame must also decode.
    EXPECT_EQ(decoded.samples, stored.samples);
    EXPECT_EQ(decoded.overlayPixels, 0) << "the stop control is never in the picture";
    // At scale 1 the square covers 60 by 60, or 3600 pixels. Asking for more than 2000 per frame
    // on average leaves room for softened edges.
    EXPECT_GT(decoded.squarePixels, decoded.samples * 2000) << "every frame shows the window's square";

    // The same movie saved as MPEG-4 plays.
    const fs::path copy = folder.path() / "copy.mov";
    // The conversion gets a copy, so the saved movie stays as it is.
    fs::copy_file(saved, copy);
    const fs::path mp4 = folder.path() / "Demo.mp4";
    RecordingFileExporter::persist(copy, mp4, ScreenRecordingOutputFormat::mp4);
    // An MPEG-4 file opens with a four-byte box size followed by the box type, so bytes 4 to 7
    // read "ftyp".
    EXPECT_EQ(fileBytes(mp4).substr(4, 4), "ftyp");
    const MovieFrames remuxed = readMovie(mp4, true);
    EXPECT_EQ(remuxed.width, native.width);
    // The remux keeps every frame.
    EXPECT_EQ(remuxed.samples, stored.samples);
}

TEST_F(ScreenRecordingDisplay, AFailedSaveKeepsTheExistingFileAndNamesTheMovie)
{
    ASSERT_TRUE(runMainLoopUntil([&] { return window.get_mapped() && window.get_width() > 0; }));
    ASSERT_TRUE(recordTwoSeconds());
    const fs::path existing = folder.write("Demo.mp4", "the user's older recording");
    const fs::path movie = folder.path() / "recording.mov";
    // Overwrites the temporary movie when the save dialog is asked for, after the recording and
    // before the export reads it, so the export has to fail.
    saveDialog.beforeAnswer = [&] { std::ofstream(movie, std::ios::trunc) << "no longer a movie"; };
    dialogs.scriptSave(SavePanelAnswer { existing, false, "mp4" });
    // Answers the alert that reports the failure.
    dialogs.script(ModalResponse::firstButton());
    stop();
    // The failure must leave the chosen target untouched, even though the user picked it to be
    // replaced.
    EXPECT_EQ(fileBytes(existing), "the user's older recording");
    EXPECT_TRUE(fs::exists(movie));
    ASSERT_EQ(dialogs.presented().size(), 1u);
    const std::string message = dialogs.presented()[0].messageText;
    EXPECT_TRUE(message.starts_with("Saving the recording as MPEG-4 failed: ")) << message;
    // The message has to name the movie's path, so the user can still find the recording.
    EXPECT_NE(message.find("The original QuickTime movie was preserved at:\n" + movie.string()), std::string::npos) << message;
}

// Stops right after starting, before a frame is taken. The references belong to the calling test,
// which waits for `done` before it returns.
Task<void> startAndStopAtOnce(WindowRecordingSession& session, std::optional<ScreenRecordingError::Code>& failure, bool& done)
{
    co_await session.start();
    try {
        co_await session.stop();
    } catch (const ScreenRecordingError& error) {
        // The error is caught here so that `done` is still set, and the test can look at the code
        // instead of waiting for its limit.
        failure = error.code();
    }
    done = true;
}

TEST_F(ScreenRecordingDisplay, AStopBeforeAnyFrameLeavesNoFile)
{
    ASSERT_TRUE(runMainLoopUntil([&] { return window.get_mapped() && window.get_width() > 0; }));
    const fs::path movie = folder.path() / "empty.mov";
    // Used directly, without the controller, so no dialog is involved and the error comes straight
    // from stop().
    WindowRecordingSession session(window, { .window = { recordingWindowNumber(window) }, .outputURL = movie, .videoSize = { 64, 64 } });
    std::optional<ScreenRecordingError::Code> failure;
    bool done = false;
    scheduler.start(startAndStopAtOnce(session, failure, done));
    ASSERT_TRUE(runMainLoopUntil([&] { return done; }));
    EXPECT_EQ(failure, ScreenRecordingError::Code::captureDidNotProduceFrames);
    EXPECT_EQ(session.framesCaptured(), 0u);
    EXPECT_FALSE(fs::exists(movie));
}

// Emits the signal itself, so the handler runs even when the button is insensitive or hidden. The
// later checks thus test the control's own guard and not GTK's.
void press(Gtk::Button& button)
{
    g_signal_emit_by_name(button.gobj(), "clicked");
}

TEST_F(ScreenRecordingDisplay, TheStopControlStopsOnceAndShowsItsStoppingLook)
{
    ASSERT_TRUE(runMainLoopUntil([&] { return window.get_mapped() && window.get_width() > 0; }));
    // A control made here on the window's content, apart from the fixture's pointer of the same
    // name.
    StopRecordingPopover overlay(*window.get_child());
    EXPECT_FALSE(overlay.windowID()) << "not on screen yet";
    int stops = 0;
    overlay.show(CaptureScreen {}, [&] { ++stops; });
    ASSERT_TRUE(runMainLoopUntil([&] { return overlay.windowID().has_value() && overlay.popover().get_width() > 0; }));
    // Two calls must agree: the number is kept, not handed out anew on each call.
    EXPECT_EQ(overlay.windowID(), overlay.windowID()) << "one number for the control's life";
    EXPECT_NE(*overlay.windowID(), recordingWindowNumber(window));
    // Hung below a point at the top centre of the window's content.
    Gdk::Rectangle point;
    ASSERT_TRUE(overlay.popover().get_pointing_to(point));
    EXPECT_EQ(point.get_x(), window.get_child()->get_width() / 2);
    EXPECT_EQ(point.get_y(), 16);
    EXPECT_EQ(overlay.popover().get_position(), Gtk::PositionType::BOTTOM);
    // With autohide on, a click elsewhere in the window would close the control during a
    // recording.
    EXPECT_FALSE(overlay.popover().get_autohide());
    EXPECT_FALSE(overlay.popover().get_has_arrow());
    ASSERT_TRUE(runMainLoopUntil([&] { return overlay.button().get_mapped(); }));
    WidgetCapture::writePNG(overlay.popover(), canvasArtifact("recording-overlay-normal.png"));
    press(overlay.button());
    EXPECT_EQ(stops, 1);

    overlay.setStopping(true);
    EXPECT_FALSE(overlay.button().get_sensitive());
    ASSERT_TRUE(runMainLoopUntil([&] { return overlay.popover().get_mapped(); }));
    std::string label;
    // The button's content is a row of widgets, so its children are searched for the label.
    for (Gtk::Widget* child = overlay.button().get_child()->get_first_child(); child; child = child->get_next_sibling()) {
        if (auto* text = dynamic_cast<Gtk::Label*>(child))
            label = text->get_text();
    }
    EXPECT_EQ(label, "Stopping…");
    // One pass to draw the new look before the picture.
    bool drawn = false;
    // The assignment yields true and the negation returns false, so this marks one frame as drawn
    // and then removes itself.
    overlay.popover().add_tick_callback([&](const Glib::RefPtr<Gdk::FrameClock>&) { return !(drawn = true); });
    ASSERT_TRUE(runMainLoopUntil([&] { return drawn; }));
    WidgetCapture::writePNG(overlay.popover(), canvasArtifact("recording-overlay-stopping.png"));
    press(overlay.button());
    EXPECT_EQ(stops, 1) << "a stop in progress takes no press";

    // Hiding also takes away the number and the action, as the checks below show.
    overlay.hide();
    ASSERT_TRUE(runMainLoopUntil([&] { return !overlay.popover().get_mapped(); }));
    EXPECT_FALSE(overlay.windowID());
    press(overlay.button());
    EXPECT_EQ(stops, 1) << "a hidden control has no action";
    // Showing the control again must undo the stopping look: the button is sensitive once more.
    overlay.show(CaptureScreen {}, [&] { ++stops; });
    EXPECT_TRUE(overlay.button().get_sensitive());
}

} // namespace
} // namespace tolvin::desktop::testing
