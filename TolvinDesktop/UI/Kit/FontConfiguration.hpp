// The project's font configuration: the system font names the application's styles use
// mapped to the Noto families, so text looks the same on every installation.
#pragma once

#include "Resources/TolvinCoreResourceLocator.hpp"

#include <filesystem>
#include <optional>
#include <string_view>

namespace tolvin::desktop {

struct FontConfiguration {
    FontConfiguration() = delete;

    // Where the file is installed inside the core's resource folder ("share/tolvin").
    static constexpr std::string_view installedPath = "desktop/fonts.conf";

    // The fonts.conf installed beside the loaded core library (whatever the prefix, or a
    // moved tree), else the source tree's; absent when neither exists. The core's
    // resource lookup, so the installed tree can be checked without a display.
    static std::optional<std::filesystem::path> projectFile()
    {
        return TolvinCoreResourceLocator::resourceURL(installedPath, { "../TolvinDesktop/Resources/fonts.conf" });
    }

    // Makes `file` the process's font configuration. Must run before GTK or Pango first
    // look up a font. Returns false (and changes nothing) when the file does not load.
    static bool use(const std::filesystem::path& file);
};

} // namespace tolvin::desktop
