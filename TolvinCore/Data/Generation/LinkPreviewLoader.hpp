// Link previews that need no fetch: previews set for cards in this process, and sample
// preview files looked up by a card's title; also writes such sample files.
#pragma once

#include "Data/Model/LinkPreviewModels.hpp"
#include "Platform/Uuid.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

class LinkPreviewService;
class Node;

struct LinkPreviewLoader {
    LinkPreviewLoader() = delete;

    static constexpr std::string_view folderName = "LinkPreviews";

    // Where sample files are looked for, in order: each resource folder's "LinkPreviews",
    // then each resource folder itself, then the sample folder (where files are written).
    struct Locations {
        std::vector<std::filesystem::path> resourceFolders {};
        std::filesystem::path sampleFolder {};

        // The core library's resource folders and "LinkPreviews" in the application
        // support folder.
        static Locations current();
    };

    // Safe from any thread.
    static void setLive(const LinkPreview& preview, const Uuid& cardID);
    static std::optional<LinkPreview> live(const Uuid& cardID);

    // The live preview of the card, else the first sample file named after its title that
    // can be read; a file that is read but does not decode ends the search with nothing.
    static std::optional<LinkPreview> load(const Node& node);
    static std::optional<LinkPreview> load(const Uuid& cardID, std::string_view title, const Locations& locations);

    // Lower-case letters and digits, other runs as one "-", "&" as "and"; never empty.
    static std::string slug(std::string_view text);

    // Fetches a preview with `service` (the process's service by default) and writes it,
    // pretty-printed with sorted keys, atomically into the sample folder under `filename`
    // or the slug of its title plus ".json". Nothing is written when there is no preview,
    // the folder does not exist, or the name is not a plain file name.
    static void generateAndSave(std::string_view urlString, const std::optional<std::string>& filename = std::nullopt);
    static void generateAndSave(std::string_view urlString, const std::optional<std::string>& filename, const LinkPreviewService& service,
        const Locations& locations);
};

} // namespace tolvin
