// The row controls as widgets: the to-do checkbox, the five rating stars and the expand
// arrow. Each shows the value it is given and reports a click through its action; without
// an action it is drawn the same but takes no clicks, which then reach the row. They
// draw through the same Cairo functions as the card painters.
#pragma once

#include "Model/Components/RowControls.hpp"

#include <gtkmm.h>

#include <functional>

namespace tolvin::desktop {

// A drawn control of a fixed size with an optional click.
class RowControlView : public Gtk::Widget {
public:
    // A click at (x, y), as the pointer makes it.
    void click(double x, double y) { clicked(x, y); }

protected:
    explicit RowControlView(Size size);

    // Whether a click is taken at all (the control has an action).
    void setTakesClicks(bool takesClicks) { set_can_target(takesClicks); }
    virtual void clicked(double x, double y) = 0;

    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;

private:
    Size m_size;
};

class TodoCheckbox final : public RowControlView {
public:
    TodoCheckbox(bool isChecked, std::function<void()> onToggle, double size = TodoCheckboxStyle::rowSize,
        const Rgba& checkedColor = TodoCheckboxStyle::rowCheckedColor);

    void update(bool isChecked, std::function<void()> onToggle);
    bool isChecked() const { return m_isChecked; }

protected:
    void clicked(double x, double y) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    bool m_isChecked;
    std::function<void()> m_onToggle;
    double m_size;
    Rgba m_checkedColor;
};

class RatingView final : public RowControlView {
public:
    RatingView(int rating, std::function<void(int)> onRatingChange, double starSize = RatingStars::rowStarSize,
        const Rgba& filledColor = RatingStars::rowFilledColor, const Rgba& emptyColor = RatingStars::rowEmptyColor);

    void update(int rating, std::function<void(int)> onRatingChange);
    int rating() const { return m_rating; }

protected:
    // The gaps between stars take no clicks.
    bool contains_vfunc(double x, double y) const override;
    void clicked(double x, double y) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    int m_rating;
    std::function<void(int)> m_onRatingChange;
    double m_starSize;
    Rgba m_filledColor;
    Rgba m_emptyColor;
};

class ExpandArrow final : public RowControlView {
public:
    ExpandArrow(bool isExpanded, std::function<void()> onToggle);

    void update(bool isExpanded, std::function<void()> onToggle);
    bool isExpanded() const { return m_isExpanded; }

protected:
    void clicked(double x, double y) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    bool m_isExpanded;
    std::function<void()> m_onToggle;
};

// The line that marks where a dragged row will land: 2 points tall, as wide as given.
class DropIndicatorLine final : public Gtk::Widget {
public:
    DropIndicatorLine();

protected:
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
};

} // namespace tolvin::desktop
