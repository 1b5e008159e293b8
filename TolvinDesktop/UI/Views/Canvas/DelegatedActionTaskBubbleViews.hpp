// The bubbles of agent tasks over the canvas. A status view is one task: in the regular
// mode a bubble in the task's accent naming its phase, drifting on its orbit while the
// task is in progress (led by a pointer symbol for a task at a cursor point); hovering it
// fades the label out and two buttons in ("Open Chat", "Dismiss") over 0.12 s. Docked at
// a viewport edge it is a short bar that opens the chat. A stack holds one group's status
// views 6 points apart and keeps each task's view (hover, orbit) across updates. The orbit
// and the hover fade run on a tick callback that reads the given clock; `setStill` draws
// the resting state (for pictures of the canvas).
#pragma once

#include "Model/Components/DelegatedActionTaskBubbleLayout.hpp"
#include "Render/View/DelegatedActionTaskBubbles.hpp"
#include "UI/Views/Components/SymbolView.hpp"

#include "Platform/Clock.hpp"

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tolvin::desktop {

class DelegatedActionTaskStatusView final : public Gtk::Widget {
public:
    DelegatedActionTaskStatusView(Clock& clock, DelegatedActionTaskVisualState state, OverlayDisplayMode mode);
    ~DelegatedActionTaskStatusView() override;

    void update(DelegatedActionTaskVisualState state, OverlayDisplayMode mode);
    std::function<void()> onOpenResult {};
    std::function<void()> onDismiss {};

    const DelegatedActionTaskVisualState& state() const { return m_state; }
    bool isHovered() const { return m_hovered; }
    // As the pointer entering and leaving does it.
    void setHovered(bool hovered);
    // A click at a point of the view (its own coordinates).
    void clickAt(double x, double y);
    const DelegatedActionTaskOrbit& orbit() const { return m_orbit; }
    static void setStill(bool still);

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    Rect bubbleRect() const;
    Point orbitOffset() const;
    double hoverProgress() const;
    void refreshChildren();
    void startTicking();
    void stopTicking();

    Clock& m_clock;
    DelegatedActionTaskVisualState m_state;
    OverlayDisplayMode m_mode;
    DelegatedActionTaskOrbit m_orbit;
    bool m_hovered = false;
    // The hover fade: from the other state at this time.
    std::optional<Clock::TimePoint> m_hoverChange;
    // Where the pointer is over the view: the button under it is highlighted.
    std::optional<double> m_pointerX;
    Gtk::Label m_label;
    SymbolView m_pointer;
    SymbolView m_openIcon { "text.bubble", 13, Rgba { 1, 1, 1, 1 } };
    SymbolView m_dismissIcon { "xmark.circle", 13, Rgba { 1, 1, 1, 1 } };
    guint m_tick = 0;
};

class DelegatedActionTaskBubbleStack final : public Gtk::Widget {
public:
    DelegatedActionTaskBubbleStack(Clock& clock, const DelegatedActionTaskBubbleSurface& surface);
    ~DelegatedActionTaskBubbleStack() override;

    // The chat of a used bubble.
    std::function<void(const Uuid&)> onOpenResult {};
    std::function<void(const Uuid&)> onDismiss {};

    void update(const DelegatedActionTaskBubbleSurface& surface);
    const std::vector<std::unique_ptr<DelegatedActionTaskStatusView>>& statusViews() const { return m_views; }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    Clock& m_clock;
    OverlayDisplayMode m_mode;
    std::vector<std::unique_ptr<DelegatedActionTaskStatusView>> m_views;
};

} // namespace tolvin::desktop
