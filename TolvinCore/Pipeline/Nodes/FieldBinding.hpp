// Where a pipeline node takes a text from: a file of the run's registry, or a script.
#pragma once

#include "Platform/AnyCodableValue.hpp"

#include <optional>
#include <string>
#include <variant>

namespace tolvin {

struct FieldBinding {
    // The file of this name in the run's file registry.
    struct Registry {
        std::string id;
        bool operator==(const Registry&) const = default;
    };
    // JavaScript whose text result is the value.
    struct Script {
        std::string code;
        bool operator==(const Script&) const = default;
    };

    std::variant<Registry, Script> value;

    static FieldBinding registry(std::string id) { return { Registry { std::move(id) } }; }
    static FieldBinding script(std::string code) { return { Script { std::move(code) } }; }

    bool isScript() const { return std::holds_alternative<Script>(value); }
    std::optional<std::string> registryID() const;
    std::optional<std::string> scriptCode() const;

    bool operator==(const FieldBinding&) const = default;

    // {"registry":{"id":…}} or {"script":{"code":…}}.
    AnyCodableValue toJSON() const;
    static FieldBinding fromJSON(const AnyCodableValue& value);
};

} // namespace tolvin
