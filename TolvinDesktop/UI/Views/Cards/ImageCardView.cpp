/*
 * Draws an image card's picture and obtains it, either from the configured provider or, without
 * one, by reading a local file. update() takes a new configuration, drops the state of a replaced
 * URL and calls loadIfNeeded(), which starts a load unless one was already requested; the answer
 * comes later and queues a redraw. Each draw asks picture() and pictureState() afresh. Late
 * answers reach the view through a weak reference to m_self, which expires with the view.
 */
#include "UI/Views/Cards/ImageCardView.hpp"

#include "Render/Images/ImageDecoding.hpp"
#include "Render/Images/SnapshotImageStore.hpp"
#include "UI/Kit/CairoSnapshot.hpp"

#include "Platform/FileSystem.hpp"

#include <thread>

namespace tolvin::desktop {

namespace {

// The size a picture is decoded to at most when the view reads it itself.
constexpr int64_t ownDecodeBudget = int64_t(50) << 20;
constexpr size_t ownReadLimit = size_t(64) << 20;

} // namespace

ImageCardView::ImageCardView(Configuration configuration)
    : Glib::ObjectBase("TolvinImageCardView")
    , m_configuration(std::move(configuration))
    , m_self(std::make_shared<ImageCardView*>(this))
{
    set_overflow(Gtk::Overflow::HIDDEN);
    m_spinner.set_parent(*this);
    m_spinner.set_can_target(false);
    auto click = Gtk::GestureClick::create();
    click->signal_released().connect([this](int presses, double, double) {
        // A double click is released with 1 and then 2 presses, so it taps only once.
        if (presses == 1)
            tap();
    });
    add_controller(click);
    update(m_configuration);
}

ImageCardView::~ImageCardView()
{
    m_spinner.unparent();
}

void ImageCardView::update(Configuration configuration)
{
    m_configuration = std::move(configuration);
    const auto url = card().imageURL();
    if (url != m_url) {
        // A new picture: what was learnt of the old one is forgotten.
        m_url = url;
        m_ownPicture.reset();
        m_ownState = ImageCardDrawing::PictureState::loading;
        m_requested = false;
    }
    loadIfNeeded();
    // Worked out after loadIfNeeded(), which can set the state to failed at once for a URL that is
    // not a local file; the spinner then does not start. With a provider there is no spinner at
    // all.
    const bool ownLoading = m_url && !m_configuration.images && !picture() && m_ownState == ImageCardDrawing::PictureState::loading;
    m_spinner.set_visible(ownLoading);
    m_spinner.set_spinning(ownLoading);
    queue_draw();
}

void ImageCardView::tap()
{
    if (isInteractive() && !m_configuration.isSelected && m_configuration.onSelect)
        m_configuration.onSelect();
}

SharedSnapshotBitmap ImageCardView::picture() const
{
    if (!m_url)
        return nullptr;
    // A provider with an image function is the sole source, even when its answer is null; the
    // view's own picture counts only without one.
    if (m_configuration.images && m_configuration.images->image)
        return m_configuration.images->image(*m_url);
    return m_ownPicture;
}

std::optional<double> ImageCardView::aspectRatio() const
{
    ImageCardDrawing::Inputs inputs;
    inputs.picture = picture();
    return ImageCardDrawing::aspectRatio(inputs);
}

ImageCardDrawing::PictureState ImageCardView::pictureState() const
{
    if (picture())
        return ImageCardDrawing::PictureState::loaded;
    // With a provider a failed load keeps the faint placeholder; the provider retries.
    return m_configuration.images ? ImageCardDrawing::PictureState::loading : m_ownState;
}

void ImageCardView::loadIfNeeded()
{
    if (!m_url || m_requested || picture())
        return;
    // Set before the load starts, so that further updates meanwhile do not start another. After a
    // failed load of its own the view leaves it set, and the file is not read again until the URL
    // changes.
    m_requested = true;
    const std::string url = *m_url;
    const std::weak_ptr<ImageCardView*> weak = m_self;
    if (m_configuration.images) {
        if (!m_configuration.images->requestImage)
            return;
        m_configuration.images->requestImage(url, [weak](bool success) {
            const auto self = weak.lock();
            if (!self)
                return;
            // A failure lets the next update ask again (the provider backs off).
            if (!success)
                (*self)->m_requested = false;
            (*self)->queue_draw();
        });
        return;
    }
    // No provider: read and decode a local file on a thread of its own, answered on the
    // main loop; a remote picture needs the canvas's provider.
    const auto path = SnapshotImageStore::localFilePath(url);
    if (!path) {
        m_ownState = ImageCardDrawing::PictureState::failed;
        return;
    }
    // The thread may outlive the view, so it carries only the weak reference and copies of the URL
    // and path; the view itself is touched on the main loop alone. An exception from reading or
    // decoding leaves decoded empty, which ends as the failed state.
    std::thread([weak, url, path = *path] {
        std::optional<DecodedImage> decoded;
        try {
            decoded = decodeImage(FileSystem::readRegularFile(path, ownReadLimit), ownDecodeBudget);
        } catch (const std::exception&) {
        }
        Glib::signal_idle().connect_once([weak, url, decoded = std::move(decoded)] {
            const auto self = weak.lock();
            // If the URL changed during the load, the answer belongs to an old picture and is
            // dropped.
            if (!self || (*self)->m_url != url)
                return;
            (*self)->m_ownPicture = decoded ? decoded->bitmap : nullptr;
            (*self)->m_ownState = decoded ? ImageCardDrawing::PictureState::loaded : ImageCardDrawing::PictureState::failed;
            (*self)->m_spinner.set_spinning(false);
            (*self)->m_spinner.set_visible(false);
            (*self)->queue_draw();
        });
    }).detach();
}

void ImageCardView::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimumBaseline, int& naturalBaseline) const
{
    minimum = 0;
    natural = 120;
    minimumBaseline = naturalBaseline = -1;
}

void ImageCardView::size_allocate_vfunc(int width, int height, int baseline)
{
    int minimum = 0, natural = 0, ignored = 0;
    m_spinner.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, ignored, ignored);
    // At least 16 on a side, centred with whole-number division: in 200 by 121 a side of 16 lands
    // at x = 92 and y = 105 / 2 = 52.
    const int side = std::max(natural, 16);
    m_spinner.size_allocate(Gtk::Allocation((width - side) / 2, (height - side) / 2, side, side), baseline);
}

void ImageCardView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    const Size size { double(get_width()), double(get_height()) };
    if (size.width <= 0 || size.height <= 0)
        return;
    ImageCardDrawing::Inputs inputs;
    inputs.picture = picture();
    inputs.state = pictureState();
    inputs.displayMode = m_configuration.displayMode;
    inputs.cropModeActive = m_configuration.isCropModeActive;
    inputs.pixelsPerPoint = get_scale_factor();
    const CardData shown = card();
    drawWithCairo(snapshot, Rect(0, 0, size.width, size.height), [&](cairo_t* cr) { ImageCardDrawing::draw(cr, shown, size, inputs); });
    // An overridden snapshot has to draw its children itself; coming last, the spinner lies over
    // the picture.
    snapshot_child(m_spinner, snapshot);
}

} // namespace tolvin::desktop
