// The chat panel's input area: the error line, the draft's image chips, the composer with
// its placeholder (24 to 160 points of text, then it scrolls), and the button row with
// feedback drawing, image import, the selection count, the provider, model and effort
// triggers and the send button; the whole area takes dropped images. Its drop-downs are
// `ChatInputSelectionLayer`, laid over the whole panel.
#pragma once

#include "Model/Kit/ModalRunner.hpp"
#include "Model/ViewModels/ChatPanel/ChatInputAreaModel.hpp"
#include "UI/Views/Chat/ChatInputTextView.hpp"

#include <gtkmm.h>

#include <memory>
#include <vector>

namespace tolvin::desktop {

class DesktopLauncher;

class ChatInputArea final : public Gtk::Box {
public:
    // `launcher` opens chip thumbnails and `modalRunner` shows the image panel; either may be null.
    ChatInputArea(ChatInputAreaModel& model, DesktopLauncher* launcher, ModalRunner* modalRunner);
    ~ChatInputArea() override;

    ChatInputAreaModel& model() { return m_model; }
    ChatInputTextView& composer() { return m_composer; }
    Gtk::ScrolledWindow& composerScroller() { return m_composerScroller; }
    Gtk::Button& sendButton() { return m_sendButton; }
    Gtk::Button& trigger(InputSelectionPopover popover);
    Gtk::Label& selectionCount() { return m_selectionCount; }
    bool isImageDropTargeted() const { return m_isDropTargeted; }
    // A drop on the area, read as the composer reads one.
    void dropContent(std::shared_ptr<OfferedContent> content, std::function<void(bool)> done = {});
    void openImageImportPanel();
    // Brings every widget in line with the models now (normally an idle refresh does).
    void refresh();

protected:
    void on_unmap() override;

private:
    void scheduleRefresh();
    void rebuildStrip();

    ChatInputAreaModel& m_model;
    DesktopLauncher* m_launcher;
    ModalRunner* m_modalRunner;
    Gtk::Label m_error;
    Gtk::ScrolledWindow m_strip;
    Gtk::Box m_stripBox { Gtk::Orientation::HORIZONTAL, 8 };
    std::vector<std::string> m_stripPaths;
    Gtk::Overlay m_composerBox;
    Gtk::Label m_placeholder;
    Gtk::ScrolledWindow m_composerScroller;
    ChatInputTextView m_composer;
    Gtk::Box m_buttons { Gtk::Orientation::HORIZONTAL, 12 };
    Gtk::Button m_feedbackButton;
    Gtk::Image m_feedbackImage;
    Gtk::Button m_importButton;
    Gtk::Label m_selectionCount;
    Gtk::Button m_providerTrigger;
    Gtk::Button m_modelTrigger;
    Gtk::Button m_reasoningTrigger;
    Gtk::Box m_statusDot;
    Gtk::Button m_sendButton;
    Gtk::Image m_sendImage;
    bool m_isDropTargeted = false;
    bool m_isRefreshScheduled = false;
    sigc::connection m_idleRefresh;
    std::vector<Connection> m_connections;
};

// The open drop-down over the whole panel: an invisible click catcher that closes it, and
// the drop-down pinned to the bottom trailing corner (its own right offset, 58 above the
// bottom).
class ChatInputSelectionLayer final : public Gtk::Box {
public:
    explicit ChatInputSelectionLayer(ChatInputAreaModel& model);
    ~ChatInputSelectionLayer() override;

    Gtk::Box& clickCatcher() { return m_catcher; }
    Gtk::Box& dropdown() { return m_dropdown; }
    void refresh();

private:
    ChatInputAreaModel& m_model;
    Gtk::Overlay m_overlay;
    Gtk::Box m_catcher;
    Gtk::Box m_dropdown { Gtk::Orientation::VERTICAL, 8 };
    std::optional<InputSelectionPopover> m_shown;
    std::vector<ChatInputAreaModel::DropdownRow> m_shownRows;
    sigc::connection m_idleRefresh;
    std::vector<Connection> m_connections;
};

} // namespace tolvin::desktop
