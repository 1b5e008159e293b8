// How a card layer looks apart from its bitmap: frame, corner radius, background,
// border (selection or agent task), drop shadow, stacking and visibility. The last state
// applied is kept per card so a pass that would change nothing writes nothing.
#pragma once

#include "Model/Models/CanvasCard.hpp"
#include "Model/Models/Rgba.hpp"
#include "Render/Layers/CardLayer.hpp"

#include <functional>
#include <optional>

namespace tolvin::desktop {

namespace LayerPalette {
inline constexpr Rgba clear { 0, 0, 0, 0 };
inline constexpr Rgba white { 1, 1, 1, 1 };
inline constexpr Rgba cardShadowColor { 0, 0, 0, 1 };
inline constexpr Rgba selectionBorder { 83.0 / 255, 146.0 / 255, 247.0 / 255, 1 };
} // namespace LayerPalette

// A drop shadow as designed: its offset is written for a y-up system (negative height
// falls below the card). `canvasOffset` turns it into canvas coordinates (y down).
struct ShadowStyle {
    double opacity;
    double radius;
    Size offsetYUp;

    Size canvasOffset() const { return { offsetYUp.width, -offsetYUp.height }; }
};

namespace CardShadows {
inline constexpr ShadowStyle canvas { 0.08, 6, { -2, -3 } };
inline constexpr ShadowStyle editor { 0.14, 16, { 0, 8 } };
} // namespace CardShadows

inline constexpr double groupCornerRadius = 8;
inline constexpr double cardCornerRadius = 5;
inline constexpr double drawnBorderWidth = 2;

struct LayerAppearanceContext {
    Rgba selectionBorderColor = LayerPalette::selectionBorder;
};

struct LayerAppearanceState {
    Rect frame {};
    double cornerRadius = 0;
    bool shouldHideLayer = false;
    std::optional<Rgba> backgroundColor {};
    bool shadowEnabled = false;
    double zPosition = 0;
    double borderWidth = 0;
    std::optional<Rgba> borderColor {};

    bool operator==(const LayerAppearanceState&) const = default;
    // Whether the layer shows this state now (it may have been changed elsewhere).
    bool isApplied(const CardLayer& layer) const;
};

// What the appearance depends on besides the card.
struct LayerAppearanceInputs {
    Rect frame {};
    bool selected = false;
    bool isEditable = false;
    // The colour of a running agent task whose selection holds the card.
    std::optional<Rgba> taskBorderColor {};
    // Resolved group colour (groups only).
    Rgba groupColor = LayerPalette::clear;
    // Whether the image store recorded the card's image as transparent.
    bool imageHasTransparentBackground = false;
    LayerAppearanceContext context {};
};

bool cardSupportsShadow(const CardData& card, bool imageHasTransparentBackground);
// The group colour, clear when nearly transparent, 0.9 × brightness when selected.
Rgba resolvedGroupBackgroundColor(const Rgba& groupColor, bool selected);
LayerAppearanceState layerAppearance(const CanvasCard& card, const CardLayer& layer, const LayerAppearanceInputs& inputs);
// Writes the shadow properties: off keeps colour, radius and offset but drops opacity
// and path; on sets the style with its offset flipped into canvas coordinates.
void applyCardShadowStyle(CardLayer& layer, bool enabled, double cornerRadius, const ShadowStyle& style);
// Writes what differs; returns whether anything was written.
bool applyLayerAppearance(CardLayer& layer, const LayerAppearanceState& state);

} // namespace tolvin::desktop
