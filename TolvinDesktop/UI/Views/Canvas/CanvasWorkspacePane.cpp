#include "UI/Views/Canvas/CanvasWorkspacePane.hpp"

#include <gtk/gtk.h>

#include <algorithm>

namespace tolvin::desktop {

CanvasWorkspacePane::CanvasWorkspacePane(CanvasViewModel& viewModel, CanvasWorkspaceBindings& bindings, SnapshotMemorySettings memory)
    : Glib::ObjectBase("TolvinCanvasWorkspacePane")
    , m_model(viewModel, bindings, viewModel.mainExecutor())
    , m_scrollView(viewModel, memory)
    , m_feedbackOverlay(bindings)
{
    set_hexpand(true);
    set_vexpand(true);
    m_scrollView.set_parent(*this);
    m_model.attachScrollView(&m_scrollView.coordinator(), &m_scrollView.scrollModel(), [this] { m_scrollView.scheduleUpdate(); });
    m_loadingLabel.add_css_class("dim-label");
    m_loadingLabel.set_can_target(false);
    m_loadingLabel.set_parent(*this);
    m_feedbackOverlay.set_parent(*this);
    showLoadingState(viewModel.isBoardLoading.get());
    m_loadingConnection = viewModel.isBoardLoading.publisher.connect([this](const bool& loading) { showLoadingState(loading); });
}

void CanvasWorkspacePane::showLoadingState(bool loading)
{
    m_loadingLabel.set_visible(loading);
    m_scrollView.set_sensitive(!loading);
}

CanvasWorkspacePane::~CanvasWorkspacePane()
{
    m_loadingConnection.disconnect();
    m_model.attachScrollView(nullptr, nullptr, {});
    m_feedbackOverlay.unparent();
    m_loadingLabel.unparent();
    m_scrollView.unparent();
}

Gtk::SizeRequestMode CanvasWorkspacePane::get_request_mode_vfunc() const
{
    return Gtk::SizeRequestMode::CONSTANT_SIZE;
}

void CanvasWorkspacePane::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimumBaseline, int& naturalBaseline) const
{
    minimum = 0;
    natural = 0;
    minimumBaseline = -1;
    naturalBaseline = -1;
}

void CanvasWorkspacePane::size_allocate_vfunc(int width, int height, int)
{
    m_scrollView.size_allocate(Gtk::Allocation(0, 0, width, height), -1);
    if (m_feedbackOverlay.get_visible())
        m_feedbackOverlay.size_allocate(Gtk::Allocation(0, 0, width, height), -1);
    if (m_loadingLabel.get_visible()) {
        int minimum = 0;
        int natural = 0;
        int baselines[2];
        m_loadingLabel.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, baselines[0], baselines[1]);
        const int labelWidth = std::min(natural, width);
        m_loadingLabel.measure(Gtk::Orientation::VERTICAL, labelWidth, minimum, natural, baselines[0], baselines[1]);
        const int labelHeight = std::min(natural, height);
        m_loadingLabel.size_allocate(Gtk::Allocation((width - labelWidth) / 2, (height - labelHeight) / 2, labelWidth, labelHeight), -1);
    }
    Gtk::Root* root = get_root();
    graphene_rect_t bounds;
    if (root && gtk_widget_compute_bounds(gobj(), GTK_WIDGET(root->gobj()), &bounds)) {
        const Rect frame { bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height };
        m_model.reportPaneFrame(frame);
        m_scrollView.setViewportFrameInWorkspace(frame);
    }
}

} // namespace tolvin::desktop
