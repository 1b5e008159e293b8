// Finds and loads the web engine module on first use, so that only processes that render
// web pages load GTK and WebKit.
#pragma once

#include "Platform/WebEngine.hpp"

#include <string_view>

namespace tolvin {

// The engine is looked for, in this order: already in the process (a program that links
// the module), the file named by TOLVIN_WEB_MODULE (an absolute path, for development),
// and "libTolvinWeb.so" in the folder that holds the loaded core library. The first look
// decides for the life of the process. Safe from any thread.
struct WebEngineLoader {
    WebEngineLoader() = delete;

    static constexpr std::string_view moduleEnvKey = "TOLVIN_WEB_MODULE";
    static constexpr std::string_view moduleFileName = "libTolvinWeb.so";

    // Null when no module could be loaded; the reason is logged once.
    static WebEngine* shared();
};

} // namespace tolvin
