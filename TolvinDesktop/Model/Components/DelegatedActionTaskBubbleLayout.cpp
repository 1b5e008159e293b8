/*
 * Sizes task bubbles and their stack, and computes a bubble's drift from timestamps rather than by
 * stepping it. The stack adds up single status sizes, each of which wraps either the docked bar or
 * the full bubble in its own padding. The orbit keeps one start time that serves both the endless
 * lap and the short ease back. Only setActive changes that state; the other queries derive their
 * answer from it and the time they are given.
 */
#include "Model/Components/DelegatedActionTaskBubbleLayout.hpp"

#include "Model/Models/DedicatedAgentAccentPreset.hpp"

#include "Platform/Enum.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace tolvin::desktop {

using Phase = DelegatedActionTaskVisualState::Phase;

bool DelegatedActionTaskBubbleLayout::isInProgress(Phase phase)
{
    // Every phase but the two finished ones counts as in progress, so a newly added phase gets the
    // longer bar unless it is excluded here.
    return phase != Phase::done && phase != Phase::failed;
}

std::string_view DelegatedActionTaskBubbleLayout::label(Phase phase)
{
    switch (phase) {
    case Phase::planning: return "planning";
    case Phase::searching: return "searching";
    case Phase::editing: return "editing";
    case Phase::thinking: return "thinking";
    case Phase::done: return "done";
    case Phase::failed: return "failed";
    }
    return "";
}

bool DelegatedActionTaskBubbleLayout::isCursorAnchored(const DelegatedActionTaskVisualState& state)
{
    return state.cursorPoint && state.selectionIds.empty();
}

Rgba DelegatedActionTaskBubbleLayout::accent(const DelegatedActionTaskVisualState& state)
{
    const auto preset = state.accentID ? fromRawValue<DedicatedAgentAccentPreset>(*state.accentID) : std::nullopt;
    // The system blue stands in for a preset colour that does not read.
    return nsColor(palette(preset.value_or(DedicatedAgentAccentPreset::purple)).accentHex, Rgba { 0, 0.478, 1, 1 });
}

double DelegatedActionTaskBubbleLayout::orbitalPhaseSeed(const Uuid& chatId)
{
    const std::string text = chatId.uppercaseString();
    uint64_t sum = 0;
    // Weighting by position makes the order of characters count: a text starting "AB" adds 65 × 1
    // + 66 × 2 = 197, one starting "BA" adds 196.
    for (size_t i = 0; i < text.size(); ++i)
        sum += uint64_t(static_cast<unsigned char>(text[i])) * (i + 1);
    return double(sum % 628) / 100.0;
}

Size DelegatedActionTaskBubbleLayout::compactBarSize(const DelegatedActionTaskVisualState& state, OverlayCompactEdge edge)
{
    const double length = isInProgress(state.phase) ? compactLengthInProgress : compactLengthFinished;
    // True for the top and bottom edges, where the bar lies flat along the edge: 34 × 6 while in
    // progress, against 6 × 34 at a side edge.
    const bool vertical = edge == OverlayCompactEdge::top || edge == OverlayCompactEdge::bottom;
    return vertical ? Size { length, compactThickness } : Size { compactThickness, length };
}

Size DelegatedActionTaskBubbleLayout::statusSize(const DelegatedActionTaskVisualState& state, const OverlayDisplayMode& mode)
{
    if (mode.compactEdge) {
        const Size bar = compactBarSize(state, *mode.compactEdge);
        // Padding goes on both sides of each axis, so a 34 × 6 bar takes 42 × 14.
        return { bar.width + 2 * compactPadding, bar.height + 2 * compactPadding };
    }
    double width = bubbleWidth;
    double height = bubbleHeight;
    // The pointer symbol stands beside the bubble: it adds 22 + 8 = 30 to the width, while the
    // height stays 34 because the symbol is shorter than the bubble.
    if (isCursorAnchored(state)) {
        width += pointerSymbolSize + pointerSpacing;
        height = std::max(height, pointerSymbolSize);
    }
    // Two paddings of 4 on each side make 16 in all: a plain bubble takes 112 × 50, a
    // cursor-anchored one 142 × 50.
    const double padding = 2 * (orbitPadding + statusPadding);
    return { width + padding, height + padding };
}

Size DelegatedActionTaskBubbleLayout::stackSize(const std::vector<DelegatedActionTaskVisualState>& states, const OverlayDisplayMode& mode)
{
    Size size { 0, 0 };
    for (size_t i = 0; i < states.size(); ++i) {
        const Size one = statusSize(states[i], mode);
        size.width = std::max(size.width, one.width);
        // Spacing is added only from the second bubble on, so two plain ones take 112 × 106 and an
        // empty group 0 × 0.
        size.height += one.height + (i > 0 ? stackSpacing : 0);
    }
    return size;
}

// MARK: Orbit

namespace {

double secondsBetween(Clock::TimePoint from, Clock::TimePoint to)
{
    return std::chrono::duration<double>(to - from).count();
}

} // namespace

void DelegatedActionTaskOrbit::setActive(bool active, Clock::TimePoint now)
{
    m_active = active;
    if (active) {
        // A repeated activation keeps the running start time; resetting it would make the bubble
        // jump back to its seed.
        if (m_isOrbiting)
            return;
        m_isOrbiting = true;
        m_phase = m_seed;
        m_start = now;
        return;
    }
    // Read before the fields below change, because phase() depends on m_isOrbiting and m_start.
    const double current = phase(now);
    // Already at rest, so there is no ease to start. A repeated call during an ease passes this
    // test and starts a new ease from the phase reached.
    if (!m_isOrbiting && current == m_seed)
        return;
    m_isOrbiting = false;
    m_settleFrom = current;
    m_phase = m_seed;
    m_start = now;
}

double DelegatedActionTaskOrbit::phase(Clock::TimePoint now) const
{
    if (!m_start)
        return m_phase;
    // A time before the start counts as no time elapsed.
    const double elapsed = std::max(0.0, secondsBetween(*m_start, now));
    // fmod drops the completed laps, so the phase stays within one turn of the seed: 0.525 s is a
    // quarter of a lap and gives seed + π/2.
    if (m_isOrbiting)
        return m_seed + std::fmod(elapsed / lapSeconds, 1.0) * 2 * std::numbers::pi;
    if (elapsed >= settleSeconds)
        return m_seed;
    // Ease-out: fast at first, slowing into the rest.
    const double t = elapsed / settleSeconds;
    // Halfway through, at 0.07 s, t is 0.5 and eased is 0.75, so three quarters of the way back is
    // already done.
    const double eased = 1 - (1 - t) * (1 - t);
    return m_settleFrom + (m_seed - m_settleFrom) * eased;
}

bool DelegatedActionTaskOrbit::isAnimating(Clock::TimePoint now) const
{
    // A lap has no end, so only the ease back is limited by time.
    return m_isOrbiting || (m_start && secondsBetween(*m_start, now) < settleSeconds);
}

Point DelegatedActionTaskOrbit::offset(Clock::TimePoint now) const
{
    // The radii drop to nothing once inactive: the bubble rests at its place.
    if (!m_active)
        return { 0, 0 };
    const double angle = phase(now);
    return { std::cos(angle) * radiusX, std::sin(angle) * radiusY };
}

} // namespace tolvin::desktop
