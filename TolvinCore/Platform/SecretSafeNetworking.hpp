// The network session for requests that carry keys, tokens or what a user searched for:
// nothing of them may stay on the machine, so no cache, cookie or credential store.
#pragma once

#include "Platform/Http.hpp"
#include "Platform/HttpRequest.hpp"

#include <memory>

namespace tolvin {

struct SecretSafeNetworking {
    SecretSafeNetworking() = delete;

    // One process-wide client, created on first use. HttpClient keeps no response cache,
    // cookies or credentials, so this is the shared client under its own name; requests
    // still carry the no-store policy for the caches along the way.
    static std::shared_ptr<const HttpClient> nonPersistentSession();

    // Sets "Cache-Control: no-store" and "Pragma: no-cache", replacing earlier values.
    static void applyNoStorePolicy(HttpRequest& request);
};

} // namespace tolvin
