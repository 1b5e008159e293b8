// The page-side sampler of computed styles that the off-screen renderer runs, and the
// parsing of its answer into a WebStyleComputedSnapshot: cleaned, sorted by frequency
// and capped.
#pragma once

#include "Data/Capture/WebStyleComputedSnapshot.hpp"
#include "Platform/AnyCodableValue.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tolvin {

struct ComputedStyleSampling {
    ComputedStyleSampling() = delete;

    static constexpr int64_t minimumNodeLimit = 40;
    static constexpr int64_t maximumNodeLimit = 800;
    static constexpr size_t declarationLimit = 1400;
    static constexpr size_t variableLimit = 360;

    // The wanted limit kept within [40, 800].
    static int64_t clampedNodeLimit(int64_t maxNodes);

    // The sampler, called with clampedNodeLimit(maxNodes): an immediately invoked function
    // that answers the sample as an object, or null when anything inside it fails.
    static std::string computedStyleCollectionScript(int64_t maxNodes);

    // The snapshot in the sampler's answer; absent when the answer is not an object or
    // holds nothing (no declarations, variables or roles and no sampled node).
    static std::optional<WebStyleComputedSnapshot> computedStyleSnapshot(const AnyCodableValue& answer);

    // Entries "name U+001F value" -> count, each kept only when both parts are non-empty
    // after trimming and lower-casing and the count is at least 1; most frequent first,
    // then by name and value; at most max(1, limit).
    static std::vector<WebStyleObservation> sortedStyleObservations(const JsonObject& counts, size_t limit);
    static std::vector<WebStyleVariableObservation> sortedVariableObservations(const JsonObject& counts, size_t limit);

    // One role per object with a non-empty selector, in order.
    static std::vector<WebStyleComputedSnapshot::SemanticRole> parsedSemanticRoles(const JsonArray& roles);

    // A number (its fraction cut off), or a string of an optional sign and decimal digits,
    // as an integer; absent for anything else and for values out of the integer range.
    static std::optional<int64_t> intValue(const AnyCodableValue* value);
};

} // namespace tolvin
