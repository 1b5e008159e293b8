/*
 * Supplies the share client with its addresses, device id and access token from local storage. The
 * two addresses are accepted only together, when both pass the URL policy; the device id is made
 * on first use and then reused.
 */
#include "Model/Services/Sharing/ShareServiceConfiguration.hpp"

#include "Model/Services/ServiceURLPolicy.hpp"

#include "Platform/Uuid.hpp"

namespace tolvin::desktop {

bool ShareServiceConfiguration::isValid() const
{
    return ServiceURLPolicy::isAcceptableServiceURL(baseURL) && ServiceURLPolicy::isAcceptableServiceURL(publicShareBaseURL);
}

std::optional<ShareServiceConfiguration> ShareServiceConfiguration::fromSettings(UserDefaults& defaults)
{
    auto baseURL = defaults.string(baseURLKey);
    auto publicShareBaseURL = defaults.string(publicShareBaseURLKey);
    if (!baseURL || !publicShareBaseURL)
        return std::nullopt;
    ShareServiceConfiguration configuration { .baseURL = std::move(*baseURL), .publicShareBaseURL = std::move(*publicShareBaseURL) };
    if (!configuration.isValid())
        return std::nullopt;
    return configuration;
}

std::string ShareServiceConfiguration::deviceIdentifier(UserDefaults& defaults)
{
    // An empty stored id counts as missing and is replaced by a new one.
    if (auto stored = defaults.string(deviceIdKey); stored && !stored->empty())
        return *stored;
    std::string made = Uuid::random().uppercaseString();
    defaults.set(deviceIdKey, made);
    return made;
}

std::optional<std::string> SecretsFileShareTokenSource::readToken()
{
    auto token = m_secrets.secret(secretName);
    // An empty secret counts as no token, so requireToken throws noSession and no empty token is
    // sent.
    if (!token || token->empty())
        return std::nullopt;
    return token;
}

} // namespace tolvin::desktop
