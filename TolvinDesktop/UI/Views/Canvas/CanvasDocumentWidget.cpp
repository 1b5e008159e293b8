#include "UI/Views/Canvas/CanvasDocumentWidget.hpp"

#include "Model/ViewModels/CanvasViewModel.hpp"
#include "UI/Kit/BitmapTexture.hpp"
#include "UI/Kit/ToolkitColor.hpp"
#include "UI/Views/Canvas/CanvasLiveSurfaceViews.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

graphene_rect_t graphicRect(const Rect& rect)
{
    return GRAPHENE_RECT_INIT(static_cast<float>(rect.minX()), static_cast<float>(rect.minY()), static_cast<float>(rect.width()),
        static_cast<float>(rect.height()));
}

GskRoundedRect roundedRect(const Rect& rect, double radius)
{
    GskRoundedRect rounded;
    const graphene_rect_t bounds = graphicRect(rect);
    const float corner = static_cast<float>(std::min({ radius, rect.width() / 2, rect.height() / 2 }));
    gsk_rounded_rect_init_from_rect(&rounded, &bounds, corner);
    return rounded;
}

constexpr GdkRGBA canvasBackground { 1, 1, 1, 1 };
constexpr GdkRGBA livePlaceholder { 0.96f, 0.96f, 0.97f, 1 };
constexpr GdkRGBA livePlaceholderBorder { 0, 0, 0, 0.12f };
constexpr GdkRGBA marqueeFill { 0.30f, 0.67f, 0.94f, 0.12f };
constexpr GdkRGBA marqueeBorder { 0.30f, 0.67f, 0.94f, 0.8f };
constexpr GdkRGBA gripFill { 0.96f, 0.96f, 0.96f, 1 };
constexpr GdkRGBA gripBorder { 0, 0, 0, 0.08f };
constexpr GdkRGBA gripDots { 0, 0, 0, 0.35f };
constexpr GdkRGBA folderHighlight { 0, 0.48f, 1, 0.6f };
constexpr GdkRGBA groupDropLine { 77 / 255.0f, 170 / 255.0f, 240 / 255.0f, 1 };
// The system blue, as the folder highlight uses it.
constexpr GdkRGBA linkImageDropFill { 0, 0.48f, 1, 0.16f };
constexpr GdkRGBA linkImageDropBorder { 0, 0.48f, 1, 0.75f };

void appendOutline(GtkSnapshot* snapshot, const GskRoundedRect& outline, float width, const GdkRGBA& color)
{
    const float widths[4] = { width, width, width, width };
    const GdkRGBA colors[4] = { color, color, color, color };
    gtk_snapshot_append_border(snapshot, &outline, widths, colors);
}

// The size in points a layer's bitmap covers: the size it was drawn at (a group's header
// strip only).
Size contentsSize(const CardLayer& layer)
{
    return layer.contents->pointSize().width > 0
        ? layer.contents->pointSize()
        : Size { layer.contents->pixelWidth() / layer.contentsScale, layer.contents->pixelHeight() / layer.contentsScale };
}

bool fitsFrame(const CardLayer& layer)
{
    const Size size = contentsSize(layer);
    return size.width <= layer.frame.width() && size.height <= layer.frame.height();
}

// The card's shadow, flat: its colour at half its opacity over the frame moved by the
// shadow's offset and grown by half its blur, where the blurred shadow is about that dark.
void appendFlatShadow(GtkSnapshot* snapshot, const CardLayer& layer)
{
    const LayerShadow& shadow = layer.shadow;
    const GdkRGBA color = toolkitColor(*shadow.color, shadow.opacity / 2);
    const Rect area = layer.frame.offsetBy(shadow.offset.width, shadow.offset.height).insetBy(-shadow.radius / 2, -shadow.radius / 2);
    const graphene_rect_t bounds = graphicRect(area);
    gtk_snapshot_append_color(snapshot, &color, &bounds);
}

} // namespace

CanvasDocumentWidget::CanvasDocumentWidget(CanvasDocumentController& controller, const CanvasScrollModel& scrollView)
    : Glib::ObjectBase("TolvinCanvasDocumentWidget")
    , m_controller(controller)
    , m_scrollView(scrollView)
{
    set_overflow(Gtk::Overflow::HIDDEN);
    // What a screen reader announces (GTK would otherwise read out the class name).
    gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Canvas", -1);
}

CanvasDocumentWidget::~CanvasDocumentWidget()
{
    if (m_backgroundNode.node)
        gsk_render_node_unref(m_backgroundNode.node);
}

CanvasDocumentWidget::CachedBitmap& CanvasDocumentWidget::cached(const SharedSnapshotBitmap& bitmap)
{
    auto found = m_bitmaps.find(bitmap.get());
    if (found == m_bitmaps.end())
        found = m_bitmaps.emplace(bitmap.get(), CachedBitmap { bitmap }).first;
    found->second.lastFrame = m_frameCount;
    return found->second;
}

