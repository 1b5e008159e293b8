// An existing link card taken as the style reference for a new link preview.
#pragma once

#include "Platform/AnyCodableValue.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolvin {

struct StyleExample {
    std::string title {};
    std::optional<std::string> pageType {};
    // Labels of the fields the reference card shows, in its order.
    std::vector<std::string> visibleFields {};
    // Labels of all its fields, the shown ones included.
    std::vector<std::string> allFields {};
    float similarityScore = 0;

    // Both label lists set to `fieldLabels`.
    static StyleExample withFieldLabels(std::string title, std::optional<std::string> pageType, std::vector<std::string> fieldLabels, float similarityScore);

    // Compact JSON; absent when the score is not finite.
    std::optional<std::string> jsonString() const;

    AnyCodableValue toJSON() const;
    static StyleExample fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin
