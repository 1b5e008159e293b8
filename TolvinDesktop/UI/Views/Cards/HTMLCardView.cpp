/*
 * Shows one HTML card's live page, or a spinner while the model has no page to give. The model
 * announces changes through its changed signal; refresh() then reads the page and switches between
 * the two children. Mapping tells the model to appear and attaches the page, and unmapping undoes
 * both. Sizes flow the other way: the container reports its size to the registry under the card's
 * id.
 */
#include "UI/Views/Cards/HTMLCardView.hpp"

#include "UI/Kit/DisplayStyle.hpp"

#include <cmath>

namespace tolvin::desktop {

namespace {

// Must match the class selector in css below, or the rounded corners are lost.
constexpr std::string_view cssClass = "tolvin-html-card";
// Rounded corners of 5 pt; the overflow clip follows the border radius.
constexpr std::string_view css = ".tolvin-html-card { border-radius: 5px; background: transparent; }";

void installStyle()
{
    DisplayStyle::install(css);
}

int points(double length)
{
    return int(std::lround(length));
}

} // namespace

HTMLCardView::HTMLCardView(HTMLCardRuntimeRegistry& registry, NotificationCenter& notifications, HTMLCardViewInputs inputs)
    : m_model(registry, notifications, inputs)
    , m_registry(registry)
    , m_cardId(inputs.cardId)
{
    installStyle();
    add_css_class(std::string(cssClass));
    set_overflow(Gtk::Overflow::HIDDEN);
    m_container.set_parent(*this);
    m_spinner.set_parent(*this);
    m_spinner.set_size_request(16, 16);
    m_changed = m_model.changed.connect([this] { refresh(); });
    refresh();
}

HTMLCardView::~HTMLCardView()
{
    // The handler runs refresh() on this view, so it is cut before the children are taken down.
    // Children added with set_parent have to be unparented by hand.
    m_changed.disconnect();
    m_container.detach();
    m_container.unparent();
    m_spinner.unparent();
}

void HTMLCardView::refresh()
{
    const auto page = m_model.existingRuntimeWebView();
    const bool hasPage = page != nullptr;
    m_spinner.set_visible(!hasPage);
    m_spinner.set_spinning(!hasPage);
    m_container.set_visible(hasPage);
    // Only a view on screen holds the page; off screen it waits in the parking host.
    if (hasPage && get_mapped())
        m_container.attach(page, [this](Size size) { m_registry.updateLiveViewport(m_cardId, size); });
    queue_resize();
}

void HTMLCardView::on_map()
{
    // The base class marks the widget as mapped, and refresh() attaches the page only once
    // get_mapped() is true.
    Gtk::Widget::on_map();
    m_model.appear();
    refresh();
}

void HTMLCardView::on_unmap()
{
    m_model.disappear();
    m_container.detach();
    Gtk::Widget::on_unmap();
}

void HTMLCardView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
    int& naturalBaseline) const
{
    const Size size = m_model.displaySize();
    minimum = 0;
    natural = points(orientation == Gtk::Orientation::HORIZONTAL ? size.width : size.height);
    minimumBaseline = naturalBaseline = -1;
}

void HTMLCardView::size_allocate_vfunc(int width, int height, int baseline)
{
    // The page or the spinner at the display size, centred.
    const Size size = m_model.displaySize();
    // A page larger than the allocation overhangs evenly: 120 wide in 100 gives x = (100 - 120) /
    // 2 = -10, and the hidden overflow cuts 10 from each side.
    const int childWidth = points(size.width);
    const int childHeight = points(size.height);
    const Gtk::Allocation page { (width - childWidth) / 2, (height - childHeight) / 2, childWidth, childHeight };
    if (m_container.get_visible())
        m_container.size_allocate(page, baseline);
    if (m_spinner.get_visible()) {
        int minimum = 0, natural = 0, ignored = 0;
        m_spinner.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, ignored, ignored);
        const int side = std::max(natural, 16);
        m_spinner.size_allocate({ (width - side) / 2, (height - side) / 2, side, side }, baseline);
    }
}

} // namespace tolvin::desktop
