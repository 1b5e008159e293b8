/*
 * Layers an image card's picture with the overlays for drawing and cropping. refresh() is the one
 * place that reads the board's modes and the card, hands them to the image view and makes, updates
 * or drops each overlay; the constructor, update() and the mode and colour observers all end
 * there. The order of the child widgets is the layer order: allocation gives each child the whole
 * area, and the snapshot draws them from first to last inside a rounded clip.
 */
#include "UI/Views/Cards/ImageCardStack.hpp"

#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/ImageCardEditing.hpp"
#include "UI/Views/Cards/ImageCardView.hpp"
#include "UI/Views/Cards/ImageCropOverlay.hpp"
#include "UI/Views/Cards/ImageDrawingOverlay.hpp"

namespace tolvin::desktop {

namespace {

constexpr float cornerRadius = 5;

} // namespace

ImageCardStack::ImageCardStack(Configuration configuration)
    : Glib::ObjectBase("TolvinImageCardStack")
    , m_configuration(std::move(configuration))
{
    m_image = std::make_unique<ImageCardView>(ImageCardView::Configuration {});
    m_image->set_parent(*this);
    if (CanvasViewModel* model = m_configuration.viewModel) {
        // Published values are announced before they are stored: look on the next turn.
        const auto later = [this](const bool&) {
            // One idle callback is enough for several changes: while it is pending, further ones
            // add nothing, and refresh() reads the modes as they are when it runs. Crop mode and
            // the colour changing in the same turn give a single refresh.
            if (!m_pendingRefresh.connected())
                m_pendingRefresh = Glib::signal_idle().connect([this] {
                    refresh();
                    return false;
                });
        };
        m_pencilObserver = model->imagePencilModeActive.publisher.connect(later);
        m_cropObserver = model->imageCropModeActive.publisher.connect(later);
        m_colorObserver = model->imagePencilColor.publisher.connect([later](const std::string&) { later(true); });
    }
    refresh();
}

ImageCardStack::~ImageCardStack()
{
    // The idle callback uses this view, so it goes first. The children were attached with
    // set_parent and must be unparented before their owners release them.
    m_pendingRefresh.disconnect();
    for (Gtk::Widget* child : { static_cast<Gtk::Widget*>(m_image.get()), static_cast<Gtk::Widget*>(m_drawing.get()),
             static_cast<Gtk::Widget*>(m_crop.get()) })
        if (child)
            child->unparent();
}

void ImageCardStack::update(Configuration configuration)
{
    // The view model is left as it is, since the observers were connected to it in the
    // constructor; a different one in the new configuration is ignored.
    m_configuration.read = std::move(configuration.read);
    m_configuration.write = std::move(configuration.write);
    m_configuration.isEditable = configuration.isEditable;
    m_configuration.images = std::move(configuration.images);
    m_configuration.cardId = configuration.cardId;
    refresh();
}

void ImageCardStack::refresh()
{
    CanvasViewModel* model = m_configuration.viewModel;
    const bool editable = m_configuration.isEditable;
    // Both modes need an editable card and a model, so model can be used without a check wherever
    // pencil or crop is true.
    const bool pencil = editable && model && model->imagePencilModeActive.get();
    const bool crop = editable && model && model->imageCropModeActive.get();
    // Called on each refresh, starting with the one in the constructor, so read must be set from
    // the outset.
    const CardData card = m_configuration.read();

    ImageCardView::Configuration image;
    image.card = card;
    image.read = m_configuration.read;
    image.isSelected = editable;
    image.displayMode = model && model->isCardInSlideVisualGroup(m_configuration.cardId) ? ImageDisplayMode::aspectFit : ImageDisplayMode::aspectFill;
    image.isCropModeActive = crop;
    image.onSelect = [] { };
    image.images = m_configuration.images;
    m_image->update(std::move(image));

    if (pencil) {
        ImageDrawingOverlay::Configuration drawing { m_configuration.read, m_configuration.write, model->imagePencilColor.get(),
            [this] { return m_image->aspectRatio(); } };
        if (m_drawing) {
            m_drawing->update(std::move(drawing));
        } else {
            m_drawing = std::make_unique<ImageDrawingOverlay>(std::move(drawing));
            // Put straight after the image, so that it lies under a crop overlay that is already
            // there; the crop overlay is added as the last child.
            m_drawing->insert_after(*this, *m_image);
        }
    } else if (m_drawing) {
        m_drawing->unparent();
        m_drawing.reset();
    }

    if (crop) {
        const Uuid id = m_configuration.cardId;
        ImageCropOverlay::Configuration overlay { m_configuration.read, m_configuration.write, [model, id] { ImageCardEditing::commitCrop(*model, id); } };
        if (m_crop) {
            m_crop->update(std::move(overlay));
        } else {
            m_crop = std::make_unique<ImageCropOverlay>(std::move(overlay));
            m_crop->set_parent(*this);
        }
    } else if (m_crop) {
        m_crop->unparent();
        m_crop.reset();
    }
    queue_allocate();
    queue_draw();
}

void ImageCardStack::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimumBaseline, int& naturalBaseline) const
{
    minimum = 0;
    natural = 120;
    minimumBaseline = naturalBaseline = -1;
}

void ImageCardStack::size_allocate_vfunc(int width, int height, int baseline)
{
    for (Gtk::Widget* child = get_first_child(); child; child = child->get_next_sibling())
        child->size_allocate(Gtk::Allocation(0, 0, width, height), baseline);
}

void ImageCardStack::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    GskRoundedRect outline;
    const graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, float(get_width()), float(get_height()));
    gsk_rounded_rect_init_from_rect(&outline, &bounds, cornerRadius);
    gtk_snapshot_push_rounded_clip(snapshot->gobj(), &outline);
    for (Gtk::Widget* child = get_first_child(); child; child = child->get_next_sibling())
        snapshot_child(*child, snapshot);
    gtk_snapshot_pop(snapshot->gobj());
}

} // namespace tolvin::desktop
