/*
 * Shows a chat card by handing the stored card and live preview to ChatCardPainter on each
 * snapshot, with no child widgets. update() swaps the two values and queues a redraw, and the size
 * comes from the host, as measuring ignores the content.
 */
#include "UI/Views/Cards/ChatCardView.hpp"

#include "Model/ViewModels/ChatPanel/ChatCardPresentation.hpp"
#include "Render/Painters/ChatCardPainter.hpp"

namespace tolvin::desktop {

ChatCardView::ChatCardView(CardData card, std::optional<ChatCardLivePreview> livePreview)
    : Glib::ObjectBase("TolvinChatCardView")
    , m_card(std::move(card))
    , m_livePreview(std::move(livePreview))
{
    set_name("chat-card");
}

ChatCardView::~ChatCardView() = default;

void ChatCardView::update(CardData card, std::optional<ChatCardLivePreview> livePreview)
{
    // Equal values return early, so repeated updates with nothing new cost no redraw. A real
    // change queues no resize, since the measured size does not depend on the card.
    if (card == m_card && livePreview == m_livePreview)
        return;
    m_card = std::move(card);
    m_livePreview = std::move(livePreview);
    queue_draw();
}

void ChatCardView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline, int& naturalBaseline) const
{
    // A height of 1 is just a floor; the host decides the real one.
    minimum = orientation == Gtk::Orientation::HORIZONTAL ? static_cast<int>(ChatCardPresentation::minimumWidth) : 1;
    natural = minimum;
    minimumBaseline = -1;
    naturalBaseline = -1;
}

void ChatCardView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    const Size size { double(get_width()), double(get_height()) };
    if (size.width <= 0 || size.height <= 0)
        return;
    graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, static_cast<float>(size.width), static_cast<float>(size.height));
    // The context belongs to the caller, and destroying it below finishes the drawing.
    cairo_t* cr = gtk_snapshot_append_cairo(snapshot->gobj(), &bounds);
    ChatCardPainter::paint(cr, m_card, size, m_livePreview);
    cairo_destroy(cr);
}

} // namespace tolvin::desktop
