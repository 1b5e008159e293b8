/*
 * Joins the chat model to its widgets and keeps the two in step. The model's refresh signal drives
 * `refresh`, which shows or hides the layout, updates the transcript and adds or removes the press
 * monitor on the window. In the other direction, mapping and unmapping tell the model whether the
 * panel is on screen, and guidance answers, saves and window presses are passed to it.
 */
#include "UI/Views/Chat/ChatPanelView.hpp"

#include "Model/ViewModels/CanvasViewModel.hpp"
#include "UI/Views/Chat/ChatStyle.hpp"
#include "UI/Views/Markdown/BlockContainerSupport.hpp"

namespace tolvin::desktop {

// The transcript takes a reference to `m_model`, so the model must stay declared before it in the
// class: members are built in that order and destroyed in reverse.
ChatPanelView::ChatPanelView(
    CanvasViewModel& canvas, ChatViewModel& chat, TaskScheduler& scheduler, DesktopLauncher* launcher, NotificationCenter& center)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0)
    , m_model(canvas, chat, scheduler, center)
    , m_transcript(m_model,
          ChatViewContext {
              .onSubmitGuidanceResponse = [this](const Uuid& id, const std::string& text) { m_model.submitGuidanceResponse(id, text); },
              .onSave = [this](const std::string& text) { m_model.saveMessageToCanvas(text); },
              .launcher = launcher,
              .scheduler = &scheduler,
              .opener = [&canvas] { return canvas.desktopOpener(); },
          })
{
    ChatStyle::install();
    add_css_class("chat-panel");
    set_hexpand(true);
    set_vexpand(true);
    m_separator.add_css_class("chat-separator");
    m_separator.set_size_request(-1, 1);
    m_layout.append(m_transcript);
    m_layout.append(m_separator);
    m_layout.append(m_inputAreaHost);
    m_layout.set_vexpand(true);
    // Hidden until a refresh finds that the chat layout is wanted.
    m_layout.set_visible(false);
    m_overlay.set_child(m_layout);
    m_overlay.set_vexpand(true);
    append(m_overlay);
    m_refreshConnection = m_model.didRefresh.connect([this] { refresh(); });
}

ChatPanelView::~ChatPanelView()
{
    // Disconnected first, so that no refresh can install the monitor again during destruction. The
    // monitor's handler captures `this`, so it has to leave the window too.
    m_refreshConnection.disconnect();
    removePressMonitor();
}

void ChatPanelView::on_map()
{
    Gtk::Box::on_map();
    m_model.setShown(true);
}

void ChatPanelView::on_unmap()
{
    m_model.setShown(false);
    Gtk::Box::on_unmap();
}

void ChatPanelView::refresh()
{
    const bool layout = m_model.showsChatLayout();
    m_layout.set_visible(layout);
    if (layout) {
        m_transcript.refresh();
        // Runs on each refresh and returns early once the monitor is on the current root, so
        // repeated calls add no second gesture.
        installPressMonitor();
    } else {
        removePressMonitor();
    }
}

void ChatPanelView::installPressMonitor()
{
    auto* root = dynamic_cast<Gtk::Widget*>(get_root());
    // Without a root there is nothing to attach to, and a later refresh tries again. A different
    // root means the panel has moved, so the old monitor is removed before a new one is made.
    if (!root || m_monitoredWindow == root)
        return;
    removePressMonitor();
    m_pressMonitor = Gtk::GestureClick::create();
    m_pressMonitor->set_button(GDK_BUTTON_PRIMARY);
    m_pressMonitor->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    m_pressMonitor->signal_pressed().connect([this](int, double x, double y) {
        handleWindowPress(x, y);
        // Never claimed: the press goes on to whatever lies under it.
        m_pressMonitor->set_state(Gtk::EventSequenceState::NONE);
    });
    root->add_controller(m_pressMonitor);
    m_monitoredWindow = root;
}

void ChatPanelView::removePressMonitor()
{
    if (m_monitoredWindow && m_pressMonitor)
        m_monitoredWindow->remove_controller(m_pressMonitor);
    m_pressMonitor.reset();
    m_monitoredWindow = nullptr;
}

void ChatPanelView::handleWindowPress(double x, double y)
{
    if (!m_model.showsChatLayout())
        return;
    // The gesture sits on the root, so x and y are already in the coordinates `pick` expects. The
    // result is null where no widget lies under the point.
    const Gtk::Widget* picked = m_monitoredWindow ? m_monitoredWindow->pick(x, y) : nullptr;
    m_model.handleWindowPress(BlockContainerSupport::isInsideBlockContainer(picked));
}

} // namespace tolvin::desktop
