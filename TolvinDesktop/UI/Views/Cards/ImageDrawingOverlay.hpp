// The pencil layer over an editable image card while pencil mode is on: a drag draws a
// live line in the pencil colour, turned and flipped like the picture, and its end stores
// the stroke in the card (`ImageDrawingOverlayModel`). The card's stored strokes are the
// image view's to draw. A crosshair pointer over it.
#pragma once

#include "Model/Components/ImageDrawingOverlayModel.hpp"

#include <gtkmm.h>

#include <functional>
#include <optional>
#include <string>

namespace tolvin::desktop {

class ImageDrawingOverlay final : public Gtk::Widget {
public:
    struct Configuration {
        std::function<CardData()> read;
        std::function<void(const CardData&)> write;
        std::string pencilColor = "#000000";
        // The picture's ratio as the image view knows it, so strokes on a cropped card land
        // under the pointer.
        std::function<std::optional<double>()> aspectRatio;
    };

    explicit ImageDrawingOverlay(Configuration configuration);
    ~ImageDrawingOverlay() override;

    void update(Configuration configuration);
    const ImageDrawingOverlayModel& model() const { return m_model; }

    // The drag's steps, as the gesture reports them (overlay coordinates).
    void dragChanged(Point location);
    void dragEnded();

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    Size size() const { return { double(get_width()), double(get_height()) }; }

    Configuration m_configuration;
    ImageDrawingOverlayModel m_model;
};

} // namespace tolvin::desktop
