/*
 * Shows a card's images as a strip, painted in one pass, with three child widgets that draw
 * nothing here and serve as click areas for the image and its arrows. update() takes a new
 * configuration, requests images not yet loaded and queues a new layout. Measuring, allocation and
 * painting each build the layout from the same card and first-image proportions, which keeps the
 * click areas over what is painted. An arrow click only reports the new index; the view shows it
 * once the owner passes it back through update().
 */
#include "UI/Views/Cards/CardImageView.hpp"

#include "Model/Components/LinkCardLayout.hpp"
#include "Render/Images/SnapshotImageDependencies.hpp"
#include "Render/Painters/LinkCardPainter.hpp"
#include "UI/Kit/CairoSnapshot.hpp"
#include "UI/Views/Components/InteractiveZoneHost.hpp"

#include <cmath>

namespace tolvin::desktop {

namespace {

constexpr Rgba selectionTint { 0, 0.48, 1, 0.1 };

// Rounds to whole pixels, as GTK allocates in integers: x 10.4 and width 99.6 become 10 and 100.
// Negative sizes are raised to 0, and -1 stands for no baseline.
void allocate(Gtk::Widget& widget, const Rect& frame)
{
    widget.size_allocate(Gtk::Allocation(int(std::lround(frame.minX())), int(std::lround(frame.minY())),
        std::max(0, int(std::lround(frame.width()))), std::max(0, int(std::lround(frame.height())))), -1);
}

} // namespace

CardImageView::CardImageView(Configuration configuration)
    : Glib::ObjectBase("TolvinCardImageView")
    , m_configuration(std::move(configuration))
    , m_self(std::make_shared<CardImageView*>(this))
{
    // GTK picks later siblings first, so the arrows must be added after the body to get the clicks
    // where their areas overlap.
    for (Gtk::Widget* area : { static_cast<Gtk::Widget*>(&m_body), static_cast<Gtk::Widget*>(&m_leftArrow), static_cast<Gtk::Widget*>(&m_rightArrow) })
        area->set_parent(*this);
    gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Link image", -1);
    markInteractiveZone(m_body, "image-body");
    markInteractiveZone(m_leftArrow, "image-arrow-left");
    markInteractiveZone(m_rightArrow, "image-arrow-right");
    addClick(m_body, [this] {
        if (m_configuration.onImageClick)
            m_configuration.onImageClick();
    });
    // Reads the card at the time of the click, so a configuration that came in since construction
    // is the one that counts.
    const auto step = [this](bool forward) {
        const int64_t count = int64_t(m_configuration.card.images().size());
        const int64_t current = m_configuration.card.currentImageIndex();
        if (m_configuration.onCurrentIndexChange)
            m_configuration.onCurrentIndexChange(forward ? nextIndex(current, count) : previousIndex(current, count));
    };
    addClick(m_leftArrow, [step] { step(false); });
    addClick(m_rightArrow, [step] { step(true); });
    update(m_configuration);
}

// GTK needs children set with set_parent() to be unparented before their parent is finalized.
CardImageView::~CardImageView()
{
    m_body.unparent();
    m_leftArrow.unparent();
    m_rightArrow.unparent();
}

void CardImageView::addClick(Gtk::Widget& widget, std::function<void()> action)
{
    auto click = Gtk::GestureClick::create();
    click->signal_released().connect([action = std::move(action)](int presses, double, double) {
        // A double click releases with counts 1 and 2, so it runs the action once.
        if (presses == 1)
            action();
    });
    widget.add_controller(click);
}

void CardImageView::update(Configuration configuration)
{
    // Compared before the move replaces the old list. While the list stays the same a URL is
    // requested once, even if loading it failed; a different list lets every URL be tried again.
    if (configuration.card.images() != m_configuration.card.images())
        m_requested.clear();
    m_configuration = std::move(configuration);
    const bool several = m_configuration.card.hasMultipleImages();
    // An unselected card lets clicks through to the canvas.
    m_body.set_can_target(m_configuration.isSelected);
    m_leftArrow.set_visible(several);
    m_rightArrow.set_visible(several);
    m_leftArrow.set_can_target(m_configuration.isSelected);
    m_rightArrow.set_can_target(m_configuration.isSelected);
    requestMissingImages();
    queue_resize();
    queue_draw();
}

std::optional<double> CardImageView::firstImageAspectRatio() const
{
    if (!m_configuration.images)
        return std::nullopt;
    return LinkCardPainter::firstImageAspectRatio(m_configuration.card, m_configuration.images->image);
}

double CardImageView::heightForWidth(double width) const
{
    return LinkCardLayout::makeImageStrip(m_configuration.card, width, firstImageAspectRatio()).height;
}

void CardImageView::requestMissingImages()
{
    if (!m_configuration.images || !m_configuration.images->requestImage)
        return;
    // The first image is needed for the strip's proportions even when another is showing, and the
    // visible one for painting. When both are the same URL, the second pass finds its key already
    // recorded and skips it.
    std::vector<std::string> wanted;
    const auto images = m_configuration.card.images();
    if (!images.empty())
        wanted.push_back(images.front());
    if (const auto visible = LinkCardPainter::visibleImageURL(m_configuration.card))
        wanted.push_back(*visible);
    for (const auto& url : wanted) {
        const std::string key = normalizedSnapshotImageURL(url);
        if (m_requested.contains(key) || (m_configuration.images->image && m_configuration.images->image(url)))
            continue;
        m_requested.insert(key);
        // The answer may come after the view is gone. The weak pointer then locks to null, because
        // m_self dies with the view, and nothing is touched.
        m_configuration.images->requestImage(url, [weak = std::weak_ptr(m_self)](bool success) {
            const auto self = weak.lock();
            if (!success || !self)
                return;
            (*self)->queue_resize();
            (*self)->queue_draw();
        });
    }
}

Gtk::SizeRequestMode CardImageView::get_request_mode_vfunc() const
{
    return Gtk::SizeRequestMode::HEIGHT_FOR_WIDTH;
}

void CardImageView::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
    int& naturalBaseline) const
{
    minimumBaseline = naturalBaseline = -1;
    if (orientation == Gtk::Orientation::HORIZONTAL) {
        minimum = 0;
        natural = 360;
        return;
    }
    // The height follows from the width, with 360 assumed when none is given. Rounding up keeps a
    // fractional last row, so 202.5 becomes 203.
    minimum = natural = int(std::ceil(heightForWidth(forSize < 0 ? 360 : forSize)));
}

