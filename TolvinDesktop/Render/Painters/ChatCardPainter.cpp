/*
 * Paints a chat card in points and renders it to a bitmap. The body is drawn in two stages: the
 * trace, message or hint goes into a Cairo recording first, which yields the content height, and
 * the white panel is then sized from that height before the recording is replayed over it. The
 * snapshot path uses the same painting code but splits it: the card without its header becomes the
 * base bitmap, the header becomes a transparent overlay of equal pixel size, and the two are
 * merged. If the overlay or the merge fails, the base is still returned.
 */
#include "Render/Painters/ChatCardPainter.hpp"

#include "Model/Kit/GObjectPtr.hpp"
#include "Model/Kit/PangoFonts.hpp"
#include "Model/Markdown/ChatRichText.hpp"
#include "Model/Markdown/MarkdownRenderedText.hpp"
#include "Render/Controls/ContinuousCorners.hpp"
#include "Render/Painters/PaintedText.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

constexpr Rgba borderColor { 1, 1, 1, 0.22 };
constexpr Rgba titleColor { 1, 1, 1, 0.94 };
constexpr Rgba secondaryColor { 1, 1, 1, 0.72 };
constexpr Rgba contentColor { 0.2, 0.2, 0.2, 1 };
constexpr Rgba emptyStateColor { 0, 0, 0, 0.42 };
constexpr Rgba bubbleFill { 1, 1, 1, 1 };
constexpr Rgba pillFill { 1, 1, 1, 0.18 };
constexpr double panelPadding = 12;

Rgba accentColor(DedicatedAgentAccentPreset preset)
{
    return nsColor(palette(preset).accentHex, Rgba { 0.494, 0.416, 0.651, 1 });
}

// Two overlapping speech bubbles, 16 wide, centred on `centerY`.
void paintChatIcon(cairo_t* cr, double x, double centerY)
{
    setSourceColor(cr, secondaryColor);
    cairo_set_line_width(cr, 1.3);
    appendContinuousRoundedRect(cr, Rect { x + 1, centerY - 6, 9, 7 }, 2.5);
    cairo_stroke(cr);
    appendContinuousRoundedRect(cr, Rect { x + 6, centerY - 2, 9, 7 }, 2.5);
    cairo_fill(cr);
}

// A trace entry's line: a state dot and its title, one line each.
double paintTrace(cairo_t* cr, const std::vector<node::ChatMessage::TraceEntry>& trace, Point origin, double width, double limit)
{
    using State = node::ChatMessage::TraceEntry::State;
    double y = origin.y;
    for (const auto& entry : trace) {
        // An entry with an empty title still gets a row. The 14 taken from the width is the column
        // of the dot, which is 6 wide, and the gap after it.
        const PaintedText line(cr, entry.title.empty() ? std::string("Working") : entry.title,
            PaintedTextStyle { .font = TextFont::system(12, TextFont::medium), .color = { 0, 0, 0, 0.7 }, .maximumLines = 1 }, width - 14);
        if (y + line.size().height > origin.y + limit)
            break;
        const Rgba dot = entry.state == State::failed ? Rgba { 0.9, 0.25, 0.2, 1 }
            : entry.state == State::running         ? Rgba { 0.95, 0.6, 0.1, 1 }
                                                    : Rgba { 0, 0, 0, 0.3 };
        setSourceColor(cr, dot);
        cairo_arc(cr, origin.x + 3, y + line.size().height / 2, 3, 0, 2 * M_PI);
        cairo_fill(cr);
        line.draw(cr, { origin.x + 14, y });
        y += line.size().height + 4;
    }
    return y - origin.y;
}

// The previewed markdown, its first six blocks, cut to `limit`.
double paintMessage(cairo_t* cr, const std::string& message, Point origin, double width, double limit)
{
    // The message is shortened to the block limit before layout, so a long answer is not laid out
    // in full just to be clipped.
    const std::string markdown = ChatRichText::displayMarkdown(message, ChatCardPainter::previewMaximumBlocks);
    const MarkdownRenderState state
        = MarkdownRenderState::forMarkdown(markdown, 1, std::nullopt, contentColor, bubbleFill, false, MarkdownRenderContext::snapshot);
    const MarkdownRenderedText text(state, width, limit);
    // The layout can be taller than `limit`, so the clip cuts it there; save and restore keep that
    // clip from affecting what the caller draws next.
    cairo_save(cr);
    cairo_rectangle(cr, origin.x, origin.y, width, limit);
    cairo_clip(cr);
    text.layout().draw(cr, origin);
    cairo_restore(cr);
    // The height is rounded up so a fractional last line is not cut by the panel, then held to
    // `limit`, the most that the clip let through.
    return std::min(std::ceil(text.measuredHeight()), limit);
}

} // namespace

