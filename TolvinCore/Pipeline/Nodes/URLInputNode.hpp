// Pipeline step that fetches web pages and outputs each as a normalised page payload.
#pragma once

#include "Pipeline/Nodes/NodeRef.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolvin {

struct URLInputNode {
    Uuid id;
    std::string name;
    std::vector<NodeRef> inputRefs;
    // In fetch order; each may hold the run's template placeholders.
    std::vector<std::string> urls;

    // The sample object of one fetched page, shared by the HTML parser step.
    static const AnyCodableValue& normalizedPayloadSchema();

    // None without URLs, the payload sample for one, an array of one sample for several.
    std::optional<AnyCodableValue> outputSchema() const;

    bool operator==(const URLInputNode&) const = default;

    AnyCodableValue toJSON() const;
    static URLInputNode fromJSON(const AnyCodableValue& value);
};

} // namespace tolvin
