// The coarse kind of a card as shown to the user.
#pragma once

#include "Platform/Enum.hpp"

#include <array>
#include <string_view>
#include <utility>

namespace tolvin {

enum class NodeType { link, photo, video, embed, document, chat };

// The type a free-form kind name suggests, by the first of these its lower-cased text
// contains: "chat"; "video"; "photo" or "image"; "article", "person", "people",
// "location" or "place" (a link); otherwise a document.
NodeType nodeTypeFromKind(std::string_view kind);

} // namespace tolvin

template<>
struct tolvin::EnumTraits<tolvin::NodeType> {
    static constexpr std::string_view name = "NodeType";
    static constexpr std::array values {
        std::pair { NodeType::link, std::string_view("link") },
        std::pair { NodeType::photo, std::string_view("photo") },
        std::pair { NodeType::video, std::string_view("video") },
        std::pair { NodeType::embed, std::string_view("embed") },
        std::pair { NodeType::document, std::string_view("document") },
        std::pair { NodeType::chat, std::string_view("chat") },
    };
};
