#include "Render/Layers/LayerAppearance.hpp"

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

// Brightness as HSB's: the largest channel; scaling all three keeps hue and saturation.
Rgba adjustedBrightness(const Rgba& color, double multiplier)
{
    const auto scaled = [multiplier](double channel) { return std::clamp(channel * multiplier, 0.0, 1.0); };
    return { scaled(color.red), scaled(color.green), scaled(color.blue), color.alpha };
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

bool cardSupportsShadow(const CardData& card, bool imageHasTransparentBackground)
{
    switch (card.kind) {
    case CardKind::folder:
        return card.folderAppearance() == FolderAppearance::opaque;
    case CardKind::richText: {
        const auto background = card.richTextBackgroundColor();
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
    if (!(groupColor.alpha > 0.001))
        return LayerPalette::clear;
    return selected ? adjustedBrightness(groupColor, 0.9) : groupColor;
}

LayerAppearanceState layerAppearance(const CanvasCard& card, const CardLayer& layer, const LayerAppearanceInputs& inputs)
{
    const bool group = card.card.isGroupNode();
    LayerAppearanceState state;
    state.frame = inputs.frame;
    state.cornerRadius = group ? groupCornerRadius : cardCornerRadius;
    const bool hiddenForEditing = inputs.isEditable && !group;
    const bool hiddenForLackOfContents = !layer.contents && !isLiveKind(card.card.kind) && !group;
    state.shouldHideLayer = hiddenForEditing || hiddenForLackOfContents;

    if (group)
        state.backgroundColor = resolvedGroupBackgroundColor(inputs.groupColor, inputs.selected);
    else
        state.backgroundColor = isClearBackgroundKind(card.card.kind) ? LayerPalette::clear : LayerPalette::white;

    if (inputs.taskBorderColor) {
        state.borderWidth = drawnBorderWidth;
        state.borderColor = inputs.taskBorderColor;
    } else if (inputs.selected && !group) {
        // A group shows its selection through the darker background.
        state.borderWidth = drawnBorderWidth;
        state.borderColor = inputs.context.selectionBorderColor;
    }
    state.zPosition = static_cast<double>(card.zIndex);
    state.shadowEnabled = card.card.shadowEnabled && cardSupportsShadow(card.card, inputs.imageHasTransparentBackground) && !inputs.isEditable;
    return state;
}

bool LayerAppearanceState::isApplied(const CardLayer& layer) const
{
    const Size offset = CardShadows::canvas.canvasOffset();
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
        layer.shadow.opacity = 0;
        layer.shadow.pathCornerRadius.reset();
        return;
    }
    layer.shadow.color = LayerPalette::cardShadowColor;
    layer.shadow.opacity = style.opacity;
    layer.shadow.radius = style.radius;
    layer.shadow.offset = style.canvasOffset();
    layer.shadow.pathCornerRadius = cornerRadius;
}

bool applyLayerAppearance(CardLayer& layer, const LayerAppearanceState& state)
{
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

} // namespace tolvin::desktop
