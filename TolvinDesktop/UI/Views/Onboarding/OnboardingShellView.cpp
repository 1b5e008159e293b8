/*
 * Lays out a tour screen as two columns with a divider between them, and provides the board column
 * and a loading screen. The shell reports no size needs of its own; when it is allocated, it takes
 * the column widths from OnboardingShellLayout and places its three children side by side. The
 * board column holds at most one borrowed widget, which setBoard swaps.
 */
#include "UI/Views/Onboarding/OnboardingShellView.hpp"

#include "UI/Kit/TextAttributes.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

OnboardingCanvasView::OnboardingCanvasView()
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0)
{
    add_css_class("onboarding-window-background");
    set_hexpand(true);
    set_vexpand(true);
}

void OnboardingCanvasView::setBoard(Gtk::Widget* board)
{
    if (m_board == board)
        return;
    // The old board leaves the box before the new one is recorded, so the column never holds two.
    // It is only detached, and its owner may show it elsewhere.
    if (m_board)
        remove(*m_board);
    m_board = board;
    if (!board)
        return;
    // GTK accepts only a widget without a parent in append, so a board still sitting in another
    // Gtk::Box is taken out of it first. A board inside any other kind of container must be freed
    // by the caller.
    if (Gtk::Widget* parent = board->get_parent()) {
        if (auto* box = dynamic_cast<Gtk::Box*>(parent))
            box->remove(*board);
    }
    board->set_hexpand(true);
    board->set_vexpand(true);
    append(*board);
}

OnboardingShellView::OnboardingShellView(Gtk::Widget& chatColumn, OnboardingCanvasView& boardColumn)
    : Glib::ObjectBase("TolvinOnboardingShellView")
    , m_chat(chatColumn)
    , m_boardColumn(boardColumn)
{
    add_css_class("onboarding-window-background");
    set_hexpand(true);
    set_vexpand(true);
    set_overflow(Gtk::Overflow::HIDDEN);
    m_divider.add_css_class("onboarding-divider");
    m_chat.set_parent(*this);
    m_divider.set_parent(*this);
    m_boardColumn.set_parent(*this);
}

// Children attached with set_parent must be detached by hand before the widget goes, as a plain
// Gtk::Widget has no container to do it.
OnboardingShellView::~OnboardingShellView()
{
    m_boardColumn.unparent();
    m_divider.unparent();
    m_chat.unparent();
}

Gtk::SizeRequestMode OnboardingShellView::get_request_mode_vfunc() const
{
    return Gtk::SizeRequestMode::CONSTANT_SIZE;
}

void OnboardingShellView::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimumBaseline, int& naturalBaseline) const
{
    // Neither column has a minimum: the shell takes what it is offered.
    minimum = 0;
    natural = 0;
    minimumBaseline = -1;
    naturalBaseline = -1;
}

void OnboardingShellView::size_allocate_vfunc(int width, int height, int)
{
    const OnboardingShellLayout layout = OnboardingShellLayout::forWidth(width);
    const int chatWidth = int(std::lround(layout.chatWidth));
    const int dividerWidth = int(OnboardingShellLayout::dividerWidth);
    // The board gets what the rounded chat width leaves, so no gap opens at the right edge: at
    // width 1000, a chat width of 399.6 becomes 400 and a 1-point divider leaves 599. A very
    // narrow shell gives 0, not a negative width.
    const int boardWidth = std::max(0, width - chatWidth - dividerWidth);
    // Children are allocated at their measured minimum at least, and clipped to the shell.
    const auto allocate = [height](Gtk::Widget& child, int x, int childWidth) {
        int minimum = 0;
        int natural = 0;
        int baselines[2];
        child.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, baselines[0], baselines[1]);
        child.size_allocate(Gtk::Allocation(x, 0, std::max(childWidth, minimum), height), -1);
    };
    allocate(m_chat, 0, chatWidth);
    allocate(m_divider, chatWidth, dividerWidth);
    allocate(m_boardColumn, chatWidth + dividerWidth, boardWidth);
}

OnboardingLoadingView::OnboardingLoadingView()
    : Gtk::Box(Gtk::Orientation::VERTICAL, 10)
{
    add_css_class("onboarding-window-background");
    set_hexpand(true);
    set_vexpand(true);
    set_valign(Gtk::Align::FILL);
    auto* centre = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 10);
    centre->set_valign(Gtk::Align::CENTER);
    centre->set_halign(Gtk::Align::CENTER);
    // The box takes all the spare height, which is what lets its centre alignment put the content
    // in the middle.
    centre->set_vexpand(true);
    m_spinner.start();
    centre->append(m_spinner);
    // The secondary text colour.
    styleLabel(m_label, TextFont::system(13, TextFont::medium), Rgba { 0, 0, 0, 0.5 });
    centre->append(m_label);
    append(*centre);
}

} // namespace tolvin::desktop