void ChatCardPainter::paint(cairo_t* cr, const CanvasCard& card, Size size) const
{
    std::optional<ChatCardLivePreview> live;
    // Calling an empty std::function throws, so a painter built without a source passes no live
    // preview instead.
    if (m_livePreview)
        live = m_livePreview(card.id);
    paint(cr, card.card, size, live);
}

void ChatCardPainter::paintHeader(cairo_t* cr, const ChatCardPresentation& presentation, Size size)
{
    constexpr double padding = ChatCardPresentation::padding;
    const double centerY = ChatCardPresentation::headerHeight / 2;
    // Right edge of the space left for the title. It starts at the card's padding and moves left
    // past the pill when there is one, so the pill has to be measured before the title is laid
    // out.
    double trailing = size.width - padding;
    if (presentation.messageCount >= 1) {
        const PaintedText count(cr, std::to_string(presentation.messageCount),
            PaintedTextStyle { .font = TextFont::monospaced(11, TextFont::semibold), .color = secondaryColor }, 0);
        // The text gets 7 points on each side and 3 above and below: a count measuring 10 by 14
        // makes a pill of 24 by 20. A radius of half the height gives it round ends.
        const Size pill { count.size().width + 14, count.size().height + 6 };
        const Rect pillRect { trailing - pill.width, centerY - pill.height / 2, pill.width, pill.height };
        fillContinuousRoundedRect(cr, pillRect, pill.height / 2, pillFill);
        count.draw(cr, { pillRect.minX() + 7, pillRect.minY() + 3 });
        trailing = pillRect.minX() - 8;
    }
    paintChatIcon(cr, padding, centerY);
    // The title starts after the icon's 16 points and a gap of 8.
    const double titleX = padding + 16 + 8;
    // On a narrow card the pill can leave no room and make the difference negative, so the width
    // is kept at 1 or more.
    const PaintedText title(cr, presentation.title,
        PaintedTextStyle { .font = TextFont::system(13, TextFont::semibold), .color = titleColor, .maximumLines = 1 },
        std::max(trailing - titleX, 1.0));
    title.draw(cr, { titleX, centerY - title.size().height / 2 });
}

void ChatCardPainter::paint(cairo_t* cr, const CardData& card, Size size, const std::optional<ChatCardLivePreview>& livePreview, bool showsHeader)
{
    const ChatCardPresentation presentation(card, size, livePreview);
    const Rect bounds { 0, 0, size.width, size.height };
    fillContinuousRoundedRect(cr, bounds, cornerRadius, accentColor(presentation.agentAccentPreset));
    // The header and panel are clipped to the card's rounded outline. The matching restore comes
    // before the border is stroked.
    cairo_save(cr);
    appendContinuousRoundedRect(cr, bounds, cornerRadius);
    cairo_clip(cr);

    if (showsHeader)
        paintHeader(cr, presentation, size);

    constexpr double padding = ChatCardPresentation::padding;
    // Both paddings count twice, once for each side. The floors of 1 here and in `available` keep
    // tiny cards from giving zero or negative sizes.
    const double contentWidth = std::max(size.width - 2 * padding - 2 * panelPadding, 1.0);
    const double available = std::max(size.height - ChatCardPresentation::headerHeight - padding - 2 * panelPadding, 1.0);
    // The content height is bounded by the presentation's maximum and by the room under the
    // header. A maximum of 200 leaves 176 inside the panel's padding; if `available` is 150, the
    // limit is 150.
    const double limit = std::min(presentation.previewContentMaxHeight - 2 * panelPadding, available);
    // Measure by drawing into a recording: the panel's height follows its content.
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    // The recording was created with null extents and so is unbounded: nothing is lost while
    // drawing at 0, 0, and cutting is left to the clips.
    cairo_t* content = cairo_create(recording);
    double height = 0;
    if (presentation.hasPreviewTrace())
        height = paintTrace(content, presentation.previewTrace, { 0, 0 }, contentWidth, limit);
    if (presentation.hasPreviewMessage()) {
        // The gap depends on whether a trace exists, not on whether a row of it fitted, so a
        // message after a trace with no drawn rows still starts 10 down.
        const double spacing = presentation.hasPreviewTrace() ? 10 : 0;
        // The message gets what the trace left over. With a trace of 38 and a limit of 176 it
        // starts at 48 and may use 128; if it returns 100, the height becomes 148. When nothing is
        // left, the message is skipped.
        if (height + spacing < limit)
            height += spacing + paintMessage(content, presentation.previewMessage, { 0, height + spacing }, contentWidth, limit - height - spacing);
    } else if (const auto hint = presentation.hintText()) {
        const PaintedText text(content, std::string(*hint), PaintedTextStyle { .font = TextFont::system(13), .color = emptyStateColor, .lineSpacing = 2 },
            contentWidth);
        text.draw(content, { 0, 0 });
        height = std::min(text.size().height, limit);
    }
    cairo_destroy(content);

    // The panel wraps the measured content: 148 gives a panel 172 high. With no trace, message or
    // hint the height stays 0 and an empty panel 24 high is drawn. The min absorbs the gap after
    // the last trace row.
    const Rect panel { padding, ChatCardPresentation::headerHeight, size.width - 2 * padding, std::min(height, limit) + 2 * panelPadding };
    fillContinuousRoundedRect(cr, panel, previewCornerRadius, bubbleFill);
    cairo_save(cr);
    // A hint is recorded at its full height, so this clip is what cuts a long one at `limit`.
    cairo_rectangle(cr, panel.minX() + panelPadding, panel.minY() + panelPadding, contentWidth, limit);
    cairo_clip(cr);
    cairo_set_source_surface(cr, recording, panel.minX() + panelPadding, panel.minY() + panelPadding);
    cairo_paint(cr);
    cairo_restore(cr);
    // The recording must outlive the paint above, which replays it.
    cairo_surface_destroy(recording);

    cairo_restore(cr);
    // Stroked last and outside the clip, so the border lies over the header and panel and its edge
    // is not trimmed.
    strokeContinuousRoundedRectInside(cr, bounds, cornerRadius, 1, borderColor);
}

