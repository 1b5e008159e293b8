// Where the share service is and who the client is to it: the two base URLs and the
// time-outs (settings), the access token (the secrets file) and the device identifier
// (a random UUID kept in the settings; never the machine's own id).
#pragma once

#include "Platform/SecretsFile.hpp"
#include "Platform/UserDefaults.hpp"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin::desktop {

struct ShareServiceConfiguration {
    // Settings keys.
    static constexpr std::string_view baseURLKey = "publicShareAPIBaseURL";
    static constexpr std::string_view publicShareBaseURLKey = "publicSharePageBaseURL";
    static constexpr std::string_view deviceIdKey = "publicShareDeviceId";

    // Base URL of the share API; the endpoint paths are appended to it.
    std::string baseURL {};
    // Base URL of the public share pages ("/s/<token>" below it).
    std::string publicShareBaseURL {};
    // Idle time-outs: the longest wait for a connection or for more data.
    std::chrono::duration<double> apiTimeout = std::chrono::seconds(60);
    std::chrono::duration<double> blobTimeout = std::chrono::seconds(300);

    // Both URLs must be https, or http to a loopback host.
    bool isValid() const;
    // From the settings; absent unless both URLs are set and valid.
    static std::optional<ShareServiceConfiguration> fromSettings(UserDefaults& defaults);
    // The installation's identifier for the share service, made on first use.
    static std::string deviceIdentifier(UserDefaults& defaults);
};

// Yields the access token, nothing when there is none; may throw.
class ShareAccessTokenSource {
public:
    virtual ~ShareAccessTokenSource() = default;
    virtual std::optional<std::string> readToken() = 0;
};

// The token under "publicShareAccessToken" of a secrets file (0600, never logged); an
// empty text counts as none.
class SecretsFileShareTokenSource final : public ShareAccessTokenSource {
public:
    static constexpr std::string_view secretName = "publicShareAccessToken";

    explicit SecretsFileShareTokenSource(SecretsFile& secrets) : m_secrets(secrets) { }
    std::optional<std::string> readToken() override;

private:
    SecretsFile& m_secrets;
};

} // namespace tolvin::desktop
