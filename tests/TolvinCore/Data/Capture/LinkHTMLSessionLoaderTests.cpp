/*
 * Tests how page captures are keyed, shared and cached, with a scripted capture function and a
 * fake clock in place of a browser. A request is reduced to a key made of the normalised address
 * and two flags; requests with equal keys share a running capture or its cached result. The fake
 * records each call before answering, so the number of recorded calls shows which requests were
 * served without a new capture. Tests that need overlap hold the fake, wait for its first call and
 * then release it.
 */
#include "Data/Capture/LinkHTMLSessionLoader.hpp"
#include "Data/Capture/LinkHTMLSessionState.hpp"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace tolvin {
namespace {

using namespace std::chrono_literals;

TEST(LinkHTMLSessionLoader, BuildsCaptureKeysFromTheNormalisedAddressAndBothFlags)
{
    // The tracking parameter and the fragment drop out while id=1 stays, so addresses that differ
    // only in those parts get the same key.
    EXPECT_EQ(LinkHTMLSessionLoader::captureKey("https://e.com/a?utm_source=x&id=1#top", false, false), "https://e.com/a?id=1|screenshot:0|computed:0");
    EXPECT_EQ(LinkHTMLSessionLoader::captureKey("https://e.com/a", true, false), "https://e.com/a|screenshot:1|computed:0");
    EXPECT_EQ(LinkHTMLSessionLoader::captureKey("https://e.com/a", false, true), "https://e.com/a|screenshot:0|computed:1");
    // Text that does not parse as an address goes into the key unchanged, so building a key has no
    // failure case.
    EXPECT_EQ(LinkHTMLSessionLoader::captureKey("not a url", true, true), "not a url|screenshot:1|computed:1");
}

TEST(LinkHTMLSessionLoader, DeduplicatesTrimmedImageAddressesExactly)
{
    // Trimming comes before the comparison, so "  a " and "a" are one entry and " \n" counts as
    // empty. Case matters, which keeps "A" apart from "a", and the order of first appearance is
    // kept.
    EXPECT_EQ(LinkHTMLSessionLoader::dedupImages({ "  a ", "a", "", " \n", "b", "A" }), (std::vector<std::string> { "a", "b", "A" }));
}

// A capture function the test answers: each capture waits until the test releases it.
class FakeCaptures {
public:
    struct Call {
        std::string url;
        std::string urlString;
        bool includeScreenshot;
        bool includeComputedStyle;
    };

    // The returned function keeps a pointer to this object, so the fake has to outlive every state
    // built from it.
    LinkHTMLSessionState::Capture function()
    {
        return [this](const Url& url, const std::string& urlString, bool screenshot, bool computed, LinkHTMLSessionState::CaptureCompletion done) {
            std::unique_lock lock(m_mutex);
            m_calls.push_back({ url.string(), urlString, screenshot, computed });
            // The answer runs with the mutex held. It must not call calls() or release(), which
            // lock the same non-recursive mutex and would deadlock.
            auto result = m_result(m_calls.back());
            if (m_isHolding) {
                m_changed.notify_all();
                // The wait gives up the mutex while it sleeps, which is what lets waitForCall(),
                // calls() and release() proceed during a held capture.
                m_changed.wait(lock, [&] { return !m_isHolding; });
            }
            // Unlocking first means that whatever the completion sets off can use this fake again
            // without deadlocking.
            lock.unlock();
            done(std::move(result));
        };
    }

    void answer(std::function<std::optional<LinkHTMLCapturedPayload>(const Call&)> result) { m_result = std::move(result); }
    void hold() { m_isHolding = true; }
    // Call hold() beforehand: the wake-up is sent only on the holding path of the capture
    // function.
    void waitForCall()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_calls.empty(); });
    }
    void release()
    {
        {
            // Changing the flag under the mutex keeps a capture from testing it, missing the
            // notification and then sleeping for good.
            const std::lock_guard lock(m_mutex);
            m_isHolding = false;
        }
        m_changed.notify_all();
    }
    std::vector<Call> calls()
    {
        const std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_isHolding = false;
    std::vector<Call> m_calls;
    // The default page contains the address it was asked for, so a test can tell from the payload
    // which caller's address was rendered.
    std::function<std::optional<LinkHTMLCapturedPayload>(const Call&)> m_result = [](const Call& call) {
        return LinkHTMLCapturedPayload { .rawHTML = "<html>" + call.urlString + "</html>", .httpStatus = 200 };
    };
};