GdkTexture* CanvasDocumentWidget::texture(const SharedSnapshotBitmap& bitmap)
{
    CachedBitmap& entry = cached(bitmap);
    if (!entry.texture)
        entry.texture.reset(newBitmapTexture(bitmap));
    return entry.texture.get();
}

void CanvasDocumentWidget::appendCairoBitmap(GtkSnapshot* snapshot, const SharedSnapshotBitmap& bitmap, const graphene_rect_t& area)
{
    CachedBitmap& entry = cached(bitmap);
    if (!entry.cairoNode)
        entry.cairoNode.reset(newBitmapCairoNode(bitmap));
    appendBitmapCairoNode(snapshot, entry.cairoNode.get(), bitmap, area);
}

void CanvasDocumentWidget::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshotRef)
{
    ++m_frameCount;
    GtkSnapshot* snapshot = snapshotRef->gobj();
    const graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, static_cast<float>(get_width()), static_cast<float>(get_height()));
    gtk_snapshot_append_color(snapshot, &canvasBackground, &bounds);

    const CanvasViewport& viewport = m_scrollView.viewport();
    const double scale = viewport.magnification();
    const double deviceScale = scale * get_scale_factor();
    gtk_snapshot_save(snapshot);
    gtk_snapshot_scale(snapshot, static_cast<float>(scale), static_cast<float>(scale));
    const graphene_point_t offset = GRAPHENE_POINT_INIT(static_cast<float>(-viewport.origin().x), static_cast<float>(-viewport.origin().y));
    gtk_snapshot_translate(snapshot, &offset);
    appendBackground(snapshot, viewport.documentVisibleRect(), scale);

    const auto drawnLayers = m_controller.drawnLayers(viewport.documentVisibleRect());
    const bool drawsWithCairo = drawsWithCairoRenderer(GTK_WIDGET(gobj()));
    // Far zoomed out a card's corners and shadow are a pixel or two wide: each card is
    // drawn flat, its shadow a plain rectangle and its picture unclipped, which the GL
    // renderer draws in a few batched quads instead of a blurred nine-slice and a rounded
    // clip per card.
    const bool flat = scale < flatCardMagnification;
    for (const auto& drawn : drawnLayers) {
        const CardLayer& layer = *drawn.layer;
        const GskRoundedRect outline = roundedRect(layer.frame, layer.cornerRadius);
        if (layer.shadow.opacity > 0 && layer.shadow.color) {
            if (flat)
                appendFlatShadow(snapshot, layer);
            else {
                const GdkRGBA color = toolkitColor(*layer.shadow.color, layer.shadow.opacity);
                gtk_snapshot_append_outset_shadow(snapshot, &outline, &color, static_cast<float>(layer.shadow.offset.width),
                    static_cast<float>(layer.shadow.offset.height), 0, static_cast<float>(layer.shadow.radius));
            }
        }
        const bool dimmed = layer.opacity < 1;
        if (dimmed)
            gtk_snapshot_push_opacity(snapshot, layer.opacity);
        const graphene_rect_t frame = graphicRect(layer.frame);
        // Flat, only a picture reaching out of the frame is clipped (to the frame's rectangle).
        const bool clipped = !flat || (layer.contents && !layer.hidden && !fitsFrame(layer));
        if (!flat)
            gtk_snapshot_push_rounded_clip(snapshot, &outline);
        else if (clipped)
            gtk_snapshot_push_clip(snapshot, &frame);
        if (drawn.live)
            gtk_snapshot_append_color(snapshot, &livePlaceholder, &frame);
        else if (layer.backgroundColor && layer.backgroundColor->alpha > 0) {
            const GdkRGBA background = toolkitColor(*layer.backgroundColor);
            gtk_snapshot_append_color(snapshot, &background, &frame);
        }
        if (layer.contents && !layer.hidden) {
            const Size drawnSize = contentsSize(layer);
            const graphene_rect_t area = graphicRect({ layer.frame.origin, drawnSize });
            // Far zoomed out, a halved copy near the drawn size (GTK 4.8 draws scaled
            // textures with a plain linear filter).
            const double drawnScale = deviceScale
                * std::max(drawnSize.width / layer.contents->pixelWidth(), drawnSize.height / layer.contents->pixelHeight());
            const SharedSnapshotBitmap& bitmap = m_controller.snapshotLayers().drawnContents(drawn.id, drawnScale);
            if (drawsWithCairo)
                appendCairoBitmap(snapshot, bitmap, area);
            else
                gtk_snapshot_append_texture(snapshot, texture(bitmap), &area);
        }
        if (clipped)
            gtk_snapshot_pop(snapshot);
        // A live card's border goes around its live view, over it (appendLiveBorders).
        const float width = drawn.live ? 0.0f : static_cast<float>(layer.borderWidth);
        const GdkRGBA borderColor = toolkitColor(layer.borderColor.value_or(Rgba { 0, 0, 0, 0 }));
        if (width > 0 && borderColor.alpha > 0) {
            const float widths[4] = { width, width, width, width };
            const GdkRGBA colors[4] = { borderColor, borderColor, borderColor, borderColor };
            gtk_snapshot_append_border(snapshot, &outline, widths, colors);
        }
        if (dimmed)
            gtk_snapshot_pop(snapshot);
    }
    // Under the live-resize view: its background and, for cards drawn from snapshots, the
    // card's shadow (the snapshot layer is hidden meanwhile).
    if (const auto& resize = m_controller.resizeLiveView()) {
        const GskRoundedRect outline = roundedRect(resize->frame, resize->cornerRadius);
        if (resize->drawsShadow) {
            const ShadowStyle& style = CardShadows::canvas;
            const GdkRGBA color = toolkitColor(LayerPalette::cardShadowColor, style.opacity);
            gtk_snapshot_append_outset_shadow(snapshot, &outline, &color, static_cast<float>(style.canvasOffset().width),
                static_cast<float>(style.canvasOffset().height), 0, static_cast<float>(style.radius));
        }
        if (resize->backgroundColor.alpha > 0) {
            const GdkRGBA background = toolkitColor(resize->backgroundColor);
            gtk_snapshot_push_rounded_clip(snapshot, &outline);
            const graphene_rect_t frame = graphicRect(resize->frame);
            gtk_snapshot_append_color(snapshot, &background, &frame);
            gtk_snapshot_pop(snapshot);
        }
    }
    gtk_snapshot_restore(snapshot);

    // The live views carry the viewport's transform in their allocations.
    if (m_liveViews) {
        for (Gtk::Widget* view : m_liveViews->viewsInOrder())
            snapshot_child(*view, snapshotRef);
    }
    gtk_snapshot_save(snapshot);
    gtk_snapshot_scale(snapshot, static_cast<float>(scale), static_cast<float>(scale));
    gtk_snapshot_translate(snapshot, &offset);
    appendLiveBorders(snapshot, drawnLayers);
    appendFeedback(snapshot);
    gtk_snapshot_restore(snapshot);

    // Bitmaps this frame did not draw go (the render nodes keep what they use).
    std::erase_if(m_bitmaps, [&](const auto& entry) { return entry.second.lastFrame != m_frameCount; });
}

