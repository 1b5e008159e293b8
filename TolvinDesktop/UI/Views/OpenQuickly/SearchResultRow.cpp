/*
 * Builds one search result: a thumbnail, a column with title, subtitle and domain, and a score
 * badge. The thumbnail picks its source in its constructor and ends in one of two ways, with the
 * picture or with a placeholder; downloads and file reads finish later on callbacks that must not
 * touch a thumbnail already destroyed. The row's texts are set once, and setSelected alone
 * recolours it.
 */
#include "UI/Views/OpenQuickly/SearchResultRow.hpp"

#include "Model/ViewModels/OpenQuickly/OpenQuicklyPanelState.hpp"
#include "Model/ViewModels/Sidebar/BrowserInboxThumbnailSource.hpp"
#include "UI/Kit/TextAttributes.hpp"

#include "Platform/Http.hpp"
#include "Platform/Url.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace tolvin::desktop {

namespace {

constexpr int thumbnailSide = 48;
constexpr double thumbnailCornerRadius = 6;
constexpr Rgba white { 1, 1, 1, 1 };
constexpr int subtitleLineLimit = 2;

// The text's first lines, "…" after them when more follows. GTK limits wrapped lines of
// one paragraph, not the paragraphs of a text with line breaks.
std::string firstLines(const std::string& text, int limit)
{
    // Each round looks for the break that ends one line, and only between rounds steps past it, so
    // the final break is cut off. For lines a, b and c with a limit of 2, the breaks are at 1 and
    // 3, and the result is a and b followed by the ellipsis. A text with fewer breaks than the
    // limit comes back whole.
    size_t end = 0;
    for (int line = 0; line < limit; ++line) {
        end = text.find('\n', end);
        if (end == std::string::npos)
            return text;
        if (line + 1 < limit)
            ++end;
    }
    return text.substr(0, end) + "\u2026";
}

// Pictures larger than this are not thumbnails worth reading whole.
constexpr uintmax_t maximumImageBytes = 32 * 1024 * 1024;

// Card images are web addresses or files; any other scheme (a network share a page named,
// say) is never opened. A file must be a regular file of a sensible size.
bool isLoadableImageAddress(const std::string& address)
{
    const auto url = Url::parse(address);
    if (!url || !url->scheme())
        return false;
    std::string scheme = *url->scheme();
    // Schemes are compared in lowercase, so HTTPS passes like https. The unsigned parameter
    // matters because tolower is undefined for negative values.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (scheme == "http" || scheme == "https")
        return true;
    if (scheme != "file")
        return false;
    const auto path = url->path();
    std::error_code error;
    // The calls that take an error code report failure without throwing. If the size cannot be
    // read, file_size gives the largest possible number, which fails the limit as well; a file of
    // exactly 32 MiB still passes.
    return path && std::filesystem::is_regular_file(*path, error) && std::filesystem::file_size(*path, error) <= maximumImageBytes && !error;
}

} // namespace

