// The trash over GIO's g_file_trash, which only ever moves: where the file system has no
// trash it fails with "not supported" rather than deleting.
#include "Model/Services/Desktop/FileTrash.hpp"

#include <gio/gio.h>

namespace tolvin::desktop {

namespace {

class GioFileTrash final : public FileTrash {
public:
    bool moveToTrash(const std::filesystem::path& item) override
    {
        GFile* file = g_file_new_for_path(item.c_str());
        GError* error = nullptr;
        const bool trashed = g_file_trash(file, nullptr, &error);
        g_clear_error(&error);
        g_object_unref(file);
        return trashed;
    }
};

} // namespace

std::unique_ptr<FileTrash> FileTrash::gio()
{
    return std::make_unique<GioFileTrash>();
}

} // namespace tolvin::desktop
