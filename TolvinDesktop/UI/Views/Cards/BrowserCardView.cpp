/*
 * Joins a toolbar, a page host and an error banner to the runtime that the registry gives for the
 * card's id. User actions go to the runtime, whose change signal leads to refresh(), which copies
 * its state into the widgets. Navigation states come back through commitState(), which writes them
 * into the card. The stored address ties the two directions together: it tells a change made
 * elsewhere from the view's own write. The page is attached only while the view is mapped.
 */
#include "UI/Views/Cards/BrowserCardView.hpp"

#include "Model/ViewModels/BrowserCard/BrowserCardStateWriting.hpp"
#include "UI/Kit/DisplayStyle.hpp"
#include "UI/Kit/SymbolIcons.hpp"

#include "Platform/Unicode.hpp"


namespace tolvin::desktop {

namespace {

void installStyle()
{
    DisplayStyle::install(".tolvin-browser-card { border-radius: 5px; background: @window_bg_color; }"
            ".tolvin-browser-toolbar { padding: 6px 8px; background: @view_bg_color; font-size: 12pt; }"
            ".tolvin-browser-card-error { padding: 12px; background: alpha(@window_bg_color, 0.94); }"
            ".tolvin-browser-card-error-title { font-size: 13pt; font-weight: 600; }"
            ".tolvin-browser-card-error-message { font-size: 12pt; }");
}

} // namespace

// The inputs are moved into the member before the runtime is looked up, so the lookup must read
// the member and not the emptied parameter. This rests on m_inputs being declared ahead of
// m_runtime.
BrowserCardView::BrowserCardView(BrowserCardRuntimeRegistry& registry, BrowserCardViewInputs inputs)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0)
    , m_inputs(std::move(inputs))
    , m_runtime(registry.runtime(m_inputs.cardId, m_inputs.projectURL))
    , m_toolbar({
          .goBack = [this] { m_runtime->goBack(); },
          .goForward = [this] { m_runtime->goForward(); },
          .stopOrReload = [this] { m_runtime->stopOrReload(); },
          .go = [this] { m_runtime->loadAddressText(); },
          .addressEdited = [this](const std::string& text) { m_runtime->setAddressText(text); },
      })
{
    installStyle();
    add_css_class("tolvin-browser-card");
    set_overflow(Gtk::Overflow::HIDDEN);
    set_size_request(int(m_inputs.frameSize.width), int(m_inputs.frameSize.height));

    append(m_toolbar);

    m_page.set_hexpand(true);
    m_page.set_vexpand(true);
    m_pageArea.set_child(m_page);
    m_errorTitle.set_text(std::string(errorHeading));
    m_errorTitle.add_css_class("tolvin-browser-card-error-title");
    m_errorTitle.set_xalign(0);
    m_errorMessage.add_css_class("tolvin-browser-card-error-message");
    m_errorMessage.add_css_class("dim-label");
    m_errorMessage.set_wrap(true);
    m_errorMessage.set_xalign(0);
    m_bannerText.append(m_errorTitle);
    m_bannerText.append(m_errorMessage);
    // The spacer takes the spare width, which pushes the two buttons to the right edge, and keeps
    // at least 12 pixels between them and the text.
    m_bannerSpace.set_hexpand(true);
    m_bannerSpace.set_size_request(12, -1);
    m_banner.add_css_class("tolvin-browser-card-error");
    m_banner.set_valign(Gtk::Align::START);
    m_banner.append(m_bannerText);
    m_banner.append(m_bannerSpace);
    m_banner.append(bannerButton(m_retry, m_retryImage, "arrow.clockwise", "Retry", [this] { m_runtime->retryAfterError(); }));
    m_banner.append(bannerButton(m_hide, m_hideImage, "xmark", "Hide", [this] { m_runtime->dismissError(); }));
    m_retry.set_size_request(18, 18);
    m_hide.set_size_request(18, 18);
    // As an overlay the banner covers the top of the page, so showing or hiding it does not resize
    // the page.
    m_pageArea.add_overlay(m_banner);
    m_pageArea.set_vexpand(true);
    append(m_pageArea);

    m_runtimeChanged = m_runtime->changed.connect([this] { refresh(); });
    m_storedAddress = m_inputs.card().browserURL();
    refresh();
}

BrowserCardView::~BrowserCardView()
{
    // The runtime is shared and can outlive this view, while the handler captures the view itself.
    m_runtimeChanged.disconnect();
    m_page.detach();
}

Gtk::Button& BrowserCardView::bannerButton(Gtk::Button& button, Gtk::Image& image, std::string_view symbol, const char* tooltip,
    std::function<void()> action)
{
    SymbolIcons::show(image, symbol, 14);
    button.set_child(image);
    button.set_has_frame(false);
    button.set_tooltip_text(tooltip);
    button.signal_clicked().connect(std::move(action));
    return button;
}

// The base call comes first because refresh() attaches the page only once the widget counts as
// mapped. The runtime is configured before the focus check, which reads its address text.
void BrowserCardView::on_map()
{
    Gtk::Box::on_map();
    configure();
    focusBlankAddressIfNeeded();
    refresh();
}

void BrowserCardView::on_unmap()
{
    m_page.detach();
    Gtk::Box::on_unmap();
}

void BrowserCardView::configure()
{
    m_runtime->configure(
        m_inputs.card(), [this](const BrowserCardNavigationState& state) { commitState(state); },
        [this](const Url& url) {
            if (m_inputs.onOpenNewCard)
                m_inputs.onOpenNewCard(url);
        });
}

// Reacts to the address alone. If "a" is stored and the card now holds "b", the runtime is
// configured again; a change to other fields leaves the page as it is.
void BrowserCardView::cardDidChange()
{
    const std::string address = m_inputs.card().browserURL();
    if (address == m_storedAddress)
        return;
    m_storedAddress = address;
    configure();
}

void BrowserCardView::setEditable(bool isEditable)
{
    if (isEditable == m_inputs.isEditable)
        return;
    m_inputs.isEditable = isEditable;
    focusBlankAddressIfNeeded();
}

void BrowserCardView::commitState(const BrowserCardNavigationState& state)
{
    // The card is read afresh, so the state is applied to its present contents and not to an older
    // copy. An unchanged result is not written.
    const CardData card = m_inputs.card();
    CardData written = cardWithNavigationState(card, state);
    if (written == card)
        return;
    // Stored before the write, since writing may make the owner call cardDidChange(). That call
    // then finds the same address and does not configure the runtime a second time.
    m_storedAddress = written.browserURL();
    m_inputs.writeCard(written);
}

void BrowserCardView::focusBlankAddressIfNeeded()
{
    // Focus is taken at most once in the view's life, and an address of mere spaces counts as
    // blank. The flag stays unset while the card is not editable, so a later setEditable(true) can
    // still move the focus.
    if (!m_inputs.isEditable || m_didFocusBlankAddress || !unicode::trimmingWhitespace(m_runtime->addressText()).empty())
        return;
    m_didFocusBlankAddress = true;
    m_toolbar.addressField().grab_focus();
}

void BrowserCardView::refresh()
{
    m_toolbar.show(m_runtime->canGoBack(), m_runtime->canGoForward(), m_runtime->isLoading(), m_runtime->addressText());
    const auto& error = m_runtime->errorText();
    m_banner.set_visible(error && !error->empty());
    m_errorMessage.set_text(error.value_or(""));
    // A change signal may arrive while the view is unmapped; the page is then left alone until
    // on_map() refreshes again.
    if (get_mapped() && m_runtime->webView())
        m_page.attach(m_runtime->webView());
}

} // namespace tolvin::desktop
