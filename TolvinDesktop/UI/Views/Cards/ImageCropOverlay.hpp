// The crop layer over an editable image card while crop mode is on: the crop rectangle
// over the whole picture with what lies outside darkened, its border, thirds and corner
// handles, and drags that draw, move or resize it (`ImageCropOverlayModel`), each stored
// when it ends. While it is on screen Return and Escape typed anywhere in its window are
// its own: Return ends cropping through `onCommit`, Escape clears the crop first.
#pragma once

#include "Model/Components/ImageCropOverlayModel.hpp"

#include <gtkmm.h>

#include <functional>

namespace tolvin::desktop {

class ImageCropOverlay final : public Gtk::Widget {
public:
    struct Configuration {
        std::function<CardData()> read;
        std::function<void(const CardData&)> write;
        std::function<void()> onCommit;
    };

    explicit ImageCropOverlay(Configuration configuration);
    ~ImageCropOverlay() override;

    void update(Configuration configuration);
    const ImageCropOverlayModel& model() const { return m_model; }
    bool hasKeyMonitor() const { return m_keyMonitor != nullptr; }

    void dragChanged(Point start, Point current);
    void dragEnded();

protected:
    void on_map() override;
    void on_unmap() override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    Size size() const { return { double(get_width()), double(get_height()) }; }
    void installKeyMonitor();
    void removeKeyMonitor();

    Configuration m_configuration;
    ImageCropOverlayModel m_model;
    Glib::RefPtr<Gtk::EventControllerKey> m_keyMonitor;
    Gtk::Widget* m_keyMonitorHost = nullptr;
};

} // namespace tolvin::desktop
