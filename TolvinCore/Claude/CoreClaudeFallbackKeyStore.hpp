// Holds the company API key for Claude runs in memory for the life of the store; it is
// never written to disk or logged.
#pragma once

#include "Claude/CoreClaudeFallbackKeyProviding.hpp"

#include <mutex>

namespace tolvin {

class CoreClaudeFallbackKeyStore final : public CoreClaudeFallbackKeyProviding {
public:
    std::optional<std::string> companyAPIKey() const override;
    void setCompanyAPIKey(const std::optional<std::string>& key) override;
    void clearCompanyAPIKey() override;

private:
    mutable std::mutex m_lock;
    std::optional<std::string> m_key;
};

} // namespace tolvin
