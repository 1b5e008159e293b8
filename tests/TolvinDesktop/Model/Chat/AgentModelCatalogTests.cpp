// The two agents' model catalogues and the titles of Claude models.
#include "Model/Services/AgentModelCatalog/ClaudeAgentModelCatalog.hpp"
#include "Model/Services/AgentModelCatalog/ClaudeModelTitle.hpp"
#include "Model/Services/AgentModelCatalog/CodexAgentModelCatalog.hpp"
#include "Platform/FileSystem.hpp"
#include "support/LogCapture.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tolvin;
using namespace tolvin::desktop;
namespace fs = std::filesystem;

namespace {

// Keeps the models' order, so a test that compares the result checks both which models are listed
// and how they are sorted.
std::vector<std::string> identifiers(const std::vector<DiscoveredAgentModel>& models)
{
    std::vector<std::string> ids;
    for (const auto& model : models)
        ids.push_back(model.identifier);
    return ids;
}

// A ready-made home folder that the first test reads directly; the other Codex tests write their
// own files under the temporary home.
const fs::path codexHomeFixture = fs::path(TOLVIN_FIXTURES_DIR) / "Desktop" / "Chat" / "codex-home";

// The catalogue reads files below a home folder, so the fixture gives it a temporary one and
// writes the cache and the configuration there. Each test chooses which of the two files exist.
class ChatModelCodexCatalog : public ::testing::Test {
protected:
    void writeCache(const std::string& json) { write(".codex/models_cache.json", json); }
    void writeConfig(const std::string& toml) { write(".codex/config.toml", toml); }
    void write(const std::string& name, const std::string& text)
    {
        // The .codex folder does not exist in a new temporary home, and the table test removes it
        // between cases, so it is created before each write.
        FileSystem::createDirectories((home.path() / name).parent_path());
        FileSystem::writeFileAtomically(home.path() / name, text);
    }
    CodexAgentModelCatalog catalog(double ttl = 300) const
    {
        // The clock reads the fixture's now at each call, so a test moves time by changing that
        // field, even after the catalogue is built. The lambda holds this, so a catalogue must not
        // outlive its fixture.
        return CodexAgentModelCatalog(home.path(), ttl, [this] { return now; });
    }

    TemporaryDirectory home { "codex-home" };
    Date now = DateTime::referenceDate;
};

} // namespace

TEST_F(ChatModelCodexCatalog, TheFixtureListsVisibleAndConfiguredModelsByPriority)
{
    const auto models = CodexAgentModelCatalog(codexHomeFixture, 300).availableModels(false);
    // ASSERT rather than EXPECT, because the lines below index up to models[3] and a shorter list
    // would be read out of bounds.
    ASSERT_EQ(identifiers(models), (std::vector<std::string> { "gpt-5.5-codex", "gpt-5.5-mini", "gpt-5.4", "o4-experimental" }));
    EXPECT_EQ(models[0], (DiscoveredAgentModel { "gpt-5.5-codex", "GPT-5.5 Codex", "Tuned for agentic coding" }));
    EXPECT_EQ(models[1], (DiscoveredAgentModel { "gpt-5.5-mini", "GPT-5.5 mini", "gpt-5.5-mini" })) << "trimmed title, null description";
    EXPECT_EQ(models[3], (DiscoveredAgentModel { "o4-experimental", "o4-experimental", "o4-experimental" }))
        << "the configured model is taken from the cache, once";
}

