/*
 * Runs HttpClient over real loopback sockets and checks the replies, the HttpError kinds and the
 * cancellations it gives back. The fixture starts a server whose routes echo, redirect, fail,
 * stream or stay silent, and a pre-routing handler counts what arrives, so a test can also prove
 * that nothing was sent. Tests that need a second origin or a broken transport build their own
 * servers or client. Server handlers run on other threads than the test body, which is why the
 * state they share with it is atomic or handed over through a promise.
 */
#include "Platform/Http.hpp"
#include "Platform/Log.hpp"

#include "support/LoopbackServer.hpp"
#include "support/ScopedEnvironmentVariable.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace tolvin;
using tolvin::testing::LoopbackServer;
using tolvin::testing::ScopedEnvironmentVariable;

namespace {

using namespace std::chrono_literals;

// Tests talk to the loopback server directly whatever proxy the environment names.
HttpClient::Options directOptions()
{
    HttpClient::Options options;
    options.proxy = "";
    return options;
}

HttpRequest getRequest(std::string url)
{
    HttpRequest request;
    request.url = std::move(url);
    return request;
}

// Runs the action and turns the HttpError it throws into its kind, so that a test can compare
// failures in one line. Exceptions of other types pass through and fail the test under their own
// name.
template<typename Action>
HttpError::Kind httpErrorKind(Action&& action)
{
    try {
        action();
    } catch (const HttpError& error) {
        return error.kind();
    }
    // Reached only when the action returned normally. Returning some kind here instead could match
    // the expected one by accident; a logic_error is not an HttpError, so it cannot.
    throw std::logic_error("no HttpError was thrown");
}

class HttpClientTest : public ::testing::Test {
protected:
    // Declared before the server, so it is destroyed after it: the handlers increment it for as
    // long as the server runs.
    std::atomic<int> requestCount = 0;
    // The routes capture this fixture, and two of them call back into the server itself. That
    // works because they run only when a request arrives, not while the member is being built.
    LoopbackServer server { [this](httplib::Server& routes) { addRoutes(routes); } };
    // Goes first, closing the connections it keeps, so the server need not wait them out.
    HttpClient client { directOptions() };

private:
    void addRoutes(httplib::Server& routes)
    {
        // Runs before a route is matched, so requests for unknown paths count too. Returning
        // Unhandled lets the normal routing go on.
        routes.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
            ++requestCount;
            return httplib::Server::HandlerResponse::Unhandled;
        });
        // Reflects what the server saw into response headers, which lets the client side check the
        // request it really sent. POST answers 201 and GET 200, so the status also tells the two
        // apart.
        const auto echo = [](const httplib::Request& request, httplib::Response& response) {
            response.status = request.method == "POST" ? 201 : 200;
            response.set_header("X-Method", request.method);
            response.set_header("X-Custom", request.get_header_value("x-custom"));
            response.set_header("X-User-Agent", request.get_header_value("User-Agent"));
            response.set_header("X-Had-Cookie", request.has_header("Cookie") ? "yes" : "no");
            response.set_header("X-Accept-Encoding", request.get_header_value("Accept-Encoding"));
            response.set_header("Set-Cookie", "a=1");
            // The header container is a multimap: emplacing adds a second Set-Cookie beside the
            // first, and the client must report both, in order.
            response.headers.emplace("Set-Cookie", "b=2");
            // The charset is in capitals on purpose of the check that textEncodingName gives it in
            // lower case.
            response.set_content(request.body, "text/plain; charset=UTF-8");
        };
        routes.Get("/echo", echo);
        routes.Post("/echo", echo);
        // Start of a two-step chain: an absolute path with 302 here, then a relative one with 301.
        routes.Get("/start", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/middle", 302); });
        // A relative target resolves against the current URL, so "final" seen from /middle becomes
        // /final.
        routes.Get("/middle", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("final", 301); });
        routes.Get("/final", [](const httplib::Request&, httplib::Response& response) { response.set_content("done", "text/plain"); });
        routes.Get("/loop", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/loop"); });
        routes.Get("/to-file", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("file:///etc/passwd"); });
        routes.Get("/fail", [](const httplib::Request&, httplib::Response& response) {
            response.status = 500;
            response.set_content("{\"error\":\"boom\"}", "application/json");
        });
        // Accepts the request but sends no reply bytes, which leaves the client waiting until its
        // own time-out.
        routes.Get("/silent", [this](const httplib::Request&, httplib::Response&) { server.holdUntilShutdown(); });
        routes.Get("/chunks", [](const httplib::Request&, httplib::Response& response) {
            // The provider writes all 50 events in one call and then marks the body done; without
            // done() the server would call it again for more.
            response.set_chunked_content_provider("text/event-stream", [](size_t, httplib::DataSink& sink) {
                for (int i = 0; i < 50; ++i) {
                    const std::string chunk = "data: " + std::to_string(i) + "\n\n";
                    sink.write(chunk.data(), chunk.size());
                }
                sink.done();
                return true;
            });
        });
        // One event, then nothing until the test ends.
        routes.Get("/stall", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("text/event-stream", [this](size_t offset, httplib::DataSink& sink) {
                // The offset is the number of body bytes written so far. The first call sees 0 and
                // sends 13 bytes; the next sees 13 and blocks, leaving the reply open after one
                // event.
                if (offset == 0) {
                    const std::string_view chunk = "data: first\n\n";
                    sink.write(chunk.data(), chunk.size());
                    return true;
                }
                server.holdUntilShutdown();
                // Gives up the body instead of ending it properly, once shutdown has released the
                // wait.
                return false;
            });
        });
    }
};

