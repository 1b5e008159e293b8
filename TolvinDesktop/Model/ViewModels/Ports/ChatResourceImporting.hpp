// How a chat copies a file into the board's project resources (a draft image sent with a
// message): the copy's path, or none when nothing was copied.
#pragma once

#include <filesystem>
#include <optional>

namespace tolvin::desktop {

class ChatResourceImporting {
public:
    virtual ~ChatResourceImporting() = default;

    virtual std::optional<std::filesystem::path> importResource(const std::filesystem::path& source) = 0;
};

} // namespace tolvin::desktop
