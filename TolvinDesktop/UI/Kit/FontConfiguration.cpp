/*
 * Builds a separate fontconfig configuration from the file and makes it current only after parsing
 * and the font scan have both succeeded.
 */
#include "UI/Kit/FontConfiguration.hpp"

#include <fontconfig/fontconfig.h>

namespace tolvin::desktop {

bool FontConfiguration::use(const std::filesystem::path& file)
{
    FcConfig* config = FcConfigCreate();
    if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue) || !FcConfigBuildFonts(config)) {
        FcConfigDestroy(config);
        return false;
    }
    // The current configuration takes its own reference.
    const bool isSet = FcConfigSetCurrent(config);
    // Drops the reference from creation, whether or not the switch succeeded.
    FcConfigDestroy(config);
    return isSet;
}

} // namespace tolvin::desktop
