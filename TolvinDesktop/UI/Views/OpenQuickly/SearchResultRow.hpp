// One row of the search panel's result list: a 48-point thumbnail (the card's image,
// loaded in the background, else a document placeholder), the title, the subtitle and
// the domain line when there are any, and the score as a percentage badge. The
// highlighted row is drawn on the accent colour in white.
#pragma once

#include "Model/Kit/TaskScheduler.hpp"
#include "Model/ViewModels/OpenQuickly/CardSearchDocuments.hpp"
#include "UI/Views/Components/CanvasChromeStyle.hpp"
#include "UI/Views/Components/SymbolView.hpp"

#include <gtkmm.h>

#include <memory>
#include <optional>
#include <string>

namespace tolvin::desktop {

// The thumbnail: the image at `imageURL` scaled to fill 48 × 48 and clipped to a rounded
// rectangle; a small spinner while it loads; the placeholder without one or when it fails.
// A file is read through GIO; a web image through the core's HTTP client on the
// scheduler's worker (without a scheduler it is not fetched).
class SearchResultThumbnail final : public ChromeSurfaceBox {
public:
    enum class Phase { placeholder, loading, loaded };

    SearchResultThumbnail(const std::optional<std::string>& imageURL, TaskScheduler* scheduler);
    ~SearchResultThumbnail() override;

    Phase phase() const { return m_phase; }

private:
    void show(Phase phase);
    void loaded(const Glib::RefPtr<Gio::AsyncResult>& result);
    void showBytes(const std::optional<std::string>& bytes);

    Phase m_phase = Phase::placeholder;
    Glib::RefPtr<Gio::File> m_file;
    Glib::RefPtr<Gio::Cancellable> m_cancellable;
    // Cleared when the thumbnail goes, so a web image arriving later is dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    SymbolView m_placeholder;
    Gtk::Spinner m_spinner;
    Gtk::Picture m_picture;
};

class SearchResultRow final : public ChromeButtonBox {
public:
    // `scheduler` fetches a web thumbnail; null: none is fetched.
    SearchResultRow(const SearchResultItem& result, bool isSelected, TaskScheduler* scheduler = nullptr);

    const Uuid& resultId() const { return m_resultId; }
    bool isSelected() const { return m_isSelected; }
    void setSelected(bool isSelected);

    std::string badgeText() const { return m_badge.get_text(); }
    bool showsSubtitle() const { return m_subtitle.get_visible(); }
    bool showsDomain() const { return m_domainLine.get_visible(); }
    const SearchResultThumbnail& thumbnail() const { return m_thumbnail; }

private:
    Uuid m_resultId;
    bool m_isSelected = false;
    Gtk::Box m_content { Gtk::Orientation::HORIZONTAL, 12 };
    SearchResultThumbnail m_thumbnail;
    Gtk::Box m_textColumn { Gtk::Orientation::VERTICAL, 4 };
    Gtk::Label m_title;
    Gtk::Label m_subtitle;
    Gtk::Box m_domainLine { Gtk::Orientation::HORIZONTAL, 4 };
    SymbolView m_domainSymbol;
    Gtk::Label m_domain;
    ChromeSurfaceBox m_badgeBox;
    Gtk::Label m_badge;
};

} // namespace tolvin::desktop
