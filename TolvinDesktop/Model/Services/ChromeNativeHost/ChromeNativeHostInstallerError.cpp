/*
 * Gives each kind of installer failure its fixed message, passed to the Error base while the kind
 * is kept for callers to branch on.
 */
#include "Model/Services/ChromeNativeHost/ChromeNativeHostInstallerError.hpp"

namespace tolvin::desktop {

namespace {

const char* describe(ChromeNativeHostInstallerError::Kind kind)
{
    // Without a default label, compilers can warn about an unhandled kind.
    switch (kind) {
    case ChromeNativeHostInstallerError::Kind::bundledHostUnavailable:
        return "Bundled Chrome native host is unavailable in the app resources.";
    case ChromeNativeHostInstallerError::Kind::userApplicationSupportUnavailable:
        break;
    }
    return "User Application Support directory is unavailable.";
}

} // namespace

ChromeNativeHostInstallerError::ChromeNativeHostInstallerError(Kind kind)
    : Error(describe(kind))
    , m_kind(kind)
{
}

} // namespace tolvin::desktop
