// What the canvas floats over its cards while a card is edited, as records the toolkit's
// views follow: the live editor of the edited card, the former editor kept on screen (not
// taking clicks) until the card's fresh snapshot is applied, a group's title field and
// outline, the card's toolbar, the loading placeholders of link cards, the slider groups'
// controls and the card shown full screen. Frames are in
// the coordinates of the container their mode names: document points for elements scaled
// with the canvas, screen points from the visible area's top-left corner for elements
// pinned to the viewport.
#pragma once

#include "Model/Models/CanvasDocumentRecords.hpp"
#include "Model/Models/Rgba.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <cstdint>
#include <optional>

namespace tolvin::desktop {

enum class FloatingOverlayPresentationMode { canvasScaled, viewportPinned };

// Layer z-positions of the viewport containers and of the chrome inside them.
struct FloatingOverlayZ {
    FloatingOverlayZ() = delete;
    static constexpr double documentOverlay = 20000;
    static constexpr double viewportEditorOverlay = 29999;
    static constexpr double viewportOverlay = 30000;
    static constexpr double cardToolbar = 101;
    static constexpr double richTextBackgroundPalette = 102;
    static constexpr double fullscreenCard = 32000;
};

struct HostedEditorSurface {
    Uuid cardId;
    // Names one hosted view: a refresh keeps it, a new editor gets a new one, and the
    // transition editor keeps the editor's.
    uint64_t viewId = 0;
    FloatingOverlayPresentationMode mode = FloatingOverlayPresentationMode::viewportPinned;
    Rect frame;
    // The card's drawn frame in document points, which the view lays its card out at.
    Rect documentFrame;
    // The zoom the hosted card content is drawn at (1 for canvas-scaled editors).
    double displayScale = 1;
    double contentsScale = 1;
    double zPosition = 0;
    Rgba backgroundColor {};
    double cornerRadius = 5;
    bool editShadow = false;

    bool operator==(const HostedEditorSurface&) const = default;
};

struct GroupTitleEditorSurface {
    Uuid cardId;
    uint64_t viewId = 0;
    // Pinned to the viewport: the title rectangle as shown on screen.
    Rect frame;
    double contentsScale = 1;
    double zPosition = 0;

    bool operator==(const GroupTitleEditorSurface&) const = default;
};

struct CardToolbarSurface {
    Uuid cardId;
    uint64_t viewId = 0;
    // Pinned to the viewport, above every editor.
    Rect frame;
    // The content's own size as last measured; none before the first measurement.
    std::optional<Size> fittingSize;
    double contentsScale = 1;
    double zPosition = FloatingOverlayZ::cardToolbar;
    // Grows each time the toolbar is asked for again: its view builds its content anew
    // from the card as it is then (a frame change alone keeps the content).
    uint64_t contentGeneration = 0;

    bool operator==(const CardToolbarSurface&) const = default;
};

// The background colour palette of an edited text card, pinned to the viewport beside the
// card's toolbar.
struct RichTextBackgroundPaletteSurface {
    Uuid cardId;
    uint64_t viewId = 0;
    Rect frame;
    std::optional<Size> fittingSize;
    double contentsScale = 1;
    double zPosition = FloatingOverlayZ::richTextBackgroundPalette;
    // Hidden while the zoom changes.
    bool hidden = false;
    // Grows whenever the palette is shown again: its content is built anew.
    uint64_t contentGeneration = 0;

    bool operator==(const RichTextBackgroundPaletteSurface&) const = default;
};

// The previous / counter / next control of a visible group shown as a slider, in
// document points: it scrolls and zooms with the canvas.
struct GroupSliderControlsSurface {
    Uuid groupId;
    Rect frame;
    GroupSliderStatus status;
    double contentsScale = 1;
    double zPosition = 0;

    bool operator==(const GroupSliderControlsSurface&) const = default;
};

// The browser card shown full screen: one view, pinned to the viewport and filling it,
// kept across cards and sizes until the overlay is cleared.
struct FullscreenCardOverlaySurface {
    Uuid cardId;
    uint64_t viewId = 0;
    // The visible viewport's size; the overlay covers exactly this.
    Size viewportSize;
    double contentsScale = 2;
    double zPosition = FloatingOverlayZ::fullscreenCard;

    bool operator==(const FullscreenCardOverlaySurface&) const = default;
};

} // namespace tolvin::desktop
