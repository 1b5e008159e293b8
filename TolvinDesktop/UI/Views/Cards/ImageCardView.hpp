// An image card's picture on the canvas, drawn through `ImageCardDrawing` (the painter's
// own function, so live and painted cards match): cropped, filtered, flipped and turned,
// with its strokes. Pictures come from the canvas's image provider; without one, a file
// is read and decoded off the main loop by the view itself. A tap on an unselected live
// card calls `onSelect`. It never writes the card.
#pragma once

#include "Model/Components/ImageCardGeometry.hpp"
#include "Model/Models/CardData.hpp"
#include "Render/Images/SnapshotImageProvider.hpp"
#include "Render/Painters/ImageCardPainter.hpp"

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tolvin::desktop {

class ImageCardView final : public Gtk::Widget {
public:
    struct Configuration {
        CardData card;
        // Reads the live card on every drawing; absent for a card value (snapshots).
        std::function<CardData()> read;
        bool isSelected = false;
        ImageDisplayMode displayMode = ImageDisplayMode::aspectFill;
        bool isCropModeActive = false;
        std::function<void()> onSelect;
        std::optional<SnapshotImageProvider> images;
    };

    explicit ImageCardView(Configuration configuration);
    ~ImageCardView() override;

    void update(Configuration configuration);

    CardData card() const { return m_configuration.read ? m_configuration.read() : m_configuration.card; }
    bool isInteractive() const { return bool(m_configuration.read); }
    // The picture's width / height once learnt.
    std::optional<double> aspectRatio() const;
    ImageCardDrawing::PictureState pictureState() const;
    // What a tap does (the gesture's action).
    void tap();

protected:
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    SharedSnapshotBitmap picture() const;
    void loadIfNeeded();

    Configuration m_configuration;
    std::optional<std::string> m_url;
    // Without a provider: the picture the view read itself, and how that went.
    SharedSnapshotBitmap m_ownPicture;
    ImageCardDrawing::PictureState m_ownState = ImageCardDrawing::PictureState::loading;
    bool m_requested = false;
    // Shown while the view reads its own picture.
    Gtk::Spinner m_spinner;
    std::shared_ptr<ImageCardView*> m_self;
};

} // namespace tolvin::desktop
