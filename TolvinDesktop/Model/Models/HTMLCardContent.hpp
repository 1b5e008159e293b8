// The content of an HTML card (markup, style sheet, script, the remote-asset switch, the
// state its script saved) and the public functions its page exposes to card actions.
#pragma once

#include "Agent/Workspace/Cards/WorkspaceCardModels.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/Enum.hpp"
#include "Platform/Error.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/ValueEquality.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace tolvin::desktop {

struct CardAction;

enum class HTMLCardPublicFunctionParameterType { string, number, integer, boolean };
enum class HTMLCardPublicFunctionParameterFormat { plain, multiplier, percentage, ordinalIndex };

// JSON: all seven keys always written; only "name" is required, and the type and format
// read leniently ("string", "plain").
struct HTMLCardPublicFunctionParameter {
    std::string name {};
    std::string description {};
    HTMLCardPublicFunctionParameterType type = HTMLCardPublicFunctionParameterType::string;
    bool required = true;
    std::vector<std::string> aliases {};
    // Empty when any value may be given.
    std::vector<std::string> valueOptions {};
    HTMLCardPublicFunctionParameterFormat format = HTMLCardPublicFunctionParameterFormat::plain;

    auto members() const { return std::tie(name, description, type, required, aliases, valueOptions, format); }
    bool operator==(const HTMLCardPublicFunctionParameter& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static HTMLCardPublicFunctionParameter fromJSON(const AnyCodableValue& json);
};

class HTMLCardPublicFunctionConversionError : public Error {
public:
    enum class Kind { unsupportedParameterType, unsupportedParameterFormat };

    static HTMLCardPublicFunctionConversionError unsupportedParameterType(std::string rawValue);
    static HTMLCardPublicFunctionConversionError unsupportedParameterFormat(std::string rawValue);

    Kind kind() const { return m_kind; }
    // The raw string that has no counterpart here.
    const std::string& rawValue() const { return m_rawValue; }

private:
    HTMLCardPublicFunctionConversionError(Kind kind, std::string rawValue, const std::string& description)
        : Error(description)
        , m_kind(kind)
        , m_rawValue(std::move(rawValue))
    {
    }

    Kind m_kind;
    std::string m_rawValue;
};

// A function the page registers in window.TolvinPublicFunctions under `jsFunction`.
// JSON: all six keys always written; "id", "name" and "js_function" are required.
struct HTMLCardPublicFunction {
    std::string id {};
    std::string name {};
    std::string description {};
    std::string jsFunction {};
    std::vector<std::string> aliases {};
    std::vector<HTMLCardPublicFunctionParameter> parameters {};

    // The core library's record, parameter by parameter; the first type or format with
    // no counterpart throws HTMLCardPublicFunctionConversionError.
    static HTMLCardPublicFunction fromWorkspaceFunction(const WorkspaceHTMLPublicFunction& workspaceFunction);

    auto members() const { return std::tie(id, name, description, jsFunction, aliases, parameters); }
    bool operator==(const HTMLCardPublicFunction& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static HTMLCardPublicFunction fromJSON(const AnyCodableValue& json);
};

// JSON: "html" is required; snake_case keys "allow_remote_assets", "persisted_state",
// "public_functions".
struct HTMLCardContent {
    std::optional<std::string> summary {};
    std::string html {};
    std::string css {};
    std::string js {};
    bool allowRemoteAssets = true;
    // JSON text of the state the page last saved.
    std::optional<std::string> persistedState {};
    std::vector<HTMLCardPublicFunction> publicFunctions {};

    // None: an HTML card's actions come from its public functions.
    static const std::vector<CardAction>& baseActions();

    auto members() const { return std::tie(summary, html, css, js, allowRemoteAssets, persistedState, publicFunctions); }
    bool operator==(const HTMLCardContent& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static HTMLCardContent fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin::desktop

template<>
struct tolvin::EnumTraits<tolvin::desktop::HTMLCardPublicFunctionParameterType> {
    using Type = desktop::HTMLCardPublicFunctionParameterType;
    static constexpr std::string_view name = "HTMLCardPublicFunctionParameterType";
    static constexpr std::array values {
        std::pair { Type::string, std::string_view("string") },
        std::pair { Type::number, std::string_view("number") },
        std::pair { Type::integer, std::string_view("integer") },
        std::pair { Type::boolean, std::string_view("boolean") },
    };
};

template<>
struct tolvin::EnumTraits<tolvin::desktop::HTMLCardPublicFunctionParameterFormat> {
    using Format = desktop::HTMLCardPublicFunctionParameterFormat;
    static constexpr std::string_view name = "HTMLCardPublicFunctionParameterFormat";
    static constexpr std::array values {
        std::pair { Format::plain, std::string_view("plain") },
        std::pair { Format::multiplier, std::string_view("multiplier") },
        std::pair { Format::percentage, std::string_view("percentage") },
        std::pair { Format::ordinalIndex, std::string_view("ordinal_index") },
    };
};
