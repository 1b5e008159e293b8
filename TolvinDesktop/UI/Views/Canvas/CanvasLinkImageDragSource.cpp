/*
 * Starts a system drag for a linked image when the pointer handler asks for one through its hook.
 * The drag carries the image's URL as bytes under a private type and shows a preview scaled to the
 * current zoom. One drag runs at a time, and its object is held until it finishes or is cancelled.
 * Both endings lead to finish(), which passes the drop target's recorded point to the pointer
 * handler.
 */
#include "UI/Views/Canvas/CanvasLinkImageDragSource.hpp"

#include "Model/Kit/ClipboardTypes.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/Input/CanvasPointerInteraction.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollModel.hpp"
#include "UI/Kit/BitmapTexture.hpp"
#include "UI/Views/Canvas/CanvasDropTarget.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

constexpr int placeholderSide = 48;

// The drag image at `size` screen points: the canvas's picture, else the image's file,
// else the placeholder.
Gtk::Widget* dragIcon(const SelectedLinkImageDragCandidate& candidate, const SharedSnapshotBitmap& cached, Size size)
{
    // At least one pixel, so a tiny preview at low zoom does not vanish.
    const int width = std::max(int(std::lround(size.width)), 1);
    const int height = std::max(int(std::lround(size.height)), 1);
    if (cached && cached->pixelWidth() > 0 && cached->pixelHeight() > 0) {
        auto* picture = Gtk::make_managed<Gtk::Picture>(Glib::wrap(GDK_PAINTABLE(newBitmapTexture(cached))));
        picture->set_size_request(width, height);
        return picture;
    }
    const auto url = Url::parse(candidate.imageURL);
    // Only file URLs can be shown from disk; an image on the web falls through to the placeholder.
    const auto file = url && url->isFileURL() ? url->filePath() : std::nullopt;
    if (file) {
        auto* picture = Gtk::make_managed<Gtk::Picture>(file->string());
        picture->set_size_request(width, height);
        return picture;
    }
    auto* image = Gtk::make_managed<Gtk::Image>();
    image->set_from_icon_name("image-x-generic-symbolic");
    // The icon is 24 pixels in a box of at least 48 by 48.
    image->set_pixel_size(placeholderSide / 2);
    image->set_size_request(std::max(width, placeholderSide), std::max(height, placeholderSide));
    return image;
}

} // namespace

CanvasLinkImageDragSource::CanvasLinkImageDragSource(Gtk::Widget& canvas, CanvasViewModel& model, const CanvasScrollModel& scroll,
    CanvasPointerInteraction& pointer, CanvasDropTarget& dropTarget, ImageLookup images)
    : m_canvas(canvas)
    , m_model(model)
    , m_scroll(scroll)
    , m_pointer(pointer)
    , m_dropTarget(dropTarget)
    , m_images(std::move(images))
    , m_self(std::make_shared<CanvasLinkImageDragSource*>(this))
{
    m_pointer.hooks().beginLinkImageDrag = [this](const SelectedLinkImageDragCandidate& candidate, Point start) { return begin(candidate, start); };
}

CanvasLinkImageDragSource::~CanvasLinkImageDragSource()
{
    *m_self = nullptr;
    // The hook captures this object and must not outlive it.
    m_pointer.hooks().beginLinkImageDrag = nullptr;
    if (m_drag) {
        // Disconnected first, because the drag may live on after this reference is dropped.
        g_signal_handlers_disconnect_by_data(m_drag, this);
        g_object_unref(m_drag);
    }
}

Glib::RefPtr<Gdk::ContentProvider> CanvasLinkImageDragSource::content(const SelectedLinkImageDragCandidate& candidate)
{
    GBytes* bytes = g_bytes_new(candidate.imageURL.data(), candidate.imageURL.size());
    GdkContentProvider* provider = gdk_content_provider_new_for_bytes(std::string(ClipboardTypes::linkImageDragPasteboardType).c_str(), bytes);
    // The provider keeps its own reference to the bytes.
    g_bytes_unref(bytes);
    return Glib::wrap(provider);
}

