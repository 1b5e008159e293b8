// The images a chat message carries: stored references (absolute paths, file addresses or
// web addresses) made addresses and short labels, the grid they fill, and what clicking a
// thumbnail may open. Only an image file (content type image/*) or an http(s) address is
// opened: a board from elsewhere can name any file, and a click must not run one.
#pragma once

#include "Canvas/ChatContent.hpp"
#include "Platform/Url.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

class DesktopLauncher;

struct ChatAttachments {
    ChatAttachments() = delete;

    // The size of a thumbnail in a message's grid, in points.
    static constexpr double gridThumbnailSize = 112;
    static constexpr double gridMaxWidth = 260;

    // A trimmed absolute path as a file address, a file address, or an http(s) address
    // (scheme in any case); none for anything else, a relative path or blank text.
    static std::optional<Url> url(std::string_view reference);
    // A file's name, a web address's last path component (else its host, else the whole
    // address); a reference that gives no address is its own label, trimmed.
    static std::string displayLabel(std::string_view reference);
    // The message's references that are not blank, in order, as stored.
    static std::vector<std::string> messageImagePaths(const node::ChatMessage& message);
    // The addresses of the references that give one, in order.
    static std::vector<Url> gridUrls(const std::vector<std::string>& imagePaths);
    // One column for fewer than two images, else two.
    static int gridColumns(size_t imageCount) { return imageCount < 2 ? 1 : 2; }

    // An http(s) address, or a regular file whose content type is an image.
    static bool mayOpen(const Url& url);
    // Hands the address to the launcher when it may be opened; false otherwise.
    static bool open(const Url& url, DesktopLauncher& launcher);
};

} // namespace tolvin::desktop
