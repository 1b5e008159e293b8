#include "LLM/LLMConfigFileLoader.hpp"
#include "support/LogCapture.hpp"
#include "support/TestFolder.hpp"

#include "LLMTestSupport.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

using testing::TestFolder;
using testing::LogCapture;

class LLMConfigFileLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { LLMConfigFileLoader::invalidateCaches(); }

    EnvironmentMap environmentWithFiles(std::string_view config, std::string_view secrets) const
    {
        return {
            { "Tolvin_LLM_CONFIG_PATH", m_folder.write("config.json", config).string() },
            { "Tolvin_LLM_SECRETS_PATH", m_folder.write("secrets.json", secrets).string() },
        };
    }

    TestFolder m_folder { "tolvin-llm-test" };
};

TEST_F(LLMConfigFileLoaderTest, LayersRankEnvironmentOverSecretsOverSettingsOverBuiltInDefaults)
{
    EnvironmentMap environment = environmentWithFiles(
        R"({"Tolvin_LOCAL_LLM_MODEL": "from-config", "SHARED": "config", "ENV_WINS": "config", "BLANKED": "config"})",
        R"({"SHARED": "secrets", "ENV_WINS": "secrets", "ONLY_SECRET": "s"})");
    environment.emplace("ENV_WINS", "env");
    environment.emplace("BLANKED", "");

    const EnvironmentMap merged = LLMConfigFileLoader::mergedEnvironment(environment);

    const struct {
        const char* key;
        const char* value;
    } expected[] = {
        { "Tolvin_LOCAL_LLM_BASE_URL", "http://127.0.0.1:1234" },
        { "Tolvin_SIMPLE_SEARCH_BASE_URL", "https://api.search.brave.com/res/v1" },
        { "Tolvin_TWITTER_API_BASE_URL", "https://api.x.com" },
        { "Tolvin_LOCAL_LLM_MODEL", "from-config" },
        { "SHARED", "secrets" },
        { "ONLY_SECRET", "s" },
        { "ENV_WINS", "env" },
        { "BLANKED", "" },
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(environmentValue(merged, key), value) << key;
}

TEST_F(LLMConfigFileLoaderTest, WithoutPathVariablesTheDefaultsLieUnderTheEnvironmentAndNothingIsLogged)
{
    const LogCapture log;
    const EnvironmentMap environment { { "Tolvin_LOCAL_LLM_MODEL", "mine" }, { "HOME", "/nowhere" } };

    EnvironmentMap expected = LLMConfigFileLoader::builtInDefaults();
    expected.insert_or_assign("Tolvin_LOCAL_LLM_MODEL", "mine");
    expected.insert_or_assign("HOME", "/nowhere");
    EXPECT_EQ(LLMConfigFileLoader::mergedEnvironment(environment), expected);
    EXPECT_EQ(LLMConfigFileLoader::builtInDefaults().at("Tolvin_LOCAL_LLM_MODEL"), "lfm2.5-350m");

    const EnvironmentMap blankPaths { { "Tolvin_LLM_CONFIG_PATH", "" }, { "Tolvin_LLM_SECRETS_PATH", "" } };
    EXPECT_FALSE(LLMConfigFileLoader::loadData("tolvin-llm-config", "Tolvin_LLM_CONFIG_PATH", blankPaths));
    EXPECT_FALSE(LLMConfigFileLoader::loadData("tolvin-llm-config", std::nullopt, blankPaths));
    EXPECT_TRUE(log.lines().empty()) << log.joined();
}

TEST_F(LLMConfigFileLoaderTest, ScalarMembersBecomeSettingsAndOthersAreSkipped)
{
    const LogCapture log;
    const EnvironmentMap environment { { "Tolvin_LLM_CONFIG_PATH",
        m_folder.write("config.json",
                    R"({"TEXT": "  spaced  ", "COUNT": 12, "BIG": 1234, "RATIO": 1.5, "FLAG": true, "OFF": false,
                        "providers": {"x": {}}, "LIST": [1], "NOTHING": null})")
            .string() } };

    const EnvironmentMap merged = LLMConfigFileLoader::mergedEnvironment(environment);

    EXPECT_EQ(environmentValue(merged, "TEXT"), "  spaced  ");
    EXPECT_EQ(environmentValue(merged, "COUNT"), "12");
    EXPECT_EQ(environmentValue(merged, "BIG"), "1234");
    EXPECT_EQ(environmentValue(merged, "RATIO"), "1.5");
    EXPECT_EQ(environmentValue(merged, "FLAG"), "true");
    EXPECT_EQ(environmentValue(merged, "OFF"), "false");
    for (const char* skipped : { "providers", "LIST", "NOTHING" })
        EXPECT_FALSE(merged.contains(skipped)) << skipped;
    EXPECT_TRUE(log.contains("debug config_nested_skipped member=providers")) << log.joined();
    EXPECT_TRUE(log.contains("debug config_nested_skipped member=LIST"));
    EXPECT_TRUE(log.contains("error config_unsupported_value member=NOTHING"));
    EXPECT_TRUE(log.contains("debug config_loaded label=tolvin-llm-config file=config.json"));
    EXPECT_FALSE(log.contains("spaced")) << "setting values are never logged";
}