TEST_F(ChatModelCodexCatalog, ListsFollowTheFilesRules)
{
    // An absent cache or config means that the file is not written at all, which is a different
    // case from a file with unusable content.
    struct Case {
        const char* name;
        std::optional<std::string> cache;
        std::optional<std::string> config;
        std::vector<std::string> expected;
    };
    // In the priorities case c has 1, b has 2 and a has none, which gives c, b, a; sorting by
    // title would give the reverse. One bad entry costs the whole cache, yet the configured model
    // is still listed, as the fractional priority shows: only gpt-9 is left. The configured value
    // is trimmed, so " gpt-9 " becomes gpt-9.
    const std::vector<Case> cases {
        { "no files", std::nullopt, std::nullopt, {} },
        { "configured model missing from the cache comes first",
            R"({"models":[{"slug":"gpt-5.4","visibility":"list"}]})", "model = \"gpt-9\"\n", { "gpt-9", "gpt-5.4" } },
        { "config only", std::nullopt, "  model   =   \" gpt-9 \"  \n", { "gpt-9" } },
        { "priorities, a missing one last",
            R"({"models":[{"slug":"c","display_name":"C","visibility":"list","priority":1},{"slug":"a","display_name":"A","visibility":"list"},{"slug":"b","display_name":"B","visibility":"list","priority":2}]})",
            std::nullopt, { "c", "b", "a" } },
        { "equal priorities by title, whatever the file order",
            R"({"models":[{"slug":"z","display_name":"beta","visibility":"list","priority":1},{"slug":"y","display_name":"Alpha","visibility":"list","priority":1}]})",
            std::nullopt, { "y", "z" } },
        { "visibility in capitals counts, a missing one does not",
            R"({"models":[{"slug":"shown","visibility":"LIST"},{"slug":"hidden"}]})", std::nullopt, { "shown" } },
        { "a fractional priority makes the cache unusable", R"({"models":[{"slug":"a","visibility":"list","priority":1.5}]})",
            "model = \"gpt-9\"", { "gpt-9" } },
        { "not JSON", "{ models: ", std::nullopt, {} },
        { "a model without a slug", R"({"models":[{"visibility":"list"}]})", std::nullopt, {} },
    };
    for (const auto& testCase : cases) {
        // Files of the previous case would otherwise leak into one that expects them to be absent.
        // Removing a folder that does not exist is no error, so the first case passes here too.
        fs::remove_all(home.path() / ".codex");
        if (testCase.cache)
            writeCache(*testCase.cache);
        if (testCase.config)
            writeConfig(*testCase.config);
        // A new catalogue for each case: the clock stands still in this test, so a shared one
        // could answer from the entry it kept for the case before.
        EXPECT_EQ(identifiers(catalog().availableModels(false)), testCase.expected) << testCase.name;
    }
}

TEST_F(ChatModelCodexCatalog, AnUnreadableCacheFallsBackWithOneLogLine)
{
    // The priority is a string where a number is expected, so the text is valid JSON that still
    // cannot be used as a model list.
    writeCache(R"({"models":[{"slug":"a","visibility":"list","priority":"high"}]})");
    writeConfig("model = \"gpt-9\"\n");
    // The capture has to exist before the catalogue is asked, or the line logged during that call
    // would be missed.
    tolvin::testing::LogCapture log;
    const auto models = catalog().availableModels(false);
    ASSERT_EQ(models.size(), 1u);
    // The description names the configuration file because the entry is made from it alone. A
    // configured model that the cache also lists keeps the cache's description, as in the fixture
    // test.
    EXPECT_EQ(models[0], (DiscoveredAgentModel { "gpt-9", "gpt-9", "Configured in ~/.codex/config.toml" }));
    EXPECT_EQ(log.count("codex_models_cache_unreadable"), 1u) << log.joined();
}

TEST_F(ChatModelCodexCatalog, AnswersFromItsCacheUntilItExpiresOrIsForced)
{
    writeCache(R"({"models":[{"slug":"first","visibility":"list"}]})");
    // One catalogue serves the whole test, since the kept answer belongs to the object; a new one
    // would read the file at once and hide the expiry rule.
    auto subject = catalog(300);
    EXPECT_EQ(identifiers(subject.availableModels(false)), std::vector<std::string> { "first" });
    writeCache(R"({"models":[{"slug":"second","visibility":"list"}]})");
    // The entry is 299 seconds old with a lifetime of 300, so the rewritten file must not show
    // yet. The forced call after it reads the file at the same moment.
    now += std::chrono::seconds(299);
    EXPECT_EQ(identifiers(subject.availableModels(false)), std::vector<std::string> { "first" });
    EXPECT_EQ(identifiers(subject.availableModels(true)), std::vector<std::string> { "second" });
    writeCache(R"({"models":[{"slug":"third","visibility":"list"}]})");
    // The forced call renewed the entry at second 299, so at second 599 it is exactly 300 seconds
    // old.
    now += std::chrono::seconds(300);
    EXPECT_EQ(identifiers(subject.availableModels(false)), std::vector<std::string> { "third" }) << "an entry expiring now is stale";
}

namespace {

class ChatModelClaudeCatalog : public ::testing::Test {
protected:
    // The fetch, the environment and the clock are all lambdas over the fixture's fields, so a
    // test can change any of them after the catalogue is built. The lifetime of 21600 seconds is
    // six hours.
    ClaudeAgentModelCatalog catalog()
    {
        return ClaudeAgentModelCatalog(
            "https://support.example/en/articles/claude-models", 21600,
            [this](const std::string& url) {
                // Counted before the possible throw, so a failed fetch counts as well; the expiry
                // test relies on this, as it never sets an article.
                ++fetches;
                lastURL = url;
                if (!article)
                    throw std::runtime_error("Could not connect to the server.");
                return *article;
            },
            [this] { return environment; }, [this] { return now; });
    }

    // Without a value the fetch throws, which plays the part of a server that cannot be reached.
    std::optional<std::string> article;
    EnvironmentMap environment;
    int fetches = 0;
    std::string lastURL;
    Date now = DateTime::referenceDate;
};

} // namespace

