// A browser card shown full screen over the canvas: its live page, large and centred in
// the viewport (the insets of `FullscreenCardOverlayLayout`), with 8-point rounded corners
// and a deep shadow, on a backdrop covering the whole viewport. GTK cannot blur what lies
// behind a widget, so the backdrop draws the canvas itself (a paintable of the canvas
// widget), blurred, under the window colour made translucent. Escape and Ctrl+. leave
// full screen; there is no close button.
#pragma once

#include "Model/Models/CardData.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Url.hpp"

#include <gtkmm.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace tolvin::desktop {

class BrowserCardView;

class CanvasFullscreenCardOverlay final : public Gtk::Widget {
public:
    struct Inputs {
        Uuid cardId;
        // The card as the board holds it now, and its writes.
        std::function<CardData()> read;
        std::function<void(const CardData&)> write;
        Size viewportSize { 1, 1 };
        std::optional<std::filesystem::path> projectURL;
        std::function<void()> onClose;
        std::function<void(const Url&)> onOpenNewCard;
    };

    // `backdrop`: the widget whose picture lies behind the card (the canvas); may be null.
    CanvasFullscreenCardOverlay(Inputs inputs, Gtk::Widget* backdrop);
    ~CanvasFullscreenCardOverlay() override;

    // A new card builds the page view again; the same card keeps it.
    void update(Inputs inputs);
    const Inputs& inputs() const { return m_inputs; }
    // None when the page could not be made (no web engine).
    BrowserCardView* browserView() { return m_browser.get(); }
    Gtk::Widget& cardFrame() { return m_frame; }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    void buildBrowser();
    bool handleKey(guint keyval, Gdk::ModifierType state);

    Inputs m_inputs;
    Glib::RefPtr<Gdk::Paintable> m_backdrop;
    Gtk::Box m_frame;
    std::unique_ptr<BrowserCardView> m_browser;
};

} // namespace tolvin::desktop