TEST_F(HttpClientTest, GetAndPostCarryHeadersAndBodiesBothWays)
{
    HttpRequest get = getRequest(server.url("/echo"));
    get.headers.add("X-Custom", "42");
    get.userAgent = "Probe/2";
    const HttpResponse got = client.send(get);
    EXPECT_EQ(got.statusCode, 200);
    EXPECT_EQ(got.url, server.url("/echo"));
    // The server wrote X-Method; asking for x-method, and for X-CUSTOM below, shows that lookup
    // ignores case.
    EXPECT_EQ(got.headers.value("x-method"), "GET");
    EXPECT_EQ(got.headers.value("X-CUSTOM"), "42");
    EXPECT_EQ(got.headers.value("X-User-Agent"), "Probe/2");
    EXPECT_EQ(got.headers.values("Set-Cookie"), (std::vector<std::string> { "a=1", "b=2" }));
    EXPECT_EQ(got.mimeType(), "text/plain");
    EXPECT_EQ(got.textEncodingName(), "utf-8");
    EXPECT_EQ(got.body, "");

    HttpRequest post = getRequest(server.url("/echo"));
    post.method = "POST";
    // The explicit length of 12 keeps the zero byte and what follows it: 6 letters, the zero, 4
    // letters and 0xFF. Without it the text would end after "binary". The long run of one letter
    // gives the server something worth compressing.
    post.body = std::string("binary\0body\xFF", 12) + std::string(4000, 'z');
    post.headers.add("Content-Type", "application/octet-stream");
    const HttpResponse posted = client.send(post);
    EXPECT_EQ(posted.statusCode, 201);
    EXPECT_EQ(posted.headers.value("X-Method"), "POST");
    // The echo came back compressed, and arrives decoded.
    EXPECT_NE(posted.headers.value("X-Accept-Encoding").value_or("").find("gzip"), std::string::npos);
    // The header still names the encoding although the body has been decoded, so callers must not
    // decode it again.
    EXPECT_TRUE(posted.headers.contains("Content-Encoding"));
    EXPECT_EQ(posted.body, post.body);
    // This request sets no user agent, so the one from the client's options goes out.
    EXPECT_EQ(posted.headers.value("X-User-Agent"), HttpClient::Options().userAgent);
    // The cookies of the first reply were not kept.
    EXPECT_EQ(posted.headers.value("X-Had-Cookie"), "no");
}