class LinkHTMLSessionStateTest : public ::testing::Test {
protected:
    // The state is built directly in the caller's variable, so this works even if the type cannot
    // be moved. As a local of the test it is destroyed before the fixture's fake and clock.
    LinkHTMLSessionState makeState(LinkHTMLSessionState::Limits limits = {}) { return LinkHTMLSessionState(captures.function(), clock, limits); }

    FakeCaptures captures;
    FakeClock clock;
};

TEST_F(LinkHTMLSessionStateTest, ConcurrentCallersOfOneKeyShareOneCapture)
{
    auto state = makeState();
    captures.hold();
    std::vector<std::future<std::optional<LinkHTMLCapturedPayload>>> callers;
    callers.push_back(std::async(std::launch::async, [&] { return state.capturedPayload("https://e.com/page#one", false, false); }));
    // The first capture must be under way before the others start, or one of them might start it
    // with its own address. The seven later callers may join the held capture or arrive after its
    // release and find it cached; one recorded call is right in both cases.
    captures.waitForCall();
    for (int caller = 0; caller < 7; ++caller)
        callers.push_back(std::async(std::launch::async, [&] { return state.capturedPayload("https://e.com/page?utm_medium=x", false, false); }));
    captures.release();
    for (auto& caller : callers) {
        const auto payload = caller.get();
        ASSERT_TRUE(payload);
        EXPECT_EQ(payload->rawHTML, "<html>https://e.com/page#one</html>");
    }
    const auto calls = captures.calls();
    ASSERT_EQ(calls.size(), 1u);
    // The page rendered is the one the first caller named, unchanged.
    EXPECT_EQ(calls[0].url, "https://e.com/page#one");
}

TEST_F(LinkHTMLSessionStateTest, EachFlagCombinationIsACaptureOfItsOwn)
{
    auto state = makeState();
    // Eight requests make four captures, because each repeat is served from the cache. The loops
    // run through the flags as 00, 01, 10, 11, so calls[3] is the one with both set.
    for (const bool screenshot : { false, true })
        for (const bool computed : { false, true })
            for (int repeat = 0; repeat < 2; ++repeat)
                ASSERT_TRUE(state.capturedPayload("https://e.com/", screenshot, computed));
    const auto calls = captures.calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_FALSE(calls[0].includeScreenshot);
    EXPECT_TRUE(calls[3].includeScreenshot && calls[3].includeComputedStyle);
}

TEST_F(LinkHTMLSessionStateTest, FailedAndErrorCapturesAreTriedAgain)
{
    auto state = makeState();
    int number = 0;
    captures.answer([&](const FakeCaptures::Call&) -> std::optional<LinkHTMLCapturedPayload> {
        switch (number++) {
        case 0:
            return std::nullopt;
        case 1:
            return LinkHTMLCapturedPayload { .rawHTML = "not found", .httpStatus = 404 };
        default:
            return LinkHTMLCapturedPayload { .rawHTML = "found", .httpStatus = 200 };
        }
    });
    EXPECT_FALSE(state.capturedPayload("https://e.com/", false, false));
    // A 404 page is still handed to its caller; it just is not kept. The third request therefore
    // captures again, and its 200 answer serves the fourth, which leaves three calls.
    EXPECT_EQ(state.capturedPayload("https://e.com/", false, false)->httpStatus, 404);
    EXPECT_EQ(state.capturedPayload("https://e.com/", false, false)->rawHTML, "found");
    EXPECT_EQ(state.capturedPayload("https://e.com/", false, false)->rawHTML, "found");
    EXPECT_EQ(captures.calls().size(), 3u);
}

TEST_F(LinkHTMLSessionStateTest, CapturesOnlyWebAddresses)
{
    auto state = makeState();
    for (const std::string_view address : { "file:///etc/passwd", "javascript:alert(1)", "data:text/html,hi", "about:blank", "not a url", "",
             "/relative/path", "http://", "HTTPS://E.COM/ok" }) {
        const auto payload = state.capturedPayload(address, false, false);
        EXPECT_EQ(payload.has_value(), address == "HTTPS://E.COM/ok") << address;
    }
    EXPECT_EQ(captures.calls().size(), 1u);
}

