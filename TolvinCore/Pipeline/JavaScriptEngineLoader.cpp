/*
 * Looks up the engine module's entry function, calls it and keeps the resulting pointer for later
 * calls.
 */
#include "Pipeline/JavaScriptEngineLoader.hpp"

#include "Platform/LoadableModule.hpp"
#include "Platform/Log.hpp"

namespace tolvin {

namespace {

using EntryFunction = const JavaScriptEngine* (*)();

const JavaScriptEngine* loadEngine()
{
    std::string failures;
    const auto candidates = LoadableModule::candidates(JavaScriptEngineLoader::moduleEnvKey, JavaScriptEngineLoader::moduleFileName);
    // The cast checks nothing, so EntryFunction must match the signature the module exports.
    if (void* entry = LoadableModule::findEntry(javaScriptEngineEntrySymbol, candidates, failures))
        return reinterpret_cast<EntryFunction>(entry)();
    static const Logger logger { "com.Tolvin.pipeline", "JSRuntime" };
    logger.error("javascript_engine_unavailable", { { "reason", failures } });
    return nullptr;
}

} // namespace

const JavaScriptEngine* JavaScriptEngineLoader::shared()
{
    // A static local is initialized once, and threads arriving meanwhile wait for it. A null
    // result is kept too, so a failed load is neither retried nor logged again.
    static const JavaScriptEngine* const engine = loadEngine();
    return engine;
}

} // namespace tolvin
