/*
 * Stacks the canvas and the screen's layers in one overlay and keeps each layer's visibility in
 * step with the view model, the bindings and the optional screen model. Their change notices are
 * collected into one idle callback that reads the state afresh; the loading state is applied at
 * once instead. Mapping starts the screen model and puts an Escape handler on the toplevel, and
 * unmapping undoes both. Allocation passes the pane's frame on to the pane model and the scroll
 * view. Teardown cuts the callbacks first, because they capture the pane.
 */
#include "UI/Views/Canvas/CanvasWorkspacePane.hpp"

#include "Model/ViewModels/OpenQuickly/OpenQuicklyViewModel.hpp"
#include "UI/Kit/DisplayStyle.hpp"

#include <gtk/gtk.h>

#include <algorithm>

namespace tolvin::desktop {

namespace {

void installStyle()
{
    // The radius is far larger than the badge, so CSS scales it down to half the height: a badge
    // 30px high gets ends of radius 15px, a pill.
    DisplayStyle::install(".tolvin-drawing-badge { font-size: 12pt; font-weight: 600; color: white; padding: 5px 8px;"
                          " background: rgba(0, 0, 0, 0.62); border-radius: 999px; }");
}

} // namespace

CanvasWorkspacePane::CanvasWorkspacePane(CanvasViewModel& viewModel, CanvasWorkspaceBindings& bindings, SnapshotMemorySettings memory,
    CanvasScreenServices screen)
    : Glib::ObjectBase("TolvinCanvasWorkspacePane")
    , m_viewModel(viewModel)
    , m_bindings(bindings)
    , m_model(viewModel, bindings, viewModel.mainExecutor())
    , m_scrollView(viewModel, memory)
    , m_openQuicklyDimmer(CanvasClickCatcher::Tint::dimmed,
          [this] {
              // Tested at click time: this callback is built before the constructor body creates
              // the screen model, which may stay null.
              if (m_screen)
                  m_screen->openQuickly().hide();
          })
    , m_menuDismissLayer(CanvasClickCatcher::Tint::clear,
          [this] {
              if (m_screen)
                  m_screen->closePickers();
          })
    , m_feedbackOverlay(bindings)
    , m_chatInputModeDismissLayer(CanvasClickCatcher::Tint::clear, [this] { m_bindings.isChatInputModeMenuOpen = false; })
{
    installStyle();
    // The pane measures as zero, so it relies on these expand flags to be given the free space.
    set_hexpand(true);
    set_vexpand(true);
    // All three services are needed; with one missing m_screen stays null, and the later uses of
    // it check for that.
    if (screen.openQuickly && screen.modalRunner && screen.scheduler) {
        // A port the caller has filled is kept; the pane supplies the centre and the size ports
        // just where they are empty.
        CanvasScreenModel::Ports ports = std::move(screen.ports);
        if (!ports.setViewportCenter) {
            ports.setViewportCenter = [this](Point center) {
                m_scrollView.coordinator().viewportCenter = center;
                m_scrollView.scheduleUpdate();
            };
        }
        // Reads the size on each call, since the pane has no allocation yet while it is being
        // constructed.
        if (!ports.viewportSize)
            ports.viewportSize = [this] { return Size { double(get_width()), double(get_height()) }; };
        m_screen = std::make_unique<CanvasScreenModel>(viewModel, bindings, screen.openQuickly, *screen.modalRunner, *screen.scheduler, std::move(ports));
    }

    // A plain Gtk::Widget has no child slot of its own, so the overlay is parented by hand and the
    // destructor must unparent it.
    m_layers.set_parent(*this);
    m_layers.set_child(m_scrollView);
    m_model.attachScrollView(&m_scrollView.coordinator(), &m_scrollView.scrollModel(), [this] { m_scrollView.scheduleUpdate(); });

    // Right above the canvas: the cards scroll under it, and it takes no click.
    m_blurHeader.set_name("progressive-blur-header");
    m_blurHeader.set_can_target(false);
    m_blurHeader.set_valign(Gtk::Align::START);
    m_blurHeader.setBackdrop(m_scrollView);
    m_layers.add_overlay(m_blurHeader);

    m_loadingLabel.add_css_class("dim-label");
    m_loadingLabel.set_can_target(false);
    m_loadingLabel.set_halign(Gtk::Align::CENTER);
    m_loadingLabel.set_valign(Gtk::Align::CENTER);
    m_layers.add_overlay(m_loadingLabel);

    m_openQuicklyDimmer.set_name("open-quickly-dimmer");
    m_menuDismissLayer.set_name("menu-dismiss-layer");
    m_chatInputModeDismissLayer.set_name("chat-input-mode-dismiss-layer");
    m_quickAddSlot.set_name("quick-add-slot");
    m_trailingSlot.set_name("trailing-toolbar-slot");
    m_openQuicklySlot.set_name("open-quickly-panel-slot");
    m_drawingBadge.set_name("drawing-mode-badge");
    m_layers.add_overlay(m_openQuicklyDimmer);
    m_openQuicklySlot.set_halign(Gtk::Align::CENTER);
    m_openQuicklySlot.set_valign(Gtk::Align::START);
    m_openQuicklySlot.set_margin_top(80);
    m_layers.add_overlay(m_openQuicklySlot);

    // Added after the search slot but before the bottom row: with a pop-over open, a click on the
    // canvas lands here while the row's own widgets still get theirs.
    m_layers.add_overlay(m_menuDismissLayer);
    for (Gtk::Box* slot : { &m_quickAddSlot, &m_trailingSlot }) {
        slot->set_valign(Gtk::Align::END);
        slot->set_margin(16);
    }
    m_quickAddSlot.set_halign(Gtk::Align::START);
    m_trailingSlot.set_halign(Gtk::Align::END);
    m_layers.add_overlay(m_quickAddSlot);
    m_layers.add_overlay(m_trailingSlot);
    // Needs the screen model and the slots it fills, and the destructor drops it before either
    // goes.
    if (m_screen)
        m_chrome = std::make_unique<CanvasScreenChrome>(*m_screen, viewModel, m_scrollView.scrollModel(),
            CanvasScreenChrome::Slots { .quickAdd = m_quickAddSlot, .trailingToolbar = m_trailingSlot, .openQuicklyPanel = m_openQuicklySlot });

    m_layers.add_overlay(m_feedbackOverlay);
    // Above the bottom row, unlike the other dismiss layer, so a click on the row is caught here
    // too while the chat menu is open.
    m_layers.add_overlay(m_chatInputModeDismissLayer);
    m_drawingBadge.add_css_class("tolvin-drawing-badge");
    m_drawingBadge.set_can_target(false);
    m_drawingBadge.set_halign(Gtk::Align::START);
    m_drawingBadge.set_valign(Gtk::Align::START);
    m_drawingBadge.set_margin_top(42);
    m_drawingBadge.set_margin_start(12);
    m_layers.add_overlay(m_drawingBadge);

    showLoadingState(viewModel.isBoardLoading.get());
    // Takes the value handed over, because the property may still hold the old one at this moment.
    m_connections.push_back(viewModel.isBoardLoading.publisher.connect([this](const bool& loading) { showLoadingState(loading); }));
    m_connections.push_back(viewModel.isFocusMode.publisher.connect([this](const bool&) { scheduleLayerUpdate(); }));
    // The bottom row's chips follow the selection, the action input and the board's guide.
    m_connections.push_back(viewModel.objectWillChange.connect([this] { scheduleLayerUpdate(); }));
    m_connections.push_back(m_bindings.objectWillChange.connect([this] { scheduleLayerUpdate(); }));
    if (m_screen) {
        m_connections.push_back(m_screen->objectWillChange.connect([this] { scheduleLayerUpdate(); }));
        m_connections.push_back(m_screen->openQuickly().changed.connect([this] { scheduleLayerUpdate(); }));
    }
    // The first pass runs directly, so the layers are right before the pane is shown and before
    // any change arrives.
    updateLayers();
}

void CanvasWorkspacePane::showLoadingState(bool loading)
{
    m_loadingLabel.set_visible(loading);
    // Insensitivity reaches the scroll view's whole subtree but not the sibling layers, so the
    // bottom row stays usable during loading.
    m_scrollView.set_sensitive(!loading);
}

void CanvasWorkspacePane::scheduleLayerUpdate()
{
    // One pending idle serves every change made before it runs: three notices in a turn lead to a
    // single updateLayers().
    if (m_layerUpdate.connected())
        return;
    // The publishers speak before they store: the layers follow once the values are in.
    m_layerUpdate = Glib::signal_idle().connect([this] {
        updateLayers();
        // Returning false removes the idle source, which lets the next change schedule a new one.
        return false;
    });
}

// Derives each visibility from current state and keeps nothing between calls, so it can run at any
// time and repeatedly. Without a screen model the search and pop-over layers stay hidden.
void CanvasWorkspacePane::updateLayers()
{
    const bool searching = m_screen && m_screen->openQuickly().isVisible();
    m_openQuicklyDimmer.set_visible(searching);
    m_openQuicklySlot.set_visible(searching);
    m_menuDismissLayer.set_visible(m_screen && m_screen->isMenuDismissLayerShown());
    const bool toolbar = !m_viewModel.isFocusMode.get();
    m_quickAddSlot.set_visible(toolbar);
    m_trailingSlot.set_visible(toolbar);
    m_chatInputModeDismissLayer.set_visible(m_bindings.isChatInputModeMenuOpen.get());
    m_drawingBadge.set_visible(m_bindings.isFeedbackDrawingMode.get());
    if (m_chrome)
        m_chrome->sync();
}

CanvasWorkspacePane::~CanvasWorkspacePane()
{
    // A pending idle or a late notice would call into a pane that is being torn down, so both are
    // cut before any widget is touched.
    m_layerUpdate.disconnect();
    m_connections.clear();
    m_chrome.reset();
    // on_unmap() clears both members, so this applies when the pane is destroyed while still
    // mapped; the toplevel would otherwise keep a handler that captures a dead pane.
    if (m_escapeMonitorHost && m_escapeMonitor)
        m_escapeMonitorHost->remove_controller(m_escapeMonitor);
    // m_model is declared before m_scrollView and so outlives it; detaching keeps it from holding
    // pointers into a destroyed view.
    m_model.attachScrollView(nullptr, nullptr, {});
    // The layers are members of the pane, not owned by the overlay, and leave it before their own
    // destructors run.
    for (Gtk::Widget* layer : std::initializer_list<Gtk::Widget*> { &m_blurHeader, &m_loadingLabel, &m_openQuicklyDimmer, &m_openQuicklySlot, &m_menuDismissLayer,
             &m_quickAddSlot, &m_trailingSlot, &m_feedbackOverlay, &m_chatInputModeDismissLayer, &m_drawingBadge })
        m_layers.remove_overlay(*layer);
    m_layers.unset_child();
    m_layers.unparent();
}

void CanvasWorkspacePane::on_map()
{
    Gtk::Widget::on_map();
    // Runs on each map, ahead of the early return below, and is paired with disappear() in
    // on_unmap().
    if (m_screen)
        m_screen->appear();
    Gtk::Root* root = get_root();
    // Gtk::Root is an interface; controllers are added to a Gtk::Widget, hence the cast.
    auto* host = root ? dynamic_cast<Gtk::Widget*>(root) : nullptr;
    if (!host || m_escapeMonitor)
        return;
    // Capture phase on the toplevel: before the focused widget sees the key.
    m_escapeMonitor = Gtk::EventControllerKey::create();
    m_escapeMonitor->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    m_escapeMonitor->set_name("canvas-escape-monitor");
    // True stops the key here, false lets it travel on to the focused widget. Without a screen
    // model Escape passes through like any other key.
    m_escapeMonitor->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType) {
            if (keyval != GDK_KEY_Escape)
                return false;
            if (m_screen)
                return m_screen->handleEscape();
            return false;
        },
        false);
    host->add_controller(m_escapeMonitor);
    m_escapeMonitorHost = host;
}

