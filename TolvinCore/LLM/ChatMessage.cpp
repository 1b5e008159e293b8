#include "LLM/ChatMessage.hpp"

namespace tolvin {

ChatMessage::ChatMessage(Role role, std::string content)
    : role(role)
    , content(std::move(content))
{
}

ChatMessage::ChatMessage(Role role, std::vector<Part> parts)
    : role(role)
    , content(joinedTextParts(parts))
    , parts(std::move(parts))
{
}

std::string joinedTextParts(const std::vector<ChatMessage::Part>& parts)
{
    std::string joined;
    bool isFirst = true;
    for (const auto& part : parts) {
        const auto* text = std::get_if<ChatMessage::TextPart>(&part);
        if (!text)
            continue;
        if (!std::exchange(isFirst, false))
            joined += '\n';
        joined += text->text;
    }
    return joined;
}

} // namespace tolvin
