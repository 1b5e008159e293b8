// The desktop's trash: where a file or folder goes when the user throws it away. An item
// that cannot be trashed stays where it is; nothing is ever deleted instead.
#pragma once

#include <filesystem>
#include <memory>

namespace tolvin::desktop {

class FileTrash {
public:
    virtual ~FileTrash() = default;
    // Moves the item (a symbolic link itself, not what it points at) to the trash. False
    // when it could not: no trash on that file system, no permission, gone already.
    virtual bool moveToTrash(const std::filesystem::path& item) = 0;

    // Over GIO: the freedesktop.org trash of the item's file system.
    static std::unique_ptr<FileTrash> gio();
};

} // namespace tolvin::desktop
