// An export of a board: its top-level cards, poles and selection at one moment.
#pragma once

#include "Pipeline/ExportedNode.hpp"
#include "Platform/DateTime.hpp"

#include <string>
#include <vector>

namespace tolvin {

struct WorkspaceExport {
    Date exportedAt;
    std::vector<ExportedNode> nodes;
    std::vector<std::string> poles;
    // The ids of the selected nodes.
    std::vector<Uuid> selection;

    // Dates follow the current DateCodingStrategy.
    AnyCodableValue toJSON() const;
    static WorkspaceExport fromJSON(const AnyCodableValue& value);
};

} // namespace tolvin
