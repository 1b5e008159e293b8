// The actions that hide, show and copy a card's parts (image, title, description, link,
// field rows), and the text copying a part gives.
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Model/Models/CardActionTexts.hpp"
#include "Platform/Substrings.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

namespace {

using Builtin = BuiltinCardActionExecution;
using Target = CardActionFieldTarget;

// A link card counts only when it holds at least one image; an image card counts without its list
// being looked at.
bool hasImage(const CardData& card)
{
    return (card.kind == CardKind::link && !card.images().empty()) || card.kind == CardKind::image;
}

// `shows` is what the action will do, not the present state, so callers pass whether the part is
// hidden now. A hidden title gives "transform:show-title" with a target state of true; a visible
// one gives "transform:hide-title" with false.
CardAction visibility(bool shows, std::string_view part, Target target)
{
    const std::string key = std::string(shows ? "transform:show-" : "transform:hide-") + std::string(part);
    return CardActionTexts::action(key, CardActionExecution::builtin(Builtin { Builtin::SetFieldVisibility { std::move(target), shows } }));
}

CardAction copying(std::string_view part, Target target)
{
    return CardActionTexts::action("transform:copy-" + std::string(part), CardActionExecution::builtin(Builtin { Builtin::CopyField { std::move(target) } }));
}

std::optional<std::string> trimmedValue(const std::string& text)
{
    return unicode::trimmedUnlessBlank(text);
}

} // namespace

// Each part gets one action, the opposite of its present state. The order of the pushes is the
// order of the returned list.
std::vector<CardAction> CanvasViewModel::visibilityActions(const CardData& card)
{
    const bool isLink = card.kind == CardKind::link;
    std::vector<CardAction> actions;
    if (hasImage(card))
        actions.push_back(visibility(isLink && card.isImageHidden(), "image", { Target::Image {} }));
    // The hidden flags are read for link cards only, so other kinds get the hide form. Title and
    // description are offered even when empty, unlike the link below.
    actions.push_back(visibility(isLink && card.isTitleHidden(), "title", { Target::Title {} }));
    actions.push_back(visibility(isLink && card.isNoteHidden(), "description", { Target::Description {} }));
    if (isLink && !card.link().empty())
        actions.push_back(visibility(card.isLinkHidden(), "link", { Target::Link {} }));
    // Rows are split over two lists: those in rowItems() can be hidden, those in hiddenRowItems()
    // shown again.
    for (const auto& row : card.rowItems())
        actions.push_back(CardActionTexts::hideRowAction(row.label));
    for (const auto& row : card.hiddenRowItems())
        actions.push_back(CardActionTexts::showRowAction(row.label));
    return actions;
}

std::vector<CardAction> CanvasViewModel::copyActions(const CardData& card)
{
    const bool isLink = card.kind == CardKind::link;
    std::vector<CardAction> actions;
    if (hasImage(card))
        actions.push_back(copying("image-url", { Target::Image {} }));
    if (!card.title.empty())
        actions.push_back(copying("title", { Target::Title {} }));
    // Limited to link cards to match fieldValue, which gives nothing for the description or link
    // of another kind.
    if (isLink && !card.note().empty())
        actions.push_back(copying("description", { Target::Description {} }));
    if (isLink && !card.link().empty())
        actions.push_back(copying("link", { Target::Link {} }));
    for (const auto& row : card.rowItems())
        actions.push_back(CardActionTexts::copyRowAction(row.label));
    return actions;
}

std::optional<std::string> CanvasViewModel::fieldValue(const CardActionFieldTarget& target, const CardData& card)
{
    const bool isLink = card.kind == CardKind::link;
    // The return type is spelled out because std::visit needs the same type from every
    // alternative, and the branches return strings, optionals and nullopt.
    return std::visit(
        [&](const auto& part) -> std::optional<std::string> {
            using Part = std::decay_t<decltype(part)>;
            if constexpr (std::is_same_v<Part, Target::Image>) {
                if (card.kind == CardKind::image)
                    return card.imageURL();
                // For other kinds the current image wins, then the first of the list; with neither
                // there is nothing to copy.
                if (auto current = card.currentImageURL())
                    return current;
                const auto images = card.images();
                return images.empty() ? std::nullopt : std::optional(images.front());
            } else if constexpr (std::is_same_v<Part, Target::Title>) {
                return trimmedValue(card.title);
            } else if constexpr (std::is_same_v<Part, Target::Description>) {
                return isLink ? trimmedValue(card.note()) : std::nullopt;
            } else if constexpr (std::is_same_v<Part, Target::Link>) {
                return isLink ? trimmedValue(card.link()) : std::nullopt;
            } else {
                // The row's label is lowercased but the target's is not, so the target must
                // already carry a lowercase label: "Status" is found by "status", never by
                // "Status". With duplicate labels the first row wins, and rows found only in
                // hiddenRowItems() are not searched.
                for (const auto& row : card.rowItems()) {
                    if (unicode::lowercased(row.label) == part.label)
                        return rowContentString(row);
                }
                return std::nullopt;
            }
        },
        target.value);
}

// Row text is returned untrimmed, so an empty value is an empty string here, not a missing one.
// The last branch takes every remaining alternative and needs an `items` member: items "a" and "b"
// become two lines.
std::string CanvasViewModel::rowContentString(const CardRowItem& row)
{
    return std::visit(
        [](const auto& content) -> std::string {
            using Content = std::decay_t<decltype(content)>;
            if constexpr (std::is_same_v<Content, CardRowContent::KeyValue>)
                return content.value;
            else if constexpr (std::is_same_v<Content, CardRowContent::Todo>)
                return content.isChecked ? "true" : "false";
            else if constexpr (std::is_same_v<Content, CardRowContent::Rating>)
                return std::to_string(content.value);
            else
                return substrings::joined(content.items, "\n");
        },
        row.content.value);
}

} // namespace tolvin::desktop
