/*
 * Works out a card's laid-out size, its selection outline and whether its body sets its own
 * height, purely from the values passed in. The outline's width and colour are cleared under the
 * same two conditions, a suppressing mode or a deselected card, so they agree on when there is
 * nothing to draw. The scale state alone remembers something between calls.
 */
#include "Model/Components/CardWrapperLayout.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

Size CardWrapperLayout::resolvedSize(const CardWrapperLayoutMode& mode, const std::optional<Size>& sizeOverride,
    const std::optional<Size>& modelCardSize)
{
    if (sizeOverride)
        return *sizeOverride;
    if (modelCardSize)
        return *modelCardSize;
    return mode.size;
}

double CardWrapperLayout::borderWidth(const CardWrapperLayoutMode& mode, CanvasCardState state)
{
    if (mode.suppressSelectionOutline())
        return 0;
    return state == CanvasCardState::deselected ? 0 : selectionBorderWidth;
}

Rgba CardWrapperLayout::borderColor(const CardWrapperLayoutMode& mode, CanvasCardState state, const std::optional<Rgba>& accent)
{
    if (mode.suppressSelectionOutline() || state == CanvasCardState::deselected)
        return { 0, 0, 0, 0 };
    return accent.value_or(defaultSelectionColor);
}

bool CardWrapperLayout::usesIntrinsicVerticalSizing(CardKind kind, bool tableUsesManualSize, bool linkUsesManualSize,
    const CardWrapperLayoutMode& mode)
{
    if (!mode.isInteractive())
        return false;
    switch (kind) {
    case CardKind::image:
    case CardKind::video:
    case CardKind::richText:
    case CardKind::html:
    case CardKind::browser:
        return false;
    case CardKind::link:
        return !linkUsesManualSize;
    case CardKind::table:
        return !tableUsesManualSize;
    case CardKind::chat:
    case CardKind::folder:
        return true;
    }
    // A kind without a case above keeps the offered height.
    return false;
}

ViewportScaledEditorScaleState::ViewportScaledEditorScaleState(double scale)
    : m_scale(std::isnan(scale) ? minimumScale : std::max(scale, minimumScale))
{
}

bool ViewportScaledEditorScaleState::update(double scale)
{
    // NaN is tested first because std::max(NaN, minimumScale) would return the NaN.
    const double next = std::isnan(scale) ? minimumScale : std::max(scale, minimumScale);
    // The comparison is with the stored scale, not the last one offered, so small steps add up:
    // from 1.0, 1.00006 is ignored but 1.00012 is taken.
    if (!(std::abs(m_scale - next) > changeThreshold))
        return false;
    // Stored before the signal goes out, so a listener that reads scale() gets the new value.
    m_scale = next;
    changed.emit();
    return true;
}

} // namespace tolvin::desktop
