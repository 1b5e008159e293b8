// The log of the project store: snake_case events with key=value fields, failures at
// error level.
#pragma once

#include "Platform/Log.hpp"

namespace tolvin::desktop {

inline const Logger& projectStoreLogger()
{
    static const Logger logger { "com.merisandu.TolvinDesktop", "ProjectStore" };
    return logger;
}

} // namespace tolvin::desktop
