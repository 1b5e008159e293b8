// Text cards drawn off screen: the card's markdown styled and laid out with the same
// paragraph stack the read-only view draws (tables as their grids), on the card's
// background in a rounded rectangle of radius 5, 12 points in from the left and top, text
// longer than the card cut at the bottom. A card without visible text shows "Type
// something..." in grey. The same layout gives the height a card needs for its text.
// `RichTextCardPainter` is the canvas's painter for text cards.
#pragma once

#include "Model/Models/CardData.hpp"
#include "Model/Models/Rgba.hpp"
#include "Render/Painters/CardPainter.hpp"
#include "Render/Snapshot/SnapshotBitmap.hpp"

#include <cairo.h>

#include <memory>
#include <optional>
#include <string_view>

namespace tolvin::desktop {

struct RichTextCardSnapshotRenderer {
    RichTextCardSnapshotRenderer() = delete;

    static constexpr Rgba defaultTextColor { 0.2, 0.2, 0.2, 1 };
    static constexpr Rgba defaultBackgroundColor { 0, 0, 0, 0 };
    static constexpr Rgba emptyPlaceholderColor { 0, 0, 0, 0.28 };
    static constexpr double emptyPlaceholderFontSize = 16;
    static constexpr std::string_view emptyPlaceholder = "Type something...";
    static constexpr double cardPadding = 12;
    static constexpr double cornerRadius = 5;

    struct SnapshotResult {
        std::shared_ptr<SnapshotBitmap> image;
        // The image's size in points.
        Size size;
    };

    // How much of a text is parsed to draw it into a content area of `area` points (the
    // rest could not show): MarkdownHead::shownBytes; the painter draws MarkdownHead::drawnPart
    // of that many bytes.
    static size_t drawnTextBytes(Size area);

    // The laid-out text's height at `contentWidth` (whole points, at least 1), or the
    // placeholder's for a card without visible text.
    static double measuredContentHeight(const CardData& card, double contentWidth);
    // The card height that shows all of its text at a card width: the content height plus
    // the padding, rounded up, at least `minimumHeight`.
    static double measuredExpandedHeight(const CardData& card, double width, double minimumHeight);

    // The card at `size` points and `scale` pixels per point (sizes below 1 point and
    // scales below 0.02, or no number, raised to those). With `allowContentExpansion` the
    // image grows taller to show all the text. Absent when no bitmap can be made.
    static std::optional<SnapshotResult> renderSnapshotImage(const CardData& card, Size size, double scale, bool allowContentExpansion);

    // Draws the card into `cr` (in points) over 0, 0 … size, cutting the text at the
    // bottom padding.
    static void paint(cairo_t* cr, const CardData& card, Size size);
};

class RichTextCardPainter final : public CardPainter {
public:
    void paint(cairo_t* cr, const CanvasCard& card, Size size) const override;
    // Parsing and laying out a long note takes long: a note longer than a few paragraphs
    // (BackgroundMarkdownStyler::inlineBytes) is painted on a worker.
    bool paintsOnWorker(const CanvasCard& card) const override;
    // The card's background alone.
    void paintPlaceholder(cairo_t* cr, const CanvasCard& card, Size size) const override;
};

} // namespace tolvin::desktop