void CardImageView::size_allocate_vfunc(int width, int, int)
{
    const LinkCardLayout layout = LinkCardLayout::makeImageStrip(m_configuration.card, width, firstImageAspectRatio());
    // Without an image the body gets an empty box and so offers nothing to click.
    const Rect box = layout.image.value_or(Rect {});
    allocate(m_body, box);
    allocate(m_leftArrow, LinkCardPainter::arrowHitFrame(box, false));
    allocate(m_rightArrow, LinkCardPainter::arrowHitFrame(box, true));
}

void CardImageView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    const double width = get_width();
    const LinkCardLayout layout = LinkCardLayout::makeImageStrip(m_configuration.card, width, firstImageAspectRatio());
    if (!layout.image)
        return;
    const LinkCardPainter::ImageLookup lookup = m_configuration.images ? m_configuration.images->image : LinkCardPainter::ImageLookup {};
    drawWithCairo(snapshot, { 0, 0, width, double(get_height()) }, [&](cairo_t* cr) {
        LinkCardPainter::paintImageBox(cr, m_configuration.card, layout, lookup);
        // Painted after the image so that the translucent tint lies over it, within the image's
        // box alone.
        if (m_configuration.isImageSelected) {
            cairo_set_source_rgba(cr, selectionTint.red, selectionTint.green, selectionTint.blue, selectionTint.alpha);
            cairo_rectangle(cr, layout.image->minX(), layout.image->minY(), layout.image->width(), layout.image->height());
            cairo_fill(cr);
        }
    });
}

} // namespace tolvin::desktop
