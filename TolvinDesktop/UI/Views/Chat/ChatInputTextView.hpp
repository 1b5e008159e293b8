// The chat composer: a text view that sends on Return, breaks the line with Ctrl or Shift,
// accepts the inline completion with Tab or Right, reports a held space bar, turns pasted
// and dropped images into callbacks, draws the completion's ghost text after the caret
// and a chip behind a leading agent token (drawn as the action composer draws its chips), and reports its content height. Key decisions
// are `chatComposerKeyAction`'s. GDK reports no repeat flag, so a space press while our
// space-down flag is set is the key repeating: release, focus loss or 0.14 s without a
// repeat ends the hold.
#pragma once

#include "Model/Models/Rgba.hpp"
#include "Model/ViewModels/ChatPanel/ChatComposerKeyMap.hpp"
#include "UI/Views/ActionComposer/ActionChipTextView.hpp"
#include "UI/Views/Chat/ImageContentReader.hpp"

#include <gtkmm.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

class ChatInputTextView final : public ActionChipTextView {
public:
    static constexpr std::chrono::milliseconds spaceHoldFallback { 140 };

    ChatInputTextView();
    ~ChatInputTextView() override;

    // Every effect leaves through a callback; an absent one does nothing, except that
    // Return, Escape, Tab and Right then get the text view's own handling.
    std::function<void()> onSend {};
    std::function<void()> onEscape {};
    std::function<void(std::vector<std::string>)> onImageDrop {};
    std::function<void(std::string data, std::string baseName, std::string pathExtension)> onImageDataImport {};
    std::function<void(std::vector<std::string>)> onImageURLPaste {};
    std::function<void(bool)> onSpaceHoldChange {};
    std::function<void(double)> onMeasuredHeightChange {};
    // The text as typed (the two-way binding's write).
    std::function<void(const std::string&)> onTextChange {};
    std::function<void(bool)> onFocusChange {};
    // The completion for a text; empty: none.
    std::function<std::string(const std::string&)> ghostCompletionSuffixProvider {};

    std::string text() const;
    // The binding's value: replaces the text when it differs, the selection clamped.
    void setText(const std::string& text);
    // A chip behind `range` (UTF-16 offsets); none when either is absent or out of bounds.
    void setDedicatedAgentChip(std::optional<std::pair<size_t, size_t>> range, std::optional<Rgba> color);

    const std::string& ghostCompletionSuffix() const { return m_ghostSuffix; }
    bool hasActiveGhostCompletion() const;
    bool acceptGhostCompletion();
    bool isSpaceHoldActive() const { return m_isSpaceHoldActive; }
    // The content's height in whole points, at least 24.
    double measuredHeight() const;
    double lastReportedHeight() const { return m_lastReportedHeight; }
    void refreshMeasuredHeight();

    // What a key press does here (true: consumed). Public so that tests drive it directly.
    bool handleKeyPress(guint keyval, Gdk::ModifierType state);
    void handleKeyRelease(guint keyval);
    // Pastes images or, when the clipboard holds none, as a text view does.
    void pasteFrom(const Glib::RefPtr<Gdk::Clipboard>& clipboard);
    // Reads dropped content: files go to onImageDrop, bytes to onImageDataImport.
    void dropContent(std::shared_ptr<OfferedContent> content, std::function<void(bool handled)> done = {});

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    void setSpaceHold(bool active);
    void scheduleSpaceHoldResetFallback();
    void bufferDidChange();
    void refreshGhostSuffix();
    void applyChip();

    std::string m_ghostSuffix;
    std::string m_preedit;
    bool m_isSpaceKeyDown = false;
    bool m_isSpaceHoldActive = false;
    bool m_isApplyingText = false;
    double m_lastReportedHeight = 24;
    std::optional<std::pair<size_t, size_t>> m_chipRange;
    std::optional<Rgba> m_chipColor;
    std::vector<Glib::RefPtr<Gtk::EventController>> m_controllers;
    sigc::connection m_spaceHoldFallback;
    sigc::connection m_heightIdle;
    std::shared_ptr<ChatInputTextView*> m_self = std::make_shared<ChatInputTextView*>(this);
};

} // namespace tolvin::desktop
