// Where the canvas hands the export requests of the board's commands once it has resolved
// them to cards: the flows ask for a destination (nothing happens when the user cancels),
// then render and write the file. The canvas document view calls them; tests record them.
#pragma once

#include "Model/Models/CanvasCard.hpp"

#include <filesystem>
#include <vector>

namespace tolvin::desktop {

enum class GroupExportFormat { image, pdf };

class ICanvasExportFlows {
public:
    virtual ~ICanvasExportFlows() = default;

    // HTML cards, in the order the request named them; never empty.
    virtual void beginHTMLPDFExport(const std::vector<CanvasCard>& cards, const std::filesystem::path& projectURL) = 0;
    // The card the request named, of any kind.
    virtual void beginGroupExport(const CanvasCard& group, GroupExportFormat format, const std::filesystem::path& projectURL) = 0;
    // Two or more group nodes, in the order named.
    virtual void beginSelectedGroupsPDFExport(const std::vector<CanvasCard>& groups, const std::filesystem::path& projectURL) = 0;
};

} // namespace tolvin::desktop
