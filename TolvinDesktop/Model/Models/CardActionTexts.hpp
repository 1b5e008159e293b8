// The texts of the card actions the canvas offers (semantic keys, names, aliases and
// descriptions) in one table, and the few texts made from a number or a row label. The
// builders attach how each action runs; the table holds no behaviour.
#pragma once

#include "Model/Models/CardAction.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

struct CardActionText {
    std::string_view semanticKey;
    std::string_view name;
    std::vector<std::string_view> aliases;
    std::string_view description;
    ActionType type;
    // A second description for a second situation (a link-card template inside a group).
    std::string_view alternateDescription {};
};

struct CardActionTexts {
    CardActionTexts() = delete;

    // Every fixed action, by semantic key in the order the catalogue offers them.
    static std::span<const CardActionText> table();
    // The row of `semanticKey`, which must be in the table.
    static const CardActionText& text(std::string_view semanticKey);
    // A new action from the row, running `execution`; with `alternate`, the row's second
    // description.
    static CardAction action(std::string_view semanticKey, CardActionExecution execution, bool alternate = false);

    // "column" for 1, else "columns".
    static std::string_view columnWord(int64_t count);
    // "selection:create-group:grid:N", "group grid N column(s)".
    static CardAction createGridGroupAction(int64_t columns);
    // "group:layout:grid:N", "grid N column(s)".
    static CardAction gridLayoutAction(int64_t columns);
    // "transform:hide-row:", "transform:show-row:" and "transform:copy-row:" with the
    // lower-cased label; the descriptions name the label as written.
    static CardAction hideRowAction(const std::string& label);
    static CardAction showRowAction(const std::string& label);
    static CardAction copyRowAction(const std::string& label);
    // "add:more-images": "more images" for several cards, else "more image" for one waiting
    // image and "more images (+N)" for N.
    static std::string moreImagesName(size_t actionCardCount, size_t waitingImageCount);
    static CardAction moreImagesAction(std::string name);
    // "html-public:" and the function's normalised id.
    static std::string htmlPublicSemanticKey(std::string_view functionID);
};

} // namespace tolvin::desktop
