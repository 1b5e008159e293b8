// The card contracts bundled with the core library (one JSON document per version of the
// on-disk card format), the current one cached for the process, and the guidance text
// that tells agents how to edit a board through its files.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Error.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

// Every member is required; only "cardMeta"."field" may be missing or null.
struct WorkspaceCardContractDescriptor {
    struct CardMetaDescriptor {
        std::optional<std::string> field {};
        bool required = false;

        bool operator==(const CardMetaDescriptor&) const = default;
        AnyCodableValue toJSON() const;
        static CardMetaDescriptor fromJSON(const AnyCodableValue& json);
    };

    int64_t version = 0;
    std::string status {};
    std::string canonicalEnvelope {};
    CardMetaDescriptor cardMeta {};
    std::vector<int64_t> projectStructureVersions {};
    std::vector<std::string> storageModes {};
    std::map<std::string, std::vector<std::string>> sidecarLayout {};
    std::vector<std::string> notes {};

    bool operator==(const WorkspaceCardContractDescriptor&) const = default;
    AnyCodableValue toJSON() const;
    static WorkspaceCardContractDescriptor fromJSON(const AnyCodableValue& json);
};

// A bundled contract that the resource lookup cannot find: domain
// "WorkspaceCardContractRegistry", code 1.
class WorkspaceCardContractRegistryError : public Error {
public:
    static constexpr std::string_view domain = "WorkspaceCardContractRegistry";
    static constexpr int code = 1;

    explicit WorkspaceCardContractRegistryError(std::string_view resourcePath)
        : Error("Missing bundled card contract resource: " + std::string(resourcePath))
    {
    }
};

struct WorkspaceCardContractRegistry {
    WorkspaceCardContractRegistry() = delete;

    // Finds a resource by its path under the core library's resource folder
    // ("CardContracts/current.json"); absent when there is none.
    using ResourceLookup = std::function<std::optional<std::filesystem::path>(std::string_view resourcePath)>;

    // The current contract's version. Throws the current contract's loading error when it
    // cannot be loaded: a build without its contract cannot read or write cards.
    static int64_t currentVersion();
    // Loaded once per process on first use, then kept.
    static WorkspaceCardContractDescriptor currentContract();
    // The current contract for its own version (nothing is read); otherwise
    // "CardContracts/versions/<version>.json", read afresh on every call. Throws
    // WorkspaceCardContractRegistryError, FileSystemError or DecodingError.
    static WorkspaceCardContractDescriptor contract(int64_t version);
    static WorkspaceCardContractDescriptor contract(int64_t version, const ResourceLookup& lookup);

    // Two fixed paragraphs joined by one line feed.
    static std::string filesystemEditGuidance();

    // Locates, reads and decodes one contract resource.
    static WorkspaceCardContractDescriptor loadContract(std::string_view resourcePath, const ResourceLookup& lookup);
    // The core library's own resources.
    static const ResourceLookup& bundledResources();
};

} // namespace tolvin
