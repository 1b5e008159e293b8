/*
 * Finds a link preview for a card without fetching, and writes the sample files that such a search
 * can find. A lookup asks the in-process table first and then tries a list of file paths built
 * from the slug of the title. Saving names its file with the same slug unless the caller gives a
 * name, which is how a saved preview is found again by title. The table is shared by the whole
 * process and guarded by one mutex.
 */
#include "Data/Generation/LinkPreviewLoader.hpp"

#include "Canvas/Node.hpp"
#include "Data/Generation/LinkPreviewService.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/JsonWriter.hpp"
#include "Platform/Paths.hpp"
#include "Platform/Unicode.hpp"
#include "Resources/TolvinCoreResourceLocator.hpp"

#include <map>
#include <mutex>

namespace tolvin {

namespace {

std::mutex liveMutex;

// Takes no lock itself: callers hold liveMutex for as long as they use the returned reference.
std::map<Uuid, LinkPreview>& liveTable()
{
    static std::map<Uuid, LinkPreview> table;
    return table;
}

// Keeps "no file here" apart from "a file that is broken", since load goes on to the next
// candidate after the first and stops at the second.
enum class Lookup { notRead, decoded, undecodable };

// Reads and decodes one candidate file.
Lookup lookUp(const std::filesystem::path& path, std::optional<LinkPreview>& preview)
{
    std::optional<std::string> text;
    try {
        if (std::filesystem::is_regular_file(path))
            text = FileSystem::readFile(path);
    } catch (const std::exception&) {
    }
    // A missing path, a folder and a failed read all end up here. An empty file does not: its text
    // is present, so it goes on to the parser.
    if (!text)
        return Lookup::notRead;
    try {
        preview = LinkPreview::fromJSON(AnyCodableValue::parse(*text));
        return Lookup::decoded;
    } catch (const std::exception&) {
        return Lookup::undecodable;
    }
}

// A name that stays inside the folder it is joined to.
bool isPlainFileName(const std::string& name)
{
    // A slash could lead into another folder, and an absolute name would replace the folder in the
    // join altogether.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

} // namespace

LinkPreviewLoader::Locations LinkPreviewLoader::Locations::current()
{
    return {
        .resourceFolders = TolvinCoreResourceLocator::candidateResourceBundleURLs(TolvinCoreResourceLocator::Locations::current()),
        .sampleFolder = Paths::applicationSupportDirectory() / folderName,
    };
}

void LinkPreviewLoader::setLive(const LinkPreview& preview, const Uuid& cardID)
{
    const std::lock_guard lock(liveMutex);
    liveTable().insert_or_assign(cardID, preview);
}

std::optional<LinkPreview> LinkPreviewLoader::live(const Uuid& cardID)
{
    const std::lock_guard lock(liveMutex);
    const auto found = liveTable().find(cardID);
    if (found == liveTable().end())
        return std::nullopt;
    // Returns a copy made under the lock, so a later setLive for the same card cannot change what
    // the caller holds.
    return found->second;
}

std::optional<LinkPreview> LinkPreviewLoader::load(const Node& node)
{
    return load(node.id, node.title, Locations::current());
}

std::optional<LinkPreview> LinkPreviewLoader::load(const Uuid& cardID, std::string_view title, const Locations& locations)
{
    if (auto preview = live(cardID))
        return preview;
    const auto name = slug(title) + ".json";
    std::vector<std::filesystem::path> candidates;
    for (const auto& folder : locations.resourceFolders)
        candidates.push_back(folder / folderName / name);
    for (const auto& folder : locations.resourceFolders)
        candidates.push_back(folder / name);
    // The sample folder from Locations::current() already ends in folderName, so only the file
    // name is added.
    candidates.push_back(locations.sampleFolder / name);
    for (const auto& candidate : candidates) {
        std::optional<LinkPreview> preview;
        switch (lookUp(candidate, preview)) {
        case Lookup::notRead:
            // Continues the for loop, not the switch.
            continue;
        case Lookup::decoded:
            return preview;
        case Lookup::undecodable:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Works byte by byte. "Q&A: Part 2!" becomes "qanda-part-2": "&" adds "and" without separators,
// while the colon and space together give one "-".
std::string LinkPreviewLoader::slug(std::string_view text)
{
    const auto lowered = unicode::lowercased(text);
    std::string result;
    bool pendingSeparator = false;
    const auto append = [&](std::string_view part) {
        // A separator is written only when more text follows, so none appears at the start or the
        // end.
        if (pendingSeparator && !result.empty())
            result += '-';
        pendingSeparator = false;
        result += part;
    };
    for (char c : lowered) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            append(std::string_view(&c, 1));
        else if (c == '&')
            append("and");
        else
            pendingSeparator = true;
    }
    return result.empty() ? "untitled" : result;
}

void LinkPreviewLoader::generateAndSave(std::string_view urlString, const std::optional<std::string>& filename)
{
    generateAndSave(urlString, filename, LinkPreviewService::shared(), Locations::current());
}

void LinkPreviewLoader::generateAndSave(std::string_view urlString, const std::optional<std::string>& filename, const LinkPreviewService& service,
    const Locations& locations)
{
    const auto preview = service.fetchLinkPreview(urlString);
    if (!preview)
        return;
    // A given filename is used as it stands, with no ".json" added.
    const auto name = filename.value_or(slug(preview->title) + ".json");
    if (!isPlainFileName(name) || !std::filesystem::is_directory(locations.sampleFolder))
        return;
    // A failure to serialise or write ends here without reaching the caller.
    try {
        const auto text = preview->toJSON().serialized({ .prettyPrinted = true, .sortedKeys = true });
        FileSystem::writeFileAtomically(locations.sampleFolder / name, text);
    } catch (const std::exception&) {
    }
}

} // namespace tolvin
