// Hiding and showing one part of a link card, and copying a part's values from the
// selected cards to the clipboard.
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Platform/Substrings.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

// The flag a fixed label names, with its accessors.
struct PartFlag {
    bool (CardData::*get)() const;
    void (CardData::*set)(bool);
};

// Looks a label up among the fixed parts by exact, case-sensitive match. An empty result means
// that the label may still belong to a row of the card, which applyVisibilityAction then searches.
// "image" and "images" share one flag, and "description" stands for the card's note flag.
std::optional<PartFlag> partFlag(std::string_view label)
{
    if (label == "image" || label == "images")
        return PartFlag { &CardData::isImageHidden, &CardData::setIsImageHidden };
    if (label == "title")
        return PartFlag { &CardData::isTitleHidden, &CardData::setIsTitleHidden };
    if (label == "description")
        return PartFlag { &CardData::isNoteHidden, &CardData::setIsNoteHidden };
    if (label == "link")
        return PartFlag { &CardData::isLinkHidden, &CardData::setIsLinkHidden };
    return std::nullopt;
}

// Gives each fixed part the label by which partFlag knows it, so the two lists must stay in step;
// the remaining alternative hands over its own label.
std::string targetLabel(const CardActionFieldTarget& target)
{
    return std::visit(
        [](const auto& part) -> std::string {
            using Part = std::decay_t<decltype(part)>;
            if constexpr (std::is_same_v<Part, CardActionFieldTarget::Image>)
                return "image";
            else if constexpr (std::is_same_v<Part, CardActionFieldTarget::Title>)
                return "title";
            else if constexpr (std::is_same_v<Part, CardActionFieldTarget::Description>)
                return "description";
            else if constexpr (std::is_same_v<Part, CardActionFieldTarget::Link>)
                return "link";
            else
                return part.label;
        },
        target.value);
}

} // namespace

// Returns true only if the card changed: an index past the end, a part already in the wanted state
// or a label without a matching row gives false and leaves the board untouched.
bool CanvasViewModel::applyVisibilityAction(const std::string& label, bool hide, size_t index)
{
    if (index >= cards().size())
        return false;
    CardData data = cards()[index]->card;
    // Cards on the board are shared, so a changed copy takes the old one's place in a copied list.
    // data is captured by reference, and each call stores what it holds at that moment.
    const auto writeBack = [&] {
        CanvasCardList list = cards();
        CanvasCard changed = *list[index];
        changed.card = data;
        list[index] = makeSharedCard(std::move(changed));
        setCards(std::move(list));
    };
    if (const auto flag = partFlag(label)) {
        if ((data.*flag->get)() == hide)
            return false;
        (data.*flag->set)(hide);
        writeBack();
        return true;
    }
    // A row is hidden by moving it from the shown list to the hidden one. It joins the end, so a
    // row hidden from place 0 of three comes back at place 2.
    auto from = hide ? data.rowItems() : data.hiddenRowItems();
    const auto found = std::ranges::find_if(from, [&](const CardRowItem& row) { return unicode::lowercased(row.label) == label; });
    if (found == from.end())
        return false;
    // Copied first, because erase invalidates found.
    const CardRowItem moved = *found;
    from.erase(found);
    hide ? data.setRowItems(from) : data.setHiddenRowItems(from);
    writeBack();
    auto to = hide ? data.hiddenRowItems() : data.rowItems();
    to.push_back(moved);
    hide ? data.setHiddenRowItems(std::move(to)) : data.setRowItems(std::move(to));
    writeBack();
    return true;
}

bool CanvasViewModel::setFieldVisibility(const CardActionFieldTarget& target, bool visible, size_t index)
{
    return applyVisibilityAction(targetLabel(target), !visible, index);
}

void CanvasViewModel::copyFieldValues(const CardActionFieldTarget& target, const std::vector<size_t>& from)
{
    CanvasCardList targets;
    if (from.empty()) {
        targets = actionCardsForSelection();
    } else {
        for (const auto& id : actionCardIdsForSelection()) {
            if (const CanvasCard* found = card(id))
                targets.push_back(makeSharedCard(*found));
        }
    }
    // Cards without a value for this part add no line. When no card has one, the clipboard is left
    // as it was.
    std::vector<std::string> values;
    for (const auto& placed : targets) {
        if (auto value = fieldValue(target, placed->card))
            values.push_back(std::move(*value));
    }
    if (values.empty() || !hooks.writePlainTextToPasteboard)
        return;
    hooks.writePlainTextToPasteboard(substrings::joined(values, "\n"));
}

} // namespace tolvin::desktop
