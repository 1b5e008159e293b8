// A typed row of a link card (key and value, checkbox, star count or list) and the two
// ways a row reads: whether it shows the missing-value placeholder, and its one-line text.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/Uuid.hpp"
#include "Platform/ValueEquality.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace tolvin::desktop {

// JSON: one key naming the case, holding the case's values under their labels:
// {"keyValue": {"value": "…"}}, {"todo": {"isChecked": true}}, {"rating": {"value": 3}},
// {"expandableList": {"items": […], "isExpanded": false}}.
struct CardRowContent {
    struct KeyValue {
        std::string value;
        bool operator==(const KeyValue& other) const { return valuesEqual(value, other.value); }
        void hash(Hasher& hasher) const { hasher.combine(value); }
    };
    struct Todo {
        bool isChecked = false;
        bool operator==(const Todo&) const = default;
        void hash(Hasher& hasher) const { hasher.combine(isChecked); }
    };
    struct Rating {
        int64_t value = 0;
        bool operator==(const Rating&) const = default;
        void hash(Hasher& hasher) const { hasher.combine(value); }
    };
    struct ExpandableList {
        std::vector<std::string> items;
        bool isExpanded = false;
        auto members() const { return std::tie(items, isExpanded); }
        bool operator==(const ExpandableList& other) const { return valuesEqual(members(), other.members()); }
        void hash(Hasher& hasher) const { hasher.combine(members()); }
    };

    // Cases in declaration order.
    std::variant<KeyValue, Todo, Rating, ExpandableList> value;

    // Empty (after trimming) text, an unchecked todo, zero stars or no items.
    bool isMissingValue() const;

    bool operator==(const CardRowContent&) const = default;
    void hash(Hasher& hasher) const { hasher.combine(value); }

    AnyCodableValue toJSON() const;
    // Only the four case keys count; none or more than one of them fails with
    // "Invalid number of keys found, expected one.".
    static CardRowContent fromJSON(const AnyCodableValue& json);
};

struct CardRowItem {
    Uuid id = Uuid::random();
    std::string label {};
    CardRowContent content {};
    // Absent and false both mean no placeholder; kept apart so files keep what they said.
    std::optional<bool> missingValuePlaceholder {};

    // Each gives the row a new id and no placeholder flag.
    static CardRowItem keyValue(std::string label, std::string value);
    static CardRowItem expandableList(std::string label, std::vector<std::string> items, bool isExpanded);
    // Labelled "Todo".
    static CardRowItem todo(bool isChecked);
    // Labelled "Rating"; the value is kept as given.
    static CardRowItem rating(int64_t value);
    // The value clamped into 0...5.
    static CardRowItem rating(std::string label, int64_t value);

    // The placeholder flag is set and the value is missing.
    bool showsMissingValuePlaceholder() const;
    // "—" under the placeholder; else the text, "completed"/"todo", "<n> stars" or the
    // items joined by ", ".
    std::string displayValueSummary() const;

    auto members() const { return std::tie(id, label, content, missingValuePlaceholder); }
    bool operator==(const CardRowItem& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static CardRowItem fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin::desktop
