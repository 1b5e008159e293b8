// What a chat message's text view shows and how: the text cut to its first paragraphs for
// a preview, the renderer its switches pick (one read-only render view, selectable or not,
// or separately selectable blocks), the block configuration it gives, and the RTF form the
// chat panel stores beside a message turned into a text card.
#pragma once

#include "Model/ViewModels/BlockSelection/BlockSelectionConfiguration.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin::desktop {

struct ChatRichTextOptions {
    // Show only the first so many paragraphs (pieces between blank lines).
    std::optional<int64_t> maxBlocks;
    bool allowsSelection = false;
    bool useSelectableTextView = false;
    bool allowsBlockDrag = false;
    bool combineTextBlocks = false;
    bool showsSelectionHandle = false;
};

enum class ChatRichTextRenderer {
    // Nothing but white space to show.
    empty,
    renderView,
    selectableRenderView,
    blocks,
};

struct ChatRichText {
    ChatRichText() = delete;

    // The text unchanged without a limit, nothing for a limit below 1, else the text with
    // Windows line ends as line feeds, split at every "\n\n", its first pieces joined again.
    static std::string displayMarkdown(std::string_view text, std::optional<int64_t> maxBlocks);
    static ChatRichTextRenderer renderer(std::string_view text, const ChatRichTextOptions& options);
    // The chat preset, dragging out and the debug chrome as the options say.
    static BlockSelectionConfiguration blockSelectionConfiguration(const ChatRichTextOptions& options);
    // An RTF document of the markdown; none for empty text.
    static std::optional<std::string> rtfData(std::string_view markdown);
};

} // namespace tolvin::desktop
