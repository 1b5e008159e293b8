/*
 * Lays out one inbox item as a row and turns the pointer into selection, hover tints and an
 * outgoing drag. update() is the entry point for data: it stores the item's id, actions and
 * appearance, fills the widgets and configures m_drag, which is fed the presses and movements.
 * Once m_drag reports a start, beginPlatformDrag() hands its payload and picture to GDK, and
 * finishPlatformDrag() releases the GDK drag and tells m_drag that it ended. The tints follow the
 * item's selected state, read from the shared selection model or taken from its announcement.
 */
#include "UI/Views/Sidebar/BrowserInboxRowView.hpp"

#include "Model/Kit/ClipboardTypes.hpp"
#include "Model/Kit/KeyTable.hpp"
#include "UI/Kit/SymbolIcons.hpp"

#include <gdk/gdk.h>
#include <gtk/gtk.h>
#include <pangomm.h>

#include <cmath>

namespace tolvin::desktop {

namespace {

Glib::ustring text(std::string_view value)
{
    return Glib::ustring(value.data(), value.size());
}

// Cairo's ARGB32 is premultiplied and in the machine's byte order, which is B, G, R, A on a
// little-endian one. The size is stride times height, since a line may be padded beyond its 4
// bytes a pixel. The bytes are copied, so the surface may go afterwards.
Glib::RefPtr<Gdk::Texture> textureOf(const Cairo::RefPtr<Cairo::ImageSurface>& surface)
{
    surface->flush();
    const int stride = surface->get_stride();
    const auto bytes = Glib::Bytes::create(surface->get_data(), size_t(stride) * size_t(surface->get_height()));
    return Gdk::MemoryTexture::create(surface->get_width(), surface->get_height(), Gdk::MemoryTexture::Format::B8G8R8A8_PREMULTIPLIED, bytes, stride);
}

} // namespace

BrowserInboxRowView::BrowserInboxRowView(TaskScheduler& scheduler, BrowserInboxSelectionModel& selection)
    : RoundedBackgroundBox(Gtk::Orientation::HORIZONTAL, 8)
    , m_selection(selection)
    , m_thumbnail(scheduler)
{
    add_css_class("tolvin-inbox-row");
    setCornerRadius(6);
    set_size_request(int(BrowserInboxRowValues::minimumWidth), int(BrowserInboxRowValues::minimumHeight));
    set_margin_start(0);
    m_leading.set_hexpand(true);
    m_leading.set_margin_start(8);
    m_leading.set_margin_top(6);
    m_leading.set_margin_bottom(6);
    m_leading.append(m_thumbnail);
    m_title.add_css_class("tolvin-inbox-title");
    m_subtitle.add_css_class("tolvin-inbox-subtitle");
    m_subtitle.add_css_class("secondary");
    for (Gtk::Label* label : { &m_title, &m_subtitle }) {
        label->set_xalign(0);
        label->set_single_line_mode(true);
        label->set_ellipsize(Pango::EllipsizeMode::END);
        m_texts.append(*label);
    }
    m_texts.set_hexpand(true);
    m_texts.set_valign(Gtk::Align::CENTER);
    m_leading.append(m_texts);
    append(m_leading);

    m_trailing.set_valign(Gtk::Align::CENTER);
    m_trailing.set_margin_end(8);
    m_spinner.set_size_request(20, 20);
    SymbolIcons::show(m_failureMark, "exclamationmark.triangle", 11);
    m_failureMark.add_css_class("secondary");
    m_addButton.set_tooltip_text(text(BrowserInboxRowValues::addTooltip));
    m_discardButton.set_tooltip_text(text(BrowserInboxRowValues::discardTooltip));
    m_addButton.signal_clicked().connect([this] {
        if (m_actions.onAdd)
            m_actions.onAdd();
    });
    m_discardButton.signal_clicked().connect([this] {
        if (m_actions.onDiscard)
            m_actions.onDiscard();
    });
    for (Gtk::Widget* widget : std::initializer_list<Gtk::Widget*> { &m_spinner, &m_failureMark, &m_addButton, &m_discardButton })
        m_trailing.append(*widget);
    append(m_trailing);

    const auto motion = Gtk::EventControllerMotion::create();
    motion->signal_enter().connect([this](double, double) { setPointerInside(true); });
    motion->signal_leave().connect([this] { setPointerInside(false); });
    add_controller(motion);

    // Presses select, a drag of 4 points or more carries the items; the buttons keep their clicks.
    m_gesture = Gtk::GestureDrag::create();
    m_gesture->set_button(GDK_BUTTON_PRIMARY);
    m_gesture->signal_drag_begin().connect([this](double x, double y) {
        const auto state = static_cast<uint32_t>(m_gesture->get_current_event_state());
        m_drag.press({ x, y }, ModifierFlags::fromGdkState(state));
    });
    m_gesture->signal_drag_update().connect([this](double dx, double dy) {
        double x = 0, y = 0;
        if (!m_gesture->get_start_point(x, y))
            return;
        // The offsets are relative to the press, so adding the start point gives the pointer's
        // place in the same coordinates that press() was given.
        if (auto start = m_drag.drag({ x + dx, y + dy })) {
            // When no platform drag begins, m_drag is reset at once, as no end signal will come to
            // do it.
            if (!beginPlatformDrag(*start))
                m_drag.dragEnded();
            // Denying gives up the pointer sequence, which from here on belongs to the platform
            // drag.
            m_gesture->set_state(Gtk::EventSequenceState::DENIED);
        }
    });
    m_gesture->signal_drag_end().connect([this](double, double) {
        if (!m_drag.isDragging())
            m_drag.release();
    });
    m_leading.add_controller(m_gesture);
    // Announced before it is stored: the new set comes with the announcement.
    m_selectionChanged = m_selection.selectedIDs.publisher.connect([this](const std::unordered_set<Uuid>& selected) { restyle(selected.contains(m_itemID)); });
}

// The GDK drag's handlers hold a raw pointer to this row, so they must be disconnected before it
// goes.
BrowserInboxRowView::~BrowserInboxRowView()
{
    // A row whose item was placed by the drop may go before its drag reports the end:
    // the end is told now, so that the shell does not wait for it.
    if (m_platformDrag)
        finishPlatformDrag();
}

void BrowserInboxRowView::update(const BrowserInboxItemRecord& item, std::vector<Uuid> orderedItemIDs, bool isActive, Actions actions,
    SidebarAppearance appearance)
{
    const auto values = BrowserInboxRowValues::of(item);
    m_itemID = item.id;
    // Stored before m_drag is configured below, which takes its two drag callbacks from here.
    m_actions = std::move(actions);
    m_appearance = appearance;
    if (m_isActive && !isActive)
        m_isHovering = false;
    m_isActive = isActive;
    m_title.set_text(values.title);
    m_subtitle.set_text(values.subtitle);
    m_thumbnail.setAppearance(appearance);
    m_thumbnail.setURL(values.thumbnailURL);
    m_spinner.set_visible(values.showsLoadingSpinnerOnly);
    m_spinner.set_spinning(values.showsLoadingSpinnerOnly);
    m_failureMark.set_visible(!values.showsLoadingSpinnerOnly && values.failureTooltip);
    if (values.failureTooltip)
        m_failureMark.set_tooltip_text(*values.failureTooltip);
    m_addButton.set_visible(!values.showsLoadingSpinnerOnly);
    m_discardButton.set_visible(!values.showsLoadingSpinnerOnly);
    m_addButton.setAppearance(appearance);
    m_discardButton.setAppearance(appearance);
    // Configured on each update, so that the ids and the text match the list as shown; a busy item
    // has dragging switched off.
    m_drag.configure({ .itemID = item.id,
        .rowTitle = values.title,
        .orderedItemIDs = std::move(orderedItemIDs),
        .selectionModel = &m_selection,
        .dragEnabled = !values.isBusy,
        .onDragStarted = m_actions.onDragStarted,
        .onDragEnded = m_actions.onDragEnded });
    restyle();
}

void BrowserInboxRowView::setPointerInside(bool inside)
{
    m_pointerInside = inside;
    m_isHovering = inside && m_isActive;
    restyle();
}

// Reads the stored selection, so it fits calls outside a selection change. During one, the
// publisher's handler passes the new state to the other overload, as the stored set is still the
// old one.
void BrowserInboxRowView::restyle()
{
    restyle(m_selection.isSelected(m_itemID));
}

void BrowserInboxRowView::restyle(bool selected)
{
    setFill(m_appearance.tint(BrowserInboxRowValues::background(selected, m_isActive, m_isHovering, m_appearance.isDark)));
    setStroke(m_appearance.tint(BrowserInboxRowValues::border(selected)));
}

// Sizes are rounded up to whole points and multiplied by the scale, while the context is scaled so
// that the drawing stays in points: 180.4 × 30 at scale 2 gives a surface of 362 × 60 pixels.
Cairo::RefPtr<Cairo::ImageSurface> BrowserInboxRowView::drawDragImage(const BrowserInboxRowDrag::Preview& preview, SidebarAppearance appearance, int scale)
{
    using Preview = BrowserInboxRowDrag::Preview;
    const int width = int(std::ceil(preview.size.width)), height = int(std::ceil(preview.size.height));
    auto surface = Cairo::ImageSurface::create(Cairo::Surface::Format::ARGB32, width * scale, height * scale);
    auto cr = Cairo::Context::create(surface);
    cr->scale(scale, scale);
    const double r = Preview::cornerRadius;
    cr->begin_new_sub_path();
    cr->arc(width - r, r, r, -M_PI / 2, 0);
    cr->arc(width - r, height - r, r, 0, M_PI / 2);
    cr->arc(r, height - r, r, M_PI / 2, M_PI);
    cr->arc(r, r, r, M_PI, 3 * M_PI / 2);
    cr->close_path();
    const auto fill = appearance.windowBackground(0.96);
    cr->set_source_rgba(fill.get_red(), fill.get_green(), fill.get_blue(), fill.get_alpha());
    cr->fill_preserve();
    cr->set_source_rgba(0, 0, 0, 0.08);
    cr->set_line_width(1);
    cr->stroke();

    auto layout = Pango::Layout::create(cr);
    Pango::FontDescription font;
    font.set_family("Sans");
    font.set_weight(Pango::Weight::SEMIBOLD);
    // Pango counts in units of 1/1024, and an absolute size does not depend on the font resolution
    // setting, so the text keeps to the plate's points.
    font.set_absolute_size(Preview::fontSize * PANGO_SCALE);
    layout->set_font_description(font);
    layout->set_text(preview.text);
    layout->set_width(int((width - 2 * Preview::horizontalInset) * PANGO_SCALE));
    layout->set_ellipsize(Pango::EllipsizeMode::END);
    layout->set_single_paragraph_mode(true);
    int textWidth = 0, textHeight = 0;
    layout->get_pixel_size(textWidth, textHeight);
    const auto colour = appearance.primary();
    cr->set_source_rgba(colour.get_red(), colour.get_green(), colour.get_blue(), colour.get_alpha());
    // Centres the text between the insets: with a height of 30, insets of 6 and text 16 high it
    // starts at 6 + (30 - 12 - 16) / 2 = 7.
    cr->move_to(Preview::horizontalInset, Preview::verticalInset + (height - 2 * Preview::verticalInset - textHeight) / 2);
    layout->show_in_cairo_context(cr);
    return surface;
}

bool BrowserInboxRowView::beginPlatformDrag(const BrowserInboxRowDrag::DragStart& start)
{
    Gtk::Native* native = get_native();
    GdkDisplay* display = get_display()->gobj();
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    // A drag needs a window and a pointer device. A second one is refused while m_platformDrag is
    // set, as the field holds a single reference.
    if (!native || !pointer || m_platformDrag)
        return false;
    double x = 0, y = 0;
    gdk_surface_get_device_position(native->get_surface()->gobj(), pointer, &x, &y, nullptr);
    GBytes* bytes = g_bytes_new(start.payload.data(), start.payload.size());
    GdkContentProvider* content = gdk_content_provider_new_for_bytes(std::string(ClipboardTypes::tolvinBrowserInboxItem).c_str(), bytes);
    // The provider keeps its own reference to the bytes, as the drag does to the provider below,
    // so the ones made here are given back.
    g_bytes_unref(bytes);
    m_platformDrag = gdk_drag_begin(native->get_surface()->gobj(), pointer, content, GDK_ACTION_COPY, x, y);
    g_object_unref(content);
    if (!m_platformDrag)
        return false;
    const int scale = std::max(1, get_scale_factor());
    auto* picture = Gtk::make_managed<Gtk::Picture>(textureOf(drawDragImage(start.preview, m_appearance, scale)));
    // The texture has `scale` times as many pixels each way; asking for the size in points and
    // allowing it to shrink shows it at its point size.
    picture->set_size_request(int(start.preview.size.width), int(start.preview.size.height));
    picture->set_can_shrink(true);
    GtkWidget* icon = gtk_drag_icon_get_for_drag(m_platformDrag);
    gtk_drag_icon_set_child(GTK_DRAG_ICON(icon), GTK_WIDGET(picture->gobj()));
    gdk_drag_set_hotspot(m_platformDrag, int(start.preview.size.width / 2), int(start.preview.size.height / 2));
    // Either a finished or a cancelled drag leads to the same clean-up, and whichever signal comes
    // first disconnects both handlers.
    g_signal_connect(m_platformDrag, "dnd-finished", G_CALLBACK(+[](GdkDrag*, gpointer data) { static_cast<BrowserInboxRowView*>(data)->finishPlatformDrag(); }), this);
    g_signal_connect(m_platformDrag, "cancel",
        G_CALLBACK(+[](GdkDrag*, GdkDragCancelReason, gpointer data) { static_cast<BrowserInboxRowView*>(data)->finishPlatformDrag(); }), this);
    return true;
}

// Runs from either signal, or from the destructor when neither has come. The handlers are cut
// first so that no later signal reaches the row, then the reference from gdk_drag_begin() is
// dropped. m_drag is told last, when the field is null and a new platform drag could already
// begin.
void BrowserInboxRowView::finishPlatformDrag()
{
    if (m_platformDrag) {
        g_signal_handlers_disconnect_by_data(m_platformDrag, this);
        g_object_unref(m_platformDrag);
        m_platformDrag = nullptr;
    }
    m_drag.dragEnded();
}

} // namespace tolvin::desktop
