// The seam to the company API key a Claude run uses when the agent is not signed in.
#pragma once

#include <optional>
#include <string>

namespace tolvin {

// Safe to call from any thread.
class CoreClaudeFallbackKeyProviding {
public:
    virtual ~CoreClaudeFallbackKeyProviding() = default;

    virtual std::optional<std::string> companyAPIKey() const = 0;
    // Stores the key trimmed of white space and line breaks; absent or blank stores none.
    virtual void setCompanyAPIKey(const std::optional<std::string>& key) = 0;
    virtual void clearCompanyAPIKey() = 0;
};

} // namespace tolvin
