/*
 * Keeps one card's embed HTML in a file and tells the caller whether to reload it. An update with
 * unchanged HTML touches no disk; the destructor removes the file.
 */
#include "Render/Media/VideoEmbedFile.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/SafeFs.hpp"

#include <system_error>

namespace tolvin::desktop {

VideoEmbedFile::VideoEmbedFile(Uuid cardId, std::function<std::filesystem::path()> folder)
    : m_cardId(cardId)
    , m_folder(folder ? std::move(folder) : std::function<std::filesystem::path()>([] { return SafeFs::privateTemporaryDirectory(folderName); }))
{
}

VideoEmbedFile::~VideoEmbedFile()
{
    // No folder was ever prepared, so there is no file to delete.
    if (!m_folderPath)
        return;
    // A link in the file's place is removed, never followed.
    std::error_code ignored;
    std::filesystem::remove(*m_folderPath / fileName(m_cardId), ignored);
}

VideoEmbedFile::Update VideoEmbedFile::update(const std::string& html)
{
    if (m_hasLoaded && html == m_lastHTML)
        return { m_folderPath ? std::optional(*m_folderPath / fileName(m_cardId)) : std::nullopt, false };
    // Recorded before the write, so a repeat of the same HTML returns early even if this write
    // fails.
    m_hasLoaded = true;
    m_lastHTML = html;
    try {
        const std::filesystem::path folder = m_folder();
        SafeFs::ensurePrivateDirectory(folder);
        // Set once the folder is ready but before the write, so a failed write still reports the
        // path.
        m_folderPath = folder;
        FileSystem::writeCacheFileAtomically(folder / fileName(m_cardId), html, 0600);
    } catch (const std::exception&) {
        // The page loads what is left of an earlier write, if anything.
    }
    return { m_folderPath ? std::optional(*m_folderPath / fileName(m_cardId)) : std::nullopt, true };
}

} // namespace tolvin::desktop
