/*
 * Checks how settings become a PythonRuntimeConfiguration and how PythonRuntimePaths lays out
 * folders. Settings reach environmentDefault() as a plain environment map and an information
 * dictionary, so a case needs no change to the process environment. Each SettingCase carries its
 * inputs together with its own check, and a single parameterised test runs them. The path tests
 * mostly compare names under a made-up /data/python; the project folder test makes real
 * directories because it needs a symbolic link.
 */
#include "Agent/Tools/PythonRuntime/PythonRuntimeConfiguration.hpp"
#include "Agent/Tools/PythonRuntime/PythonRuntimePaths.hpp"

#include "Platform/Crypto.hpp"
#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace tolvin {
namespace {

namespace fs = std::filesystem;

TEST(PythonRuntimeConfiguration, DefaultsWithoutAnySetting)
{
    const auto configuration = PythonRuntimeConfiguration::environmentDefault({});
    EXPECT_FALSE(configuration.manifestURL);
    EXPECT_FALSE(configuration.manifestSignatureURL);
    EXPECT_EQ(configuration.manifestPublicKeyDERBase64, PythonRuntimeConfiguration::builtInManifestPublicKeyDERBase64());
    // The length fits a P-256 public key: its 91 bytes of DER make 31 base64 groups of four
    // characters, the last one padded, so 31 * 4 = 124.
    EXPECT_EQ(configuration.manifestPublicKeyDERBase64.size(), 124u);
    EXPECT_FALSE(configuration.requireBundledRuntime);
    EXPECT_EQ(configuration.maxDownloadBytes, 700000000);
    EXPECT_EQ(configuration.manifestFetchTimeoutSeconds, 15);
    EXPECT_EQ(configuration.archiveDownloadTimeoutSeconds, 180);
    EXPECT_EQ(configuration.archiveExtractTimeoutSeconds, 120);
    EXPECT_EQ(configuration.healthcheckTimeoutSeconds, 10);
    EXPECT_EQ(configuration.dependencyInstallTimeoutSeconds, 120);
    EXPECT_EQ(configuration.dependencyInstallRetries, 1);
    EXPECT_EQ(configuration.dependencyInstallBackoffSeconds, 1);
    // The two switches have opposite defaults, so the cases below turn this one off and the next
    // one on; a word that is not understood would leave either unchanged.
    EXPECT_TRUE(configuration.defaultEnabled);
    EXPECT_FALSE(configuration.defaultDependencyInstallEnabled);
}

// One setting from the environment (and the information dictionary) and what it gives.
struct SettingCase {
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char* name;
    EnvironmentMap environment;
    JsonObject information;
    // An ASSERT inside a check leaves only that function, which is enough because the test body
    // does nothing after calling it.
    std::function<void(const PythonRuntimeConfiguration&)> check;
};

class EnvironmentSettings : public ::testing::TestWithParam<SettingCase> { };

TEST_P(EnvironmentSettings, ParseByTheirRules)
{
    GetParam().check(PythonRuntimeConfiguration::environmentDefault(GetParam().environment, GetParam().information));
}

// Gives a dictionary with one entry. The value may be text, a boolean or a number, and the cases
// rely on that difference: "yes" and true switch bundled mode on, the number 1 does not.
JsonObject information(std::string key, AnyCodableValue value)
{
    JsonObject object;
    object.set(std::move(key), std::move(value));
    return object;
}

// The retry default of 1 separates the two outcomes for bad input: "many" cannot be read and
// leaves 1, while "-3" is read and then raised to 0. The pause treats "nan" like a negative
// number, giving 0. For settings found in both places, a usable environment value wins ("0" beats
// the dictionary's "yes"), but an empty or unknown one ("perhaps") does not hide the dictionary's
// value.
INSTANTIATE_TEST_SUITE_P(Cases, EnvironmentSettings,
    ::testing::Values(
        SettingCase { "negativeRetriesBecomeZero", { { "TOLVIN_PYTHON_DEP_INSTALL_RETRIES", "-3" } }, {},
            [](const auto& c) { EXPECT_EQ(c.dependencyInstallRetries, 0); } },
        SettingCase { "lettersKeepTheDefault", { { "TOLVIN_PYTHON_DEP_INSTALL_RETRIES", "many" } }, {},
            [](const auto& c) { EXPECT_EQ(c.dependencyInstallRetries, 1); } },
        SettingCase { "blanksKeepTheDefault", { { "TOLVIN_PYTHON_DEP_INSTALL_RETRIES", "  \t" } }, {},
            [](const auto& c) { EXPECT_EQ(c.dependencyInstallRetries, 1); } },
        SettingCase { "plusSignedRetries", { { "TOLVIN_PYTHON_DEP_INSTALL_RETRIES", " +4 " } }, {},
            [](const auto& c) { EXPECT_EQ(c.dependencyInstallRetries, 4); } },
        SettingCase { "negativePauseBecomesZero", { { "TOLVIN_PYTHON_DEP_INSTALL_BACKOFF_SECONDS", "-2" } }, {},
            [](const auto& c) { EXPECT_EQ(c.dependencyInstallBackoffSeconds, 0); } },
        SettingCase { "nanPauseBecomesZero", { { "TOLVIN_PYTHON_DEP_INSTALL_BACKOFF_SECONDS", "nan" } }, {},
            [](const auto& c) { EXPECT_EQ(c.dependencyInstallBackoffSeconds, 0); } },
        SettingCase { "fractionalPause", { { "TOLVIN_PYTHON_DEP_INSTALL_BACKOFF_SECONDS", "2.5" } }, {},
            [](const auto& c) { EXPECT_EQ(c.dependencyInstallBackoffSeconds, 2.5); } },
        SettingCase { "timeLimitsPassUnclamped", { { "TOLVIN_PYTHON_RUNTIME_DOWNLOAD_TIMEOUT_SECONDS", "-5" },
                                                     { "TOLVIN_PYTHON_RUNTIME_HEALTHCHECK_TIMEOUT_SECONDS", "1e3" },
                                                     { "TOLVIN_PYTHON_RUNTIME_MAX_DOWNLOAD_BYTES", "0" } }, {},
            [](const auto& c) {
                // Unlike retries and the pause, these limits keep negative and zero values, so
                // code using them must be ready for both. The "1e3" shows that exponents are read:
                // 1 * 10^3 = 1000.
                EXPECT_EQ(c.archiveDownloadTimeoutSeconds, -5);
                EXPECT_EQ(c.healthcheckTimeoutSeconds, 1000);
                EXPECT_EQ(c.maxDownloadBytes, 0);
            } },
        SettingCase { "offWithBlanksSwitchesTheRuntimeOff", { { "TOLVIN_PYTHON_MANAGED_RUNTIME", "  Off " } }, {},
            [](const auto& c) { EXPECT_FALSE(c.defaultEnabled); } },
        SettingCase { "unknownWordKeepsTheRuntimeOn", { { "TOLVIN_PYTHON_MANAGED_RUNTIME", "maybe" } }, {},
            [](const auto& c) { EXPECT_TRUE(c.defaultEnabled); } },
        SettingCase { "installsOn", { { "TOLVIN_PYTHON_ALLOW_MODULE_INSTALL", "YES" } }, {},
            [](const auto& c) { EXPECT_TRUE(c.defaultDependencyInstallEnabled); } },
        SettingCase { "absolutePathIsAFileURL", { { "TOLVIN_PYTHON_MANIFEST_URL", " /srv/python manifest.json " } }, {},
            [](const auto& c) {
                ASSERT_TRUE(c.manifestURL);
                // Blanks around the path are trimmed, but the one inside belongs to the file name
                // and is escaped as %20. The third slash starts the path, as the URL has no host.
                EXPECT_EQ(c.manifestURL->string(), "file:///srv/python%20manifest.json");
            } },
        SettingCase { "emptyEnvironmentValueFallsBackToTheDictionary", { { "TOLVIN_PYTHON_MANIFEST_URL", "" } },
            information("TOLVIN_PYTHON_MANIFEST_URL", "https://example.test/m.json"),
            [](const auto& c) {
                // Stops this check before the dereference below, which would be undefined on an
                // empty optional.
                ASSERT_TRUE(c.manifestURL);
                EXPECT_EQ(c.manifestURL->string(), "https://example.test/m.json");
            } },
        SettingCase { "unparsableURLIsUnset", { { "TOLVIN_PYTHON_MANIFEST_SIG_URL", "not a url" } }, {},
            [](const auto& c) { EXPECT_FALSE(c.manifestSignatureURL); } },
        SettingCase { "keyFromTheEnvironmentTrimmed", { { "TOLVIN_PYTHON_MANIFEST_PUBKEY_DER_B64", " QUJD\n" } }, {},
            [](const auto& c) { EXPECT_EQ(c.manifestPublicKeyDERBase64, "QUJD"); } },
        SettingCase { "dictionaryTextTurnsBundledModeOn", {},
            information("TOLVIN_PYTHON_RUNTIME_REQUIRE_BUNDLED", "yes"),
            [](const auto& c) { EXPECT_TRUE(c.requireBundledRuntime); } },
        SettingCase { "environmentTurnsItOffAgain", { { "TOLVIN_PYTHON_RUNTIME_REQUIRE_BUNDLED", "0" } },
            information("TOLVIN_PYTHON_RUNTIME_REQUIRE_BUNDLED", "yes"),
            [](const auto& c) { EXPECT_FALSE(c.requireBundledRuntime); } },
        SettingCase { "dictionaryBooleanTakenAsItIs", { { "TOLVIN_PYTHON_RUNTIME_REQUIRE_BUNDLED", "perhaps" } },
            information("TOLVIN_PYTHON_RUNTIME_REQUIRE_BUNDLED", true),
            [](const auto& c) { EXPECT_TRUE(c.requireBundledRuntime); } },
        SettingCase { "dictionaryNumberIsNoSetting", {},
            information("TOLVIN_PYTHON_RUNTIME_REQUIRE_BUNDLED", 1),
            [](const auto& c) { EXPECT_FALSE(c.requireBundledRuntime); } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PythonRuntimePaths, LayoutUnderTheBaseFolder)
{
    const PythonRuntimePaths paths(fs::path("/data/python"));
    EXPECT_EQ(paths.runtimesURL, "/data/python/runtimes");
    EXPECT_EQ(paths.envsURL, "/data/python/envs");
    EXPECT_EQ(paths.downloadsURL, "/data/python/downloads");
    EXPECT_EQ(paths.statusURL, "/data/python/runtime-status.json");
    EXPECT_EQ(paths.activeRuntimeURL, "/data/python/active-runtime.json");
    EXPECT_EQ(paths.runtimeDirectory("3.12.7", "arm64"), "/data/python/runtimes/3.12.7-arm64");
    // Just the last two names of the default base folder are compared, so the test does not depend
    // on where the folders above them lie on this machine.
    EXPECT_EQ(PythonRuntimePaths().baseURL.filename(), "python");
    EXPECT_EQ(PythonRuntimePaths().baseURL.parent_path().filename(), "Tolvin");
}

TEST(PythonRuntimePaths, SafePathTokens)
{
    // Characters are replaced one for one and runs are not merged: the space and "(" give the
    // first "--", then ")" and "/" give the second.
    EXPECT_EQ(PythonRuntimePaths::safePathToken("3.12 (beta)/x"), "3.12--beta--x");
    // The result is empty rather than "---", so a caller cannot count on getting a usable folder
    // name.
    EXPECT_EQ(PythonRuntimePaths::safePathToken("///"), "");
    // Letters and digits outside ASCII stay, here an accented e and an Arabic-Indic one, and so
    // does the underscore.
    EXPECT_EQ(PythonRuntimePaths::safePathToken("caf\u00E9_\u0661"), "caf\u00E9_\u0661");
    // Dots and hyphens stay while the plus becomes a hyphen, so different versions can share a
    // token: "3.11.2-system-venv" would give this same text.
    EXPECT_EQ(PythonRuntimePaths::safePathToken("3.11.2+system-venv"), "3.11.2-system-venv");
}

TEST(PythonRuntimePaths, ProjectFoldersFollowTheStandardisedPath)
{
    const TemporaryDirectory folder("tolvin-project");
    const PythonRuntimePaths paths(fs::path("/data/python"));
    const auto project = folder.path() / "board";
    fs::create_directory(project);
    fs::create_directory_symlink(project, folder.path() / "link");
    // The folder name is the first 16 hex digits, 8 bytes, of the SHA-256 of the path's text. The
    // expected value hashes the path as written, which holds only while the temporary folder's
    // path is already in standard form.
    const auto expected = paths.envsURL / sha256Hex(project.string()).substr(0, 16);
    EXPECT_EQ(paths.projectEnvironmentDirectory(project), expected);
    // A trailing slash, and the "." in the next check, are removed before hashing; otherwise one
    // project would get several environments depending on how its path was typed.
    EXPECT_EQ(paths.projectEnvironmentDirectory(project.string() + "/"), expected);
    EXPECT_EQ(paths.projectEnvironmentDirectory(folder.path() / "." / "board"), expected);
    // Standardising does not follow symbolic links, so a project opened through a link gets an
    // environment of its own although both paths lead to the same directory.
    EXPECT_NE(paths.projectEnvironmentDirectory(folder.path() / "link"), expected);
    EXPECT_EQ(paths.projectSitePackagesDirectory(project), expected / "site-packages");
}

} // namespace
} // namespace tolvin
