/*
 * Checks that one session object is shared between calls and that the no-store policy overrides
 * caching headers already on a request.
 */
#include "Platform/SecretSafeNetworking.hpp"

#include <gtest/gtest.h>

using namespace tolvin;

TEST(SecretSafeNetworkingTest, OneSessionAndANoStorePolicyThatReplacesEarlierValues)
{
    EXPECT_EQ(SecretSafeNetworking::nonPersistentSession(), SecretSafeNetworking::nonPersistentSession());

    HttpRequest request;
    request.headers = { { "cache-control", "max-age=60" }, { "Accept", "*/*" }, { "Cache-Control", "no-cache" } };
    SecretSafeNetworking::applyNoStorePolicy(request);
    // Both Cache-Control entries, whatever their case, give way to one.
    EXPECT_EQ(request.headers, (HttpHeaders { { "Cache-Control", "no-store" }, { "Accept", "*/*" }, { "Pragma", "no-cache" } }));
}
