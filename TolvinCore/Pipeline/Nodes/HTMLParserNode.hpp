// Pipeline step that cleans the page payloads a URL input step produced.
#pragma once

#include "Pipeline/Nodes/NodeRef.hpp"

#include <string>
#include <vector>

namespace tolvin {

struct HTMLParserNode {
    Uuid id;
    std::string name;
    std::vector<NodeRef> inputRefs;

    // The same sample as URLInputNode::normalizedPayloadSchema().
    static const AnyCodableValue& outputSchemaValue();
    AnyCodableValue outputSchema() const { return outputSchemaValue(); }

    bool operator==(const HTMLParserNode&) const = default;

    AnyCodableValue toJSON() const;
    static HTMLParserNode fromJSON(const AnyCodableValue& value);
};

} // namespace tolvin
