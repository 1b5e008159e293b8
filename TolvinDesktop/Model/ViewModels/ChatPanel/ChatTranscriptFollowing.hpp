// Whether the chat transcript follows its bottom, and the distance from the bottom it keeps,
// both coarse so that scrolling does not redraw the panel on every step: following turns on
// at 32 points or less from the bottom and off above 120 (between them it stays as it was);
// the jump button shows above 200. The scroll view publishes a distance only when it moved
// by more than 8 or crossed 200; the panel stores it only when it moved by more than 80 or
// crossed 200. Also the geometry of scrolling to the bottom and repairing the viewport.
#pragma once

#include <optional>

namespace tolvin::desktop {

class ChatTranscriptFollowing {
public:
    static constexpr double followOnDistance = 32;
    static constexpr double followOffDistance = 120;
    static constexpr double jumpButtonDistance = 200;
    static constexpr double storedDistanceStep = 80;
    static constexpr double publishStep = 8;
    // Offsets within it count as equal.
    static constexpr double positionTolerance = 0.5;

    bool shouldAutoFollow() const { return m_shouldAutoFollow; }
    void setShouldAutoFollow(bool follow) { m_shouldAutoFollow = follow; }
    double distanceFromBottom() const { return m_distanceFromBottom; }
    bool showsJumpButton() const { return m_distanceFromBottom > jumpButtonDistance; }

    // Whether the scroll view hands a measured distance on (and, if so, records it as the
    // last one handed on). A negative distance counts as 0.
    bool publish(double distance);
    // A published distance: decides following and, coarsely, the stored distance.
    void updateDistanceFromBottom(double distance);

    // The document is never shorter than the viewport.
    static double measuredDocumentHeight(double contentHeight, double viewportHeight);
    // The largest vertical offset; 0 for content shorter than the viewport.
    static double maximumOffset(double contentHeight, double viewportHeight);
    // Where scrolling to the bottom goes; none when the view is there already.
    static std::optional<double> scrollToBottomTarget(double offset, double contentHeight, double viewportHeight);
    // Where a repair after a change of the content's height moves the view: to the bottom
    // when sticking; otherwise back to the end only when the view lies past it.
    static std::optional<double> repairTarget(double offset, double contentHeight, double viewportHeight, bool stickToBottom);

private:
    static bool crossesJumpLine(double a, double b);

    bool m_shouldAutoFollow = true;
    double m_distanceFromBottom = 0;
    std::optional<double> m_lastPublishedDistance;
};

} // namespace tolvin::desktop
