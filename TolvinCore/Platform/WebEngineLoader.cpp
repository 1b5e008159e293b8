/*
 * Finds the web engine module, calls its entry function and keeps the resulting engine pointer for
 * the whole process.
 */
#include "Platform/WebEngineLoader.hpp"

#include "Platform/LoadableModule.hpp"
#include "Platform/Log.hpp"

namespace tolvin {

namespace {

using EntryFunction = WebEngine* (*)();

WebEngine* loadEngine()
{
    std::string failures;
    const auto candidates = LoadableModule::candidates(WebEngineLoader::moduleEnvKey, WebEngineLoader::moduleFileName);
    if (void* entry = LoadableModule::findEntry(webEngineEntrySymbol, candidates, failures))
        return reinterpret_cast<EntryFunction>(entry)();
    static const Logger logger { "com.Tolvin.web", "engine" };
    logger.error("web_engine_unavailable", { { "reason", failures } });
    return nullptr;
}

} // namespace

WebEngine* WebEngineLoader::shared()
{
    // Threads that arrive together wait for a single loadEngine() call. A null result is kept as
    // well, so a failed search is neither repeated nor logged again.
    static WebEngine* const engine = loadEngine();
    return engine;
}

} // namespace tolvin
