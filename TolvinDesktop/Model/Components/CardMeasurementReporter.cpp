/*
 * Filters the stream of measured card sizes down to those worth telling the model about.
 * `updateSize` compares each one with the last recorded measurement and then with the model's
 * size, and returns a report that the caller can post. The record lives in the reporter and
 * carries no card id, so one instance should serve one card.
 */
#include "Model/Components/CardMeasurementReporter.hpp"

#include "Model/Kit/CanvasNotifications.hpp"

#include <cmath>

namespace tolvin::desktop {

void CardSizeReport::post(NotificationCenter& center) const
{
    using Key = CanvasNotifications::Key;
    center.post(CanvasNotifications::cardHeightChanged, nullptr,
        { { Key::cardId, cardId }, { Key::height, height }, { Key::width, width }, { Key::signature, signature } });
}

std::optional<CardSizeReport> CardMeasurementReporter::updateSize(Size measured, const Context& context)
{
    if (!context.shouldReportGeometry)
        return std::nullopt;
    // NaN would fail every comparison below and so pass as a new size.
    if (!std::isfinite(measured.width) || !std::isfinite(measured.height))
        return std::nullopt;
    const double width = std::round(measured.width);
    const double height = std::round(measured.height);
    if (context.isEditing) {
        if (!m_hasReportedHeight) {
            m_lastReportedSignature = context.signature;
            m_lastReportedHeight = height;
            m_lastReportedWidth = width;
            m_hasReportedHeight = true;
            return std::nullopt;
        }
        if (context.signature == m_lastReportedSignature)
            return std::nullopt;
    }
    if (context.signature == m_lastReportedSignature && std::abs(height - m_lastReportedHeight) <= 0.5
        && std::abs(width - m_lastReportedWidth) <= 0.5)
        return std::nullopt;
    // Recorded before the model is consulted, so a size that needs no report is still remembered.
    m_lastReportedSignature = context.signature;
    m_lastReportedHeight = height;
    m_lastReportedWidth = width;
    m_hasReportedHeight = true;
    const double modelHeight = context.modelSize ? context.modelSize->height : 0;
    const double modelWidth = context.modelSize ? context.modelSize->width : absentCardWidth;
    // Against a model size of 360 × 200, a measured 361 × 201 stays silent and 361 × 202 is
    // reported.
    if (std::abs(height - modelHeight) <= 1 && std::abs(width - modelWidth) <= 1)
        return std::nullopt;
    return CardSizeReport { context.cardId, height, width, context.signature };
}

} // namespace tolvin::desktop
