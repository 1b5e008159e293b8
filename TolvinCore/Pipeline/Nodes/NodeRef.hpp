// A reference from a pipeline node to another node's output, or to one member of it.
#pragma once

#include "Platform/Uuid.hpp"

#include <functional>
#include <optional>
#include <string>

namespace tolvin {

struct NodeRef {
    Uuid nodeID;
    // The member of the referenced JSON object output; absent means the whole output.
    std::optional<std::string> outputKey;

    bool operator==(const NodeRef&) const = default;

    AnyCodableValue toJSON() const;
    static NodeRef fromJSON(const AnyCodableValue& value);
};

} // namespace tolvin

template<>
struct std::hash<tolvin::NodeRef> {
    size_t operator()(const tolvin::NodeRef& ref) const noexcept;
};
