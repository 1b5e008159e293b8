// How a card layer looks apart from its bitmap: frame, corner radius, background,
// border (selection or agent task), drop shadow, stacking and visibility. The last state
// applied is kept per card so a pass that would change nothing writes nothing.
#pragma once

#include "Model/Models/CanvasCard.hpp"
#include "Model/Models/CanvasDocumentRecords.hpp"
#include "Model/Models/DedicatedAgentAccentPreset.hpp"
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
// The border of an agent task whose agent names no accent.
inline constexpr std::string_view taskBorderFallbackHex = "#7E6AA6FF";

// What every card of one visible-set pass shares, worked out once for the pass.
struct LayerAppearanceContext {
    Rgba selectionBorderColor = LayerPalette::selectionBorder;
};

// The selection outline: the accent of the dedicated agent that applies to the selection,
// else the palette's blue.
Rgba selectionOutlineColor(const std::optional<DedicatedAgentAccentPreset>& selectionAgentAccent);
// The border of a card that a running agent task holds: the task's accent, else
// taskBorderFallbackHex.
Rgba delegatedTaskBorderColor(const std::optional<DedicatedAgentAccentPreset>& taskAccent);

// The border drawn around a card's live view (HTML, browser, video).
struct DirectLiveSurfaceBorder {
    double width = 0;
    std::optional<Rgba> color {};

    bool operator==(const DirectLiveSurfaceBorder&) const = default;
};
// A running task's border wins; otherwise selected and edited cards get the outline.
DirectLiveSurfaceBorder directLiveSurfaceBorder(CanvasCardState state, const std::optional<Rgba>& taskBorderColor, const Rgba& selectionOutline);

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
// A card's shadow is drawn under its canvas layer, or under its editor while it is edited.
bool shouldRenderCanvasShadow(const CardData& card, bool isEditable, bool imageHasTransparentBackground);
bool shouldRenderEditShadow(const CardData& card, bool isEditable, bool imageHasTransparentBackground);
// Behind a card's live editor: clear for groups, images, rich text, HTML and browser
// cards, white for the others.
Rgba editorLayerBackgroundColor(const CardData& card);
// The group colour, clear when nearly transparent, 0.9 × brightness when selected.
Rgba resolvedGroupBackgroundColor(const Rgba& groupColor, bool selected);
LayerAppearanceState layerAppearance(const CanvasCard& card, const CardLayer& layer, const LayerAppearanceInputs& inputs);
// Writes the shadow properties: off keeps colour, radius and offset but drops opacity
// and path; on sets the style with its offset flipped into canvas coordinates.
void applyCardShadowStyle(CardLayer& layer, bool enabled, double cornerRadius, const ShadowStyle& style);
// Writes what differs; returns whether anything was written.
bool applyLayerAppearance(CardLayer& layer, const LayerAppearanceState& state);
// Makes the layer a plane without contents under a live view of the card: the frame and
// radius given, visible, clear, no border, the canvas shadow when `shadow`. The caller
// drops the layer's contents and their accounting first.
void applyShadowPlane(CardLayer& layer, const Rect& frame, double cornerRadius, double zPosition, bool shadow);

} // namespace tolvin::desktop
