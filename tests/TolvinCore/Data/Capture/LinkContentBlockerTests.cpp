/*
 * Pins down the content-blocking rules as parsed JSON and the way they are handed to a rule list
 * store. The first test checks the content and order of the list, since a later rule can cancel
 * earlier ones. The second plays the store with a fake: compile calls queue up as requests, the
 * test finishes them one by one, and results are read once the manual executor has run.
 */
#include "Data/Capture/LinkContentBlocker.hpp"

#include "support/FakeWebEngine.hpp"
#include "Platform/ManualExecutor.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

TEST(LinkContentBlocker, BlocksFontsMediaAndTheElevenAddressPatterns)
{
    const auto rules = AnyCodableValue::parse(LinkContentBlocker::rulesJSON());
    ASSERT_TRUE(rules.arrayValue());
    const auto& list = *rules.arrayValue();
    ASSERT_EQ(list.size(), 14u);

    // Comparing parsed values instead of text lets key order and white space in the generated JSON
    // change freely. The order of the rules themselves still counts.
    const auto expectedBlocking = AnyCodableValue::parse(R"([
        {"trigger": {"url-filter": ".*", "resource-type": ["font"]}, "action": {"type": "block"}},
        {"trigger": {"url-filter": ".*", "resource-type": ["image", "svg-document", "media"]}, "action": {"type": "block"}},
        {"trigger": {"url-filter": ".*doubleclick.*"}, "action": {"type": "block"}},
        {"trigger": {"url-filter": ".*googlesyndication.*"}, "action": {"type": "block"}},
        {"trigger": {"url-filter": ".*adservice.*"}, "action": {"type": "block"}},
        {"trigger": {"url-filter": ".*adnxs.*"}, "action": {"type": "block"}},
        {"trigger": {"url-filter": ".*taboola.*"}, "action": {"type": "block"}},
        {"trigger": {"url-filter": ".*hotjar.*"}, "action": {"type": "block"}},
        {"trigger": {"url-filter": ".*segment.*"}, "action": {"type": "block"}},
        {"trigger": {"url-filter": ".*mixpanel.*"}, "action": {"type": "block"}},
        {"trigger": {"url-filter": ".*facebook\\.com/tr.*"}, "action": {"type": "block"}},
        {"trigger": {"url-filter": ".*google-analytics.*"}, "action": {"type": "block"}},
        {"trigger": {"url-filter": ".*googletagmanager.*"}, "action": {"type": "block"}}
    ])");
    EXPECT_EQ(JsonArray(list.begin(), list.begin() + 13), *expectedBlocking.arrayValue());
    // Rules 2 to 12 match on the address alone. A resource type on one of them would narrow it to
    // that kind of load.
    for (size_t rule = 2; rule < 13; ++rule)
        EXPECT_FALSE((*list[rule]["trigger"])["resource-type"]) << rule;

    // The exception that keeps the address rules off the rendered page itself.
    EXPECT_EQ(list[13], AnyCodableValue::parse(R"({"trigger": {"url-filter": ".*", "resource-type": ["document"],
        "load-context": ["top-frame"]}, "action": {"type": "ignore-previous-rules"}})"));
}

TEST(LinkContentBlocker, CompilesUnderItsIdentifierAndReportsFailureAsNothingOnce)
{
    FakeClock clock;
    ManualExecutor executor(clock);
    testing::FakeRuleListStore store(executor);
    std::vector<std::shared_ptr<WebContentRuleList>> results;
    const auto record = [&](std::shared_ptr<WebContentRuleList> list) { results.push_back(std::move(list)); };

    // Both calls are made before either is answered, so two requests show that a compile in
    // progress is not shared between callers.
    LinkContentBlocker::compileRuleList(store, record);
    LinkContentBlocker::compileRuleList(store, record);
    ASSERT_EQ(store.requests.size(), 2u);
    EXPECT_EQ(store.requests[0].identifier, "kx_blockers");
    EXPECT_EQ(store.requests[0].encodedRules, LinkContentBlocker::rulesJSON());
    EXPECT_TRUE(results.empty());

    store.finish();
    // The first request succeeds and this one fails. The error reaches the caller as a null list,
    // so the callback still runs once for each call.
    store.finish(WebError("WKErrorDomain", 6, "rule list failed"));
    executor.runAll();
    ASSERT_EQ(results.size(), 2u);
    ASSERT_TRUE(results[0]);
    EXPECT_EQ(results[0]->identifier(), "kx_blockers");
    EXPECT_FALSE(results[1]);
}

} // namespace
} // namespace tolvin
