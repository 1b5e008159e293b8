/*
 * Reaches the ICU-backed module through LoadableModule::require, given its environment key, file
 * name and entry symbol.
 */
#include "Platform/UnicodeModule.hpp"

#include "Platform/LoadableModule.hpp"

namespace tolvin {

const UnicodeModule& unicodeModule()
{
    return LoadableModule::require<const UnicodeModule>("Unicode", unicodeModuleEnvKey, unicodeModuleFileName, unicodeEntrySymbol);
}

} // namespace tolvin
