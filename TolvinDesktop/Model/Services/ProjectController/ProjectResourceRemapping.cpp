/*
 * Moves a board's resource references and files from one project folder to another. References are
 * compared by resolved path with the source's resources root, and whatever lies below it keeps its
 * relative place under the destination's root. Files are copied separately, in a checking pass and
 * then a writing pass, so rewriting a reference does not check that its file exists. The JSON
 * prefix rewrite works on plain strings and shares nothing with the path logic.
 */
#include "Model/Services/ProjectController/ProjectResourceRemapping.hpp"

#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Log.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"

#include <system_error>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

// Logs under the project controller's category, so copy failures appear beside the save entries
// they belong to.
const Logger& logger()
{
    static const Logger log { "com.tolvin.desktop", "ProjectController" };
    return log;
}

constexpr std::string_view resourcesFolder = ProjectDocument::defaultResourcesFolderName;

} // namespace

// The final slash makes the prefix test stop at a folder boundary: "/b/resources/" does not match
// "/b/resources-old/a.png".
std::string ProjectResourceRemapping::sourceResourcesRootPath(const fs::path& sourceFolder)
{
    std::string root = FileSystem::resolvingSymlinks(FileSystem::standardized(sourceFolder / resourcesFolder)).string();
    if (root.empty() || root.back() != '/')
        root += '/';
    return root;
}

fs::path ProjectResourceRemapping::destinationResourcesRoot(const fs::path& destinationFolder)
{
    return FileSystem::standardized(destinationFolder / resourcesFolder);
}

// Links are resolved here as they are in the source root, so the same file reached by another path
// still matches. A link inside resources that leads elsewhere resolves outside the root and is
// left alone.
fs::path ProjectResourceRemapping::remappedProjectResourceURL(const fs::path& url, const std::string& sourceRootPath,
    const fs::path& destinationResourcesRoot)
{
    const std::string resolved = FileSystem::resolvingSymlinks(FileSystem::standardized(url)).string();
    if (!resolved.starts_with(sourceRootPath))
        return url;
    // With the root "/b/resources/", "/b/resources/img/a.png" leaves "img/a.png", which is placed
    // below the destination. The rest must not begin with a slash, because joining an absolute
    // path would discard the destination root.
    return FileSystem::standardized(destinationResourcesRoot / resolved.substr(sourceRootPath.size()));
}

std::string ProjectResourceRemapping::remappedProjectResourceString(const std::string& text, const std::string& sourceRootPath,
    const fs::path& destinationResourcesRoot)
{
    const auto url = Url::parse(unicode::trimmingWhitespace(text));
    if (!url || !url->isFileURL())
        return text;
    const auto path = url->filePath();
    if (!path)
        return text;
    const fs::path remapped = remappedProjectResourceURL(*path, sourceRootPath, destinationResourcesRoot);
    // A file URL that does not move still comes back in its parsed form, without the blanks around
    // it.
    return remapped == *path ? url->string() : Url::fromFilePath(remapped).string();
}

// Two helpers do the rewriting: `text` trims and may normalise a file URL, while `url` leaves a
// string exactly as it was unless its file moves.
void ProjectResourceRemapping::remapProjectResourceReferences(CanvasViewModel& model, const fs::path& source, const fs::path& destination)
{
    const std::string root = sourceResourcesRootPath(source);
    const fs::path destinationRoot = destinationResourcesRoot(destination);
    const auto text = [&](std::string& value) { value = remappedProjectResourceString(value, root, destinationRoot); };
    // Payload fields hold file URLs as text; a plain path is no URL and stays.
    const auto url = [&](std::string& value) {
        const auto parsed = Url::parse(value);
        const auto path = parsed && parsed->isFileURL() ? parsed->filePath() : std::nullopt;
        if (!path)
            return;
        const fs::path remapped = remappedProjectResourceURL(*path, root, destinationRoot);
        if (remapped != *path)
            value = Url::fromFilePath(remapped).string();
    };
    const size_t count = model.cards().size();
    // setCards runs on every pass, so the list is read afresh each time and its current size is
    // checked along with the first count.
    for (size_t index = 0; index < count && index < model.cards().size(); ++index) {
        CanvasCardList cards = model.cards();
        // The list holds shared cards, and a detached copy is filled from the live board's list.
        // The card is therefore copied, changed and wrapped anew; changing it in place could alter
        // the live board too.
        CanvasCard card = *cards[index];
        card.card.updatePayload([&](CardPayload& payload) {
            if (auto* link = payload.as<LinkCardContent>()) {
                text(link->url);
                for (auto& image : link->images)
                    url(image);
                for (auto& image : link->availableImages)
                    url(image);
            } else if (auto* image = payload.as<ImageCardContent>()) {
                url(image->url);
            } else if (auto* video = payload.as<VideoCardContent>()) {
                url(video->url);
                if (video->thumbnailURL)
                    url(*video->thumbnailURL);
            } else if (auto* richText = payload.as<RichTextCardContent>()) {
                if (richText->sourceURL)
                    text(*richText->sourceURL);
            }
        });
        cards[index] = makeSharedCard(std::move(card));
        model.setCards(std::move(cards));
    }
}

