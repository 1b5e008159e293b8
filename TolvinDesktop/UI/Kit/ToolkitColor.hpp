// A model colour as the toolkit's snapshot calls take it, its opacity optionally scaled.
#pragma once

#include "Model/Models/Rgba.hpp"

#include <gdk/gdk.h>

namespace tolvin::desktop {

inline GdkRGBA toolkitColor(const Rgba& color, double alphaScale = 1)
{
    return { static_cast<float>(color.red), static_cast<float>(color.green), static_cast<float>(color.blue),
        static_cast<float>(color.alpha * alphaScale) };
}

} // namespace tolvin::desktop
