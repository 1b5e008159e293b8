/*
 * Draws a toolbar's backing in two layers over the same rectangle, a GSK outset shadow and then a
 * Cairo-filled surface, with the size from the caller and the colours from CardToolbarMetrics.
 */
#include "UI/Views/Components/CardToolbarPanel.hpp"

#include "Model/Components/CardToolbarMetrics.hpp"
#include "Render/Controls/ContinuousCorners.hpp"
#include "UI/Kit/CairoSnapshot.hpp"
#include "UI/Kit/ToolkitColor.hpp"

namespace tolvin::desktop {

void CardToolbarPanel::append(const Glib::RefPtr<Gtk::Snapshot>& snapshot, double width, double height)
{
    GskRoundedRect outline;
    const graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, float(width), float(height));
    gsk_rounded_rect_init_from_rect(&outline, &bounds, float(cornerRadius));
    const GdkRGBA shadow = toolkitColor(CardToolbarMetrics::toolbarShadowColor);
    // Appended before the surface, so the panel paints over it. There is no sideways offset and no
    // spread, just 3 down and a blur of 8.
    gtk_snapshot_append_outset_shadow(snapshot->gobj(), &outline, &shadow, 0, float(shadowOffsetY), 0, float(shadowRadius));
    const Rect surface { 0, 0, width, height };
    drawWithCairo(snapshot, surface, [&](cairo_t* cr) { fillContinuousRoundedRect(cr, surface, cornerRadius, CardToolbarMetrics::toolbarSurfaceColor); });
}

} // namespace tolvin::desktop
