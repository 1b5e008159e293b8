// The header fields of an HTTP request or response: ordered, looked up by name with
// ASCII case ignored, a name may appear more than once.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvin {

class HttpHeaders {
public:
    using Field = std::pair<std::string, std::string>;
    using const_iterator = std::vector<Field>::const_iterator;

    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<Field> fields);

    // Every value of `name` in field order joined with ", " (how HTTP combines a repeated
    // field); absent when there is none.
    std::optional<std::string> value(std::string_view name) const;
    // Every value of `name` in field order, for fields that must not be combined
    // (Set-Cookie).
    std::vector<std::string> values(std::string_view name) const;
    bool contains(std::string_view name) const;

    // Replaces every field of that name: the first keeps its place and takes the new
    // spelling and value, the rest go. Appends when there is none.
    void set(std::string_view name, std::string_view value);
    // Appends a field, keeping the ones of the same name.
    void add(std::string_view name, std::string_view value);
    // Removes every field of that name; whether there was one.
    bool remove(std::string_view name);

    size_t size() const { return m_fields.size(); }
    bool empty() const { return m_fields.empty(); }
    const_iterator begin() const { return m_fields.begin(); }
    const_iterator end() const { return m_fields.end(); }

    // Field by field, names and order included.
    bool operator==(const HttpHeaders&) const = default;

private:
    std::vector<Field> m_fields;
};

// Header names are ASCII tokens, so only ASCII letters fold.
bool equalsIgnoringASCIICase(std::string_view a, std::string_view b);

} // namespace tolvin
