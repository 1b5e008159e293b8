// A guided-input request an assistant message carries: options to pick from or a small
// form to fill in, with whether and how the user answered. Stored inside every chat
// conversation with snake-case keys.
//
// These are the types Node::ChatMessage names as Guidance, GuidanceOption and so on; they
// live in namespace `node` so the node model can hold them by value.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Enum.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/ValueEquality.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace tolvin::node {

// The text names of these four enums are in the EnumTraits tables at the end; a new enumerator
// needs an entry there too.
enum class GuidanceKind { optionSet, form };
enum class GuidanceAppearance { choice, review, run };
enum class GuidanceSelectionMode { single, multiple };
enum class GuidanceFieldKind { text, multiline, number, url };

// Nothing here checks the guidance against itself (bounds against the number of
// options, the part that matches the kind): the tools that build guidance do.

struct GuidanceOption {
    std::string id {};
    std::string label {};
    // Kept apart from the label, so the text shown and the text the option stands for can differ.
    std::string value {};
    std::optional<std::string> description {};

    // An option whose value is its label unless one is given (an empty one included).
    static GuidanceOption make(std::string id, std::string label, std::optional<std::string> value = std::nullopt,
        std::optional<std::string> description = std::nullopt);

    // The one list behind both equality and hashing: a new field left out here would be ignored by
    // both. It must also be added to toJSON() and fromJSON(), which name their keys separately.
    // The tuple holds references, so it must not outlive the option.
    auto members() const { return std::tie(id, label, value, description); }
    friend bool operator==(const GuidanceOption& a, const GuidanceOption& b) { return valuesEqual(a.members(), b.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static GuidanceOption fromJSON(const AnyCodableValue& value);
};

// The defaults describe a set built in code; fromJSON() reads appearance, selection mode and
// options from the record with no fallback.
struct GuidanceOptionSet {
    GuidanceAppearance appearance = GuidanceAppearance::choice;
    GuidanceSelectionMode selectionMode = GuidanceSelectionMode::single;
    std::vector<GuidanceOption> options {};
    // Unset means no bound was given, which is a different value from 0. Nothing in this type
    // compares the two bounds or ties them to the selection mode.
    std::optional<int64_t> minimumSelections {};
    std::optional<int64_t> maximumSelections {};
    std::optional<std::string> submitLabel {};

    auto members() const { return std::tie(appearance, selectionMode, options, minimumSelections, maximumSelections, submitLabel); }
    friend bool operator==(const GuidanceOptionSet& a, const GuidanceOptionSet& b) { return valuesEqual(a.members(), b.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static GuidanceOptionSet fromJSON(const AnyCodableValue& value);
};

// A field built in code starts as optional single text, but a stored one must state both its kind
// and whether it is required.
struct GuidanceFormField {
    std::string id {};
    std::string label {};
    GuidanceFieldKind kind = GuidanceFieldKind::text;
    std::optional<std::string> placeholder {};
    bool required = false;

    auto members() const { return std::tie(id, label, kind, placeholder, required); }
    friend bool operator==(const GuidanceFormField& a, const GuidanceFormField& b) { return valuesEqual(a.members(), b.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static GuidanceFormField fromJSON(const AnyCodableValue& value);
};

struct GuidanceForm {
    std::vector<GuidanceFormField> fields {};
    // Independent of the option set's label of the same name; a request carrying both parts can
    // hold two.
    std::optional<std::string> submitLabel {};

    auto members() const { return std::tie(fields, submitLabel); }
    friend bool operator==(const GuidanceForm& a, const GuidanceForm& b) { return valuesEqual(a.members(), b.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static GuidanceForm fromJSON(const AnyCodableValue& value);
};

// The kind is a plain tag beside two optional parts, not a variant: both parts, one or neither can
// be set whatever the kind says. Code that changes the kind has to set the matching part itself.
struct Guidance {
    GuidanceKind kind = GuidanceKind::optionSet;
    std::optional<std::string> prompt {};
    bool requiresResponse = false;
    // Stored separately from requiresResponse, so setting one leaves the other alone, and a
    // request can be resolved without a response summary.
    bool isResolved = false;
    std::optional<std::string> responseSummary {};
    std::optional<GuidanceOptionSet> optionSet {};
    std::optional<GuidanceForm> form {};

    // The answer state is included, so the same question compares unequal once isResolved turns
    // true or a summary is added.
    auto members() const { return std::tie(kind, prompt, requiresResponse, isResolved, responseSummary, optionSet, form); }
    friend bool operator==(const Guidance& a, const Guidance& b) { return valuesEqual(a.members(), b.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static Guidance fromJSON(const AnyCodableValue& value);
};

} // namespace tolvin::node

// These specialisations stand outside the node namespace because EnumTraits belongs to tolvin.
// Each must be visible before any code that would instantiate the traits for its enum.
template<>
struct tolvin::EnumTraits<tolvin::node::GuidanceKind> {
    static constexpr std::string_view name = "GuidanceKind";
    // The array deduces its length from the pairs, so an added entry needs no count, but the
    // compiler will not report an enumerator left out. The stored name can differ from the C++
    // one, as optionSet and "option_set" do.
    static constexpr std::array values {
        std::pair { node::GuidanceKind::optionSet, std::string_view("option_set") },
        std::pair { node::GuidanceKind::form, std::string_view("form") },
    };
};

template<>
struct tolvin::EnumTraits<tolvin::node::GuidanceAppearance> {
    static constexpr std::string_view name = "GuidanceAppearance";
    // Renaming an enumerator in C++ is harmless as long as its string stays; changing the string
    // would leave chats stored under the old one without a match.
    static constexpr std::array values {
        std::pair { node::GuidanceAppearance::choice, std::string_view("choice") },
        std::pair { node::GuidanceAppearance::review, std::string_view("review") },
        std::pair { node::GuidanceAppearance::run, std::string_view("run") },
    };
};

template<>
struct tolvin::EnumTraits<tolvin::node::GuidanceSelectionMode> {
    static constexpr std::string_view name = "GuidanceSelectionMode";
    // An option set's selection mode is read without a fallback, so both names must remain for
    // stored sets to be recognised.
    static constexpr std::array values {
        std::pair { node::GuidanceSelectionMode::single, std::string_view("single") },
        std::pair { node::GuidanceSelectionMode::multiple, std::string_view("multiple") },
    };
};

template<>
struct tolvin::EnumTraits<tolvin::node::GuidanceFieldKind> {
    static constexpr std::string_view name = "GuidanceFieldKind";
    // Names the input a form field asks for; nothing here checks that an answer to a "number" or
    // "url" field has that form.
    static constexpr std::array values {
        std::pair { node::GuidanceFieldKind::text, std::string_view("text") },
        std::pair { node::GuidanceFieldKind::multiline, std::string_view("multiline") },
        std::pair { node::GuidanceFieldKind::number, std::string_view("number") },
        std::pair { node::GuidanceFieldKind::url, std::string_view("url") },
    };
};
