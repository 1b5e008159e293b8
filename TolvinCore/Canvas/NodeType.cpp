/*
 * Guesses a card type from free text by searching it for known words, in a fixed order.
 */
#include "Canvas/NodeType.hpp"

#include "Platform/Unicode.hpp"

#include <initializer_list>
#include <string>

namespace tolvin {

namespace {

bool containsAny(std::string_view text, std::initializer_list<std::string_view> needles)
{
    for (auto needle : needles) {
        if (text.find(needle) != std::string_view::npos)
            return true;
    }
    return false;
}

} // namespace

NodeType nodeTypeFromKind(std::string_view kind)
{
    const std::string lowered = unicode::lowercased(kind);
    // Order settles texts with several words: "video chat" is a chat. Matches count inside longer
    // words too, so "workplace" gives a link.
    if (containsAny(lowered, { "chat" }))
        return NodeType::chat;
    if (containsAny(lowered, { "video" }))
        return NodeType::video;
    if (containsAny(lowered, { "photo", "image" }))
        return NodeType::photo;
    if (containsAny(lowered, { "article", "person", "people", "location", "place" }))
        return NodeType::link;
    // Also the result for empty text; embed is never suggested.
    return NodeType::document;
}

} // namespace tolvin
