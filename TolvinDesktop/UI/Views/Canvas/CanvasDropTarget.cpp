/*
 * Turns drags over the canvas into drops on the board model. While a drag hovers, its MIME types
 * alone decide whether it is accepted and whether a folder is highlighted. The content is read
 * after the drop, and the callback of that read runs perform, which finds the canvas point and the
 * folder there and hands both to the view model. Its answer travels back to the drag source as the
 * finishing action.
 */
#include "UI/Views/Canvas/CanvasDropTarget.hpp"

#include "Model/Kit/ClipboardTypes.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/Input/CanvasPointerInteraction.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollModel.hpp"
#include "UI/Views/Canvas/CanvasClipboardActions.hpp"

namespace tolvin::desktop {

namespace {

std::vector<std::string> offeredTypes(const Glib::RefPtr<Gdk::Drop>& drop)
{
    return OfferedContent::drop(drop)->mimeTypes();
}

} // namespace

Glib::RefPtr<Gdk::ContentFormats> CanvasDropTarget::formats()
{
    // free_to_formats consumes the builder and returns a reference that the wrapper takes over, so
    // neither is released here.
    GdkContentFormatsBuilder* builder = gdk_content_formats_builder_new();
    for (const auto type : ClipboardTypes::mimeTypes(ClipboardTypes::supportedPasteboardTypes()))
        gdk_content_formats_builder_add_mime_type(builder, std::string(type).c_str());
    gdk_content_formats_builder_add_gtype(builder, GDK_TYPE_TEXTURE);
    return Glib::wrap(gdk_content_formats_builder_free_to_formats(builder));
}

CanvasDropTarget::CanvasDropTarget(Gtk::Widget& canvas, CanvasViewModel& model, CanvasScrollModel& scroll, CanvasPointerInteraction& pointer)
    : m_canvas(canvas)
    , m_model(model)
    , m_scroll(scroll)
    , m_pointer(pointer)
    , m_self(std::make_shared<CanvasDropTarget*>(this))
{
    // The constructor function takes ownership of the formats, hence the extra reference from
    // gobj_copy.
    m_target = Glib::wrap(gtk_drop_target_async_new(formats()->gobj_copy(), GDK_ACTION_COPY));
    // Connected ahead of GTK's default handler, so that this answer decides instead of a plain
    // match of formats.
    m_target->signal_accept().connect([](const Glib::RefPtr<Gdk::Drop>& drop) {
        return PasteboardSnapshot::isAcceptedDrop(offeredTypes(drop));
    }, false);
    const auto hover = [this](const Glib::RefPtr<Gdk::Drop>& drop, double x, double y) {
        const auto types = offeredTypes(drop);
        if (!PasteboardSnapshot::isAcceptedDrop(types)) {
            m_pointer.clearExternalDropHighlight();
            return Gdk::DragAction(0);
        }
        // A link image never goes into a folder.
        if (std::ranges::find(types, ClipboardTypes::linkImageDragPasteboardType) != types.end())
            m_pointer.clearExternalDropHighlight();
        else
            m_pointer.updateExternalDropHighlight(canvasPoint({ x, y }));
        return Gdk::DragAction::COPY;
    };
    m_target->signal_drag_enter().connect(hover, false);
    m_target->signal_drag_motion().connect(hover, false);
    m_target->signal_drag_leave().connect([this](const Glib::RefPtr<Gdk::Drop>&) { m_pointer.clearExternalDropHighlight(); });
    // Returning true promises a later finish. The callback holds its own reference to the drop and
    // ends it with no action when nothing was taken.
    m_target->signal_drop().connect([this](const Glib::RefPtr<Gdk::Drop>& dropped, double x, double y) {
        drop(OfferedContent::drop(dropped), { x, y }, [dropped](bool taken) { dropped->finish(taken ? Gdk::DragAction::COPY : Gdk::DragAction(0)); });
        return true;
    }, false);
    m_canvas.add_controller(m_target);
}

// Clearing the shared pointer makes a read still under way report its drop as not taken instead of
// calling into a destroyed object.
CanvasDropTarget::~CanvasDropTarget()
{
    *m_self = nullptr;
    m_canvas.remove_controller(m_target);
}

Point CanvasDropTarget::canvasPoint(Point inView) const
{
    return m_scroll.viewport().documentPoint(inView);
}

void CanvasDropTarget::drop(std::shared_ptr<OfferedContent> content, Point inView, std::function<void(bool)> done)
{
    // Picked before the content is moved into the call below.
    auto types = PasteboardSnapshot::dropTypesToRead(content->mimeTypes());
    std::weak_ptr<CanvasDropTarget*> self = m_self;
    CanvasClipboardActions::readSnapshot(std::move(content), std::move(types), [self, inView, done = std::move(done)](PasteboardSnapshot snapshot) {
        const auto alive = self.lock();
        const bool taken = alive && *alive && (*alive)->perform(snapshot, inView);
        if (done)
            done(taken);
    });
}

bool CanvasDropTarget::perform(const PasteboardSnapshot& snapshot, Point inView)
{
    const Point point = canvasPoint(inView);
    const std::optional<Uuid> folderTarget = m_pointer.folderDropTarget(point, {});
    // Kept before the model decides, so a refused drop leaves its point too.
    if (snapshot.offersLinkImageDrag())
        m_linkImageDropPoint = point;
    // Looked up at each drop, as the canvas may have had no window at construction; without one
    // the cast gives null.
    if (!m_modals)
        m_ownModals.setParent(dynamic_cast<Gtk::Window*>(m_canvas.get_root()));
    const bool taken = m_model.performExternalDrop(snapshot, point, folderTarget, m_inboxStore, m_modals ? *m_modals : m_ownModals);
    m_pointer.clearExternalDropHighlight();
    return taken;
}

} // namespace tolvin::desktop