TEST_F(HttpClientTest, RedirectsAreFollowedToTheFinalURLUnlessTurnedOff)
{
    const HttpResponse followed = client.send(getRequest(server.url("/start")));
    EXPECT_EQ(followed.statusCode, 200);
    EXPECT_EQ(followed.body, "done");
    // The response carries the URL that finally answered, not the one requested.
    EXPECT_EQ(followed.url, server.url("/final"));

    HttpRequest unfollowed = getRequest(server.url("/start"));
    unfollowed.followsRedirects = false;
    const HttpResponse redirect = client.send(unfollowed);
    // With following turned off the redirect itself is the result, its Location as the server
    // wrote it and its URL that of the request.
    EXPECT_EQ(redirect.statusCode, 302);
    EXPECT_EQ(redirect.headers.value("Location"), "/middle");
    EXPECT_EQ(redirect.url, server.url("/start"));

    EXPECT_EQ(httpErrorKind([&] { client.send(getRequest(server.url("/loop"))); }), HttpError::Kind::tooManyRedirects);
    // Three requests for the followed chain, one for the unfollowed start, then the loop: its
    // first request plus maximumRedirects followed ones. The next redirect throws without being
    // sent. The check must stand before the /to-file request, which would add one more.
    EXPECT_EQ(requestCount, 3 + 1 + HttpRequest::maximumRedirects + 1);
    // The first URL is fine and is fetched; it is the redirect's target that is refused, because
    // its scheme is not one the client accepts.
    EXPECT_EQ(httpErrorKind([&] { client.send(getRequest(server.url("/to-file"))); }), HttpError::Kind::badURL);
}

TEST_F(HttpClientTest, RequestsHeldToTheirOriginFollowOnlyRedirectsThatStayThere)
{
    // Declared before both servers, whose handlers hold references to it, and atomic because they
    // change it from server threads.
    std::atomic<int> elsewhereRequests = 0;
    LoopbackServer elsewhere([&](httplib::Server& routes) {
        // Matches whatever path is asked for, so a request that strays here is counted even if its
        // path was altered on the way.
        routes.Get(".*", [&](const httplib::Request&, httplib::Response& response) {
            ++elsewhereRequests;
            response.set_content("elsewhere", "text/plain");
        });
    });
    LoopbackServer origin([&](httplib::Server& routes) {
        routes.Get("/away", [&](const httplib::Request&, httplib::Response& response) { response.set_redirect(elsewhere.url("/took-the-key"), 302); });
        routes.Get("/near", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/here", 307); });
        // Returns the key it received as the body, which proves that the header survived the
        // redirect within the origin.
        routes.Get("/here", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.get_header_value("X-Api-Key"), "text/plain");
        });
    });

    HttpRequest away = getRequest(origin.url("/away"));
    away.headers.add("X-Api-Key", "key-secret");
    away.followsRedirectsAcrossOrigins = false;
    const HttpResponse refused = client.send(away);
    // A redirect that may not be followed is no error: the caller gets the 302 reply as it came,
    // with the URL of the origin, and the other server sees nothing.
    EXPECT_EQ(refused.statusCode, 302);
    EXPECT_EQ(refused.url, origin.url("/away"));
    EXPECT_EQ(elsewhereRequests, 0);

    HttpRequest near = getRequest(origin.url("/near"));
    near.headers.add("X-Api-Key", "key-secret");
    near.followsRedirectsAcrossOrigins = false;
    const HttpResponse followed = client.send(near);
    EXPECT_EQ(followed.statusCode, 200);
    EXPECT_EQ(followed.body, "key-secret");

    // Requests that allow it still leave the origin.
    away.followsRedirectsAcrossOrigins = true;
    // The same request is sent again with only the flag changed, so the flag alone explains the
    // different outcome and the count going from 0 to 1.
    EXPECT_EQ(client.send(away).body, "elsewhere");
    EXPECT_EQ(elsewhereRequests, 1);
}