// Chooses between three outcomes: a placeholder at once for a missing, empty or refused address, a
// download through the scheduler for addresses BrowserInboxThumbnailSource allows, and an
// asynchronous Gio read for the rest. Without a scheduler, an address meant for the download gets
// the placeholder.
SearchResultThumbnail::SearchResultThumbnail(const std::optional<std::string>& imageURL, TaskScheduler* scheduler)
    : Glib::ObjectBase("TolvinSearchResultThumbnail")
    , m_placeholder("doc.text", 18, CanvasChromeStyle::tertiaryLabel)
{
    set_size_request(thumbnailSide, thumbnailSide);
    set_valign(Gtk::Align::CENTER);
    // Its parts fill it; it does not grow with them.
    set_hexpand(false);
    set_vexpand(false);
    setCornerRadius(thumbnailCornerRadius);
    setClipsChildren(true);
    set_overflow(Gtk::Overflow::HIDDEN);
    for (Gtk::Widget* part : { static_cast<Gtk::Widget*>(&m_placeholder), static_cast<Gtk::Widget*>(&m_spinner), static_cast<Gtk::Widget*>(&m_picture) }) {
        part->set_hexpand(true);
        part->set_vexpand(true);
        // The parts take no pointer events, so clicks on the picture go to the widgets around it.
        part->set_can_target(false);
        append(*part);
    }
    m_spinner.set_size_request(8, 8);
    m_spinner.set_halign(Gtk::Align::CENTER);
    m_spinner.set_valign(Gtk::Align::CENTER);
    m_picture.set_content_fit(Gtk::ContentFit::COVER);
    m_picture.set_can_shrink(true);
    m_picture.set_size_request(thumbnailSide, thumbnailSide);
    if (!imageURL || imageURL->empty()) {
        show(Phase::placeholder);
        return;
    }
    if (!isLoadableImageAddress(*imageURL)) {
        show(Phase::placeholder);
        return;
    }
    if (BrowserInboxThumbnailSource::isAllowed(*imageURL)) {
        if (!scheduler) {
            show(Phase::placeholder);
            return;
        }
        show(Phase::loading);
        // The task can finish after the row has been taken down, as happens when results change
        // quickly. Both callbacks therefore check the weak pointer to m_alive before they use
        // this.
        scheduler->start(
            BrowserInboxThumbnailSource::load(*imageURL, HttpClient::shared()),
            [this, alive = std::weak_ptr(m_alive)](std::optional<std::string> bytes) {
                if (!alive.expired())
                    showBytes(bytes);
            },
            [this, alive = std::weak_ptr(m_alive)](std::exception_ptr) {
                if (!alive.expired())
                    show(Phase::placeholder);
            });
        return;
    }
    show(Phase::loading);
    m_file = Gio::File::create_for_uri(*imageURL);
    m_cancellable = Gio::Cancellable::create();
    // Tracking the object drops the callback when the thumbnail is destroyed. The file is kept as
    // a member because the read has to be finished on the same object that began it.
    m_file->load_contents_async(sigc::track_obj([this](Glib::RefPtr<Gio::AsyncResult>& result) { loaded(result); }, *this), m_cancellable);
}

SearchResultThumbnail::~SearchResultThumbnail()
{
    // Stops a file read still under way; the cancellable is null if no such read was begun.
    if (m_cancellable)
        m_cancellable->cancel();
}

// Both a failed read and bytes that are no readable image raise a Glib::Error, and either leads to
// the placeholder.
void SearchResultThumbnail::loaded(const Glib::RefPtr<Gio::AsyncResult>& result)
{
    try {
        char* contents = nullptr;
        gsize length = 0;
        m_file->load_contents_finish(result, contents, length);
        // The bytes take ownership of the buffer, so it is neither copied nor freed here.
        const auto bytes = Glib::wrap(g_bytes_new_take(contents, length));
        m_picture.set_paintable(Gdk::Texture::create_from_bytes(bytes));
        show(Phase::loaded);
    } catch (const Glib::Error&) {
        show(Phase::placeholder);
    }
}

void SearchResultThumbnail::showBytes(const std::optional<std::string>& bytes)
{
    if (!bytes) {
        show(Phase::placeholder);
        return;
    }
    try {
        // Makes a copy, so the picture does not depend on the caller's string.
        const auto data = Glib::Bytes::create(bytes->data(), bytes->size());
        m_picture.set_paintable(Gdk::Texture::create_from_bytes(data));
        show(Phase::loaded);
    } catch (const Glib::Error&) {
        show(Phase::placeholder);
    }
}

// Keeps exactly one of the three parts visible. They share a box, so a second visible part would
// take space from the first; the spinner also turns only while it shows.
void SearchResultThumbnail::show(Phase phase)
{
    m_phase = phase;
    m_placeholder.set_visible(phase == Phase::placeholder);
    m_spinner.set_visible(phase == Phase::loading);
    m_spinner.set_spinning(phase == Phase::loading);
    m_picture.set_visible(phase == Phase::loaded);
    setFill(phase == Phase::placeholder ? CanvasChromeStyle::quaternaryFill : Rgba { 0, 0, 0, 0 });
}