void CanvasWorkspacePane::on_unmap()
{
    // The host is a raw pointer, so it is dropped with the mapping; a pane moved to another window
    // picks up that window's root on its next map.
    if (m_escapeMonitorHost && m_escapeMonitor)
        m_escapeMonitorHost->remove_controller(m_escapeMonitor);
    m_escapeMonitor.reset();
    m_escapeMonitorHost = nullptr;
    if (m_screen)
        m_screen->disappear();
    Gtk::Widget::on_unmap();
}

Gtk::SizeRequestMode CanvasWorkspacePane::get_request_mode_vfunc() const
{
    return Gtk::SizeRequestMode::CONSTANT_SIZE;
}

// Asks for no space, so the layers' content cannot force a minimum size on the window; -1 means no
// baseline.
void CanvasWorkspacePane::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimumBaseline, int& naturalBaseline) const
{
    minimum = 0;
    natural = 0;
    minimumBaseline = -1;
    naturalBaseline = -1;
}

void CanvasWorkspacePane::size_allocate_vfunc(int width, int height, int)
{
    // The origin is 0, 0 because a child's allocation is in the pane's own coordinates.
    m_layers.size_allocate(Gtk::Allocation(0, 0, width, height), -1);
    Gtk::Root* root = get_root();
    graphene_rect_t bounds;
    // Converts the pane's box to the root's coordinates: a pane of 800 by 600 beside a 240 wide
    // sidebar gives 240, 0, 800, 600. If there is no root or the conversion fails, the last
    // reported frame stands.
    if (root && gtk_widget_compute_bounds(gobj(), GTK_WIDGET(root->gobj()), &bounds)) {
        const Rect frame { bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height };
        m_model.reportPaneFrame(frame);
        // The scroll view is the overlay's main child and fills the pane, so the same frame serves
        // for it.
        m_scrollView.setViewportFrameInWorkspace(frame);
    }
}

} // namespace tolvin::desktop
