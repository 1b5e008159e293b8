// The project's font configuration: the system font names the application's styles use
// mapped to the Noto families, so text looks the same on every installation.
#pragma once

#include <filesystem>
#include <optional>

namespace tolvin::desktop {

struct FontConfiguration {
    FontConfiguration() = delete;

    // The installed fonts.conf, else the one in the source tree; absent when neither exists.
    static std::optional<std::filesystem::path> projectFile();

    // Makes `file` the process's font configuration. Must run before GTK or Pango first
    // look up a font. Returns false (and changes nothing) when the file does not load.
    static bool use(const std::filesystem::path& file);
};

} // namespace tolvin::desktop
