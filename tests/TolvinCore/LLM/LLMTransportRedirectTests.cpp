/*
 * Two loopback servers act as two origins: the first answers a POST with a redirect to the second,
 * which counts what reaches it. The transport must hand the redirect reply back to its caller
 * instead of sending the key header on to the other origin.
 */
#include "LLM/LLMTransport.hpp"
#include "Platform/Http.hpp"
#include "support/LoopbackServer.hpp"

#include <gtest/gtest.h>

#include <atomic>

namespace tolvin::testing {
namespace {

TEST(LLMTransportTest, AKeyBearingRequestNeverFollowsARedirectToAnotherOrigin)
{
    std::atomic<int> elsewhereRequests = 0;
    LoopbackServer elsewhere([&](httplib::Server& routes) {
        routes.Post(".*", [&](const httplib::Request&, httplib::Response& response) {
            ++elsewhereRequests;
            response.set_content("{}", "application/json");
        });
    });
    LoopbackServer provider([&](httplib::Server& routes) {
        // A 307 asks for the same method and body again, so a client that followed it would reach
        // the counting route.
        routes.Post(".*", [&](const httplib::Request&, httplib::Response& response) { response.set_redirect(elsewhere.url("/v1/models"), 307); });
    });
    HttpClient::Options options;
    options.proxy = "";
    const LLMTransport transport(std::make_shared<const HttpClient>(options), "m", "sk-secret");
    const auto reply = transport.performRequest(*Url::parse(provider.url("/v1/models")), JsonObject {}, HttpHeaders { { "x-goog-api-key", "sk-secret" } },
        std::nullopt, {});
    EXPECT_EQ(reply.statusCode, 307);
    EXPECT_EQ(elsewhereRequests, 0);
}

} // namespace
} // namespace tolvin::testing
