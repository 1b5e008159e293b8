/*
 * Decides when the transcript sticks to its bottom and where the view has to move. A measured
 * distance passes through two filters, a fine one before it is published and a coarser one before
 * it is stored, and both let a crossing of the jump button's line through. The geometry functions
 * keep no state.
 */
#include "Model/ViewModels/ChatPanel/ChatTranscriptFollowing.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

bool ChatTranscriptFollowing::crossesJumpLine(double a, double b)
{
    return (a > jumpButtonDistance) != (b > jumpButtonDistance);
}

bool ChatTranscriptFollowing::publish(double distance)
{
    distance = std::max(distance, 0.0);
    // The step is measured from the last published value, so slow scrolling adds up: after 0, a
    // distance of 5 is held back and 9 is published. The first distance always passes.
    if (m_lastPublishedDistance && !crossesJumpLine(*m_lastPublishedDistance, distance)
        && std::abs(*m_lastPublishedDistance - distance) <= publishStep)
        return false;
    m_lastPublishedDistance = distance;
    return true;
}

void ChatTranscriptFollowing::updateDistanceFromBottom(double distance)
{
    distance = std::max(distance, 0.0);
    if (distance <= followOnDistance)
        m_shouldAutoFollow = true;
    else if (distance > followOffDistance)
        m_shouldAutoFollow = false;
    // From 0, a distance of 70 is not stored but 81 is. Going from 150 to 205 is stored despite
    // the small step, which keeps the jump button right.
    if (crossesJumpLine(m_distanceFromBottom, distance) || std::abs(m_distanceFromBottom - distance) > storedDistanceStep)
        m_distanceFromBottom = distance;
}

double ChatTranscriptFollowing::measuredDocumentHeight(double contentHeight, double viewportHeight)
{
    return std::max(viewportHeight, contentHeight);
}

double ChatTranscriptFollowing::maximumOffset(double contentHeight, double viewportHeight)
{
    return std::max(measuredDocumentHeight(contentHeight, viewportHeight) - viewportHeight, 0.0);
}

std::optional<double> ChatTranscriptFollowing::scrollToBottomTarget(double offset, double contentHeight, double viewportHeight)
{
    const double target = maximumOffset(contentHeight, viewportHeight);
    if (std::abs(offset - target) <= positionTolerance)
        return std::nullopt;
    return target;
}

std::optional<double> ChatTranscriptFollowing::repairTarget(double offset, double contentHeight, double viewportHeight, bool stickToBottom)
{
    const double target = maximumOffset(contentHeight, viewportHeight);
    if (!stickToBottom && offset <= target + positionTolerance)
        return std::nullopt;
    // Sticking compares exactly, without the tolerance: with a target of 600, an offset of 600.3
    // is still moved to 600.
    if (offset == target)
        return std::nullopt;
    return target;
}

} // namespace tolvin::desktop
