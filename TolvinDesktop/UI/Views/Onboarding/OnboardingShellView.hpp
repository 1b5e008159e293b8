// The main window's content while the tour runs: its chat column, a 1-point divider of
// black at 10 % and the onboarding board, the columns 0.4 and 0.6 of the width beside the
// divider at every size, on the window background. The board is the open board's canvas,
// lent by the application while the shell shows (OnboardingCanvasView).
#pragma once

#include "Model/Onboarding/OnboardingShellLayout.hpp"

#include <gtkmm.h>

namespace tolvin::desktop {

// The board column: the canvas it is given, alone, on the window background.
class OnboardingCanvasView final : public Gtk::Box {
public:
    OnboardingCanvasView();
    // Shows `board` (null: nothing); the previous board is handed back to nobody.
    void setBoard(Gtk::Widget* board);
    Gtk::Widget* board() const { return m_board; }

private:
    Gtk::Widget* m_board = nullptr;
};

class OnboardingShellView final : public Gtk::Widget {
public:
    // Both widgets outlive the shell or are managed by it.
    OnboardingShellView(Gtk::Widget& chatColumn, OnboardingCanvasView& boardColumn);
    ~OnboardingShellView() override;

    Gtk::Widget& chatColumn() { return m_chat; }
    Gtk::Widget& divider() { return m_divider; }
    OnboardingCanvasView& boardColumn() { return m_boardColumn; }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    Gtk::Widget& m_chat;
    Gtk::Box m_divider;
    OnboardingCanvasView& m_boardColumn;
};

// What the detail area shows while a start or restart of the tour prepares its board.
class OnboardingLoadingView final : public Gtk::Box {
public:
    OnboardingLoadingView();

private:
    Gtk::Spinner m_spinner;
    Gtk::Label m_label { "Preparing workspace\u2026" };
};

} // namespace tolvin::desktop