namespace {

// Rounds up so a partly covered pixel is kept: 100.3 points at scale 1.5 is 150.45, so 151 pixels.
// Both renderers size their bitmaps here, which gives them the equal pixel sizes that `composite`
// requires.
Size snapshotPixels(Size size, double scale)
{
    return { std::max(std::ceil(scale * size.width), 1.0), std::max(std::ceil(scale * size.height), 1.0) };
}

} // namespace

std::shared_ptr<SnapshotBitmap> ChatCardSnapshotRenderer::renderSnapshotImage(const CardData& card, Size size, double scale,
    const std::optional<ChatCardLivePreview>& livePreview)
{
    // NaN and infinity are refused first, because the pixel sizes are later cast to int, which is
    // undefined for them.
    if (!std::isfinite(size.width) || !std::isfinite(size.height))
        return nullptr;
    const Size points { std::max(size.width, 1.0), std::max(size.height, 1.0) };
    // A scale of 0.5, NaN or infinity becomes 1, while 2 stays 2.
    const double s = std::isfinite(scale) ? std::max(scale, 1.0) : 1.0;
    const Size pixels = snapshotPixels(points, s);
    auto base = SnapshotBitmap::create(static_cast<int>(pixels.width), static_cast<int>(pixels.height), points);
    if (!base)
        return nullptr;
    cairo_t* cr = cairo_create(base->surface());
    cairo_scale(cr, s, s);
    // The header is left out here because it comes from the overlay. Drawing it in both would
    // blend its translucent pill and text twice and make them brighter.
    ChatCardPainter::paint(cr, card, points, livePreview, false);
    cairo_destroy(cr);
    base->flush();
    const auto header = renderHeaderOverlayImage(card, points, s);
    return header ? composite(base, header) : base;
}

// Uses `pointSize` and `scale` as given, without the checks and clamping that
// `renderSnapshotImage` applies before calling it.
std::shared_ptr<SnapshotBitmap> ChatCardSnapshotRenderer::renderHeaderOverlayImage(const CardData& card, Size pointSize, double scale)
{
    const Size pixels = snapshotPixels(pointSize, scale);
    auto overlay = SnapshotBitmap::create(static_cast<int>(pixels.width), static_cast<int>(pixels.height), pointSize);
    if (!overlay)
        return nullptr;
    cairo_t* cr = cairo_create(overlay->surface());
    cairo_scale(cr, scale, scale);
    // The presentation is built without a live preview, so the overlay's title and count come from
    // the card data alone.
    ChatCardPainter::paintHeader(cr, ChatCardPresentation(card, pointSize, std::nullopt), pointSize);
    cairo_destroy(cr);
    overlay->flush();
    return overlay;
}

std::shared_ptr<SnapshotBitmap> ChatCardSnapshotRenderer::composite(const std::shared_ptr<SnapshotBitmap>& base, const std::shared_ptr<SnapshotBitmap>& overlay)
{
    if (!base || !overlay || base->pixelWidth() != overlay->pixelWidth() || base->pixelHeight() != overlay->pixelHeight())
        return base;
    // Merging goes into a new bitmap and leaves `base` untouched, so each failure below can still
    // return it whole.
    auto result = SnapshotBitmap::create(base->pixelWidth(), base->pixelHeight(), base->pointSize());
    if (!result)
        return base;
    cairo_t* cr = cairo_create(result->surface());
    cairo_set_source_surface(cr, base->surface(), 0, 0);
    cairo_paint(cr);
    cairo_set_source_surface(cr, overlay->surface(), 0, 0);
    cairo_paint(cr);
    // Cairo keeps the first error in the context, so one check covers all the calls above. It has
    // to be read before the context is destroyed.
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    if (!ok)
        return base;
    result->flush();
    return result;
}

} // namespace tolvin::desktop
