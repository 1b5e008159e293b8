/*
 * Turns a variant and a card width into placeholder geometry. The variant's traits give the image
 * ratio and line counts, and a running y then stacks the parts downwards, so each part's position
 * depends on those before it and the final y becomes the card height. The highlight's position
 * over a block is computed separately, from its phase alone and the block's width.
 */
#include "Model/Components/SkeletonCardLayout.hpp"

namespace tolvin::desktop {

SkeletonVariantTraits SkeletonVariantTraits::of(SkeletonVariant variant)
{
    switch (variant) {
    case SkeletonVariant::minimal:
        return { 0.5, 0, 0, true };
    case SkeletonVariant::standard:
        return { 0.55, 2, 0, true };
    case SkeletonVariant::withRows:
        return { 0.5, 1, 2, true };
    case SkeletonVariant::detailed:
        return { 0.45, 2, 3, true };
    case SkeletonVariant::full:
        return { 0.6, 0, 0, true };
    }
    return { 0.6, 0, 0, true };
}

std::optional<SkeletonVariant> SkeletonVariantTraits::fromRawValue(int rawValue)
{
    // Checked before the cast, which would itself accept numbers that name no variant.
    if (rawValue < 1 || rawValue > 5)
        return std::nullopt;
    return static_cast<SkeletonVariant>(rawValue);
}

SkeletonCardLayout SkeletonCardLayout::make(SkeletonVariant variant, double cardWidth)
{
    const SkeletonVariantTraits traits = SkeletonVariantTraits::of(variant);
    const double inner = cardWidth - 2 * padding;
    SkeletonCardLayout layout;
    const auto block = [&](double x, double y, double width, double height, double radius, double delay) {
        layout.blocks.push_back({ Rect(x, y, width, height), radius, delay, blockGray });
    };

    double y = padding;
    const double imageHeight = inner * traits.imageFraction;
    block(padding, y, inner, imageHeight, 5, 0);
    y += imageHeight + padding;

    // The text column, 12 points in, its groups 12 apart.
    y += padding;
    block(padding, y, inner, 24, 4, 0.1);
    y += 24 + 8;
    block(padding, y, inner * 0.6, 24, 4, 0.15);
    y += 24;
    if (traits.noteLines > 0) {
        y += 12;
        for (int line = 0; line < traits.noteLines; ++line) {
            if (line > 0)
                y += 6;
            // The last note line is shortened like a paragraph's end; a single line counts as
            // last, so it is short too.
            const bool last = line == traits.noteLines - 1;
            block(padding, y, last ? inner * 0.65 : inner, 14, 3, 0.2 + 0.05 * line);
            y += 14;
        }
    }
    if (traits.rowCount > 0) {
        y += 12;
        for (int row = 0; row < traits.rowCount; ++row) {
            if (row > 0)
                y += 6;
            const double delay = 0.3 + 0.08 * row;
            const Rect frame(padding, y, inner, rowHeight);
            layout.rows.push_back({ frame, delay });
            // Centres the 14-point blocks in the row: (48 − 14) / 2 = 17 points below its top.
            const double blockY = y + (rowHeight - 14) / 2;
            block(padding + 12, blockY, 80, 14, 3, delay);
            // Measured back from the row's right edge: 12 points of inset, then the block's own
            // 100.
            block(padding + inner - 12 - 100, blockY, 100, 14, 3, delay + 0.03);
            y += rowHeight;
        }
    }
    if (traits.showLink) {
        y += 12 + 16;
        block(padding, y, 120, 14, 3, 0.4);
        y += 14 + 6;
    }
    y += padding;
    // For `full` at width 360, inner is 336 and the image 201.6 high, and y ends at 353.6.
    layout.size = { cardWidth, y };
    return layout;
}

ShimmerBand ShimmerBand::at(double phase, double blockWidth)
{
    const double width = 0.6 * blockWidth;
    // On a 100-point block the band spans −30 to 30 at phase 0 and 130 to 190 at phase 1.
    return { phase * 1.6 * blockWidth - 0.3 * blockWidth, width };
}

} // namespace tolvin::desktop
