// The nine kinds of card. A card's kind always follows its payload; the raw string is
// also the key of the content in the payload's JSON.
#pragma once

#include "Platform/Enum.hpp"

#include <array>
#include <string_view>
#include <utility>

namespace tolvin::desktop {

enum class CardKind { link, image, chat, richText, html, browser, folder, table, video };

} // namespace tolvin::desktop

template<>
struct tolvin::EnumTraits<tolvin::desktop::CardKind> {
    static constexpr std::string_view name = "CardKind";
    static constexpr std::array values {
        std::pair { desktop::CardKind::link, std::string_view("link") },
        std::pair { desktop::CardKind::image, std::string_view("image") },
        std::pair { desktop::CardKind::chat, std::string_view("chat") },
        std::pair { desktop::CardKind::richText, std::string_view("richText") },
        std::pair { desktop::CardKind::html, std::string_view("html") },
        std::pair { desktop::CardKind::browser, std::string_view("browser") },
        std::pair { desktop::CardKind::folder, std::string_view("folder") },
        std::pair { desktop::CardKind::table, std::string_view("table") },
        std::pair { desktop::CardKind::video, std::string_view("video") },
    };
};