bool CanvasLinkImageDragSource::begin(const SelectedLinkImageDragCandidate& candidate, Point startPoint)
{
    // Refuses a second drag while one is under way.
    if (m_drag)
        return false;
    Gtk::Native* native = m_canvas.get_native();
    GdkDisplay* display = m_canvas.get_display()->gobj();
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!native || !pointer)
        return false;
    // GDK takes the pointer's travel since the press: the drag started where the press was.
    const CanvasViewport& viewport = m_scroll.viewport();
    // The press is taken from document points to the canvas, then to the native widget, and the
    // surface transform is added below. That puts it in the same coordinates as the device
    // position.
    const Point startInView = viewport.viewPoint(startPoint);
    double startX = 0, startY = 0;
    if (!gtk_widget_translate_coordinates(m_canvas.gobj(), GTK_WIDGET(native->gobj()), startInView.x, startInView.y, &startX, &startY))
        return false;
    double surfaceX = 0, surfaceY = 0;
    native->get_surface_transform(surfaceX, surfaceY);
    double x = 0, y = 0;
    gdk_surface_get_device_position(native->get_surface()->gobj(), pointer, &x, &y, nullptr);
    // The offsets are the pointer's position now minus the press: pressed at 200 and now at 208
    // gives 8. The returned reference is kept in the member.
    m_drag = gdk_drag_begin(native->get_surface()->gobj(), pointer, content(candidate)->gobj(), GDK_ACTION_COPY,
        x - (startX + surfaceX), y - (startY + surfaceY));
    if (!m_drag)
        return false;
    const Rect preview = LinkImageDrag::linkImageDragPreviewFrame(m_model, candidate, startPoint);
    const double zoom = viewport.magnification();
    // Document points become screen points: a preview 120 wide at zoom 1.5 is drawn 180 wide.
    const Size size { preview.width() * zoom, preview.height() * zoom };
    // Keeps the grabbed spot under the pointer. A press 30 points inside the preview's left edge
    // gives 45 at zoom 1.5.
    gdk_drag_set_hotspot(m_drag, int(std::lround((startPoint.x - preview.minX()) * zoom)), int(std::lround((startPoint.y - preview.minY()) * zoom)));
    GtkWidget* icon = gtk_drag_icon_get_for_drag(m_drag);
    // The image lookup is optional; without it the icon comes from the file or the placeholder.
    gtk_drag_icon_set_child(GTK_DRAG_ICON(icon), dragIcon(candidate, m_images ? m_images(candidate.imageURL) : nullptr, size)->gobj());
    const auto ended = +[](GdkDrag*, gpointer data) { static_cast<CanvasLinkImageDragSource*>(data)->finish(); };
    g_signal_connect(m_drag, "dnd-finished", G_CALLBACK(ended), this);
    // A cancelled drag needs the same cleanup as a finished one.
    g_signal_connect(m_drag, "cancel", G_CALLBACK(+[](GdkDrag* drag, GdkDragCancelReason, gpointer data) {
        static_cast<CanvasLinkImageDragSource*>(data)->finish();
        (void)drag;
    }), this);
    return true;
}

void CanvasLinkImageDragSource::finish()
{
    if (m_drag) {
        // With both handlers gone, the other signal cannot end the same drag twice.
        g_signal_handlers_disconnect_by_data(m_drag, this);
        g_object_unref(m_drag);
        // Lets begin() accept the next drag.
        m_drag = nullptr;
    }
    // Taking the point from the drop target here ties it to the drag that has just ended.
    m_pointer.endLinkImageDrag(m_dropTarget.takeLinkImageDropPoint());
    m_canvas.queue_draw();
}

} // namespace tolvin::desktop
