// How a Claude run would authenticate.
#pragma once

#include "Platform/Enum.hpp"

#include <string_view>

namespace tolvin {

// Written to JSON as its raw text.
enum class CoreClaudeAuthMode {
    // The user's own sign-in.
    personalAuth,
    // A company API key, or an auth token from the environment.
    companyKey,
    // No usable authentication, or not determined.
    unavailable,
};

template<>
struct EnumTraits<CoreClaudeAuthMode> {
    static constexpr std::string_view name = "CoreClaudeAuthMode";
    static constexpr std::array values {
        std::pair { CoreClaudeAuthMode::personalAuth, std::string_view("personal_auth") },
        std::pair { CoreClaudeAuthMode::companyKey, std::string_view("company_key") },
        std::pair { CoreClaudeAuthMode::unavailable, std::string_view("unavailable") },
    };
};

} // namespace tolvin
