// Records one of our windows into a QuickTime movie: after every paint that changed the
// window (at most 60 a second) its picture is rendered at the window's scale, the pointer
// drawn in while it is over the window, and handed to the writer, stamped with the frame
// clock's time. The capture runs on the main loop; encoding runs on GStreamer's threads.
#pragma once

#include "Model/Services/ScreenRecording/ScreenRecordingSession.hpp"
#include "Render/Recording/ScreenRecordingWriter.hpp"

#include <gtkmm.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tolvin::desktop {

class WindowRecordingSession final : public ScreenRecordingSession {
public:
    // How long a stop waits for the movie to be complete.
    static constexpr std::chrono::seconds finishLimit { 30 };

    // `window` must outlive the session.
    WindowRecordingSession(Gtk::Window& window, ScreenRecordingSessionConfiguration configuration);
    ~WindowRecordingSession() override;

    const std::filesystem::path& outputURL() const override { return m_configuration.outputURL; }
    // Throws ScreenRecordingError: writerSetupFailed (the pipeline), windowUnavailable (the
    // window is not on screen).
    Task<void> start() override;
    // Ends the capture and finishes the movie on the worker.
    Task<void> stop() override;
    // The same, blocking the main loop at most `limit` (the application is quitting).
    void stopNow(std::chrono::milliseconds limit) override;

    // Frames handed to the writer so far.
    std::uint64_t framesCaptured() const { return m_framesCaptured; }
    // The span between the first and the latest frame handed on.
    std::chrono::microseconds capturedSpan() const;

private:
    void detach();
    void frameDrawn();
    void capture(std::int64_t frameTimeMicroseconds);
    void drawPointer(unsigned char* pixels, int width, int height, int stride, double scale) const;

    Gtk::Window& m_window;
    ScreenRecordingSessionConfiguration m_configuration;
    std::shared_ptr<ScreenRecordingWriter> m_writer;
    Glib::RefPtr<Gdk::Paintable> m_paintable;
    Glib::RefPtr<Gtk::EventControllerMotion> m_pointer;
    std::optional<std::pair<double, double>> m_pointerPosition;
    sigc::connection m_invalidated;
    Glib::RefPtr<Gdk::FrameClock> m_clock;
    gulong m_afterPaint = 0;
    sigc::connection m_deferred;
    std::vector<unsigned char> m_pixels;
    bool m_isDirty = false;
    std::optional<std::int64_t> m_firstFrameTime;
    std::optional<std::int64_t> m_lastFrameTime;
    std::uint64_t m_framesCaptured = 0;
};

} // namespace tolvin::desktop
