// A pipeline document: an ordered list of steps, stored as "pipeline.json" in a folder of
// its own or as any JSON file, with imported files optionally kept beside it.
#pragma once

#include "Pipeline/Nodes/PipelineNode.hpp"
#include "Platform/DateTime.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

// Lookups and edits by id see the top-level nodes and the steps of the branches of
// top-level branch nodes, never deeper.
struct Pipeline {
    Uuid id;
    std::string name;
    std::optional<std::string> description;
    std::vector<PipelineNode> nodes;
    Date createdAt;
    // Moved to now by addNode, updateNode (when it finds the node) and removeNode.
    Date updatedAt;

    // A folder means its "pipeline.json", a file the file itself; imported files with a
    // path and no content are then read relative to that folder (or the file's folder),
    // and must lie inside it. Throws PipelineError for a missing location, a path that
    // leaves the folder, or FileSystemError / DecodingError as the reading fails.
    static Pipeline load(const std::filesystem::path& from);
    // Decode only, with ISO 8601 whole-second dates; no external file is read.
    static Pipeline loadFromData(std::string_view data);
    // As loadFromData; text that is not UTF-8 throws PipelineError "Invalid UTF-8 string".
    static Pipeline loadFromText(std::string_view text);

    // Appends at the top level; a duplicate id is not checked.
    void addNode(PipelineNode node);
    // Replaces the first node with the same id in place; nothing changes when none has it.
    void updateNode(PipelineNode node);
    // Removes every top-level node with the id; children of branches are not looked at.
    void removeNode(const Uuid& id);
    std::optional<PipelineNode> node(const Uuid& withID) const;
    // The id of the top-level branch node whose branch holds the node; absent for a
    // top-level node or an unknown id.
    std::optional<Uuid> parentBranchID(const Uuid& forChildNodeID) const;

    // Dates follow the current DateCodingStrategy.
    AnyCodableValue toJSON() const;
    static Pipeline fromJSON(const AnyCodableValue& value);

private:
    static Pipeline resolveExternalFiles(Pipeline pipeline, const std::filesystem::path& baseDir);
};

} // namespace tolvin
