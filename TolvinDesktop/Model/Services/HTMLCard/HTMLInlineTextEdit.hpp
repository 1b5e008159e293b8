// The application's side of editing an HTML card's page in place: the events the page's
// editor posts, the editing state a card is in, and the style summary of the selected
// element that the card toolbar shows.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Enum.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tolvin::desktop {

enum class HTMLInlineTextEditEventType {
    selectionChanged,
    editStarted,
    editCommitted,
    editCanceled,
    desyncError,
    imageContextMenu,
};

// The selected element's computed styles as the page reports them: lengths as bare
// pixel numbers, colours as the engine writes them.
struct HTMLElementStyles {
    std::optional<std::string> fontSize;
    std::optional<std::string> fontWeight;
    std::optional<std::string> textAlign;
    std::optional<std::string> color;
    std::optional<std::string> backgroundColor;
    std::optional<std::string> opacity;
    std::optional<std::string> borderColor;
    std::optional<std::string> borderWidth;
    std::optional<std::string> borderRadius;
    std::optional<std::string> marginTop;
    std::optional<std::string> marginRight;
    std::optional<std::string> marginBottom;
    std::optional<std::string> marginLeft;
    std::optional<std::string> paddingTop;
    std::optional<std::string> paddingRight;
    std::optional<std::string> paddingBottom;
    std::optional<std::string> paddingLeft;
    std::optional<std::string> objectFit;
    bool hasTextContent = false;

    bool operator==(const HTMLElementStyles&) const = default;

    // Each field from the string under its own name; hasTextContent from a boolean.
    // Members of other types count as absent.
    static HTMLElementStyles fromObject(const JsonObject& object);
};

// Where a card's inline editing stands.
struct HTMLInlineTextEditState {
    enum class Mode { disabled, selecting, editing };

    Mode mode = Mode::disabled;
    // selecting: the selected block, if any; editing: the block being edited.
    std::optional<std::string> blockId;

    static HTMLInlineTextEditState disabled() { return {}; }
    static HTMLInlineTextEditState selecting(std::optional<std::string> selectedBlockId = std::nullopt)
    {
        return { Mode::selecting, std::move(selectedBlockId) };
    }
    static HTMLInlineTextEditState editing(std::string blockId) { return { Mode::editing, std::move(blockId) }; }

    bool operator==(const HTMLInlineTextEditState&) const = default;
};

// One page event as a card's observer receives it.
struct HTMLInlineTextEditEvent {
    Uuid cardId;
    HTMLInlineTextEditEventType eventType = HTMLInlineTextEditEventType::selectionChanged;
    std::optional<std::string> blockId;
    std::optional<std::string> updatedHTML;
    bool editingActive = false;
    // Only with desyncError.
    std::optional<std::string> errorReason;
    std::optional<std::string> elementTag;
    std::optional<HTMLElementStyles> elementStyles;
    std::optional<std::string> imageSrc;

    bool operator==(const HTMLInlineTextEditEvent&) const = default;
};

// A message of the page's editor, decoded.
struct HTMLInlineTextEditPayload {
    HTMLInlineTextEditEventType eventType = HTMLInlineTextEditEventType::selectionChanged;
    std::optional<std::string> blockId;
    std::optional<std::string> updatedHTML;
    std::optional<bool> editingActive;
    std::optional<std::string> errorReason;
    std::optional<std::string> elementTag;
    std::optional<HTMLElementStyles> elementStyles;
    std::optional<std::string> imageSrc;
    // The secondary click in the page's viewport, when both coordinates are numbers.
    std::optional<Point> clickPointInWebView;

    // Absent unless the body is an object whose "type" names an event.
    static std::optional<HTMLInlineTextEditPayload> decode(const AnyCodableValue& body);
};

// `text` for a double-quoted script string of the editor's calls: backslashes doubled,
// then a backslash before each double quote; nothing else is escaped.
std::string inlineEditScriptEscaped(std::string_view text);

} // namespace tolvin::desktop

// The page's names of the events.
template<>
struct tolvin::EnumTraits<tolvin::desktop::HTMLInlineTextEditEventType> {
    using Type = desktop::HTMLInlineTextEditEventType;
    static constexpr std::string_view name = "HTMLInlineTextEditEventType";
    static constexpr std::array values {
        std::pair { Type::selectionChanged, std::string_view("selection_changed") },
        std::pair { Type::editStarted, std::string_view("edit_started") },
        std::pair { Type::editCommitted, std::string_view("edit_committed") },
        std::pair { Type::editCanceled, std::string_view("edit_canceled") },
        std::pair { Type::desyncError, std::string_view("desync_error") },
        std::pair { Type::imageContextMenu, std::string_view("image_context_menu") },
    };
};
