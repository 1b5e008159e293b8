/*
 * Brings outside files into a project. The whole file is read into memory, then written under the
 * first free name in the resources folder. Placing a file on the board builds on that: the card
 * links to the copy, never to the original, and no card is made when the copy fails.
 */
#include "Model/Services/ProjectController/ProjectResourceImport.hpp"

#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Log.hpp"
#include "Platform/SafeFs.hpp"
#include "Platform/Url.hpp"

#include <system_error>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

const Logger& logger()
{
    static const Logger log { "com.tolvin.desktop", "ProjectResourceImport" };
    return log;
}

// Attempt 2 turns "photo.png" into "photo 2.png". Only the last extension is split off, so
// "a.tar.gz" becomes "a.tar 2.gz".
fs::path candidateName(const fs::path& name, int attempt)
{
    if (attempt == 1)
        return name;
    return fs::path(name.stem().string() + " " + std::to_string(attempt) + name.extension().string());
}

} // namespace

std::optional<fs::path> ProjectResourceImport::importResource(const fs::path& projectFolder, const fs::path& source)
{
    std::error_code error;
    if (!fs::is_regular_file(fs::status(source, error))) {
        logger().notice("resource_import_skipped", { { "source", source.string() }, { "reason", "not a regular file" } });
        return std::nullopt;
    }
    try {
        const std::string bytes = SafeFs::readRegularFile(source, maximumBytes);
        const fs::path resources = projectFolder / ProjectDocument::defaultResourcesFolderName;
        FileSystem::createDirectories(resources);
        const fs::path name = source.filename();
        for (int attempt = 1;; ++attempt) {
            const fs::path destination = resources / candidateName(name, attempt);
            try {
                // The exclusive create is itself the test for a free name, leaving no gap between
                // checking and writing.
                SafeFs::createExclusive(destination, bytes);
            } catch (const FileSystemError& clash) {
                // Only a taken name leads to another attempt; any other error would recur for
                // every name and keep the loop going for ever.
                if (clash.code() == std::errc::file_exists)
                    continue;
                throw;
            }
            logger().info("resource_imported", { { "source", source.string() }, { "destination", destination.string() } });
            return destination;
        }
    } catch (const std::exception& failure) {
        logger().error("resource_import_failed", { { "source", source.string() }, { "error", failure.what() } });
        return std::nullopt;
    }
}

std::optional<Uuid> ProjectResourceImport::ingestLocalFile(CanvasViewModel& model, const fs::path& source, Point point, bool focus)
{
    const auto copy = importResource(model.projectURL(), source);
    if (!copy)
        return std::nullopt;
    CardCreationParameters parameters;
    parameters.link = Url::fromFilePath(*copy).string();
    parameters.linkSource = LinkCardSource::local;
    CanvasCard card(CardData::create(CardKind::link, source.filename().string(), parameters), point, model.currentFolderId.get());
    // Raising the counter first puts the card above the rest: from 7, both become 8.
    card.zIndex = ++model.maxZIndex;
    const Uuid id = card.id;
    // The list is copied, extended and handed back whole, so the change goes through setCards.
    CanvasCardList cards = model.cards();
    cards.push_back(makeSharedCard(std::move(card)));
    model.setCards(std::move(cards));
    if (focus)
        model.setSelectedCardIds({ id });
    return id;
}

} // namespace tolvin::desktop