void CanvasDocumentWidget::size_allocate_vfunc(int, int, int)
{
    if (m_liveViews)
        m_liveViews->allocate();
}

// A live surface's border is the card's (selection or agent task); without one, a faint
// outline, which also frames a live card whose view has not been made yet.
void CanvasDocumentWidget::appendLiveBorders(GtkSnapshot* snapshot, const std::vector<CanvasDocumentController::DrawnLayer>& drawn) const
{
    for (const auto& each : drawn) {
        if (!each.live)
            continue;
        const bool hasBorder = each.liveBorder.width > 0 && each.liveBorder.color;
        const float width = static_cast<float>(hasBorder ? each.liveBorder.width : 1.0);
        const GdkRGBA color = hasBorder ? toolkitColor(*each.liveBorder.color) : livePlaceholderBorder;
        appendOutline(snapshot, roundedRect(each.layer->frame, each.layer->cornerRadius), width, color);
    }
}

void CanvasDocumentWidget::appendBackground(GtkSnapshot* snapshot, const Rect& visible, double magnification)
{
    const CanvasViewModel* model = m_controller.viewModel();
    const CanvasBackgroundStyle style = model ? model->backgroundStyle() : CanvasBackgroundStyle::dots;
    const CanvasBackgroundTile::Tile* tile = m_background.update(style, canvasBackgroundRenderScale(get_scale_factor(), magnification));
    if (!tile || visible.isEmpty())
        return;
    // The tile at a multiple of its side, so the pattern stays on the canvas's multiples;
    // the one holding the visible area's corner (GSK 4.8 drops a repeat whose child lies
    // far outside the repeated area when the transform is a pure translation).
    const graphene_rect_t area = graphicRect(visible);
    const double side = tile->side;
    const graphene_rect_t cell = GRAPHENE_RECT_INIT(static_cast<float>(std::floor(visible.minX() / side) * side),
        static_cast<float>(std::floor(visible.minY() / side) * side), static_cast<float>(side), static_cast<float>(side));
    BackgroundNode& held = m_backgroundNode;
    if (!held.node || held.bitmap != tile->bitmap.get() || !graphene_rect_equal(&held.area, &area) || !graphene_rect_equal(&held.cell, &cell)) {
        GskRenderNode* pattern = gsk_texture_node_new(texture(tile->bitmap), &cell);
        if (held.node)
            gsk_render_node_unref(held.node);
        held = { gsk_repeat_node_new(&area, pattern, &cell), tile->bitmap.get(), area, cell };
        gsk_render_node_unref(pattern);
    } else {
        // The tile's texture stays in the cache with the node that draws it.
        texture(tile->bitmap);
    }
    gtk_snapshot_append_node(snapshot, held.node);
}

