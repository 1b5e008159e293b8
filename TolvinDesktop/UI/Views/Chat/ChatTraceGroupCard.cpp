/*
 * Builds one trace group into a vertical card, all in the constructor: a header row with the state
 * badge, the headline with optional supporting text, then a bulleted list if the group has further
 * rows. No reference to the group is kept, so a card goes on showing the state it was built from
 * and a changed group needs a new card. The child widgets are managed, so the boxes they are
 * appended to own them.
 */
#include "UI/Views/Chat/ChatTraceGroupCard.hpp"

#include "Platform/Enum.hpp"
#include "UI/Views/Chat/ChatLabels.hpp"
#include "UI/Views/Components/SymbolView.hpp"

namespace tolvin::desktop {

ChatTraceGroupCard::ChatTraceGroupCard(const ChatTraceGroup& group)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 8)
{
    add_css_class("chat-trace-card");
    set_hexpand(true);

    auto* top = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    auto* icon = Gtk::make_managed<SymbolView>(std::string(group.iconName()), 11, blackAt(0.45));
    icon->set_size_request(14, 14);
    top->append(*icon);
    top->append(*makeChatLabel(std::string(group.label()), TextFont::system(11, TextFont::semibold), blackAt(0.45), false));
    auto* spacer = Gtk::make_managed<Gtk::Box>();
    spacer->set_hexpand(true);
    top->append(*spacer);
    const auto state = group.state();
    const Rgba color = ChatTraceGroup::stateColor(state);
    auto* badge = makeChatLabel(std::string(ChatTraceGroup::stateLabel(state)), TextFont::system(10.5, TextFont::semibold), color, false);
    badge->add_css_class("chat-badge");
    // The state's raw value doubles as a style class, so a stylesheet rule for the badge must use
    // that exact string.
    badge->add_css_class(std::string(rawValue(state)));
    top->append(*badge);
    append(*top);

    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 4);
    const std::string headline = group.headline();
    texts->append(*makeChatLabel(headline, TextFont::system(13, TextFont::semibold), blackAt(0.8)));
    // Supporting text that is missing, empty or the same as the headline is skipped, so the card
    // does not say the same thing twice.
    if (const auto supporting = group.supportingText(); supporting && !supporting->empty() && *supporting != headline) {
        auto* label = makeChatLabel(*supporting, TextFont::system(11.5), blackAt(0.5));
        label->set_lines(3);
        label->set_ellipsize(Pango::EllipsizeMode::END);
        texts->append(*label);
    }
    append(*texts);

    if (const auto rows = group.secondaryRows(); !rows.empty()) {
        auto* list = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 5);
        for (const std::string& row : rows) {
            auto* line = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 7);
            auto* bullet = Gtk::make_managed<Gtk::Box>();
            bullet->add_css_class("chat-bullet");
            bullet->set_size_request(4, 4);
            bullet->set_valign(Gtk::Align::START);
            // Top alignment plus this margin puts the centre of the 4 px dot 8 px down (6 + 2),
            // beside the first line even when the row's text is taller.
            bullet->set_margin_top(6);
            line->append(*bullet);
            line->append(*makeChatLabel(row, TextFont::system(11.5), blackAt(0.48)));
            list->append(*line);
        }
        append(*list);
    }
}

} // namespace tolvin::desktop
