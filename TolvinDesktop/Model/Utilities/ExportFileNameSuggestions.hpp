// The names the export panels suggest for HTML cards and groups: card titles made safe
// for a file name. No extension is added here.
#pragma once

#include "Model/Models/CanvasCard.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

struct ExportFileNameSuggestions {
    ExportFileNameSuggestions() = delete;

    // Each of / \ ? % * | " < > : becomes a space, runs of white space one space, the
    // ends are trimmed; "HTML Card" when nothing is left.
    static std::string sanitizedFileNameComponent(std::string_view text);
    // One card with a title: its sanitised title; otherwise "HTML Cards".
    static std::string suggestedPDFExportName(const std::vector<const CanvasCard*>& cards);
    // The group's sanitised title; "Group" when the title is blank.
    static std::string suggestedGroupExportName(const CanvasCard& group);
};

} // namespace tolvin::desktop
