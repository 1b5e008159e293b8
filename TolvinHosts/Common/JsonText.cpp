#include "TolvinHosts/Common/JsonText.hpp"

#include <cstdio>

namespace tolvin::hosts {

std::string jsonString(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

std::string compactJSON(std::string_view text)
{
    std::string out(text.size(), '\0');
    size_t length = 0;
    if (simdjson::minify(text.data(), text.size(), out.data(), length) != simdjson::SUCCESS)
        return std::string(text);
    out.resize(length);
    return out;
}

std::string compactMemberJSON(std::string_view document, std::string_view key)
{
    const simdjson::padded_string padded(document);
    simdjson::ondemand::parser parser;
    simdjson::ondemand::document parsed;
    simdjson::ondemand::object object;
    if (parser.iterate(padded).get(parsed) != simdjson::SUCCESS || parsed.get_object().get(object) != simdjson::SUCCESS)
        return {};
    // The first member of that name, as a lookup in the parsed document finds it.
    for (auto field : object) {
        std::string_view name;
        if (field.unescaped_key().get(name) != simdjson::SUCCESS)
            return {};
        if (name != key)
            continue;
        simdjson::ondemand::object member;
        std::string_view raw;
        if (field.value().get_object().get(member) != simdjson::SUCCESS || member.raw_json().get(raw) != simdjson::SUCCESS)
            return {};
        return compactJSON(raw);
    }
    return {};
}

} // namespace tolvin::hosts
