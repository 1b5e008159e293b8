// The 32-point square at the start of an inbox row: the capture's preview image, loaded in
// the background and decoded small, cropped to fill the square; a spinner while it loads;
// the "photo" symbol without an image or when it cannot be had. The address goes through
// BrowserInboxThumbnailSource, so only web and data addresses are ever read.
#pragma once

#include "Model/Kit/TaskScheduler.hpp"
#include "UI/Views/Sidebar/SidebarAppearance.hpp"

#include <gtkmm.h>

#include <memory>
#include <optional>
#include <string>

namespace tolvin::desktop {

class BrowserInboxRowThumbnail final : public Gtk::Overlay {
public:
    enum class Phase { placeholder, loading, loaded, failed };
    static constexpr int side = 32;
    static constexpr double cornerRadius = 8;

    // `scheduler` outlives the thumbnail.
    explicit BrowserInboxRowThumbnail(TaskScheduler& scheduler);
    ~BrowserInboxRowThumbnail() override;

    // A new address starts a new load (none shows the placeholder at once); the same one
    // keeps what is shown.
    void setURL(const std::optional<std::string>& url);
    // Changes the tints only; the image stays.
    void setAppearance(SidebarAppearance appearance);
    Phase phase() const { return m_phase; }

private:
    void draw(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height);
    void show(Phase phase);

    TaskScheduler& m_scheduler;
    SidebarAppearance m_appearance;
    Gtk::DrawingArea m_canvas;
    Gtk::Spinner m_spinner;
    Gtk::Image m_placeholder;
    std::optional<std::string> m_url;
    Glib::RefPtr<Gdk::Pixbuf> m_image;
    Phase m_phase = Phase::placeholder;
    // Cleared when the thumbnail goes or starts another load, so a late result is dropped.
    std::shared_ptr<bool> m_currentLoad;
};

} // namespace tolvin::desktop
