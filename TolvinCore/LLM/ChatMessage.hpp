// One message of a conversation with a language model: who speaks, the text, and for
// multimodal messages the text and image parts in order.
#pragma once

#include "Platform/Enum.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tolvin {

struct ChatMessage {
    enum class Role { system, user, assistant };

    struct TextPart {
        std::string text;
        bool operator==(const TextPart&) const = default;
    };
    // A data URI, a local path or file URL, an http(s) URL or any other text. The client
    // turns what it can into a data URI before sending.
    struct ImageURLPart {
        std::string url;
        bool operator==(const ImageURLPart&) const = default;
    };
    using Part = std::variant<TextPart, ImageURLPart>;

    // A plain text message; `parts` is absent.
    ChatMessage(Role role, std::string content);
    // A multimodal message: `content` is the text parts joined with "\n" ("" without any).
    ChatMessage(Role role, std::vector<Part> parts);

    Role role;
    std::string content;
    // Absent for a plain text message; readers treat an empty list like an absent one.
    std::optional<std::vector<Part>> parts;

    // The parts when there is at least one.
    const std::vector<Part>* nonEmptyParts() const { return parts && !parts->empty() ? &*parts : nullptr; }

    bool operator==(const ChatMessage&) const = default;
};

// The text parts of `parts` joined with "\n"; image parts are skipped.
std::string joinedTextParts(const std::vector<ChatMessage::Part>& parts);

template<>
struct EnumTraits<ChatMessage::Role> {
    static constexpr std::string_view name = "Role";
    static constexpr std::array values {
        std::pair { ChatMessage::Role::system, std::string_view("system") },
        std::pair { ChatMessage::Role::user, std::string_view("user") },
        std::pair { ChatMessage::Role::assistant, std::string_view("assistant") },
    };
};

} // namespace tolvin