TEST(HttpResponseTest, ReasonPhrasesFollowThePlatformsWording)
{
    EXPECT_EQ(HttpResponse::localizedString(404), "not found");
    EXPECT_EQ(HttpResponse::localizedString(429), "too many requests");
    EXPECT_EQ(HttpResponse::localizedString(500), "internal server error");
    // 499 and 599 have no phrase of their own and fall back to the one for their class, 4xx or
    // 5xx.
    EXPECT_EQ(HttpResponse::localizedString(499), "client error");
    EXPECT_EQ(HttpResponse::localizedString(599), "server error");
}

TEST_F(HttpClientTest, ErrorStatusIsAReplyNotAnError)
{
    // A 500 must come back through the normal return path with its body intact; only
    // isSuccessful() tells it from a good reply.
    const HttpResponse response = client.send(getRequest(server.url("/fail")));
    EXPECT_EQ(response.statusCode, 500);
    EXPECT_FALSE(response.isSuccessful());
    EXPECT_EQ(response.body, "{\"error\":\"boom\"}");
    EXPECT_EQ(response.mimeType(), "application/json");
}

TEST_F(HttpClientTest, RefusedAndMalformedRequestsThrowTheirKind)
{
    // A bound socket that does not listen refuses connections, and keeps its port taken.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port was left at zero, so the system picks a free one; getsockname then reads back
    // which.
    ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length), 0);
    // The port is stored in network byte order and must be converted before it is printed into the
    // URL.
    const std::string refusedURL = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
    EXPECT_EQ(httpErrorKind([&] { client.send(getRequest(refusedURL)); }), HttpError::Kind::cannotConnect);
    ::close(socket);

    // Two schemes that are not accepted, a URL with no scheme, an empty one, a port above 65535
    // and an unescaped space.
    for (const std::string url : { "ftp://127.0.0.1/file", "file:///etc/passwd", "127.0.0.1/echo", "", "http://127.0.0.1:99999/", "http://127.0.0.1/a b" }) {
        SCOPED_TRACE(url);
        EXPECT_EQ(httpErrorKind([&] { client.send(getRequest(url)); }), HttpError::Kind::badURL);
    }

    HttpRequest injected = getRequest(server.url("/echo"));
    // A line break inside a value would end the header line and start another one, so the client
    // has to refuse it rather than send it.
    injected.headers.add("X-Custom", "1\r\nX-Injected: 2");
    EXPECT_EQ(httpErrorKind([&] { client.send(injected); }), HttpError::Kind::other);
    HttpRequest badMethod = getRequest(server.url("/echo"));
    // A space in the method would shift the parts of the request line and so change the path asked
    // for.
    badMethod.method = "GET /other";
    EXPECT_EQ(httpErrorKind([&] { client.send(badMethod); }), HttpError::Kind::other);
    // Both were refused before anything went out, not by the server's answer.
    EXPECT_EQ(requestCount, 0);
}

TEST_F(HttpClientTest, SilenceLongerThanTheTimeoutTimesOut)
{
    // The server stays silent until it shuts down, so any time-out ends the wait; a second
    // leaves a busy machine room to connect and to deliver the stalled reply's first chunk.
    HttpRequest request = getRequest(server.url("/silent"));
    request.timeout = 1s;
    EXPECT_EQ(httpErrorKind([&] { client.send(request); }), HttpError::Kind::timedOut);

    // The time-out also counts silence after the reply has begun.
    request.url = server.url("/stall");
    std::string received;
    EXPECT_EQ(httpErrorKind([&] {
        client.stream(request, [](const HttpResponse&) { }, [&](std::string_view bytes) {
            received += bytes;
            return HttpClient::BodyAction::readMore;
        });
    }),
        HttpError::Kind::timedOut);
    // Bytes that came before the silence still reached the handler; the time-out does not take
    // them back.
    EXPECT_EQ(received, "data: first\n\n");
}

