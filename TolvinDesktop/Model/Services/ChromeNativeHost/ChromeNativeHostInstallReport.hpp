// What one run of the Chrome native-messaging host installer did: to the installed host
// program and to each browser's host manifest.
#pragma once

#include "Platform/Enum.hpp"

#include <filesystem>
#include <vector>

namespace tolvin::desktop {

enum class ChromeNativeHostInstallAction {
    // Nothing was there; the file was created.
    installed,
    // A file was there and was replaced, or only its permissions were corrected.
    updated,
    // Nothing was written.
    unchanged,
};

struct ChromeNativeHostInstallReport {
    struct Manifest {
        std::filesystem::path manifestURL {};
        ChromeNativeHostInstallAction manifestAction = ChromeNativeHostInstallAction::unchanged;

        bool operator==(const Manifest&) const = default;
    };

    ChromeNativeHostInstallAction helperAction = ChromeNativeHostInstallAction::unchanged;
    std::filesystem::path installedHelperURL {};
    // One per browser folder, Google Chrome's first.
    std::vector<Manifest> manifests {};

    bool operator==(const ChromeNativeHostInstallReport&) const = default;
};

} // namespace tolvin::desktop

template<>
struct tolvin::EnumTraits<tolvin::desktop::ChromeNativeHostInstallAction> {
    static constexpr std::string_view name = "ChromeNativeHostInstallAction";
    static constexpr std::array values {
        std::pair { tolvin::desktop::ChromeNativeHostInstallAction::installed, std::string_view("installed") },
        std::pair { tolvin::desktop::ChromeNativeHostInstallAction::updated, std::string_view("updated") },
        std::pair { tolvin::desktop::ChromeNativeHostInstallAction::unchanged, std::string_view("unchanged") },
    };
};