TEST_F(LLMConfigFileLoaderTest, UnusableFilesAreLoggedAndTheOtherLayersStillMerge)
{
    const struct {
        const char* contents;
        const char* event;
    } cases[] = {
        { R"([{"A": "1"}])", "error config_not_dictionary" },
        { R"({"A": )", "error config_unreadable label=tolvin-llm-config" },
        { R"("just text")", "error config_unreadable label=tolvin-llm-config" },
        { "42", "error config_unreadable label=tolvin-llm-config" },
    };
    for (const auto& testCase : cases) {
        const LogCapture log;
        const EnvironmentMap environment {
            { "Tolvin_LLM_CONFIG_PATH", m_folder.write("bad.json", testCase.contents).string() },
            { "FROM_ENV", "yes" },
        };
        const EnvironmentMap merged = LLMConfigFileLoader::mergedEnvironment(environment);
        EXPECT_EQ(environmentValue(merged, "FROM_ENV"), "yes") << testCase.contents;
        EXPECT_EQ(environmentValue(merged, "Tolvin_LOCAL_LLM_MODEL"), "lfm2.5-350m");
        EXPECT_FALSE(merged.contains("A"));
        EXPECT_TRUE(log.contains(testCase.event)) << testCase.contents << "\n" << log.joined();
    }

    const LogCapture log;
    const EnvironmentMap folderPath { { "Tolvin_LLM_CONFIG_PATH", m_folder.path().string() } };
    EXPECT_FALSE(LLMConfigFileLoader::loadData("tolvin-llm-config", "Tolvin_LLM_CONFIG_PATH", folderPath));
    EXPECT_TRUE(log.contains("error config_unreadable label=tolvin-llm-config")) << log.joined();
}

TEST_F(LLMConfigFileLoaderTest, AMissingFileIsReportedAtEveryCallAndFoundOnceItExists)
{
    const LogCapture log;
    const auto path = m_folder.path() / "later.json";
    const EnvironmentMap environment { { "Tolvin_LLM_CONFIG_PATH", path.string() } };

    LLMConfigFileLoader::mergedEnvironment(environment);
    LLMConfigFileLoader::mergedEnvironment(environment);
    EXPECT_EQ(log.count("error config_path_not_found path=" + path.string() + " label=tolvin-llm-config"), 2U) << log.joined();

    m_folder.write("later.json", R"({"A": "now"})");
    EXPECT_EQ(environmentValue(LLMConfigFileLoader::mergedEnvironment(environment), "A"), "now");
}

TEST_F(LLMConfigFileLoaderTest, ContentsAreReadAtEveryCallAndOnlyLocationsAreCached)
{
    const LogCapture log;
    const auto first = m_folder.write("first.json", R"({"A": "1"})");
    const auto second = m_folder.write("second.json", R"({"A": "other"})");
    const EnvironmentMap environment { { "Tolvin_LLM_CONFIG_PATH", first.string() } };
    EXPECT_EQ(environmentValue(LLMConfigFileLoader::mergedEnvironment(environment), "A"), "1");

    m_folder.write("first.json", R"({"A": "2"})");
    EXPECT_EQ(environmentValue(LLMConfigFileLoader::mergedEnvironment(environment), "A"), "2");

    const EnvironmentMap repointed { { "Tolvin_LLM_CONFIG_PATH", second.string() } };
    EXPECT_EQ(environmentValue(LLMConfigFileLoader::mergedEnvironment(repointed), "A"), "other");

    std::filesystem::remove(first);
    EXPECT_FALSE(LLMConfigFileLoader::mergedEnvironment(environment).contains("A"));
    EXPECT_TRUE(log.contains("config_path_not_found path=" + first.string())) << log.joined();
}

TEST_F(LLMConfigFileLoaderTest, LoadDataGivesTheBytesUnparsedAndRelativePathsStartAtTheWorkingFolder)
{
    const std::string bytes = "{\"providers\": {}}\n  \xE2\x80\xA6";
    const auto path = m_folder.write("raw.json", bytes);
    EXPECT_EQ(LLMConfigFileLoader::loadData("tolvin-llm-secrets", "Tolvin_LLM_SECRETS_PATH", { { "Tolvin_LLM_SECRETS_PATH", path.string() } }),
        bytes);

    const auto relative = std::filesystem::relative(path, std::filesystem::current_path());
    EXPECT_EQ(LLMConfigFileLoader::loadData("tolvin-llm-secrets", "Tolvin_LLM_SECRETS_PATH", { { "Tolvin_LLM_SECRETS_PATH", relative.string() } }),
        bytes);
}

} // namespace
} // namespace tolvin
