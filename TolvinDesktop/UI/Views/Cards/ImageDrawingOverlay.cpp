/*
 * Follows a drag with a freehand line and hands it to the card when the drag ends. The gesture's
 * offsets become overlay positions that dragChanged gives to m_model, and dragEnded passes the
 * model the colour and picture ratio to finish the stroke with. In between, snapshot_vfunc draws
 * the model's current points through the card's visible transform.
 */
#include "UI/Views/Cards/ImageDrawingOverlay.hpp"

#include "Model/Components/CardToolbarColorPalette.hpp"
#include "Model/Components/ImageCardGeometry.hpp"
#include "Render/Painters/ImageCardPainter.hpp"
#include "UI/Kit/CairoSnapshot.hpp"

namespace tolvin::desktop {

ImageDrawingOverlay::ImageDrawingOverlay(Configuration configuration)
    : Glib::ObjectBase("TolvinImageDrawingOverlay")
    , m_configuration(std::move(configuration))
    , m_model([this] { return m_configuration.read(); }, [this](const CardData& card) { m_configuration.write(card); })
{
    set_cursor(Gdk::Cursor::create("crosshair"));
    auto drag = Gtk::GestureDrag::create();
    // Reported once the pointer has moved a point, as the drag's threshold.
    drag->signal_drag_update().connect([this, drag = drag.get()](double dx, double dy) {
        // The empty check limits the threshold to the start: once a point is recorded, a pointer
        // back near its origin still draws.
        if (std::abs(dx) < 1 && std::abs(dy) < 1 && m_model.currentPoints().empty())
            return;
        double x = 0, y = 0;
        drag->get_start_point(x, y);
        dragChanged({ x + dx, y + dy });
    });
    drag->signal_drag_end().connect([this](double, double) { dragEnded(); });
    add_controller(drag);
}

ImageDrawingOverlay::~ImageDrawingOverlay() = default;

void ImageDrawingOverlay::update(Configuration configuration)
{
    m_configuration = std::move(configuration);
    queue_draw();
}

void ImageDrawingOverlay::dragChanged(Point location)
{
    m_model.dragChanged(location, size());
    queue_draw();
}

void ImageDrawingOverlay::dragEnded()
{
    // Asked for at release; with no callback the model is given no ratio.
    const auto ratio = m_configuration.aspectRatio ? m_configuration.aspectRatio() : std::nullopt;
    m_model.dragEnded(size(), m_configuration.pencilColor, ratio);
    queue_draw();
}

void ImageDrawingOverlay::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    if (m_model.currentPoints().size() < 2)
        return;
    const CardData card = m_configuration.read();
    const Size overlay = ImageCardGeometry::canvasSize(size());
    drawWithCairo(snapshot, Rect(0, 0, overlay.width, overlay.height), [&](cairo_t* cr) {
        const AffineTransform t = ImageCardGeometry::visibleTransform(card, overlay);
        cairo_matrix_t matrix;
        // cairo_matrix_init takes the fields in this order, and cairo_transform multiplies onto
        // the current matrix, so whatever drawWithCairo set up stays in force.
        cairo_matrix_init(&matrix, t.a, t.b, t.c, t.d, t.tx, t.ty);
        cairo_transform(cr, &matrix);
        ImageCardDrawing::strokePolyline(cr, m_model.currentPoints(), CardToolbarColorPalette::parseColor(m_configuration.pencilColor),
            ImageDrawingOverlayModel::lineWidth);
    });
}

} // namespace tolvin::desktop
