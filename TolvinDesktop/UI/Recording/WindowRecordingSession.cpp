/*
 * Turns a window's repaints into movie frames. Starting hooks up a paintable of the window, its
 * frame clock and a pointer controller; changes and pointer moves set a dirty flag, and the
 * after-paint handler captures a dirty window at once or after a short timeout. A capture renders
 * to a texture, downloads it into a reused buffer, draws the pointer and passes the frame to the
 * writer. Both ways of stopping detach the hooks and then take the writer away, so a second stop
 * finds none and returns.
 */
#include "UI/Recording/WindowRecordingSession.hpp"

#include "Model/Kit/Awaiters.hpp"

#include <gtk/gtk.h>

#include <cairo.h>

namespace tolvin::desktop {

namespace {

// The shortest time between two frames: 60 a second.
constexpr std::int64_t minimumFrameInterval = 1'000'000 / 60;

} // namespace

WindowRecordingSession::WindowRecordingSession(Gtk::Window& window, ScreenRecordingSessionConfiguration configuration)
    : m_window(window)
    , m_configuration(std::move(configuration))
{
}

WindowRecordingSession::~WindowRecordingSession()
{
    // The hooks call back through a raw pointer to this object, so none may outlive it.
    detach();
}

std::chrono::microseconds WindowRecordingSession::capturedSpan() const
{
    // Zero before the first frame, and also after just one, when both times are equal.
    if (!m_firstFrameTime || !m_lastFrameTime)
        return {};
    return std::chrono::microseconds(*m_lastFrameTime - *m_firstFrameTime);
}

Task<void> WindowRecordingSession::start()
{
    const auto clock = m_window.get_frame_clock();
    if (!m_window.get_mapped() || !clock)
        throw ScreenRecordingError(ScreenRecordingError::Code::windowUnavailable);
    // Made before any hook is connected: if this throws, there is nothing to detach.
    m_writer = std::make_shared<ScreenRecordingWriter>(m_configuration.outputURL, m_configuration.videoSize);

    m_paintable = Gtk::WidgetPaintable::create(m_window);
    // The paintable reports changes to the window's content; the flag only notes them, and the
    // picture is taken after the paint.
    m_invalidated = m_paintable->signal_invalidate_contents().connect([this] { m_isDirty = true; });
    m_clock = clock;
    m_afterPaint = g_signal_connect(clock->gobj(), "after-paint",
        G_CALLBACK(+[](GdkFrameClock*, gpointer self) { static_cast<WindowRecordingSession*>(self)->frameDrawn(); }), this);
    m_pointer = Gtk::EventControllerMotion::create();
    // In the capture phase the window sees the motion before its children do, so a child that
    // handles it cannot hide it.
    m_pointer->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    m_pointer->signal_enter().connect([this](double x, double y) { m_pointerPosition = std::pair { x, y }; });
    m_pointer->signal_motion().connect([this](double x, double y) {
        m_pointerPosition = std::pair { x, y };
        m_isDirty = true;
        // A pointer move alone need not repaint anything, so a paint is requested to bring the
        // after-paint handler round.
        m_window.queue_draw();
    });
    m_pointer->signal_leave().connect([this] {
        m_pointerPosition.reset();
        m_isDirty = true;
        m_window.queue_draw();
    });
    m_window.add_controller(m_pointer);
    // The first frame: the window as it is now.
    m_isDirty = true;
    m_window.queue_draw();
    co_return;
}

void WindowRecordingSession::detach()
{
    // Can be run repeatedly: each step tolerates having been done already, as when the destructor
    // follows a stop.
    m_invalidated.disconnect();
    if (m_clock && m_afterPaint != 0)
        g_signal_handler_disconnect(m_clock->gobj(), std::exchange(m_afterPaint, 0));
    m_clock.reset();
    // A frame still waiting for its interval is dropped.
    m_deferred.disconnect();
    if (m_pointer) {
        m_window.remove_controller(m_pointer);
        m_pointer.reset();
    }
    m_paintable.reset();
}

void WindowRecordingSession::frameDrawn()
{
    // While a deferred capture is pending, further paints need no work: it takes the window as it
    // is when it fires.
    if (!m_isDirty || m_deferred.connected())
        return;
    const std::int64_t now = g_get_monotonic_time();
    // The interval is 16,666 µs. With the last frame at 1,000,000 and now at 1,010,000, the wait
    // is 6,666 µs, which the timeout below rounds up to 7 ms so as not to fire early. The first
    // frame does not wait.
    const std::int64_t wait = m_lastFrameTime ? *m_lastFrameTime + minimumFrameInterval - now : 0;
    if (wait <= 0) {
        capture(now);
        return;
    }
    // Too soon after the last frame: take the window's state once the interval is over.
    m_deferred = Glib::signal_timeout().connect(
        [this] {
            if (m_isDirty)
                capture(g_get_monotonic_time());
            return false;
        },
        static_cast<unsigned>((wait + 999) / 1000));
}

void WindowRecordingSession::capture(std::int64_t frameTimeMicroseconds)
{
    Gtk::Native* native = m_window.get_native();
    const int width = m_window.get_width();
    const int height = m_window.get_height();
    if (!m_writer || !m_paintable || !native || width <= 0 || height <= 0)
        return;
    GskRenderer* renderer = gtk_native_get_renderer(native->gobj());
    const auto surface = native->get_surface();
    if (!renderer || !surface)
        return;
    // Cleared only once a renderer is at hand, so the returns above leave the change for the next
    // paint. Cleared before the snapshot, so a change reported from here on counts towards the
    // next frame.
    m_isDirty = false;
    const int scale = std::max(1, surface->get_scale_factor());

    GtkSnapshot* snapshot = gtk_snapshot_new();
    gtk_snapshot_scale(snapshot, static_cast<float>(scale), static_cast<float>(scale));
    gdk_paintable_snapshot(m_paintable->gobj(), GDK_SNAPSHOT(snapshot), width, height);
    GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
    if (!node)
        return;
    // In device pixels: a 1280×800 window at scale 2 is rendered as 2560×1600, matching the scale
    // applied to the snapshot.
    const graphene_rect_t viewport = GRAPHENE_RECT_INIT(0, 0, static_cast<float>(width * scale), static_cast<float>(height * scale));
    GdkTexture* texture = gsk_renderer_render_texture(renderer, node, &viewport);
    gsk_render_node_unref(node);
    if (!texture)
        return;
    const int pixelWidth = gdk_texture_get_width(texture);
    const int pixelHeight = gdk_texture_get_height(texture);
    const int stride = pixelWidth * 4;
    // Four bytes a pixel without row padding: 2560×1600 takes 16,384,000 bytes. The next capture
    // overwrites the buffer.
    m_pixels.resize(static_cast<size_t>(stride) * static_cast<size_t>(pixelHeight));
    // Premultiplied B, G, R, A bytes: the writer's BGRA (the window is opaque).
    gdk_texture_download(texture, m_pixels.data(), static_cast<gsize>(stride));
    g_object_unref(texture);
    // The pointer is not part of the widget's picture, so it is painted over the downloaded
    // pixels.
    drawPointer(m_pixels.data(), pixelWidth, pixelHeight, stride, scale);

    if (!m_firstFrameTime)
        m_firstFrameTime = frameTimeMicroseconds;
    m_lastFrameTime = frameTimeMicroseconds;
    m_writer->appendFrame({ m_pixels.data(), pixelWidth, pixelHeight, stride, std::chrono::microseconds(frameTimeMicroseconds) });
    ++m_framesCaptured;
}

void WindowRecordingSession::drawPointer(unsigned char* pixels, int width, int height, int stride, double scale) const
{
    if (!m_pointerPosition)
        return;
    // Cairo draws straight into the frame's own memory, without a copy.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride);
    cairo_t* cr = cairo_create(surface);
    // Scaling before translating lets the position stay in window units: (100, 50) at scale 2 puts
    // the tip at pixel (200, 100).
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, m_pointerPosition->first, m_pointerPosition->second);
    // The usual arrow, its tip at the pointer's position.
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 0, 17);
    cairo_line_to(cr, 4, 13);
    cairo_line_to(cr, 7, 20);
    cairo_line_to(cr, 10, 19);
    cairo_line_to(cr, 7, 12);
    cairo_line_to(cr, 12, 12);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    // Keeps the path, which the white outline below strokes again.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
}

Task<void> WindowRecordingSession::stop()
{
    if (!m_writer)
        co_return;
    // Detached on the main loop before the worker takes over, so no more frames are appended while
    // the movie is being finished.
    detach();
    // The awaiter is a local (GCC 12 destroys a temporary one twice); the work owns the writer.
    auto finishing = onWorker([writer = std::exchange(m_writer, nullptr)] { writer->finish(finishLimit); });
    co_await std::move(finishing);
}

void WindowRecordingSession::stopNow(std::chrono::milliseconds limit)
{
    if (!m_writer)
        return;
    detach();
    std::shared_ptr<ScreenRecordingWriter> writer = std::exchange(m_writer, nullptr);
    writer->finish(limit);
}

} // namespace tolvin::desktop
