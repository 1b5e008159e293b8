// Finds and loads the JavaScript engine module on first use, so that only processes that
// run a script load JavaScriptCore.
#pragma once

#include "Pipeline/JavaScriptEngine.hpp"

#include <string_view>

namespace tolvin {

// The engine is looked for, in this order: already in the process (a program that links
// the module), the file named by TOLVIN_JAVASCRIPT_MODULE (an absolute path, for
// development), and "libTolvinJavaScript.so" in the folder that holds the loaded core
// library, where the build and the installation put it. The first look decides for the
// life of the process. Safe from any thread.
struct JavaScriptEngineLoader {
    JavaScriptEngineLoader() = delete;

    static constexpr std::string_view moduleEnvKey = "TOLVIN_JAVASCRIPT_MODULE";
    static constexpr std::string_view moduleFileName = "libTolvinJavaScript.so";

    // Null when no module could be loaded; the reason is logged once.
    static const JavaScriptEngine* shared();
};

} // namespace tolvin