TEST_F(HttpClientTest, StreamDeliversTheHeadOnceThenEveryChunkInOrder)
{
    // Records head and body calls in one list, so that their order can be checked as well as their
    // content.
    std::vector<std::string> calls;
    std::string body;
    client.stream(
        getRequest(server.url("/chunks")),
        [&](const HttpResponse& head) {
            // The body size is part of the record: the head handler must see an empty body, since
            // the bytes go to the other handler.
            calls.push_back("head " + std::to_string(head.statusCode) + " " + head.mimeType().value_or("") + " " + std::to_string(head.body.size()));
        },
        [&](std::string_view bytes) {
            calls.push_back("body");
            body += bytes;
            return HttpClient::BodyAction::readMore;
        });
    // At least one head and one body call. The number of body calls is left open, because network
    // reads need not match the server's writes.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front(), "head 200 text/event-stream 0");
    // The first entry is the head, so finding it once in the list means the head handler was not
    // called again.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), calls.front()), 1);
    std::string expected;
    for (int i = 0; i < 50; ++i)
        expected += "data: " + std::to_string(i) + "\n\n";
    EXPECT_EQ(body, expected);
}

TEST_F(HttpClientTest, StreamEndsWhenTheBodyHandlerStopsOrThrows)
{
    // The server never ends this body, so only the handler can.
    std::string received;
    // Stopping is a normal end: stream returns without throwing, and the handler is not called
    // again.
    client.stream(getRequest(server.url("/stall")), [](const HttpResponse&) { }, [&](std::string_view bytes) {
        received += bytes;
        return HttpClient::BodyAction::stop;
    });
    EXPECT_EQ(received, "data: first\n\n");

    // An exception from either handler leaves stream with its own type instead of being wrapped in
    // an HttpError.
    EXPECT_THROW(client.stream(
                     getRequest(server.url("/stall")), [](const HttpResponse&) { },
                     [](std::string_view) -> HttpClient::BodyAction { throw std::runtime_error("handler failed"); }),
        std::runtime_error);
    EXPECT_THROW(client.stream(
                     getRequest(server.url("/echo")), [](const HttpResponse&) { throw std::runtime_error("head rejected"); },
                     [](std::string_view) { return HttpClient::BodyAction::readMore; }),
        std::runtime_error);
}

TEST_F(HttpClientTest, StopRequestFromAnotherThreadCancelsAWaitingStream)
{
    std::stop_source stopSource;
    // The stop source and this promise are declared before the thread that uses them. The jthread
    // joins when it is destroyed, so both outlive it.
    std::promise<void> firstChunk;
    // Waits for the first chunk before asking for the stop, so the cancellation meets a stream
    // that is already under way and not one still connecting.
    std::jthread canceller([&, arrived = firstChunk.get_future()]() mutable {
        arrived.wait();
        stopSource.request_stop();
    });
    HttpRequest request = getRequest(server.url("/stall"));
    // Far longer than the test may take: only the stop request can end the wait.
    request.timeout = 30s;
    bool isFirstChunk = true;
    EXPECT_THROW(client.stream(
                     request, [](const HttpResponse&) { },
                     [&](std::string_view) {
                         // A promise can be set only once and throws the second time; the exchange
                         // yields true for the first chunk alone.
                         if (std::exchange(isFirstChunk, false))
                             firstChunk.set_value();
                         return HttpClient::BodyAction::readMore;
                     },
                     stopSource.get_token()),
        CancellationError);
    // If the stream failed before any chunk came, the canceller is still waiting, and joining it
    // would hang the test. Setting the promise here releases it.
    if (isFirstChunk)
        firstChunk.set_value();
}

