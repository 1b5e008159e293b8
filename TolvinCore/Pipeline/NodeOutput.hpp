// The value a pipeline node produces and hands to the nodes after it.
#pragma once

#include "Platform/AnyCodableValue.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tolvin {

class NodeOutput {
public:
    struct Empty {
        bool operator==(const Empty&) const = default;
    };
    // Cases in declaration order: string, json, array, empty.
    using Storage = std::variant<std::string, AnyCodableValue, std::vector<NodeOutput>, Empty>;

    NodeOutput() : m_storage(Empty {}) { }

    static NodeOutput string(std::string text) { return NodeOutput(Storage(std::in_place_index<0>, std::move(text))); }
    static NodeOutput json(AnyCodableValue value) { return NodeOutput(Storage(std::in_place_index<1>, std::move(value))); }
    static NodeOutput array(std::vector<NodeOutput> outputs) { return NodeOutput(Storage(std::in_place_index<2>, std::move(outputs))); }
    static NodeOutput empty() { return {}; }

    const Storage& storage() const { return m_storage; }
    bool isEmpty() const { return std::holds_alternative<Empty>(m_storage); }
    const std::string* stringValue() const { return std::get_if<std::string>(&m_storage); }
    const AnyCodableValue* jsonValue() const { return std::get_if<AnyCodableValue>(&m_storage); }
    const std::vector<NodeOutput>* arrayValue() const { return std::get_if<std::vector<NodeOutput>>(&m_storage); }

    // A string's text; a JSON value's jsonString; absent for arrays and empty.
    std::optional<std::string> asString() const;
    // A string as a JSON string (not parsed); a JSON value as itself; an array as the JSON
    // array of its elements' values, leaving out those without one; empty as absent.
    std::optional<AnyCodableValue> asJSON() const;
    // The member `key` of a JSON object output, as a JSON output.
    std::optional<NodeOutput> operator[](std::string_view key) const;

    bool operator==(const NodeOutput&) const = default;

    // One object with exactly one of "string", "json", "array" or "empty".
    AnyCodableValue toJSON() const;
    static NodeOutput fromJSON(const AnyCodableValue& value);

private:
    explicit NodeOutput(Storage storage) : m_storage(std::move(storage)) { }

    Storage m_storage;
};

} // namespace tolvin