TEST_F(ChatModelClaudeCatalog, MergesTheArticleTheEnvironmentAndTheBuiltInModels)
{
    // The byte \xff is not valid UTF-8, and the models on both sides of it must still be found.
    // The repeated Opus identifier is listed once, and claude-3-7-sonnet is not listed.
    article = "<p>Use claude-opus-4-7 or claude-sonnet-4-5-20250929 \xff (or claude-opus-4-7 again); claude-3-7-sonnet is old.</p>";
    // The first value is trimmed and then equals the second, so the two make one entry, credited
    // to ANTHROPIC_MODEL. That entry also precedes the one from ANTHROPIC_DEFAULT_HAIKU_MODEL, so
    // the variables' alphabetical order does not decide.
    environment = { { "ANTHROPIC_MODEL", " claude-sonnet-4-6 " }, { "ANTHROPIC_DEFAULT_OPUS_MODEL", "claude-sonnet-4-6" },
        { "ANTHROPIC_DEFAULT_HAIKU_MODEL", "opus" } };
    const auto models = catalog().availableModels(false);
    // Article first, then environment, then built-in models. Of the three built-in ones only Haiku
    // is added here, because the article already gave Opus 4.7 and the environment Sonnet 4.6.
    EXPECT_EQ(identifiers(models), (std::vector<std::string> { "claude-opus-4-7", "claude-sonnet-4-5-20250929", "claude-sonnet-4-6", "opus",
                                       "claude-haiku-4-5" }));
    EXPECT_EQ(models[0], (DiscoveredAgentModel { "claude-opus-4-7", "Opus 4.7", "claude-opus-4-7" })) << "the article's entry wins";
    EXPECT_EQ(models[1].title, "Sonnet 4.5");
    EXPECT_EQ(models[2], (DiscoveredAgentModel { "claude-sonnet-4-6", "Sonnet 4.6", "Configured via ANTHROPIC_MODEL" }));
    EXPECT_EQ(models[3], (DiscoveredAgentModel { "opus", "opus", "Configured via ANTHROPIC_DEFAULT_HAIKU_MODEL" }));
    EXPECT_EQ(models[4], (DiscoveredAgentModel { "claude-haiku-4-5", "Haiku 4.5", "Default Claude Code model" }));
}

TEST_F(ChatModelClaudeCatalog, WithoutTheArticleTheBuiltInModelsRemain)
{
    auto subject = catalog();
    const std::vector<std::string> builtIn { "claude-opus-4-7", "claude-sonnet-4-6", "claude-haiku-4-5" };
    EXPECT_EQ(identifiers(subject.availableModels(false)), builtIn) << "unreachable";
    article = "<html>nothing about models</html>";
    // Forced, because the list made after the failed fetch is kept like any other and would be
    // returned without looking at the new article.
    EXPECT_EQ(identifiers(subject.availableModels(true)), builtIn) << "no model named";
    EXPECT_EQ(lastURL, "https://support.example/en/articles/claude-models");
}

TEST_F(ChatModelClaudeCatalog, FetchesAgainOnlyWhenForcedOrExpired)
{
    // No article is set, so each fetch here fails. A failure is kept for the full lifetime too, or
    // the second call would raise the count to 2.
    auto subject = catalog();
    subject.availableModels(false);
    now += std::chrono::hours(5);
    subject.availableModels(false);
    EXPECT_EQ(fetches, 1);
    subject.availableModels(true);
    // The forced fetch at hour 5 was the second and renewed the entry. Hour 11 is six hours after
    // it, the full lifetime, so the last call makes the third.
    now += std::chrono::hours(6);
    subject.availableModels(false);
    EXPECT_EQ(fetches, 3);
}

TEST(ChatModelClaudeTitle, ShortTitlesOfIdentifiers)
{
    // A bracketed suffix and an eight-digit date are left out of the title, while empty parts and
    // capitals do no harm. An identifier that does not start with claude- comes back whole, with
    // its suffix. So does claude-sonnet-4, although the same name followed by a date becomes
    // Sonnet 4.
    const std::vector<std::pair<std::string, std::string>> cases {
        { "claude-opus-4-7", "Opus 4.7" },
        { "claude-sonnet-4-5[1m]", "Sonnet 4.5" },
        { "claude-opus-4-1-20250805", "Opus 4.1" },
        { "claude-sonnet-4-20250514", "Sonnet 4" },
        { "claude-haiku-20240307-x", "Haiku" },
        { "claude-3-7-sonnet-20250219", "3 7.sonnet" },
        { "claude-sonnet-4", "claude-sonnet-4" },
        { "sonnet[1m]", "sonnet[1m]" },
        { "claude--OPUS--4-7", "Opus 4.7" },
    };
    for (const auto& [identifier, title] : cases)
        EXPECT_EQ(displayClaudeModelTitle(identifier), title) << identifier;
}