SearchResultRow::SearchResultRow(const SearchResultItem& result, bool isSelected, TaskScheduler* scheduler)
    : Glib::ObjectBase("TolvinSearchResultRow")
    , m_resultId(result.id)
    , m_thumbnail(result.imageURL, scheduler)
    , m_domainSymbol("link", 10, CanvasChromeStyle::secondaryLabel)
{
    setCornerRadius(0);
    m_content.set_margin_start(16);
    m_content.set_margin_end(16);
    m_content.set_margin_top(10);
    m_content.set_margin_bottom(10);
    m_content.set_hexpand(true);
    append(m_content);
    m_content.append(m_thumbnail);

    m_title.set_text(result.title);
    m_title.set_xalign(0);
    m_title.set_ellipsize(Pango::EllipsizeMode::END);
    m_title.set_single_line_mode(true);
    // Two limits work together: firstLines cuts at the text's own line breaks, and set_lines below
    // limits what wrapping adds.
    m_subtitle.set_text(firstLines(result.subtitle, subtitleLineLimit));
    m_subtitle.set_xalign(0);
    m_subtitle.set_wrap(true);
    m_subtitle.set_lines(subtitleLineLimit);
    m_subtitle.set_ellipsize(Pango::EllipsizeMode::END);
    m_subtitle.set_visible(!result.subtitle.empty());
    m_domain.set_text(result.domain.value_or(""));
    m_domain.set_ellipsize(Pango::EllipsizeMode::END);
    m_domainLine.append(m_domainSymbol);
    m_domainLine.append(m_domain);
    m_domainLine.set_visible(result.domain.has_value());
    m_textColumn.append(m_title);
    m_textColumn.append(m_subtitle);
    m_textColumn.append(m_domainLine);
    m_textColumn.set_hexpand(true);
    m_textColumn.set_valign(Gtk::Align::CENTER);
    m_content.append(m_textColumn);

    m_badge.set_text(scoreBadgeText(result.score));
    m_badge.set_margin_start(6);
    m_badge.set_margin_end(6);
    m_badge.set_margin_top(2);
    m_badge.set_margin_bottom(2);
    m_badgeBox.setCornerRadius(4);
    m_badgeBox.append(m_badge);
    m_badgeBox.set_valign(Gtk::Align::CENTER);
    m_content.append(m_badgeBox);
    // Clicks pass through the content and reach the row itself, which carries the click handler.
    for (Gtk::Widget* part : { static_cast<Gtk::Widget*>(&m_content), static_cast<Gtk::Widget*>(&m_badgeBox) })
        part->set_can_target(false);

    // The state is first set to the opposite, so that setSelected does not return early and gives
    // the new row its fonts and colours.
    m_isSelected = !isSelected;
    setSelected(isSelected);
}

// Returns at once if nothing changes, which keeps it cheap for the panel to call this on every row
// at each refresh.
void SearchResultRow::setSelected(bool isSelected)
{
    if (isSelected == m_isSelected)
        return;
    m_isSelected = isSelected;
    setFill(isSelected ? CanvasChromeStyle::accent : Rgba { 0, 0, 0, 0 });
    const Rgba secondary = CanvasChromeStyle::secondaryLabel;
    styleChromeLabel(m_title, TextFont::system(14, TextFont::medium), isSelected ? white : CanvasChromeStyle::primaryLabel);
    styleLabel(m_subtitle, TextFont::system(12), isSelected ? white.withAlpha(0.8) : secondary);
    m_subtitle.set_wrap(true);
    m_subtitle.set_lines(subtitleLineLimit);
    m_subtitle.set_ellipsize(Pango::EllipsizeMode::END);
    // Unselected, the factor scales the colour's own alpha, so a secondary alpha of 0.5 would give
    // 0.3 here and 0.075 for the badge fill below. Selected, white is opaque and the alpha is
    // given directly.
    const Rgba domainColor = isSelected ? white.withAlpha(0.7) : secondary.withAlpha(secondary.alpha * 0.6);
    styleChromeLabel(m_domain, TextFont::system(11), domainColor);
    m_domainSymbol.setColor(domainColor);
    styleLabel(m_badge, TextFont::monospaced(10, TextFont::medium), isSelected ? white : secondary);
    m_badgeBox.setFill(isSelected ? white.withAlpha(0.2) : secondary.withAlpha(secondary.alpha * 0.15));
}

} // namespace tolvin::desktop
