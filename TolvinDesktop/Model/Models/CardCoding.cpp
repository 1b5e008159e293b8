/*
 * Chooses the date form and text layout for each profile, and rejects records that hold a NaN or
 * an infinity. The header's encode turns a record into a JSON value and passes it to requireFinite
 * before write serialises it. The search and the error message share one path, which grows and
 * shrinks as the search descends and returns.
 */
#include "Model/Models/CardCoding.hpp"

#include "Platform/CodingError.hpp"

#include <cmath>
#include <optional>
#include <vector>

namespace tolvin::desktop {

namespace {

std::string joinedPath(const std::vector<std::string>& path)
{
    std::string text;
    for (const auto& step : path) {
        // The first step gets no dot, so "payload", "table" and "fontSize" join as
        // "payload.table.fontSize".
        if (!text.empty())
            text += '.';
        text += step;
    }
    return text;
}

std::string nonFiniteDescription(double value)
{
    if (std::isnan(value))
        return "Unable to encode Double.nan directly in JSON.";
    return value > 0 ? "Unable to encode Double.infinity directly in JSON." : "Unable to encode -Double.infinity directly in JSON.";
}

// The first non-finite number in writing order, with the path that leads to it.
std::optional<double> findNonFinite(const AnyCodableValue& value, std::vector<std::string>& path)
{
    if (auto number = value.doubleValue(); number && !std::isfinite(*number))
        return number;
    if (const auto* array = value.arrayValue()) {
        for (size_t i = 0; i < array->size(); ++i) {
            path.push_back(codingIndexStep(i));
            // A hit returns before the pop, which leaves the path pointing at the number; without
            // a hit the pop restores the path for the next sibling.
            if (auto found = findNonFinite((*array)[i], path))
                return found;
            path.pop_back();
        }
    }
    if (const auto* object = value.objectValue()) {
        for (const auto& [key, member] : *object) {
            path.push_back(key);
            if (auto found = findNonFinite(member, path))
                return found;
            path.pop_back();
        }
    }
    return std::nullopt;
}

} // namespace

DateCodingStrategy CardCoding::dateStrategy(CardCodingProfile profile)
{
    // Without a default label a compiler can warn here when a profile is added but not handled.
    switch (profile) {
    case CardCodingProfile::clipboard:
        return DateCodingStrategy::referenceDateSeconds;
    case CardCodingProfile::board:
    case CardCodingProfile::inbox:
        break;
    }
    return DateCodingStrategy::iso8601;
}

JsonWriteOptions CardCoding::writeOptions(CardCodingProfile profile)
{
    switch (profile) {
    case CardCodingProfile::board:
        return JsonWriteOptions::pretty();
    case CardCodingProfile::clipboard:
        return JsonWriteOptions {};
    case CardCodingProfile::inbox:
        break;
    }
    return JsonWriteOptions::canonical();
}

void CardCoding::requireFinite(const AnyCodableValue& value)
{
    std::vector<std::string> path;
    const auto found = findNonFinite(value, path);
    if (!found)
        return;
    std::string description = nonFiniteDescription(*found);
    // The path is empty when the value passed in is itself the number, and then the message names
    // no place.
    if (!path.empty())
        description += " (at " + joinedPath(path) + ")";
    throw EncodingError(std::move(description));
}

} // namespace tolvin::desktop