void CanvasDocumentWidget::appendFeedback(GtkSnapshot* snapshot) const
{
    // The edited group's outline: 2 points wide in canvas points, corner radius 8.
    if (const auto& outline = m_controller.groupEditOutline()) {
        const Rgba blue = CardWrapperLayout::defaultSelectionColor;
        const GdkRGBA color { float(blue.red), float(blue.green), float(blue.blue), 1 };
        appendOutline(snapshot, roundedRect(*outline, CanvasDocumentController::groupOutlineCornerRadius), 2, color);
    }
    // The interactive zones cards reported, while they are shown for inspection.
    if (const auto& regions = m_controller.debugRegions()) {
        const GdkRGBA zoneColor { 1, 0, 0, 0.8f };
        for (const auto& region : *regions) {
            for (const auto& rect : region.rects)
                appendOutline(snapshot, roundedRect(rect.offsetBy(region.cardPosition.x, region.cardPosition.y), 0), 1, zoneColor);
        }
    }
    if (!m_interaction)
        return;
    const double scale = std::max(m_scrollView.viewport().magnification(), 0.01);
    if (const auto marquee = m_interaction->selectionRect()) {
        const graphene_rect_t area = graphicRect(*marquee);
        gtk_snapshot_append_color(snapshot, &marqueeFill, &area);
        appendOutline(snapshot, roundedRect(*marquee, 0), static_cast<float>(1 / scale), marqueeBorder);
    }
    if (const auto folder = m_interaction->highlightedFolderId()) {
        if (const auto frame = m_controller.frameForCard(*folder))
            appendOutline(snapshot, roundedRect(frame->insetBy(1, 1), 4), 6, folderHighlight);
    }
    if (const auto image = m_interaction->linkImageDropHighlight()) {
        // The link card that would take the dragged images: system blue, 16 % fill, 75 % line.
        const GskRoundedRect rounded = roundedRect(*image, 5);
        gtk_snapshot_push_rounded_clip(snapshot, &rounded);
        const graphene_rect_t area = graphicRect(*image);
        gtk_snapshot_append_color(snapshot, &linkImageDropFill, &area);
        gtk_snapshot_pop(snapshot);
        appendOutline(snapshot, rounded, 2, linkImageDropBorder);
    }
    if (const auto line = m_interaction->groupDropIndicatorLine()) {
        // The insertion line: six points wide with round ends.
        const auto [from, to] = *line;
        const Rect bar = from.x == to.x ? Rect(from.x - 3, std::min(from.y, to.y) - 3, 6, std::abs(to.y - from.y) + 6)
                                        : Rect(std::min(from.x, to.x) - 3, from.y - 3, std::abs(to.x - from.x) + 6, 6);
        const GskRoundedRect rounded = roundedRect(bar, 3);
        gtk_snapshot_push_rounded_clip(snapshot, &rounded);
        const graphene_rect_t area = graphicRect(bar);
        gtk_snapshot_append_color(snapshot, &groupDropLine, &area);
        gtk_snapshot_pop(snapshot);
    }
    if (const auto grip = m_interaction->resizeHandleRect()) {
        const GskRoundedRect rounded = roundedRect(*grip, 3);
        gtk_snapshot_push_rounded_clip(snapshot, &rounded);
        const graphene_rect_t area = graphicRect(*grip);
        gtk_snapshot_append_color(snapshot, &gripFill, &area);
        gtk_snapshot_pop(snapshot);
        appendOutline(snapshot, rounded, 1, gripBorder);
        const double cx = grip->midX();
        const double cy = grip->midY();
        for (const auto& [dx, dy] : { std::pair { -3.5, -3.5 }, { 1.0, -3.5 }, { -3.5, 1.0 }, { 1.0, 1.0 } }) {
            const Rect dot(cx + dx, cy + dy, 2.5, 2.5);
            const GskRoundedRect round = roundedRect(dot, 1.25);
            gtk_snapshot_push_rounded_clip(snapshot, &round);
            const graphene_rect_t dotArea = graphicRect(dot);
            gtk_snapshot_append_color(snapshot, &gripDots, &dotArea);
            gtk_snapshot_pop(snapshot);
        }
    }
}

} // namespace tolvin::desktop