TEST_F(LinkHTMLSessionStateTest, CachedCapturesExpire)
{
    auto state = makeState({ .timeToLive = 10min });
    ASSERT_TRUE(state.capturedPayload("https://e.com/", false, false));
    // At 9:59 the entry is still served, and at exactly 10:00 it has expired. The hit at 9:59 does
    // not extend its life, since age counts from the capture.
    clock.advance(10min - 1s);
    ASSERT_TRUE(state.capturedPayload("https://e.com/", false, false));
    EXPECT_EQ(captures.calls().size(), 1u);
    clock.advance(1s);
    ASSERT_TRUE(state.capturedPayload("https://e.com/", false, false));
    EXPECT_EQ(captures.calls().size(), 2u);
}

TEST_F(LinkHTMLSessionStateTest, TheCacheKeepsTheMostRecentlyUsedWithinItsBounds)
{
    auto state = makeState({ .maximumEntryCount = 2, .maximumByteCount = 1000 });
    const auto capture = [&](std::string_view address) { ASSERT_TRUE(state.capturedPayload(address, false, false)); };
    capture("https://e.com/a");
    capture("https://e.com/b");
    // This hit makes a more recent than b, so c pushes b out. The next a is a hit as well, which
    // leaves three captures until b has to be fetched again as the fourth.
    capture("https://e.com/a");
    capture("https://e.com/c"); // evicts b, the least recently used
    capture("https://e.com/a");
    EXPECT_EQ(captures.calls().size(), 3u);
    capture("https://e.com/b");
    EXPECT_EQ(captures.calls().size(), 4u);

    // A page of 2000 bytes exceeds the whole budget of 1000, so it is returned but not cached.
    // Both requests capture, taking the count from 4 to 6.
    captures.answer([](const FakeCaptures::Call&) { return LinkHTMLCapturedPayload { .rawHTML = std::string(2000, 'x') }; });
    capture("https://e.com/huge");
    capture("https://e.com/huge");
    EXPECT_EQ(captures.calls().size(), 6u);
}

TEST_F(LinkHTMLSessionStateTest, ResetForgetsCachedCaptures)
{
    auto state = makeState();
    ASSERT_TRUE(state.capturedPayload("https://e.com/", false, false));
    state.reset();
    ASSERT_TRUE(state.capturedPayload("https://e.com/", false, false));
    EXPECT_EQ(captures.calls().size(), 2u);
}

TEST_F(LinkHTMLSessionStateTest, ACallerPastItsDeadlineLeavesTheCaptureToOthers)
{
    int captureCount = 0;
    LinkHTMLSessionState::CaptureCompletion pending;
    // This capture function only stores the completion and returns, so the capture stays
    // unfinished until the test calls it.
    LinkHTMLSessionState state(
        [&](const Url&, const std::string&, bool, bool, LinkHTMLSessionState::CaptureCompletion done) {
            ++captureCount;
            pending = std::move(done);
        },
        clock, {});

    // The deadline has already passed when the call is made, so it returns nothing at once instead
    // of blocking on a capture that nobody has completed.
    EXPECT_FALSE(state.capturedPayload("https://e.com/", false, false, std::chrono::steady_clock::now()));
    // The capture still runs: a later caller joins it instead of starting another.
    EXPECT_FALSE(state.capturedPayload("https://e.com/", false, false, std::chrono::steady_clock::now()));
    EXPECT_EQ(captureCount, 1);

    // Completing the capture after both callers have left still fills the cache, so the next
    // request gets the page without a second capture.
    pending(LinkHTMLCapturedPayload { .rawHTML = "late", .httpStatus = 200 });
    EXPECT_EQ(state.capturedPayload("https://e.com/", false, false)->rawHTML, "late");
    EXPECT_EQ(captureCount, 1);
}

// RTLD_NOLOAD makes dlopen return a handle only for a library that is already in the process, so
// the check cannot load what it is looking for.
TEST(WebEngineModule, IsNotLoadedByTheCoreLibraryItself)
{
    // Programs that never render a page must not pay for GTK and WebKit at start-up.
    for (const char* library : { "libwebkitgtk-6.0.so.4", "libgtk-4.so.1", "libTolvinWeb.so" })
        EXPECT_EQ(dlopen(library, RTLD_LAZY | RTLD_NOLOAD), nullptr) << library;
}

} // namespace
} // namespace tolvin
