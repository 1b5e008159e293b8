// The running marks of a trace timeline's header: a dot whose halo pulses (growing from
// 0.45 to 1.05 of its frame while fading, every 0.9 s) while active, and a wave of three
// dots that swell and fade in turn on every frame.
#pragma once

#include "Model/Models/Rgba.hpp"

#include <gtkmm.h>

namespace tolvin::desktop {

class TraceProgressDot final : public Gtk::DrawingArea {
public:
    TraceProgressDot(bool isActive, Rgba color, double dotSize = 6, double frameSize = 12);

    void setActive(bool isActive, Rgba color);
    bool isActive() const { return m_isActive; }

private:
    void draw(const Cairo::RefPtr<Cairo::Context>& cairo, int width, int height);
    void startAnimationIfNeeded();

    bool m_isActive;
    Rgba m_color;
    double m_dotSize;
    double m_frameSize;
    double m_phase = 0;
    guint m_tick = 0;
};

class TraceRunningWave final : public Gtk::DrawingArea {
public:
    explicit TraceRunningWave(Rgba color, double dotSize = 4);

private:
    void draw(const Cairo::RefPtr<Cairo::Context>& cairo, int width, int height);

    Rgba m_color;
    double m_dotSize;
};

} // namespace tolvin::desktop
