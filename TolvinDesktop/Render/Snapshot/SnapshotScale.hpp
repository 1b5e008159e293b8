// How large a card's snapshot is drawn and what it costs: the render scale, the scale key
// shared by nearby scales, the byte cost a budget counts, and the key of an applied
// bitmap. Every step checks for non-finite values: a card of non-finite size gets no
// scale, and so no render.
#pragma once

#include "Model/Models/CardKind.hpp"
#include "Platform/Geometry.hpp"

#include <cstdint>
#include <optional>

namespace tolvin::desktop {

struct CanvasCard;

namespace SnapshotLimits {
// No side of a snapshot beyond this many pixels, and no more pixels than the area limit,
// unless the floor below applies.
inline constexpr double maxPixelSide = 4096;
inline constexpr double maxPixelArea = 12'000'000;
inline constexpr double preferredFloor = 0.25;
inline constexpr double lastFloor = 0.02;
// Group nodes are drawn as their header strip only.
inline constexpr double groupHeaderHeight = 56;
} // namespace SnapshotLimits

// The size drawn: the measured size with each side at least 1 point, a group node's
// height at most 56. Absent when a side is not finite.
std::optional<Size> snapshotRenderTargetSize(double width, double height, bool isGroupNode);
std::optional<Size> snapshotRenderTargetSize(const CanvasCard& card);

// Pixels per point: the backing scale × 1.5 (3.0 without a window, that is without a
// backing scale), × 1.5 again for image cards, brought within the side and area limits,
// and never below the floor (0.25 when the card fits the limits at 0.25, else 0.02).
// Absent for a non-finite or non-positive backing scale or target size.
std::optional<double> snapshotRenderScale(Size targetSize, CardKind kind, std::optional<double> backingScale);
std::optional<double> snapshotRenderScale(const CanvasCard& card, std::optional<double> backingScale);

// The part of the render scale a snapshot is drawn at when the canvas shows it at
// `magnification`: 1 down to two thirds, then halved while the render scale (1.5 × the
// backing scale) halved would still give at least one bitmap pixel per screen pixel, to at
// least 1/8. Far zoomed out a card takes a sixteenth of the pixels at 0.3, so the cards in
// view fit the budgets and are drawn once rather than evicted and drawn again. 1 for a
// magnification that is not a positive number.
double snapshotDetailScale(double magnification);

// scale × 20 rounded half away from zero: scales in one 0.05 step share a key. Absent
// when the scale is not finite or the key would not fit 64 bits.
std::optional<int64_t> snapshotScaleKey(double scale);

// ⌈w'·scale⌉ × ⌈h'·scale⌉ × 4 bytes (each side at least 1 pixel); absent when not finite
// or beyond 64 bits, which callers treat as a refused budget.
std::optional<int64_t> estimatedSnapshotByteCost(Size targetSize, double scale);

// The key of an applied bitmap: a hash of content signature and scale key.
int64_t snapshotCacheKey(int64_t signature, int64_t scaleKey);

} // namespace tolvin::desktop
