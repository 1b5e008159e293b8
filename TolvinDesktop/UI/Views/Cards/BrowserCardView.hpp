// The view of a browser card: a toolbar (back, forward, stop or reload, the address
// field, go) above the card's live page, with an error banner over the page while a load
// has failed. The page and everything lasting live in the card's runtime, so rebuilding
// this view keeps the page; the view writes each navigation state the runtime commits
// back into the card, once per change.
#pragma once

#include "Model/Models/CardData.hpp"
#include "Model/ViewModels/BrowserCard/BrowserCardRuntimeRegistry.hpp"
#include "UI/Kit/PageViewHost.hpp"
#include "UI/Views/Cards/BrowserToolbar.hpp"

#include "Platform/Signal.hpp"
#include "Platform/Url.hpp"

#include <gtkmm.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace tolvin::desktop {

struct BrowserCardViewInputs {
    std::function<CardData()> card;
    std::function<void(const CardData&)> writeCard;
    Uuid cardId;
    bool isEditable = false;
    Size frameSize { 360, 260 };
    std::optional<std::filesystem::path> projectURL;
    std::function<void(const Url&)> onOpenNewCard;
};

class BrowserCardView final : public Gtk::Box {
public:
    static constexpr std::string_view errorHeading = "Page could not load";

    // Throws WebError when the engine cannot make a page (no display).
    BrowserCardView(BrowserCardRuntimeRegistry& registry, BrowserCardViewInputs inputs);
    ~BrowserCardView() override;

    // The card changed: a new stored address configures the runtime again.
    void cardDidChange();
    void setEditable(bool isEditable);

    BrowserCardRuntimeViewModel& runtime() { return *m_runtime; }
    Gtk::Entry& addressField() { return m_toolbar.addressField(); }
    bool isShowingError() const { return m_banner.get_visible(); }
    std::string errorMessage() const { return m_errorMessage.get_text(); }
    PageViewHost& pageHost() { return m_page; }

protected:
    void on_map() override;
    void on_unmap() override;

private:
    void configure();
    void commitState(const BrowserCardNavigationState& state);
    void focusBlankAddressIfNeeded();
    void refresh();
    Gtk::Button& bannerButton(Gtk::Button& button, Gtk::Image& image, std::string_view symbol, const char* tooltip, std::function<void()> action);

    BrowserCardViewInputs m_inputs;
    std::shared_ptr<BrowserCardRuntimeViewModel> m_runtime;
    std::string m_storedAddress;
    bool m_didFocusBlankAddress = false;

    BrowserToolbar m_toolbar;
    Gtk::Overlay m_pageArea;
    PageViewHost m_page;
    Gtk::Box m_banner { Gtk::Orientation::HORIZONTAL, 12 };
    Gtk::Box m_bannerText { Gtk::Orientation::VERTICAL, 8 };
    Gtk::Label m_errorTitle, m_errorMessage;
    Gtk::Box m_bannerSpace;
    Gtk::Button m_retry, m_hide;
    Gtk::Image m_retryImage, m_hideImage;
    Connection m_runtimeChanged;
};

} // namespace tolvin::desktop
