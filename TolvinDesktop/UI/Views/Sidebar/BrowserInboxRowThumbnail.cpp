/*
 * Loads an image address, decodes the bytes to a small pixbuf and paints it cropped in a square,
 * with child widgets on top for the other phases. setURL() starts a load on the scheduler and its
 * callback stores the pixbuf; show() then records the phase and sets the spinner, the placeholder
 * and a redraw to match. draw() reads the phase, the pixbuf and the appearance when the canvas is
 * painted. Each load has its own shared flag, which must be cleared before the load is replaced or
 * the widget goes, as the callbacks hold a bare `this`.
 */
#include "UI/Views/Sidebar/BrowserInboxRowThumbnail.hpp"

#include "Model/ViewModels/Sidebar/BrowserInboxThumbnailSource.hpp"
#include "UI/Kit/SymbolIcons.hpp"

#include "Platform/Http.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

// Decoded so that the shorter side is the decoded size: the square is filled and cropped.
Glib::RefPtr<Gdk::Pixbuf> decodeSmall(const std::string& bytes)
{
    try {
        const auto loader = Gdk::PixbufLoader::create();
        // Runs during write() or close(), once the size is known, so it must be connected before
        // the first byte. Larger images shrink while decoding: were the decoded size 64, 640 × 320
        // would get the scale 64 / 320 = 0.2 and become 128 × 64. Smaller ones keep their size.
        loader->signal_size_prepared().connect([&loader](int width, int height) {
            const int target = BrowserInboxThumbnailSource::decodedPixelSize;
            const double scale = double(target) / std::max(1, std::min(width, height));
            if (scale < 1)
                loader->set_size(std::max(1, int(std::lround(width * scale))), std::max(1, int(std::lround(height * scale))));
        });
        loader->write(reinterpret_cast<const guint8*>(bytes.data()), bytes.size());
        // Closing ends the decoding and may still throw on incomplete data, so the pixbuf is taken
        // only afterwards.
        loader->close();
        return loader->get_pixbuf();
    } catch (const Glib::Error&) {
        return {};
    }
}

void roundedSquare(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double side, double radius)
{
    cr->begin_new_sub_path();
    cr->arc(x + side - radius, y + radius, radius, -M_PI / 2, 0);
    cr->arc(x + side - radius, y + side - radius, radius, 0, M_PI / 2);
    cr->arc(x + radius, y + side - radius, radius, M_PI / 2, M_PI);
    cr->arc(x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cr->close_path();
}

void setSource(const Cairo::RefPtr<Cairo::Context>& cr, const Gdk::RGBA& colour)
{
    cr->set_source_rgba(colour.get_red(), colour.get_green(), colour.get_blue(), colour.get_alpha());
}

} // namespace

BrowserInboxRowThumbnail::BrowserInboxRowThumbnail(TaskScheduler& scheduler)
    : m_scheduler(scheduler)
{
    add_css_class("tolvin-inbox-thumbnail");
    set_size_request(side, side);
    set_valign(Gtk::Align::CENTER);
    set_halign(Gtk::Align::START);
    m_canvas.set_content_width(side);
    m_canvas.set_content_height(side);
    m_canvas.set_draw_func(sigc::mem_fun(*this, &BrowserInboxRowThumbnail::draw));
    set_child(m_canvas);
    m_spinner.set_size_request(16, 16);
    m_spinner.set_halign(Gtk::Align::CENTER);
    m_spinner.set_valign(Gtk::Align::CENTER);
    add_overlay(m_spinner);
    SymbolIcons::show(m_placeholder, "photo", 12);
    m_placeholder.add_css_class("secondary");
    m_placeholder.set_halign(Gtk::Align::CENTER);
    m_placeholder.set_valign(Gtk::Align::CENTER);
    add_overlay(m_placeholder);
    show(Phase::placeholder);
}

BrowserInboxRowThumbnail::~BrowserInboxRowThumbnail()
{
    if (m_currentLoad)
        *m_currentLoad = false;
}

void BrowserInboxRowThumbnail::setURL(const std::optional<std::string>& url)
{
    // The same address keeps its outcome, a failed load included, so refreshing a row does not
    // start the load again.
    if (url == m_url && m_phase != Phase::placeholder)
        return;
    if (url == m_url && !url)
        return;
    m_url = url;
    m_image.reset();
    // The callbacks hold copies of this pointer, so the flag itself must go false; dropping the
    // pointer alone would let a late result replace the new image.
    if (m_currentLoad)
        *m_currentLoad = false;
    m_currentLoad.reset();
    if (!url) {
        show(Phase::placeholder);
        return;
    }
    if (!BrowserInboxThumbnailSource::isAllowed(*url)) {
        show(Phase::failed);
        return;
    }
    show(Phase::loading);
    auto alive = std::make_shared<bool>(true);
    m_currentLoad = alive;
    m_scheduler.start(
        BrowserInboxThumbnailSource::load(*url, HttpClient::shared()),
        [this, alive](std::optional<std::string> bytes) {
            if (!*alive)
                return;
            // No bytes and undecodable bytes both leave the image null, which counts as failed.
            m_image = bytes ? decodeSmall(*bytes) : Glib::RefPtr<Gdk::Pixbuf> {};
            show(m_image ? Phase::loaded : Phase::failed);
        },
        [this, alive](std::exception_ptr) {
            if (*alive)
                show(Phase::failed);
        });
}

void BrowserInboxRowThumbnail::setAppearance(SidebarAppearance appearance)
{
    if (appearance.isDark == m_appearance.isDark)
        return;
    m_appearance = appearance;
    m_canvas.queue_draw();
}

void BrowserInboxRowThumbnail::show(Phase phase)
{
    m_phase = phase;
    m_spinner.set_visible(phase == Phase::loading);
    m_spinner.set_spinning(phase == Phase::loading);
    m_placeholder.set_visible(phase == Phase::placeholder || phase == Phase::failed);
    m_canvas.queue_draw();
}

void BrowserInboxRowThumbnail::draw(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height)
{
    const double x = (width - side) / 2.0, y = (height - side) / 2.0;
    const bool dark = m_appearance.isDark;
    cr->save();
    roundedSquare(cr, x, y, side, cornerRadius);
    cr->clip();
    setSource(cr, m_appearance.tint({ BrowserInboxRowValues::Tint::Colour::primary, dark ? 0.08 : 0.03 }));
    cr->paint();
    if (m_image && m_phase == Phase::loaded) {
        // The larger ratio fills the square: a 128 × 64 image gets max(0.25, 0.5) = 0.5, is
        // painted 64 × 32 and starts 16 to the left, so the clip cuts 16 off each side.
        const double scale = std::max(double(side) / m_image->get_width(), double(side) / m_image->get_height());
        cr->translate(x + (side - m_image->get_width() * scale) / 2, y + (side - m_image->get_height() * scale) / 2);
        cr->scale(scale, scale);
        Gdk::Cairo::set_source_pixbuf(cr, m_image, 0, 0);
        cr->paint();
    }
    cr->restore();
    // The restore has dropped the clip and the image's scaling, which would both spoil the line.
    // The half-point inset keeps the 1-point stroke within the square.
    roundedSquare(cr, x + 0.5, y + 0.5, side - 1, cornerRadius);
    setSource(cr, m_appearance.tint({ BrowserInboxRowValues::Tint::Colour::primary, dark ? 0.10 : 0.05 }));
    cr->set_line_width(1);
    cr->stroke();
}

} // namespace tolvin::desktop
