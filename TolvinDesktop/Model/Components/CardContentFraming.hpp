// Which body a live card gets and how it is framed, by the card's kind field (not its
// payload), tested in a fixed order: chat, text, table, image, video, HTML, browser,
// folder, group, and the link body for everything else. The base size is the size
// override, else the model's size; each side is raised to the kind's minimum (a side that
// is not a number becomes the minimum), and text, HTML and browser bodies fall back to
// their minimum when there is no base size.
#pragma once

#include "Model/Components/CardWrapperLayout.hpp"
#include "Model/Models/CardData.hpp"
#include "Platform/Geometry.hpp"

#include <optional>

namespace tolvin::desktop {

enum class CardBodyKind { chat, richText, table, image, video, html, browser, folder, group, link };

struct CardContentFraming {
    CardBodyKind body = CardBodyKind::link;
    // The size handed to the body (its frame size); none when the body sizes itself.
    std::optional<Size> size;
    // A fixed frame the body is centred in; none when the body keeps its own size.
    std::optional<Size> frame;
    // Link bodies only: the width the card is laid out at (none: 360) and, for a link
    // card sized by hand in the interactive mode, the fixed height.
    std::optional<double> linkFrameWidth;
    std::optional<double> linkFixedHeight;

    static CardBodyKind bodyKind(const CardData& card);
    // The kind's minimum width × height; none for folders and groups.
    static std::optional<Size> minimumSize(CardBodyKind body);
    // Whether the body falls back to its minimum size without a base size.
    static bool hasFallbackSize(CardBodyKind body);

    static CardContentFraming make(const CardData& card, const CardWrapperLayoutMode& mode,
        const std::optional<Size>& sizeOverride, const std::optional<Size>& modelCardSize);

    bool operator==(const CardContentFraming&) const = default;
};

} // namespace tolvin::desktop
