/*
 * Keeps header fields in one vector in the order they were added and finds them by linear search,
 * ignoring ASCII case. Lookups return copies, so results stay valid when the fields change. set()
 * leaves one field of a name, while add() may repeat it, and the readers therefore cope with
 * several.
 */
#include "Platform/HttpHeaders.hpp"

#include <algorithm>

namespace tolvin {

namespace {

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool equalsIgnoringASCIICase(std::string_view a, std::string_view b)
{
    // Given both ends, std::equal returns false for texts of different lengths rather than reading
    // past the shorter one.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

HttpHeaders::HttpHeaders(std::initializer_list<Field> fields) : m_fields(fields) { }

std::optional<std::string> HttpHeaders::value(std::string_view name) const
{
    std::optional<std::string> combined;
    for (const auto& [fieldName, fieldValue] : m_fields) {
        if (!equalsIgnoringASCIICase(fieldName, name))
            continue;
        // Tests for an earlier field, not for earlier text, so an empty value still counts: "" and
        // "b" combine to ", b".
        if (combined) {
            *combined += ", ";
            *combined += fieldValue;
        } else {
            combined = fieldValue;
        }
    }
    return combined;
}

std::vector<std::string> HttpHeaders::values(std::string_view name) const
{
    std::vector<std::string> found;
    for (const auto& [fieldName, fieldValue] : m_fields) {
        if (equalsIgnoringASCIICase(fieldName, name))
            found.push_back(fieldValue);
    }
    return found;
}

bool HttpHeaders::contains(std::string_view name) const
{
    return std::any_of(m_fields.begin(), m_fields.end(), [&](const Field& field) { return equalsIgnoringASCIICase(field.first, name); });
}

void HttpHeaders::set(std::string_view name, std::string_view value)
{
    const auto first = std::find_if(m_fields.begin(), m_fields.end(), [&](const Field& field) { return equalsIgnoringASCIICase(field.first, name); });
    if (first == m_fields.end()) {
        add(name, value);
        return;
    }
    first->first = name;
    first->second = value;
    // Starts after the field just rewritten, which would match too. Setting "A" to "9" in A:1,
    // B:2, a:3 leaves A:9, B:2.
    m_fields.erase(std::remove_if(std::next(first), m_fields.end(), [&](const Field& field) { return equalsIgnoringASCIICase(field.first, name); }), m_fields.end());
}

void HttpHeaders::add(std::string_view name, std::string_view value)
{
    m_fields.emplace_back(std::string(name), std::string(value));
}

bool HttpHeaders::remove(std::string_view name)
{
    return std::erase_if(m_fields, [&](const Field& field) { return equalsIgnoringASCIICase(field.first, name); }) > 0;
}

} // namespace tolvin
