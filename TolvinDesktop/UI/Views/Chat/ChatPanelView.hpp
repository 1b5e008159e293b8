// The chat panel of the right sidebar: nothing while no chat card is active; otherwise the
// transcript over a hairline and the input area's place. It owns the panel model over the
// canvas and chat models, tells it when it is on screen, and while the chat shows watches
// every primary press in its window (capture phase, never claimed) so that a press outside
// every block-selection container clears the chat's block selection.
#pragma once

#include "Model/ViewModels/ChatPanel/ChatPanelModel.hpp"
#include "UI/Views/Chat/ChatTranscriptView.hpp"

#include <gtkmm.h>

#include <memory>
#include <optional>

namespace tolvin::desktop {

class ChatPanelView final : public Gtk::Box {
public:
    // `launcher` opens clicked attachments (null: they do not open).
    ChatPanelView(CanvasViewModel& canvas, ChatViewModel& chat, TaskScheduler& scheduler, DesktopLauncher* launcher,
        NotificationCenter& center = NotificationCenter::defaultCenter());
    ~ChatPanelView() override;

    ChatPanelModel& model() { return m_model; }
    ChatTranscriptView& transcript() { return m_transcript; }
    // Where the input area goes, under the transcript.
    Gtk::Box& inputAreaHost() { return m_inputAreaHost; }
    // Layers laid over the whole chat layout (the input area's drop-downs).
    Gtk::Overlay& overlay() { return m_overlay; }
    // What the window's press monitor does with a press at a point of the window.
    void handleWindowPress(double x, double y);

protected:
    void on_map() override;
    void on_unmap() override;

private:
    void refresh();
    void installPressMonitor();
    void removePressMonitor();

    ChatPanelModel m_model;
    Gtk::Overlay m_overlay;
    Gtk::Box m_layout { Gtk::Orientation::VERTICAL, 0 };
    ChatTranscriptView m_transcript;
    Gtk::Box m_separator;
    Gtk::Box m_inputAreaHost { Gtk::Orientation::VERTICAL, 0 };
    Glib::RefPtr<Gtk::GestureClick> m_pressMonitor;
    Gtk::Widget* m_monitoredWindow = nullptr;
    Connection m_refreshConnection;
};

} // namespace tolvin::desktop
