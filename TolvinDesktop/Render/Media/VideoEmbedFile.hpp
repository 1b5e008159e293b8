// The page an embedded post is shown from: the card's embed HTML written, UTF-8 and
// atomically, as "<card id>.html" in the private temporary folder "tolvin-video-embeds"
// (0700, owned by the user, never a symbolic link), and deleted when its owner goes. One
// file per card, shared by every view of the card. Main thread.
#pragma once

#include "Platform/Uuid.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tolvin::desktop {

class VideoEmbedFile {
public:
    static constexpr const char* folderName = "tolvin-video-embeds";

    // `folder` gives the folder to write in (made private on each write); the default is
    // SafeFs::privateTemporaryDirectory(folderName).
    explicit VideoEmbedFile(Uuid cardId, std::function<std::filesystem::path()> folder = {});
    ~VideoEmbedFile();
    VideoEmbedFile(const VideoEmbedFile&) = delete;
    VideoEmbedFile& operator=(const VideoEmbedFile&) = delete;

    // Writes `html` when it differs from what this owner last wrote; returns the file to
    // load (also when the write failed and an earlier file is left), or none when there is
    // no folder to load from. `changed` tells whether the page must be loaded again.
    struct Update {
        std::optional<std::filesystem::path> file;
        bool changed = false;
    };
    Update update(const std::string& html);

    const std::string& lastHTML() const { return m_lastHTML; }
    static std::string fileName(const Uuid& cardId) { return cardId.uppercaseString() + ".html"; }

private:
    Uuid m_cardId;
    std::function<std::filesystem::path()> m_folder;
    std::optional<std::filesystem::path> m_folderPath;
    std::string m_lastHTML;
    bool m_hasLoaded = false;
};

} // namespace tolvin::desktop
