/*
 * Drives the capture and validation services against loopback routes that answer normally,
 * redirect, report a removed page or never answer. Capture is checked for the content and extras
 * it returns, validation for its normalized address, status and error codes. Request counts, kept
 * by a handler that runs ahead of the routes, show that validation settles each address with a
 * single fetch.
 */
#include "Data/Capture/URLCaptureService.hpp"
#include "Data/Capture/URLValidationService.hpp"

#include "WebTestSupport.hpp"
#include "support/LoopbackServer.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

using testing::LoopbackServer;
using testing::onWorker;

// The capture and validation services as programs use them: the off-screen web view
// through the session loader, with the plain HTTP fallback behind it.
class URLCaptureLiveTest : public ::testing::Test {
protected:
    URLCaptureLiveTest()
        : server([this](httplib::Server& http) {
            http.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
                // Counted before routing, so a request is recorded even when its route never
                // finishes, as with "/slow".
                requests.count(request.path);
                return httplib::Server::HandlerResponse::Unhandled;
            });
            http.Get("/page", [](const httplib::Request&, httplib::Response& response) {
                response.set_content(R"(<html><head><title>Page</title></head><body><p>Readable words here.</p>
<img src="/a.png" width="800" height="600"></body></html>)",
                    "text/html");
            });
            http.Get("/moved", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/page?utm_source=x", 301); });
            http.Get("/gone", [](const httplib::Request&, httplib::Response& response) {
                response.status = 410;
                response.set_content("<p>This page was removed.</p>", "text/html");
            });
            // No response is sent while the server runs, so a caller can finish only through its
            // own time limit.
            http.Get("/slow", [this](const httplib::Request&, httplib::Response&) { server.holdUntilShutdown(); });
        })
    {
    }

    // Must stay above the server: it is then built first and destroyed last, while handlers may
    // still be counting.
    testing::RequestCounter requests;
    LoopbackServer server;
};

TEST_F(URLCaptureLiveTest, CapturesAPageForStyleWithItsExtras)
{
    // The target alone selects the extras: nothing else in this call asks for the screenshot or
    // the style snapshot expected below.
    const auto result = onWorker([&] { return URLCaptureService::capture(server.url("/moved"), std::nullopt, URLCaptureTarget::extractWebStyle); });

    ASSERT_TRUE(result);
    // Capture keeps the address where the redirect ended, tracking parameter included; validation
    // of the same link drops it.
    EXPECT_EQ(result->payload.url, server.url("/page?utm_source=x"));
    EXPECT_EQ(result->payload.sourceApplication, "TolvinShadowWebView");
    EXPECT_EQ(result->httpStatus, 200);
    EXPECT_NE(result->text.find("Readable words here."), std::string::npos);
    EXPECT_EQ(result->images.at(0), server.url("/a.png"));
    EXPECT_TRUE(result->screenshotDataURL);
    EXPECT_TRUE(result->computedStyleSnapshot);
}

TEST_F(URLCaptureLiveTest, ValidatesThroughTheWebViewAlone)
{
    const auto valid = onWorker([&] { return URLValidationService::validateLinkURL(server.url("/moved"), 30); });
    EXPECT_EQ(valid, (URLValidationResult { .isValid = true, .normalizedURL = server.url("/page"), .httpStatus = 200, .message = "URL validated." }));
    // A second request here would mean that the address was fetched again by another route after
    // the web view had answered.
    EXPECT_EQ(requests["/moved"], 1);

    const auto gone = onWorker([&] { return URLValidationService::validateLinkURL(server.url("/gone"), 30); });
    EXPECT_EQ(gone.errorCode, "url_http_error");
    EXPECT_EQ(gone.message, "URL returned HTTP status 410.");
    // A 410 is a final answer, so it is reported without another attempt.
    EXPECT_EQ(requests["/gone"], 1);
}

TEST_F(URLCaptureLiveTest, ASlowPageEndsTheCheckAtItsTimeOut)
{
    // The limit is one second, against 30 in the other validations, because this test has to wait
    // it out.
    const auto result = onWorker([&] { return URLValidationService::validateLinkURL(server.url("/slow"), 1.0); });
    // A time-out has its own code, distinct from the url_http_error of a server that did answer,
    // and the requested address is still reported.
    EXPECT_EQ(result.errorCode, "url_capture_failed");
    EXPECT_EQ(result.normalizedURL, server.url("/slow"));
}

} // namespace
} // namespace tolvin
