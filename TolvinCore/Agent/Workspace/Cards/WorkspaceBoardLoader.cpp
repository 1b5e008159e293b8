/*
 * Lists a folder, then reads and decodes each matching file in turn, widening every decoded card
 * file into a full card. The listing is finished before the first file is opened, and cards come
 * back in listing order. Each card is marked as not loading, since its payload is already in
 * memory.
 */
#include "Agent/Workspace/Cards/WorkspaceBoardLoader.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/JsonCoding.hpp"

namespace tolvin {

namespace fs = std::filesystem;

AnyCodableValue WorkspaceCardFile::toJSON() const
{
    return JsonKeyedWriter()
        .encode("id", id)
        .encodeIfPresent("parentID", parentID)
        .encode("title", title)
        .encode("payload", payload)
        .finish();
}

WorkspaceCardFile WorkspaceCardFile::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .id = reader.decode<Uuid>("id"),
        .parentID = reader.decodeIfPresent<Uuid>("parentID"),
        .title = reader.decode<std::string>("title"),
        .payload = reader.decode<WorkspaceCardPayload>("payload"),
    };
}

namespace {

bool isCardFileName(const fs::path& entry)
{
    // The extension is what follows the last dot, so "card_a.json" matches and "card_a.json.bak"
    // does not.
    const std::string name = entry.filename().string();
    return name.starts_with("card_") && entry.extension() == ".json";
}

std::vector<fs::path> cardFiles(const fs::path& folder)
{
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error)
        throw FileSystemError("list the folder", folder, error);
    std::vector<fs::path> files;
    // A failed increment turns the iterator into the end iterator, so the loop stops just as it
    // does after the last entry; only `error`, checked afterwards, tells the two apart.
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
        if (isCardFileName(entries->path()))
            files.push_back(entries->path());
    }
    if (error)
        throw FileSystemError("list the folder", folder, error);
    return files;
}

} // namespace

std::vector<WorkspaceCard> WorkspaceBoardLoader::loadCards(const fs::path& at)
{
    std::vector<WorkspaceCard> cards;
    for (const fs::path& file : cardFiles(at)) {
        WorkspaceCardFile cardFile = decodeJSON<WorkspaceCardFile>(FileSystem::readFile(file));
        // Initialisers run from top to bottom, so the type and summary are taken from the payload
        // before the last one moves it away.
        cards.push_back({
            .id = cardFile.id,
            .parentID = cardFile.parentID,
            .title = std::move(cardFile.title),
            .type = cardFile.payload.type(),
            .summary = cardFile.payload.summary(),
            .isLoading = false,
            .payload = std::move(cardFile.payload),
        });
    }
    return cards;
}

} // namespace tolvin