// The first pass lists folders and files and looks for clashes; only the second writes. Because
// the list is complete before the first write, the walk cannot meet its own copies.
ProjectResourceRemapping::CopyOutcome ProjectResourceRemapping::copyProjectResources(const fs::path& source, const fs::path& destination)
{
    const fs::path from = source / resourcesFolder;
    const fs::path to = destination / resourcesFolder;
    std::error_code error;
    if (!fs::is_directory(from, error))
        return CopyOutcome::nothingToCopy;
    // The same folder reached by two paths is still the same folder.
    if (FileSystem::resolvingSymlinks(FileSystem::standardized(source)) == FileSystem::resolvingSymlinks(FileSystem::standardized(destination)))
        return CopyOutcome::nothingToCopy;
    try {
        std::vector<std::pair<fs::path, fs::path>> files;
        std::vector<fs::path> folders;
        for (auto entry = fs::recursive_directory_iterator(from); entry != fs::recursive_directory_iterator(); ++entry) {
            // For "/b/resources/img/a.png" this is "img/a.png", and the same relative path is used
            // under the destination.
            const fs::path relative = entry->path().lexically_relative(from);
            // The entry's own status is used, so a symbolic link is neither a folder nor a regular
            // file here and is skipped with a notice.
            const fs::file_status status = entry->symlink_status();
            if (fs::is_directory(status)) {
                // Folders are listed too, so empty ones are recreated. One that already exists at
                // the destination is no clash.
                folders.push_back(to / relative);
            } else if (fs::is_regular_file(status)) {
                // A dangling link at the destination also counts as a file already there.
                if (fs::exists(fs::symlink_status(to / relative, error))) {
                    logger().error("resources_copy_clash", { { "message", "Failed to copy resources: " + (to / relative).string() + " exists" } });
                    return CopyOutcome::clash;
                }
                files.emplace_back(entry->path(), to / relative);
            } else {
                logger().notice("resources_copy_skipped", { { "path", entry->path().string() } });
            }
        }
        FileSystem::createDirectories(to);
        // The walk lists a folder before its contents, so parents are created first, and all
        // folders exist before any file is copied.
        for (const auto& folder : folders)
            FileSystem::createDirectories(folder);
        for (const auto& [file, copy] : files) {
            // Never over a file that appeared meanwhile.
            fs::copy_file(file, copy, fs::copy_options::none);
        }
        return CopyOutcome::copied;
    } catch (const std::exception& failure) {
        logger().error("resources_copy_failed", { { "message", std::string("Failed to copy resources: ") + failure.what() } });
        return CopyOutcome::failed;
    }
}

AnyCodableValue ProjectResourceRemapping::recursivelyReplacePrefix(const AnyCodableValue& value, const std::string& oldPrefix,
    const std::string& newPrefix)
{
    if (const auto* text = value.stringValue()) {
        if (text->starts_with(oldPrefix))
            return AnyCodableValue(newPrefix + text->substr(oldPrefix.size()));
        return value;
    }
    if (const auto* array = value.arrayValue()) {
        AnyCodableValue::Array rewritten;
        rewritten.reserve(array->size());
        for (const auto& element : *array)
            rewritten.push_back(recursivelyReplacePrefix(element, oldPrefix, newPrefix));
        return AnyCodableValue(std::move(rewritten));
    }
    if (const auto* object = value.objectValue()) {
        JsonObject rewritten;
        // The keys come unchanged and in order from one existing object, so the rewrite cannot
        // introduce a duplicate.
        for (const auto& [key, member] : *object)
            rewritten.appendUnchecked(key, recursivelyReplacePrefix(member, oldPrefix, newPrefix));
        return AnyCodableValue(std::move(rewritten));
    }
    // Numbers, booleans and null hold no text and are returned as they are.
    return value;
}

} // namespace tolvin::desktop
