#include "Platform/SecretSafeNetworking.hpp"

namespace tolvin {

std::shared_ptr<const HttpClient> SecretSafeNetworking::nonPersistentSession()
{
    static const auto session = std::make_shared<const HttpClient>();
    return session;
}

void SecretSafeNetworking::applyNoStorePolicy(HttpRequest& request)
{
    request.headers.set("Cache-Control", "no-store");
    request.headers.set("Pragma", "no-cache");
}

} // namespace tolvin
