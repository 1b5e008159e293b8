// The card wrapper's size reports: a measured size, rounded to whole points (halves away
// from zero), becomes a "cardHeightChanged" report when it is news (not the size already
// reported for the same content) and differs from the model's size by more than 1 point.
// While the card is being edited the first measurement only primes the record and later
// ones count only after the content changed, so a reflow caused by zooming reports
// nothing. A size that is not finite is ignored.
#pragma once

#include "Model/Kit/NotificationCenter.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <cstdint>
#include <optional>

namespace tolvin::desktop {

struct CardSizeReport {
    Uuid cardId;
    double height = 0;
    double width = 0;
    int64_t signature = 0;

    // Posts "cardHeightChanged" with "cardId", "height", "width" and "signature".
    void post(NotificationCenter& center) const;

    bool operator==(const CardSizeReport&) const = default;
};

class CardMeasurementReporter {
public:
    // What the wrapper knows when it measures.
    struct Context {
        Uuid cardId;
        bool shouldReportGeometry = false;
        // The card's content signature now.
        int64_t signature = 0;
        bool isEditing = false;
        // The model's size of the card; none when the board does not hold it (compared
        // as 360 wide and 0 high).
        std::optional<Size> modelSize;
    };

    static constexpr double absentCardWidth = 360;

    // The report to post for a measured size, if any; records the measurement as the last
    // one when it is accepted.
    std::optional<CardSizeReport> updateSize(Size measured, const Context& context);

    double lastReportedHeight() const { return m_lastReportedHeight; }
    double lastReportedWidth() const { return m_lastReportedWidth; }
    int64_t lastReportedSignature() const { return m_lastReportedSignature; }
    bool hasReportedHeight() const { return m_hasReportedHeight; }

private:
    double m_lastReportedHeight = 0;
    double m_lastReportedWidth = 0;
    int64_t m_lastReportedSignature = 0;
    bool m_hasReportedHeight = false;
};

} // namespace tolvin::desktop
