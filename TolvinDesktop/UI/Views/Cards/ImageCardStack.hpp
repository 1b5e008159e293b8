// An image card's live body: the image view and, while the card is edited, the pencil
// overlay (pencil mode) and the crop overlay above it (crop mode), each clipped to the
// card's rounded outline. The modes are the board's; the stack follows them as they
// change. The crop overlay's commit ends crop mode and fits the card to its crop.
#pragma once

#include "Model/Components/ImageCardGeometry.hpp"
#include "Model/Models/CardData.hpp"
#include "Render/Images/SnapshotImageProvider.hpp"

#include "Platform/Signal.hpp"

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>

namespace tolvin::desktop {

class CanvasViewModel;
class ImageCardView;
class ImageCropOverlay;
class ImageDrawingOverlay;

class ImageCardStack final : public Gtk::Widget {
public:
    struct Configuration {
        Uuid cardId;
        std::function<CardData()> read;
        std::function<void(const CardData&)> write;
        bool isEditable = false;
        // The board whose modes decide the overlays; may be absent.
        CanvasViewModel* viewModel = nullptr;
        std::optional<SnapshotImageProvider> images;
    };

    explicit ImageCardStack(Configuration configuration);
    ~ImageCardStack() override;

    void update(Configuration configuration);

    ImageCardView& imageView() { return *m_image; }
    ImageDrawingOverlay* drawingOverlay() { return m_drawing.get(); }
    ImageCropOverlay* cropOverlay() { return m_crop.get(); }

protected:
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    void refresh();

    Configuration m_configuration;
    std::unique_ptr<ImageCardView> m_image;
    std::unique_ptr<ImageDrawingOverlay> m_drawing;
    std::unique_ptr<ImageCropOverlay> m_crop;
    Connection m_pencilObserver;
    Connection m_cropObserver;
    Connection m_colorObserver;
    sigc::connection m_pendingRefresh;
};

} // namespace tolvin::desktop
