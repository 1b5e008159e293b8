#include "Platform/UnicodeModule.hpp"

#include "Platform/LoadableModule.hpp"

#include <atomic>

namespace tolvin {

namespace {

std::atomic<bool> moduleLoaded { false };

} // namespace

const UnicodeModule& unicodeModule()
{
    static const UnicodeModule* const module = [] {
        using Entry = const UnicodeModule* (*)();
        const auto* loaded = reinterpret_cast<Entry>(LoadableModule::requireEntry("Unicode", unicodeModuleEnvKey, unicodeModuleFileName, unicodeEntrySymbol))();
        moduleLoaded.store(true);
        return loaded;
    }();
    return *module;
}

bool isUnicodeModuleLoaded()
{
    return moduleLoaded.load();
}

} // namespace tolvin
