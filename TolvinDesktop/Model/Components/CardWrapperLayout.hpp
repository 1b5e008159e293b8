// How the card wrapper frames a live card: its three layout modes (a bounded live
// surface, an editor laid out at the card's size and scaled to the zoom, an interactive
// view of natural size), the size it lays the body out at, the selection border, which
// bodies size their own height, and the display scale shared by the editors.
#pragma once

#include "Model/Models/CanvasDocumentRecords.hpp"
#include "Model/Models/CardKind.hpp"
#include "Model/Models/Rgba.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Signal.hpp"

#include <optional>

namespace tolvin::desktop {

struct CardWrapperLayoutMode {
    enum class Kind { boundedLiveSurface, viewportScaledEditor, interactive };

    Kind kind = Kind::interactive;
    // The size carried by the sized modes; unused by `interactive`.
    Size size {};
    bool reportGeometry = false;

    static CardWrapperLayoutMode boundedLiveSurface(Size size, bool reportGeometry) { return { Kind::boundedLiveSurface, size, reportGeometry }; }
    static CardWrapperLayoutMode viewportScaledEditor(Size size, bool reportGeometry) { return { Kind::viewportScaledEditor, size, reportGeometry }; }
    static CardWrapperLayoutMode interactive() { return { Kind::interactive, {}, false }; }

    bool isInteractive() const { return kind == Kind::interactive; }
    // The sized modes draw no outline unless they report their geometry (editors do).
    bool suppressSelectionOutline() const { return !isInteractive() && !reportGeometry; }
    bool shouldReportGeometry() const { return isInteractive() || reportGeometry; }

    bool operator==(const CardWrapperLayoutMode&) const = default;
};

struct CardWrapperLayout {
    CardWrapperLayout() = delete;

    static constexpr double selectionBorderWidth = 2;
    static constexpr double cornerRadius = 5;
    // Selection changes fade over 0.15 s (not on video cards).
    static constexpr double stateAnimationSeconds = 0.15;
    // #5392F7, the outline when no dedicated agent's accent applies.
    static constexpr Rgba defaultSelectionColor { 83.0 / 255, 146.0 / 255, 247.0 / 255, 1 };

    // The logical size of a sized mode: the override, else the model's size, else the
    // size the mode carries; a present size is used as it is, zero included.
    static Size resolvedSize(const CardWrapperLayoutMode& mode, const std::optional<Size>& sizeOverride,
        const std::optional<Size>& modelCardSize);

    static double borderWidth(const CardWrapperLayoutMode& mode, CanvasCardState state);
    // `accent`: the current selection's dedicated-agent accent, when one applies.
    static Rgba borderColor(const CardWrapperLayoutMode& mode, CanvasCardState state, const std::optional<Rgba>& accent);

    // Whether the body takes its own ideal height rather than the offered one: only in the
    // interactive mode, for chat and folder bodies, and link and table bodies that are not
    // sized by hand.
    static bool usesIntrinsicVerticalSizing(CardKind kind, bool tableUsesManualSize, bool linkUsesManualSize,
        const CardWrapperLayoutMode& mode);
    static bool animatesStateChanges(CardKind kind) { return kind != CardKind::video; }
};

// The display scale of the editors pinned to the viewport, shared by all of them: `changed`
// is emitted only when the scale moves by more than 0.0001, so zoom steps smaller than that
// leave the open editor alone. Never below 0.001.
class ViewportScaledEditorScaleState {
public:
    static constexpr double minimumScale = 0.001;
    static constexpr double changeThreshold = 0.0001;

    explicit ViewportScaledEditorScaleState(double scale = 1.0);

    double scale() const { return m_scale; }
    // True (and `changed` emitted) when the stored scale changed.
    bool update(double scale);

    Signal<> changed;

private:
    double m_scale;
};

} // namespace tolvin::desktop
