#include "Platform/UnicodeModule.hpp"

#include "Platform/LoadableModule.hpp"

namespace tolvin {

const UnicodeModule& unicodeModule()
{
    static const UnicodeModule* const module = [] {
        using Entry = const UnicodeModule* (*)();
        return reinterpret_cast<Entry>(LoadableModule::requireEntry("Unicode", unicodeModuleEnvKey, unicodeModuleFileName, unicodeEntrySymbol))();
    }();
    return *module;
}

} // namespace tolvin
