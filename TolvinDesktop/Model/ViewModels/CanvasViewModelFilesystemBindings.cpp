// Cards bound to files of the project folder: a bound card is saved as (or beside) its file
// rather than inside the board file alone, and each file is bound to one card at most.
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

namespace fs = std::filesystem;

std::optional<std::string> CanvasViewModel::nativeProjectRelativePath(const fs::path& file) const
{
    std::error_code error;
    const fs::path resolvedFile = fs::weakly_canonical(file.lexically_normal(), error);
    if (error)
        return std::nullopt;
    const fs::path root = fs::weakly_canonical(m_projectStore->projectURL().lexically_normal(), error);
    if (error)
        return std::nullopt;
    std::string rootPath = root.string();
    if (!rootPath.ends_with('/'))
        rootPath += '/';
    const std::string filePath = resolvedFile.string();
    if (!filePath.starts_with(rootPath) || filePath.size() <= rootPath.size())
        return std::nullopt;
    std::string relative = filePath.substr(rootPath.size());
    if (relative.starts_with(".tolvin/"))
        return std::nullopt;
    return relative;
}

std::optional<Uuid> CanvasViewModel::existingFilesystemBoundCardID(std::string_view relativePath) const
{
    const std::string key = unicode::trimmingWhitespace(relativePath);
    if (key.empty())
        return std::nullopt;
    const auto& bindings = m_projectStore->filesystemBindingsByCardID();
    for (const auto& card : cards()) {
        const auto binding = bindings.find(card->id);
        if (binding != bindings.end() && binding->second.relativePath == key)
            return card->id;
    }
    return std::nullopt;
}

bool CanvasViewModel::registerFilesystemBindingIfProjectFile(const Uuid& cardID, const Url& fileURL, CardKind kind)
{
    const auto path = fileURL.isFileURL() ? fileURL.filePath() : std::nullopt;
    std::error_code error;
    if (!path || !fs::exists(*path, error))
        return false;
    auto relative = nativeProjectRelativePath(*path);
    if (!relative)
        return false;
    if (const auto bound = existingFilesystemBoundCardID(*relative); bound && *bound != cardID)
        return false;
    registerFilesystemBindingForQueuedSaves(cardID, std::move(*relative), kind, FilesystemCardFileOwnership::userFile);
    return true;
}

void CanvasViewModel::registerFilesystemBindingForQueuedSaves(const Uuid& cardID, std::string relativePath, CardKind kind,
    FilesystemCardFileOwnership ownership)
{
    m_projectStore->registerFilesystemBinding(cardID, std::move(relativePath), kind, ownership);
    syncQueuedProjectSaveSessionStateFromProjectStore();
}

} // namespace tolvin::desktop
