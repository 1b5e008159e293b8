// The system's type registry (GIO over the shared MIME database) asked for the MIME type
// of a file-name extension, for callers with fallback tables of their own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvin::desktop {

struct FileTypeRegistry {
    FileTypeRegistry() = delete;

    // The preferred MIME type of files named "*.<extension>" (letter case ignored);
    // absent for an empty extension, for a guess the registry is unsure of and for the
    // generic "application/octet-stream".
    static std::optional<std::string> mimeType(std::string_view pathExtension);
};

} // namespace tolvin::desktop