TEST_F(HttpClientTest, OneClientServesManyThreadsAtOnce)
{
    std::vector<std::future<std::string>> replies;
    for (int thread = 0; thread < 6; ++thread) {
        // The async policy forces a thread for each task; the default one could run them one after
        // another inside get(). The loop variable is captured by value because it changes while
        // the tasks run.
        replies.push_back(std::async(std::launch::async, [this, thread] {
            std::string bodies;
            for (int i = 0; i < 5; ++i) {
                HttpRequest request = getRequest(server.url("/echo"));
                request.method = "POST";
                // Marks each body with its thread and turn, such as "2.3;", so a reply handed to
                // the wrong caller shows up.
                request.body = std::to_string(thread) + "." + std::to_string(i) + ";";
                bodies += client.send(request).body;
            }
            return bodies;
        }));
    }
    for (int thread = 0; thread < 6; ++thread) {
        const std::string prefix = std::to_string(thread) + ".";
        // Each thread sends its requests in turn, so thread 2 must hold "2.0;2.1;2.2;2.3;2.4;". An
        // exception inside a task is rethrown by get().
        EXPECT_EQ(replies[thread].get(), prefix + "0;" + prefix + "1;" + prefix + "2;" + prefix + "3;" + prefix + "4;");
    }
}

TEST_F(HttpClientTest, AlreadyCancelledRequestIsNeverSent)
{
    std::stop_source stopSource;
    // The stop is requested before send is called, so the client has to look at the token before
    // it connects.
    stopSource.request_stop();
    EXPECT_THROW(client.send(getRequest(server.url("/echo")), stopSource.get_token()), CancellationError);
    EXPECT_EQ(requestCount, 0);
}

TEST_F(HttpClientTest, LogsRedactQueriesAndNeverShowHeaderValues)
{
    // Debug level makes the client log as much as this test needs to inspect; the variable is set
    // only for this scope.
    const ScopedEnvironmentVariable level("TOLVIN_LOG", "debug");
    std::vector<std::string> lines;
    const ScopedLogSink sink([&](std::string_view line) { lines.emplace_back(line); });
    HttpRequest request = getRequest(server.url("/echo?key=query-secret"));
    request.headers.add("Authorization", "Bearer header-secret");
    request.headers.add("X-Api-Key", "key-secret");
    client.send(request);
    request.url = server.url("/silent?key=query-secret");
    // Makes the second request fail, so that the lines written about errors are checked too.
    request.timeout = 10ms;
    EXPECT_THROW(client.send(request), HttpError);

    // Without any lines the loop below would pass while checking nothing.
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines) {
        SCOPED_TRACE(line);
        // Each planted value, in the query and in both headers, contains the word "secret", so one
        // search covers them all.
        EXPECT_EQ(line.find("secret"), std::string::npos);
    }
}

// libcurl is a module loaded on the first request. A client that cannot load it fails
// the request as one that got no reply, saying which module and why, instead of ending
// the program; the request's own checks still come first.
TEST(HttpClientTransportModule, AMissingModuleFailsTheRequestAndNamesIt)
{
    const ScopedEnvironmentVariable module("TOLVIN_HTTP_MODULE", "/nonexistent/libTolvinHttp.so");
    const HttpClient client(directOptions());
    // The scheme is refused although no module can be loaded, which shows that URL checks need no
    // transport.
    EXPECT_EQ(httpErrorKind([&] { client.send(getRequest("ftp://127.0.0.1/file")); }), HttpError::Kind::badURL);
    try {
        // A well-formed URL passes those checks and gets as far as loading the module.
        client.send(getRequest("http://127.0.0.1:9/"));
        FAIL() << "sent without a transport";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::other);
        // Compares only the start of the message up to the path, since the loader's own reason
        // follows and its wording varies by system.
        EXPECT_NE(std::string(error.what()).find("The HTTP module could not be loaded (/nonexistent/libTolvinHttp.so"), std::string::npos) << error.what();
    }
}

} // namespace
