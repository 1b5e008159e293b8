/*
 * Paints chips behind text from inside GTK's own drawing of a text view. Setting chips only stores
 * them and queues a redraw; when GTK reaches the layer below the text, the installed hook finds
 * the C++ object and has it draw. The rectangles are worked out from the buffer at each draw and
 * not kept, so they follow wrapping and resizing.
 */
#include "UI/Views/ActionComposer/ActionChipTextView.hpp"

#include "Model/Kit/TextOffsets.hpp"
#include "UI/Kit/ToolkitColor.hpp"

#include <optional>

namespace tolvin::desktop {

namespace {

void snapshotLayer(GtkTextView* view, GtkTextViewLayer layer, GtkSnapshot* snapshot)
{
    // The lookup starts at the instance's most derived class, whose parent may carry this same
    // hook. Calling that one would look up the same parent again and recurse without end.
    const auto* parent = static_cast<GtkTextViewClass*>(g_type_class_peek_parent(G_OBJECT_GET_CLASS(view)));
    // The class our subclass's parent is may itself be ours (a subclass of a subclass):
    // chain up to the first hook that is not this one.
    while (parent && parent->snapshot_layer == snapshotLayer)
        parent = static_cast<const GtkTextViewClass*>(g_type_class_peek_parent(const_cast<GtkTextViewClass*>(parent)));
    // Chips go down before the parent's drawing of the layer. The cast gives null when no C++
    // wrapper is attached, and then just the parent draws.
    if (layer == GTK_TEXT_VIEW_LAYER_BELOW_TEXT)
        if (auto* chips = dynamic_cast<ActionChipTextView*>(Glib::ObjectBase::_get_current_wrapper(G_OBJECT(view))))
            chips->snapshotChips(snapshot);
    if (parent && parent->snapshot_layer)
        parent->snapshot_layer(view, layer, snapshot);
}

void classInit(void* gClass, void*)
{
    GTK_TEXT_VIEW_CLASS(gClass)->snapshot_layer = snapshotLayer;
}

} // namespace

ActionChipClassInit::ActionChipClassInit()
    : Glib::ExtraClassInit(classInit)
{
}

void ActionChipTextView::setActionChips(std::vector<ActionChip> chips)
{
    // An equal list costs no redraw, so callers may pass the chips again with each update.
    if (chips == m_chips)
        return;
    m_chips = std::move(chips);
    queue_draw();
}

std::vector<std::vector<Rect>> ActionChipTextView::actionChipRectangles()
{
    const auto buffer = get_buffer();
    const std::string text = buffer->get_text(false).raw();
    const size_t length = TextOffsets::utf16Length(text);
    std::vector<std::vector<Rect>> all;
    for (const auto& chip : m_chips) {
        std::vector<Rect> rectangles;
        // A run that is empty or reaches past the text still gets an empty entry below, so that
        // the result's indexes match those of m_chips.
        if (chip.range.length > 0 && chip.range.end() <= length) {
            // GTK counts characters, the chips UTF-16 units. In "😀 go" the word "go" starts at
            // unit 3 but at character 2, as the emoji takes two units.
            const auto characters = TextOffsets::characterRange(text, chip.range);
            auto it = buffer->get_iter_at_offset(static_cast<int>(characters.location));
            const auto end = buffer->get_iter_at_offset(static_cast<int>(characters.end()));
            // Characters of one display line share their top; a new top starts a chip.
            std::optional<int> lineTop;
            double left = 0, right = 0, top = 0, bottom = 0;
            // Ends the current line's rectangle, or does nothing before the first character. Text
            // from 10 to 60 across and 20 to 38 down gives origin 6, 18.5 and size 58 by 21.
            const auto close = [&] {
                if (lineTop)
                    rectangles.push_back(Rect { Point { left - horizontalOutset, top - verticalOutset },
                        Size { right - left + 2 * horizontalOutset, bottom - top + 2 * verticalOutset } });
            };
            for (; it < end; it.forward_char()) {
                // A line break has no glyph to cover, so it neither starts nor widens a rectangle.
                if (it.get_char() == '\n')
                    continue;
                Gdk::Rectangle place;
                get_iter_location(it, place);
                if (!lineTop || *lineTop != place.get_y()) {
                    close();
                    lineTop = place.get_y();
                    left = place.get_x();
                    top = place.get_y();
                    bottom = place.get_y() + place.get_height();
                }
                right = place.get_x() + place.get_width();
            }
            close();
        }
        all.push_back(std::move(rectangles));
    }
    return all;
}

void ActionChipTextView::snapshotChips(GtkSnapshot* snapshot)
{
    if (m_chips.empty())
        return;
    // Used without conversion, because GTK calls the layer hook in buffer coordinates.
    const auto rectangles = actionChipRectangles();
    for (size_t index = 0; index < m_chips.size(); ++index) {
        const GdkRGBA color = toolkitColor(m_chips[index].color);
        for (const auto& rect : rectangles[index]) {
            GskRoundedRect rounded;
            const graphene_rect_t bounds = GRAPHENE_RECT_INIT(static_cast<float>(rect.origin.x), static_cast<float>(rect.origin.y),
                static_cast<float>(rect.size.width), static_cast<float>(rect.size.height));
            gsk_rounded_rect_init_from_rect(&rounded, &bounds, static_cast<float>(cornerRadius));
            gtk_snapshot_push_rounded_clip(snapshot, &rounded);
            gtk_snapshot_append_color(snapshot, &color, &bounds);
            gtk_snapshot_pop(snapshot);
        }
    }
}

} // namespace tolvin::desktop
