/*
 * Covers a log line from its text to its delivery. Formatting and URL redaction are tested as
 * plain functions with fixed times, so whole strings can be compared. The level, standard error
 * and sink tests log through one shared logger instead, with TOLVIN_LOG set for the length of a
 * scope. That logger exists before the tests set the variable, so its threshold has to follow
 * later changes.
 */
#include "Platform/Log.hpp"

#include "support/ScopedEnvironmentVariable.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace tolvin;
using tolvin::testing::ScopedEnvironmentVariable;

namespace {

const Logger logger { "com.tolvin.core", "pipeline" };

TEST(Log, LineCarriesTimeSourceLevelEventAndEscapedFields)
{
    const std::string line = formatLogLine(DateTime::fromEpochMilliseconds(1767323045678), logger, LogLevel::notice, "pipeline_started",
        {
            { "name", "plain" },
            { "nodes", 42 },
            { "offset", -7 },
            { "cached", true },
            { "title", "two words" },
            { "quote", "say \"hi\"\\" },
            { "pair", "a=b" },
            { "lines", "one\ntwo\t\x01" },
            { "empty", "" },
            { "unicode", "caf\xc3\xa9" },
        });
    EXPECT_EQ(line,
        "2026-01-02T03:04:05.678Z [com.tolvin.core:pipeline] notice pipeline_started name=plain nodes=42 offset=-7 cached=true "
        "title=\"two words\" quote=\"say \\\"hi\\\"\\\\\" pair=\"a=b\" lines=\"one\\ntwo\\t\\u0001\" empty=\"\" unicode=caf\xc3\xa9");
}

TEST(Log, SecretKeysAreRedactedWhateverTheirCase)
{
    const std::string line = formatLogLine(DateTime::fromEpochMilliseconds(0), logger, LogLevel::info, "request",
        { { "apiKey", "sk-1" }, { "Authorization", "Bearer abc" }, { "refresh_token", "t" }, { "client_SECRET", "s" }, { "password", "p" }, { "model", "m" } });
    // Cutting at the event name leaves out the time and source. If the event were missing, find()
    // would return npos and substr() would throw, so the test could not pass by accident.
    EXPECT_EQ(line.substr(line.find(" request ")),
        " request apiKey=<redacted> Authorization=<redacted> refresh_token=<redacted> client_SECRET=<redacted> password=<redacted> model=m");
}

TEST(Log, URLUserInformationQueriesAndFragmentsAreRedacted)
{
    // By default everything from the first ? or # to the end of the URL becomes ?<redacted>, even
    // when there was only a fragment. A space or a quote ends the URL. An @ counts as user
    // information only before the first slash of the path, so /users/@me stays.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        { "https://api.example.com/v1/items?key=abc&x=1", "https://api.example.com/v1/items?<redacted>" },
        { "https://example.com/page#access_token=abc", "https://example.com/page?<redacted>" },
        { "https://example.com/path", "https://example.com/path" },
        { "failed to reach http://h/a?k=1 after 3 tries", "failed to reach http://h/a?<redacted> after 3 tries" },
        { "\"https://h/?a=1\" then ftp://f/x#y", "\"https://h/?<redacted>\" then ftp://f/x?<redacted>" },
        { "https://h/?next=https://other/?token=1 end", "https://h/?<redacted> end" },
        { "what? no url here", "what? no url here" },
        { "://nothing?before", "://nothing?before" },
        { "http://user:pw@h:8080/p?k=1 and ftp://me@f", "http://<redacted>@h:8080/p?<redacted> and ftp://<redacted>@f" },
        { "https://h/users/@me", "https://h/users/@me" },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(redactURLSecrets(testCase.text), testCase.expected) << testCase.text;

    // Log lines keep a query's shape and hide its values.
    const struct {
        // With queryValues the names and separators survive: "token&a=&&b=1#frag" becomes
        // "<redacted>&a=<redacted>&&b=<redacted>#<redacted>". A piece without an equals sign is
        // hidden whole, since it may itself be the value.
        const char* text;
        const char* expected;
    } shapes[] = {
        { "https://h/p?q=secret&count=5", "https://h/p?q=<redacted>&count=<redacted>" },
        { "https://h/p?token&a=&&b=1#frag", "https://h/p?<redacted>&a=<redacted>&&b=<redacted>#<redacted>" },
        { "https://h/?next=https://other/?token=1 end", "https://h/?next=<redacted> end" },
        { "http://me:pw@h/p#only", "http://<redacted>@h/p#<redacted>" },
        { "https://h/p?", "https://h/p?" },
    };
    for (const auto& testCase : shapes)
        EXPECT_EQ(redactURLSecrets(testCase.text, URLRedaction::queryValues), testCase.expected) << testCase.text;

    // The key "url" is not a secret one, so the redaction here comes from the value's own text.
    // The equals sign left in the query is what makes the value quoted.
    const std::string line = formatLogLine(DateTime::fromEpochMilliseconds(0), logger, LogLevel::info, "fetch", { { "url", "https://h/p?q=secret" } });
    EXPECT_TRUE(line.ends_with(" fetch url=\"https://h/p?q=<redacted>\"")) << line;
}

TEST(Log, TOLVIN_LOGChoosesTheLeastSevereLevelWritten)
{
    // An unset or unknown setting writes nothing at all, rather than falling back to some default
    // level. Names match in either case, as "NOTICE" shows.
    const struct {
        std::optional<std::string> setting;
        std::vector<std::string> expectedEvents;
    } cases[] = {
        { std::nullopt, {} },
        { "", {} },
        { "verbose", {} },
        { "debug", { "d", "i", "n", "e", "f" } },
        { "info", { "i", "n", "e", "f" } },
        { "NOTICE", { "n", "e", "f" } },
        { "error", { "e", "f" } },
        { "fault", { "f" } },
    };
    for (const auto& testCase : cases) {
        const ScopedEnvironmentVariable setting("TOLVIN_LOG", testCase.setting);
        std::vector<std::string> events;
        // Declared after events, so the sink is removed before the vector it appends to is
        // destroyed. No fields are logged, which makes the event the last word of the line.
        const ScopedLogSink sink([&](std::string_view line) { events.emplace_back(line.substr(line.rfind(' ') + 1)); });
        logger.debug("d");
        logger.info("i");
        logger.notice("n");
        logger.error("e");
        logger.fault("f");
        EXPECT_EQ(events, testCase.expectedEvents) << testCase.setting.value_or("(unset)");
    }
}

TEST(Log, WritesToStandardErrorOnlyAndNeverToStandardOutput)
{
    const struct {
        std::optional<std::string> setting;
        bool isWritten;
    } cases[] = { { std::nullopt, false }, { "info", true } };
    for (const auto& testCase : cases) {
        const ScopedEnvironmentVariable setting("TOLVIN_LOG", testCase.setting);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        logger.info("pipeline_started", { { "nodes", 3 } });
        // Both captures are collected before the early continue; GoogleTest allows one capture per
        // stream at a time, so one left open would break the next round.
        const std::string standardError = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        if (!testCase.isWritten) {
            EXPECT_EQ(standardError, "");
            continue;
        }
        // Only the end is compared, because the line starts with the current time.
        EXPECT_TRUE(standardError.ends_with(" [com.tolvin.core:pipeline] info pipeline_started nodes=3\n")) << standardError;
    }
}

TEST(Log, SinkIsRestoredAndCalledOneLineAtATime)
{
    const ScopedEnvironmentVariable setting("TOLVIN_LOG", "info");
    std::vector<std::string> outer;
    const ScopedLogSink outerSink([&](std::string_view line) { outer.emplace_back(line); });
    {
        // Deliberately unsynchronised: the log's own lock must serialise the calls.
        std::vector<std::string> inner;
        const ScopedLogSink innerSink([&](std::string_view line) { inner.emplace_back(line); });
        std::vector<std::jthread> threads;
        for (int thread = 0; thread < 4; ++thread)
            threads.emplace_back([] {
                for (int line = 0; line < 200; ++line)
                    logger.info("tick", { { "line", line } });
            });
        // Destroying a jthread joins it, so all 4 x 200 = 800 calls are over before inner is read.
        threads.clear();
        EXPECT_EQ(inner.size(), 800u);
    }
    logger.info("after");
    // One line means that the inner sink replaced the outer one instead of adding to it, and that
    // leaving the block put the outer one back. The assertion also guards front() below.
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_TRUE(outer.front().ends_with(" after"));
}

} // namespace
