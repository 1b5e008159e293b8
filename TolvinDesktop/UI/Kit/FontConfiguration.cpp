#include "UI/Kit/FontConfiguration.hpp"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace tolvin::desktop {

std::optional<std::filesystem::path> FontConfiguration::projectFile()
{
    for (const char* candidate : { TOLVIN_DESKTOP_INSTALLED_FONTS_CONF, TOLVIN_DESKTOP_SOURCE_FONTS_CONF }) {
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error))
            return std::filesystem::path(candidate);
    }
    return std::nullopt;
}

bool FontConfiguration::use(const std::filesystem::path& file)
{
    FcConfig* config = FcConfigCreate();
    if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue) || !FcConfigBuildFonts(config)) {
        FcConfigDestroy(config);
        return false;
    }
    // The current configuration takes its own reference.
    const bool isSet = FcConfigSetCurrent(config);
    FcConfigDestroy(config);
    return isSet;
}

} // namespace tolvin::desktop
