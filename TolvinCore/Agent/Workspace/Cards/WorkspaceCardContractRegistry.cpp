/*
 * Finds, reads and decodes card contract documents, and holds the current one in a process-wide
 * cache guarded by a mutex. A request for a version first obtains the current contract and
 * compares versions; only a different version goes through the given lookup to a file of its own.
 * The file also converts contract descriptors to and from JSON and supplies the fixed editing
 * guidance text.
 */
#include "Agent/Workspace/Cards/WorkspaceCardContractRegistry.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/JsonCoding.hpp"
#include "Resources/TolvinCoreResourceLocator.hpp"

#include <mutex>

namespace tolvin {

namespace fs = std::filesystem;

AnyCodableValue WorkspaceCardContractDescriptor::CardMetaDescriptor::toJSON() const
{
    return JsonKeyedWriter().encodeIfPresent("field", field).encode("required", required).finish();
}

WorkspaceCardContractDescriptor::CardMetaDescriptor WorkspaceCardContractDescriptor::CardMetaDescriptor::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    auto field = reader.decodeIfPresent<std::string>("field");
    return { std::move(field), reader.decode<bool>("required") };
}

AnyCodableValue WorkspaceCardContractDescriptor::toJSON() const
{
    return JsonKeyedWriter()
        .encode("version", version)
        .encode("status", status)
        .encode("canonicalEnvelope", canonicalEnvelope)
        .encode("cardMeta", cardMeta)
        .encode("projectStructureVersions", projectStructureVersions)
        .encode("storageModes", storageModes)
        .encode("sidecarLayout", sidecarLayout)
        .encode("notes", notes)
        .finish();
}

WorkspaceCardContractDescriptor WorkspaceCardContractDescriptor::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .version = reader.decode<int64_t>("version"),
        .status = reader.decode<std::string>("status"),
        .canonicalEnvelope = reader.decode<std::string>("canonicalEnvelope"),
        .cardMeta = reader.decode<CardMetaDescriptor>("cardMeta"),
        .projectStructureVersions = reader.decode<std::vector<int64_t>>("projectStructureVersions"),
        .storageModes = reader.decode<std::vector<std::string>>("storageModes"),
        .sidecarLayout = reader.decode<std::map<std::string, std::vector<std::string>>>("sidecarLayout"),
        .notes = reader.decode<std::vector<std::string>>("notes"),
    };
}

namespace {

constexpr std::string_view currentContractPath = "CardContracts/current.json";

// The bundled resource, or, in a development checkout, its place in the source tree.
std::optional<fs::path> bundledResource(std::string_view resourcePath)
{
    // Each prefix is put in front of the resource path, so "CardContracts/current.json" gives
    // "Resources/CardContracts/current.json" as the first candidate. The locator receives the
    // plain path as well as this list.
    std::vector<std::string> sourceRelativePaths;
    for (std::string_view prefix : { "Resources/", "Sources/TolvinCore/Resources/", "../TolvinCore/Sources/TolvinCore/Resources/",
             "TolvinCore/Sources/TolvinCore/Resources/" }) {
        sourceRelativePaths.push_back(std::string(prefix) + std::string(resourcePath));
    }
    return TolvinCoreResourceLocator::resourceURL(resourcePath, sourceRelativePaths);
}

} // namespace

const WorkspaceCardContractRegistry::ResourceLookup& WorkspaceCardContractRegistry::bundledResources()
{
    // A function-local static is built once, even with concurrent first calls, so the returned
    // reference refers to the same object on each call.
    static const ResourceLookup lookup = bundledResource;
    return lookup;
}

WorkspaceCardContractDescriptor WorkspaceCardContractRegistry::loadContract(std::string_view resourcePath, const ResourceLookup& lookup)
{
    // An absent path becomes the registry's own error before any read is tried; a file that is
    // found but cannot be read or decoded fails with the error of that step instead.
    const auto file = lookup(resourcePath);
    if (!file)
        throw WorkspaceCardContractRegistryError(resourcePath);
    return decodeJSON<WorkspaceCardContractDescriptor>(FileSystem::readFile(*file));
}

WorkspaceCardContractDescriptor WorkspaceCardContractRegistry::currentContract()
{
    // A failed load keeps nothing, so a later call reports the error again.
    static std::mutex mutex;
    static std::optional<WorkspaceCardContractDescriptor> current;
    // The lock is held during the load, so threads arriving together wait for one load instead of
    // each doing their own. The returned copy is also made before the lock is released.
    const std::lock_guard lock(mutex);
    if (!current)
        current = loadContract(currentContractPath, bundledResources());
    return *current;
}

int64_t WorkspaceCardContractRegistry::currentVersion()
{
    return currentContract().version;
}

WorkspaceCardContractDescriptor WorkspaceCardContractRegistry::contract(int64_t version)
{
    return contract(version, bundledResources());
}

WorkspaceCardContractDescriptor WorkspaceCardContractRegistry::contract(int64_t version, const ResourceLookup& lookup)
{
    // This uses the bundled resources even when the caller passes another lookup, and its failure
    // ends the call whatever version was asked for. If the current version were 3, asking for 3
    // would return this copy, and asking for 2 would look up "CardContracts/versions/2.json".
    WorkspaceCardContractDescriptor current = currentContract();
    if (version == current.version)
        return current;
    return loadContract("CardContracts/versions/" + std::to_string(version) + ".json", lookup);
}

std::string WorkspaceCardContractRegistry::filesystemEditGuidance()
{
    // The adjacent literals join into one string, so the space at the end of a piece is what
    // separates its last word from the next piece. `{project_root}` and `{card_id}` are returned
    // literally; nothing is substituted here.
    return "Filesystem-first rule for boards: the project root is a normal folder. Board-only metadata lives in "
           "`{project_root}/.tolvin/workspace.json`. Content files stay human-readable next to it: rich text uses `.md`, "
           "tables use `.csv`, html cards use folders with `index.html`, and link cards use `.md` with `tolvin-kind: \"link\"` "
           "front matter. When editing via filesystem, update the real content file plus `.tolvin/workspace.json` only when "
           "layout/board metadata changes, then run `tolvin project validate`.\n"
           "When direct edits touch existing card envelopes, do not remove existing envelope fields you are not explicitly "
           "changing. Current-format cards may also externalize heavy bodies under `resources/cards/{card_id}/...`; preserve "
           "those sidecar paths and edit the referenced resource files instead of flattening or moving content.";
}

} // namespace tolvin
