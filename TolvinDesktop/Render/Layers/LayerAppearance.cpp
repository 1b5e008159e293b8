/*
 * Works out how a card's layer should look and writes that look onto it. layerAppearance derives a
 * LayerAppearanceState from the card, the inputs and whether the layer already holds contents;
 * applyLayerAppearance compares that state with the layer and writes only when they differ.
 * applyShadowPlane skips the state and writes a bare plane directly. Contents are read here but
 * not set, so a layer needs its bitmap before its state is computed, or a card of a snapshot kind
 * comes out hidden.
 */
#include "Render/Layers/LayerAppearance.hpp"

#include "Model/Components/GroupFrameLayout.hpp"
#include "Model/Models/SystemColors.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

template<typename T>
bool assign(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

bool isClearBackgroundKind(CardKind kind)
{
    return kind == CardKind::image || kind == CardKind::html || kind == CardKind::richText;
}

bool isLiveKind(CardKind kind)
{
    return kind == CardKind::html || kind == CardKind::browser || kind == CardKind::video;
}

} // namespace

Rgba selectionOutlineColor(const std::optional<DedicatedAgentAccentPreset>& selectionAgentAccent)
{
    if (!selectionAgentAccent)
        return LayerPalette::selectionBorder;
    return nsColor(palette(*selectionAgentAccent).accentHex, systemBlue);
}

Rgba delegatedTaskBorderColor(const std::optional<DedicatedAgentAccentPreset>& taskAccent)
{
    return nsColor(taskAccent ? palette(*taskAccent).accentHex : taskBorderFallbackHex, systemBlue);
}

DirectLiveSurfaceBorder directLiveSurfaceBorder(CanvasCardState state, const std::optional<Rgba>& taskBorderColor, const Rgba& selectionOutline)
{
    // Tested before the state, so a task's border also shows on a deselected card. With no task
    // and no selection the result is the default: width 0 and no colour.
    if (taskBorderColor)
        return { drawnBorderWidth, taskBorderColor };
    if (state == CanvasCardState::deselected)
        return {};
    return { drawnBorderWidth, selectionOutline };
}

// This and shouldRenderEditShadow differ only in the sign of isEditable, so for the same card at
// most one of them is true and the shadow is not drawn twice.
bool shouldRenderCanvasShadow(const CardData& card, bool isEditable, bool imageHasTransparentBackground)
{
    return card.shadowEnabled && cardSupportsShadow(card, imageHasTransparentBackground) && !isEditable;
}

bool shouldRenderEditShadow(const CardData& card, bool isEditable, bool imageHasTransparentBackground)
{
    return card.shadowEnabled && cardSupportsShadow(card, imageHasTransparentBackground) && isEditable;
}

Rgba editorLayerBackgroundColor(const CardData& card)
{
    // Tested before the kind, so a group is clear whatever kind it carries.
    if (card.isGroupNode())
        return LayerPalette::clear;
    switch (card.kind) {
    case CardKind::image:
    case CardKind::richText:
    case CardKind::html:
    case CardKind::browser:
        return LayerPalette::clear;
    default:
        return LayerPalette::white;
    }
}

bool cardSupportsShadow(const CardData& card, bool imageHasTransparentBackground)
{
    switch (card.kind) {
    case CardKind::folder:
        // A folder of any other appearance casts no shadow.
        return card.folderAppearance() == FolderAppearance::opaque;
    case CardKind::richText: {
        const auto background = card.richTextBackgroundColor();
        // No background colour and one at opacity 0.001 or less both mean no shadow; 0.002 is
        // enough to cast one.
        return background && background->opacity > 0.001;
    }
    case CardKind::image:
        return !imageHasTransparentBackground;
    default:
        return true;
    }
}

Rgba resolvedGroupBackgroundColor(const Rgba& groupColor, bool selected)
{
    // The same fill as the group frame's panel, which the snapshots leave clear.
    return resolvedGroupFill(groupColor, true, selected);
}

