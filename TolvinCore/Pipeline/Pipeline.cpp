/*
 * Loads a pipeline document and edits its list of nodes. Loading runs in stages: load finds the
 * document and its base folder, loadFromData decodes the JSON, and resolveExternalFiles then fills
 * in imported files that the document names without content. Lookup and replacement by id share
 * findNode, which also looks inside branches, whereas appending and removal work on the top-level
 * list alone.
 */
#include "Pipeline/Pipeline.hpp"

#include "Pipeline/PipelineError.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Unicode.hpp"

#include <system_error>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

std::string readExternalFile(const fs::path& baseDir, const std::string& filePath)
{
    // An absolute filePath replaces baseDir in this join, so the containment check has to look at
    // the joined path, and has to do so before the file is read.
    fs::path path = baseDir / fs::path(filePath);
    // A document may name only files that lie in its own folder.
    if (!FileSystem::isContained(path, baseDir))
        throw PipelineError::invalidInput("Imported file path leaves the pipeline folder: " + filePath);
    std::string text = FileSystem::readFile(path);
    // The bytes become the node's text content, so a file that is not UTF-8 fails the load as a
    // read error would.
    if (!unicode::isValidUTF8(text))
        throw FileSystemError("read the file", path, std::make_error_code(std::errc::illegal_byte_sequence));
    return text;
}

void resolveImportedFiles(ImportFileNode& node, const fs::path& baseDir)
{
    for (auto& file : node.files) {
        // Content already stored in the document wins, and its file is then not read.
        if (file.isExternal() && file.content.empty())
            file.content = readExternalFile(baseDir, *file.filePath);
    }
}

void resolveBranchChildren(BranchNode& branchNode, const fs::path& baseDir)
{
    for (auto& branch : branchNode.branches) {
        for (auto& child : branch.nodes) {
            // Only import steps directly inside a branch are resolved; a branch node nested here
            // is left as decoded.
            if (auto* importNode = child.as<ImportFileNode>())
                resolveImportedFiles(*importNode, baseDir);
        }
    }
}

// The first top-level node with the id, else the first such child of a branch of a
// top-level branch node. Works on const and mutable lists alike.
template<typename Nodes>
auto findNode(Nodes& nodes, const Uuid& id) -> decltype(&nodes.front())
{
    for (auto& node : nodes) {
        // The returned pointer aims into the list itself, so it must not be kept across an
        // insertion or removal.
        if (node.id() == id)
            return &node;
    }
    for (auto& node : nodes) {
        auto* branchNode = node.template as<BranchNode>();
        if (!branchNode)
            continue;
        for (auto& branch : branchNode->branches) {
            for (auto& child : branch.nodes) {
                if (child.id() == id)
                    return &child;
            }
        }
    }
    return nullptr;
}

Date now()
{
    return std::chrono::system_clock::now();
}

} // namespace

Pipeline Pipeline::load(const fs::path& from)
{
    std::error_code error;
    // The error_code overload does not throw on a failed query. A status that cannot be determined
    // counts as not existing, so it ends in the same PipelineError as a missing path.
    auto status = fs::status(from, error);
    if (!fs::exists(status))
        throw PipelineError::invalidInput("Pipeline not found at " + from.string());

    fs::path documentPath = from;
    fs::path baseDir = from.parent_path();
    if (fs::is_directory(status)) {
        documentPath = from / "pipeline.json";
        baseDir = from;
        if (!fs::exists(documentPath, error))
            throw PipelineError::invalidInput("pipeline.json not found in folder " + from.string());
    }
    // A bare file name such as "a.json" has an empty parent path; "." names the current folder
    // explicitly for the containment check and the joins.
    if (baseDir.empty())
        baseDir = ".";
    return resolveExternalFiles(loadFromData(FileSystem::readFile(documentPath)), baseDir);
}

Pipeline Pipeline::loadFromData(std::string_view data)
{
    // The scope must stay alive while decodeJSON runs, because Pipeline::fromJSON reads its dates
    // by the current strategy.
    DateCodingScope dates(DateCodingStrategy::iso8601);
    return decodeJSON<Pipeline>(data);
}

Pipeline Pipeline::loadFromText(std::string_view text)
{
    if (!unicode::isValidUTF8(text))
        throw PipelineError::invalidInput("Invalid UTF-8 string");
    return loadFromData(text);
}

Pipeline Pipeline::resolveExternalFiles(Pipeline pipeline, const fs::path& baseDir)
{
    for (auto& node : pipeline.nodes) {
        if (auto* importNode = node.as<ImportFileNode>())
            resolveImportedFiles(*importNode, baseDir);
        else if (auto* branchNode = node.as<BranchNode>())
            resolveBranchChildren(*branchNode, baseDir);
    }
    return pipeline;
}

void Pipeline::addNode(PipelineNode node)
{
    nodes.push_back(std::move(node));
    updatedAt = now();
}

void Pipeline::updateNode(PipelineNode node)
{
    // The match may be a step inside a branch, which is then replaced where it stands and keeps
    // its position.
    PipelineNode* existing = findNode(nodes, node.id());
    if (!existing)
        return;
    *existing = std::move(node);
    updatedAt = now();
}

void Pipeline::removeNode(const Uuid& id)
{
    std::erase_if(nodes, [&](const PipelineNode& node) { return node.id() == id; });
    // Runs even when no node matched, unlike in updateNode, which returns before touching the
    // date.
    updatedAt = now();
}

std::optional<PipelineNode> Pipeline::node(const Uuid& withID) const
{
    const PipelineNode* found = findNode(nodes, withID);
    if (!found)
        return std::nullopt;
    // The caller gets a copy; changes to it reach the document only when it is passed to
    // updateNode.
    return *found;
}

std::optional<Uuid> Pipeline::parentBranchID(const Uuid& forChildNodeID) const
{
    for (const auto& node : nodes) {
        auto* branchNode = node.as<BranchNode>();
        if (!branchNode)
            continue;
        for (const auto& branch : branchNode->branches) {
            for (const auto& child : branch.nodes) {
                // If two branch nodes hold a child with this id, the one that comes first in the
                // list is reported.
                if (child.id() == forChildNodeID)
                    return branchNode->id;
            }
        }
    }
    return std::nullopt;
}

AnyCodableValue Pipeline::toJSON() const
{
    return JsonKeyedWriter()
        .encode("id", id)
        .encode("name", name)
        .encodeIfPresent("description", description)
        .encode("nodes", nodes)
        .encode("createdAt", createdAt)
        .encode("updatedAt", updatedAt)
        .finish();
}

Pipeline Pipeline::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return {
        reader.decode<Uuid>("id"),
        reader.decode<std::string>("name"),
        reader.decodeIfPresent<std::string>("description"),
        reader.decode<std::vector<PipelineNode>>("nodes"),
        reader.decode<Date>("createdAt"),
        reader.decode<Date>("updatedAt"),
    };
}

} // namespace tolvin
