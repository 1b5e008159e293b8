#include "UI/Views/Canvas/CanvasLinkImageDragSource.hpp"

#include "Model/Kit/ClipboardTypes.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/Input/CanvasPointerInteraction.hpp"
#include "UI/Views/Canvas/CanvasDropTarget.hpp"

namespace tolvin::desktop {

namespace {

constexpr int placeholderSide = 48;

Gtk::Widget* dragIcon(const SelectedLinkImageDragCandidate& candidate)
{
    const auto url = Url::parse(candidate.imageURL);
    const auto file = url && url->isFileURL() ? url->filePath() : std::nullopt;
    if (file) {
        auto* picture = Gtk::make_managed<Gtk::Picture>(file->string());
        picture->set_size_request(160, 120);
        return picture;
    }
    auto* image = Gtk::make_managed<Gtk::Image>();
    image->set_from_icon_name("image-x-generic-symbolic");
    image->set_pixel_size(placeholderSide / 2);
    image->set_size_request(placeholderSide, placeholderSide);
    return image;
}

} // namespace

CanvasLinkImageDragSource::CanvasLinkImageDragSource(Gtk::Widget& canvas, CanvasViewModel& model, CanvasPointerInteraction& pointer,
    CanvasDropTarget& dropTarget)
    : m_canvas(canvas)
    , m_model(model)
    , m_pointer(pointer)
    , m_dropTarget(dropTarget)
    , m_self(std::make_shared<CanvasLinkImageDragSource*>(this))
{
    m_pointer.hooks().beginLinkImageDrag = [this](const SelectedLinkImageDragCandidate& candidate, Point start) { return begin(candidate, start); };
}

CanvasLinkImageDragSource::~CanvasLinkImageDragSource()
{
    *m_self = nullptr;
    m_pointer.hooks().beginLinkImageDrag = nullptr;
    if (m_drag) {
        g_signal_handlers_disconnect_by_data(m_drag, this);
        g_object_unref(m_drag);
    }
}

Glib::RefPtr<Gdk::ContentProvider> CanvasLinkImageDragSource::content(const SelectedLinkImageDragCandidate& candidate)
{
    GBytes* bytes = g_bytes_new(candidate.imageURL.data(), candidate.imageURL.size());
    GdkContentProvider* provider = gdk_content_provider_new_for_bytes(std::string(ClipboardTypes::linkImageDragPasteboardType).c_str(), bytes);
    g_bytes_unref(bytes);
    return Glib::wrap(provider);
}

bool CanvasLinkImageDragSource::begin(const SelectedLinkImageDragCandidate& candidate, Point)
{
    if (m_drag)
        return false;
    Gtk::Native* native = m_canvas.get_native();
    GdkDisplay* display = m_canvas.get_display()->gobj();
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!native || !pointer)
        return false;
    double x = 0, y = 0;
    gdk_surface_get_device_position(native->get_surface()->gobj(), pointer, &x, &y, nullptr);
    m_drag = gdk_drag_begin(native->get_surface()->gobj(), pointer, content(candidate)->gobj(), GDK_ACTION_COPY, x, y);
    if (!m_drag)
        return false;
    GtkWidget* icon = gtk_drag_icon_get_for_drag(m_drag);
    gtk_drag_icon_set_child(GTK_DRAG_ICON(icon), dragIcon(candidate)->gobj());
    const auto ended = +[](GdkDrag*, gpointer data) { static_cast<CanvasLinkImageDragSource*>(data)->finish(); };
    g_signal_connect(m_drag, "dnd-finished", G_CALLBACK(ended), this);
    g_signal_connect(m_drag, "cancel", G_CALLBACK(+[](GdkDrag* drag, GdkDragCancelReason, gpointer data) {
        static_cast<CanvasLinkImageDragSource*>(data)->finish();
        (void)drag;
    }), this);
    return true;
}

void CanvasLinkImageDragSource::finish()
{
    if (m_drag) {
        g_signal_handlers_disconnect_by_data(m_drag, this);
        g_object_unref(m_drag);
        m_drag = nullptr;
    }
    m_pointer.endLinkImageDrag(m_dropTarget.takeLinkImageDropPoint());
    m_canvas.queue_draw();
}

} // namespace tolvin::desktop
