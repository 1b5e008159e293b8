// What an attempt to install missing Python modules into a project's package folder did.
#pragma once

#include "Platform/Enum.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvin {

enum class PythonDependencyInstallStatus { installed, skippedByPolicy, failed };

template<>
struct EnumTraits<PythonDependencyInstallStatus> {
    static constexpr std::string_view name = "PythonDependencyInstallStatus";
    static constexpr std::array values {
        std::pair { PythonDependencyInstallStatus::installed, std::string_view("installed") },
        std::pair { PythonDependencyInstallStatus::skippedByPolicy, std::string_view("skippedByPolicy") },
        std::pair { PythonDependencyInstallStatus::failed, std::string_view("failed") },
    };
};

struct PythonDependencyInstallResult {
    PythonDependencyInstallStatus status = PythonDependencyInstallStatus::installed;
    // The modules a real install put in place; empty otherwise.
    std::vector<std::string> installedModules {};
    // Why nothing was installed.
    std::optional<std::string> message {};

    bool operator==(const PythonDependencyInstallResult&) const = default;
};

} // namespace tolvin