LayerAppearanceState layerAppearance(const CanvasCard& card, const CardLayer& layer, const LayerAppearanceInputs& inputs)
{
    const bool group = card.card.isGroupNode();
    LayerAppearanceState state;
    state.frame = inputs.frame;
    state.cornerRadius = group ? groupCornerRadius : cardCornerRadius;
    // Editing hides a card's layer because its editor stands in for it; a group's layer stays
    // visible while the group is edited.
    const bool hiddenForEditing = inputs.isEditable && !group;
    // Without a bitmap a snapshot kind has nothing to show but its background. An image card
    // without contents is therefore hidden, while a video card or a group in the same condition
    // stays visible.
    const bool hiddenForLackOfContents = !layer.contents && !isLiveKind(card.card.kind) && !group;
    state.shouldHideLayer = hiddenForEditing || hiddenForLackOfContents;

    if (group)
        state.backgroundColor = resolvedGroupBackgroundColor(inputs.groupColor, inputs.selected);
    else
        state.backgroundColor = isClearBackgroundKind(card.card.kind) ? LayerPalette::clear : LayerPalette::white;

    // The task's colour beats the selection's, as in directLiveSurfaceBorder. When neither
    // applies, the state keeps its defaults of width 0 and no colour, which clears an earlier
    // border once applied.
    if (inputs.taskBorderColor) {
        state.borderWidth = drawnBorderWidth;
        state.borderColor = inputs.taskBorderColor;
    } else if (inputs.selected) {
        // A group's darker panel alone was no sign of its selection (a clear group has
        // none): it is outlined as a card is.
        state.borderWidth = drawnBorderWidth;
        state.borderColor = inputs.context.selectionBorderColor;
    }
    state.zPosition = static_cast<double>(card.zIndex);
    state.shadowEnabled = shouldRenderCanvasShadow(card.card, inputs.isEditable, inputs.imageHasTransparentBackground);
    return state;
}

// Has to test every property that applyLayerAppearance writes: that function returns early on
// true, so a property left out here could stay stale on the layer.
bool LayerAppearanceState::isApplied(const CardLayer& layer) const
{
    // The designed offset { -2, -3 } becomes { -2, 3 } in canvas coordinates, the value
    // applyCardShadowStyle stores.
    const Size offset = CardShadows::canvas.canvasOffset();
    // With the shadow off only opacity and path count. Colour, radius and offset keep their last
    // values then, so comparing them would report a difference on each pass.
    const bool shadowApplied = shadowEnabled
        ? layer.shadow.color == LayerPalette::cardShadowColor && layer.shadow.opacity == CardShadows::canvas.opacity
            && layer.shadow.radius == CardShadows::canvas.radius && layer.shadow.offset == offset && layer.shadow.pathCornerRadius.has_value()
        : layer.shadow.opacity == 0 && !layer.shadow.pathCornerRadius;
    return shadowApplied && layer.attached && layer.frame == frame && layer.cornerRadius == cornerRadius && layer.opacity == 1
        && layer.hidden == shouldHideLayer && layer.backgroundColor == backgroundColor && layer.zPosition == zPosition
        && layer.borderWidth == borderWidth && layer.borderColor == borderColor;
}

void applyCardShadowStyle(CardLayer& layer, bool enabled, double cornerRadius, const ShadowStyle& style)
{
    if (!enabled) {
        // Opacity and path are cleared together, because isApplied takes the shadow as off only
        // when both are gone.
        layer.shadow.opacity = 0;
        layer.shadow.pathCornerRadius.reset();
        return;
    }
    layer.shadow.color = LayerPalette::cardShadowColor;
    layer.shadow.opacity = style.opacity;
    layer.shadow.radius = style.radius;
    layer.shadow.offset = style.canvasOffset();
    // The path takes the corner radius passed in, so the shadow follows the rounding of the card's
    // own outline.
    layer.shadow.pathCornerRadius = cornerRadius;
}

bool applyLayerAppearance(CardLayer& layer, const LayerAppearanceState& state)
{
    // One difference is enough to go on; the assign calls below then touch just the fields that
    // differ.
    if (state.isApplied(layer))
        return false;
    layer.attached = true;
    assign(layer.frame, state.frame);
    assign(layer.cornerRadius, state.cornerRadius);
    assign(layer.opacity, 1.0);
    assign(layer.hidden, state.shouldHideLayer);
    assign(layer.backgroundColor, state.backgroundColor);
    applyCardShadowStyle(layer, state.shadowEnabled, state.cornerRadius, CardShadows::canvas);
    assign(layer.zPosition, state.zPosition);
    assign(layer.borderWidth, state.borderWidth);
    assign(layer.borderColor, state.borderColor);
    return true;
}

void applyShadowPlane(CardLayer& layer, const Rect& frame, double cornerRadius, double zPosition, bool shadow)
{
    layer.attached = true;
    assign(layer.frame, frame);
    assign(layer.cornerRadius, cornerRadius);
    assign(layer.opacity, 1.0);
    assign(layer.zPosition, zPosition);
    // layerAppearance may have hidden this layer for lack of contents or for editing; the plane
    // has none either but must be visible to cast its shadow.
    assign(layer.hidden, false);
    assign(layer.backgroundColor, std::optional<Rgba>(LayerPalette::clear));
    assign(layer.borderWidth, 0.0);
    assign(layer.borderColor, std::optional<Rgba>());
    applyCardShadowStyle(layer, shadow, cornerRadius, CardShadows::canvas);
}

} // namespace tolvin::desktop
