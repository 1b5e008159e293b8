// What an HTML card's view on the canvas decides: when the registry must obtain, re-apply
// or rebuild the card's page, what the page's state and inline commits do to the card,
// and when inline editing goes on and off (once by default per edit session, then as the
// user toggles it). The widget hosts the page it is given and reports its size through
// HTMLCardBoundsReporter. Main thread only.
#pragma once

#include "Model/Kit/NotificationCenter.hpp"
#include "Model/Models/CardData.hpp"
#include "Model/Services/HTMLCard/HTMLCardRuntimeRegistry.hpp"

#include "Platform/Geometry.hpp"
#include "Platform/PageView.hpp"
#include "Platform/Uuid.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tolvin::desktop {

struct HTMLCardViewInputs {
    // The card binding: read on every use, written back only when no callback handles
    // the change.
    std::function<CardData()> card;
    std::function<void(const CardData&)> writeCard;
    Uuid cardId;
    bool isEditable = false;
    std::optional<Size> frameSize;
    std::optional<std::filesystem::path> projectURL;
    std::function<void(const std::optional<std::string>&)> onPersistedStateChange;
    // The whole updated HTML and the edited block, if the page named one.
    std::function<void(const std::string&, const std::optional<std::string>&)> onHTMLSourceCommit;
};

class HTMLCardViewModel {
public:
    // Without a frame size, or one with a side of 1 pt or less, the page gets this.
    static constexpr Size defaultSize { 640, 420 };

    HTMLCardViewModel(HTMLCardRuntimeRegistry& registry, NotificationCenter& notifications, HTMLCardViewInputs inputs);
    ~HTMLCardViewModel();
    HTMLCardViewModel(const HTMLCardViewModel&) = delete;
    HTMLCardViewModel& operator=(const HTMLCardViewModel&) = delete;

    // The view's hooks.
    void appear();
    void disappear();
    // The card changed: a new source signature resolves the page again, unless the
    // change is this view's own inline commit.
    void cardDidChange();
    void setFrameSize(std::optional<Size> frameSize);
    void setEditable(bool isEditable);

    // The size the registry lays the page out at, and the size the view occupies.
    Size preferredSize() const;
    Size displaySize() const;
    // The page to show: this view's, else the one the registry holds for the card and
    // folder; null shows the spinner.
    std::shared_ptr<PageView> existingRuntimeWebView() const;
    bool isTextEditEnabled() const { return m_isTextEditEnabled; }
    // Fires when the page to show may have changed.
    Signal<> changed;

private:
    void resolveRuntimeWebView();
    void reloadRuntime();
    void afterObtaining();
    void applyDefaultInlineTextEditIfNeeded();
    void setTextEditMode(bool enabled, bool updatePreference);
    void handleToggleRequest(const Notification& notification);
    void handleReloadRequest(const Notification& notification);
    void handlePersistedStateUpdate(const std::optional<std::string>& state);
    void handleInlineTextEditEvent(const HTMLInlineTextEditEvent& event);
    void applyInlineHTMLCommit(const std::string& html, const std::optional<std::string>& blockId);
    HTMLCardRuntimeRegistry::PersistedStateObserver persistedStateHandler();

    HTMLCardRuntimeRegistry& m_registry;
    NotificationCenter& m_notifications;
    HTMLCardViewInputs m_inputs;
    std::shared_ptr<PageView> m_runtimeWebView;
    bool m_isTextEditEnabled = false;
    bool m_preferredInlineTextEditEnabled = false;
    bool m_hasAppliedDefaultInlineTextEditForEditSession = false;
    bool m_suppressNextRuntimeResolve = false;
    int64_t m_sourceSignature = 0;
    NotificationToken m_toggleObserver;
    NotificationToken m_reloadObserver;
    std::shared_ptr<bool> m_isAlive = std::make_shared<bool>(true);
};

// Which sizes of the page's container go to the registry: none with a side of 1 pt or
// less, and, unless forced (at each attach), only a change above 0.5 pt on a side.
class HTMLCardBoundsReporter {
public:
    std::optional<Size> sizeToReport(Size bounds, bool force);

private:
    Size m_lastReported { 0, 0 };
};

} // namespace tolvin::desktop
