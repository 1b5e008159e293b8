// Why the Chrome native-messaging host could not be installed, short of a file-system
// failure (which arrives as FileSystemError).
#pragma once

#include "Platform/Error.hpp"

namespace tolvin::desktop {

class ChromeNativeHostInstallerError : public Error {
public:
    enum class Kind { bundledHostUnavailable, userApplicationSupportUnavailable };

    // "Bundled Chrome native host is unavailable in the app resources."
    static ChromeNativeHostInstallerError bundledHostUnavailable() { return ChromeNativeHostInstallerError(Kind::bundledHostUnavailable); }
    // "User Application Support directory is unavailable."
    static ChromeNativeHostInstallerError userApplicationSupportUnavailable()
    {
        return ChromeNativeHostInstallerError(Kind::userApplicationSupportUnavailable);
    }

    Kind kind() const { return m_kind; }

private:
    explicit ChromeNativeHostInstallerError(Kind kind);

    Kind m_kind;
};

} // namespace tolvin::desktop
