/*
 * Draws two small animated marks with Cairo, redrawn from tick callbacks. The dot's callback turns
 * the frame time into a phase from 0 to 1 that draw reads, and it runs only while the dot is
 * active; the wave stores no phase and computes its shape from the system clock at each draw.
 */
#include "UI/Views/Chat/TraceIndicators.hpp"

#include "Platform/DateTime.hpp"

#include <cmath>
#include <numbers>

namespace tolvin::desktop {

namespace {

constexpr double pulseSeconds = 0.9;

void fillCircle(const Cairo::RefPtr<Cairo::Context>& cairo, double x, double y, double diameter, const Rgba& color, double opacity)
{
    cairo->set_source_rgba(color.red, color.green, color.blue, color.alpha * opacity);
    cairo->arc(x, y, diameter / 2, 0, 2 * std::numbers::pi);
    cairo->fill();
}

} // namespace

TraceProgressDot::TraceProgressDot(bool isActive, Rgba color, double dotSize, double frameSize)
    : m_isActive(isActive)
    , m_color(color)
    , m_dotSize(dotSize)
    , m_frameSize(frameSize)
{
    set_content_width(static_cast<int>(frameSize));
    set_content_height(static_cast<int>(frameSize));
    set_valign(Gtk::Align::CENTER);
    set_draw_func(sigc::mem_fun(*this, &TraceProgressDot::draw));
    startAnimationIfNeeded();
}

void TraceProgressDot::setActive(bool isActive, Rgba color)
{
    m_color = color;
    if (isActive != m_isActive) {
        m_isActive = isActive;
        startAnimationIfNeeded();
    }
    queue_draw();
}

void TraceProgressDot::startAnimationIfNeeded()
{
    m_phase = 0;
    // An earlier callback is removed first, so at most one runs and an inactive dot asks for no
    // frames.
    if (m_tick) {
        remove_tick_callback(m_tick);
        m_tick = 0;
    }
    if (!m_isActive)
        return;
    m_tick = add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>& clock) {
        // Frame time is in microseconds. At 2.25 s, fmod gives 0.45 and the phase is 0.5.
        const double seconds = static_cast<double>(clock->get_frame_time()) / 1e6;
        m_phase = std::fmod(seconds, pulseSeconds) / pulseSeconds;
        queue_draw();
        return true;
    });
}

void TraceProgressDot::draw(const Cairo::RefPtr<Cairo::Context>& cairo, int width, int height)
{
    const double x = width / 2.0;
    const double y = height / 2.0;
    if (m_isActive) {
        // Ease-out from 0.45 to 1.05 of the frame while fading from 0.9 to 0.04.
        const double eased = 1 - std::pow(1 - m_phase, 3);
        // At phase 0.5 eased is 0.875, so the halo is 0.975 of the frame wide with opacity 0.1475,
        // before the factor 0.2 below.
        const double scale = 0.45 + (1.05 - 0.45) * eased;
        const double opacity = 0.9 + (0.04 - 0.9) * eased;
        fillCircle(cairo, x, y, m_frameSize * scale, m_color, 0.2 * opacity);
    }
    fillCircle(cairo, x, y, m_dotSize, m_color, 1);
}

TraceRunningWave::TraceRunningWave(Rgba color, double dotSize)
    : m_color(color)
    , m_dotSize(dotSize)
{
    set_content_width(static_cast<int>(3 * dotSize + 8));
    set_content_height(static_cast<int>(dotSize + 4));
    set_valign(Gtk::Align::CENTER);
    set_draw_func(sigc::mem_fun(*this, &TraceRunningWave::draw));
    add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>&) {
        queue_draw();
        return true;
    });
}

void TraceRunningWave::draw(const Cairo::RefPtr<Cairo::Context>& cairo, int width, int height)
{
    const double t = DateTime::timeIntervalSinceReferenceDate(std::chrono::system_clock::now());
    const double spacing = 3;
    // Centres the row: 4-point dots take 18 points of a 20-point width, so x starts at 1.
    double x = (width - (3 * m_dotSize + 2 * spacing)) / 2;
    for (int index = 0; index < 3; ++index) {
        // Each dot trails the one before it by 0.7 radians. The sine is mapped to 0..1, so a dot
        // grows by up to 1.8 points about a fixed centre while its opacity goes from 0.25 to 0.8.
        const double phase = (std::sin(4.4 * t - 0.7 * index) + 1) * 0.5;
        const double diameter = m_dotSize + 1.8 * phase;
        fillCircle(cairo, x + m_dotSize / 2, height / 2.0, diameter, m_color, 0.25 + 0.55 * phase);
        x += m_dotSize + spacing;
    }
}

} // namespace tolvin::desktop
