// Whether a new link gets the full preview: the primary provider of the catalogue the
// environment and the configuration file give.
#include "Model/Services/LinkPreviews/LinkPreviewLLMAccess.hpp"
#include "support/TestFolder.hpp"

#include <gtest/gtest.h>

namespace tolvin::desktop::testing {
namespace {

// Runs LinkPreviewLLMAccess::isAvailable over a table of environments, some naming a configuration
// file written to a temporary folder, and then over an empty catalogue. A keyless remote provider
// is expected to be unavailable, while a keyless local provider or one behind the loopback proxy
// is expected to be available.
TEST(LinkCardsLLMAccess, ThePrimaryProviderDecides)
{
    // Declared ahead of the table because the config paths point into it and the files must still
    // exist when the loop runs.
    const tolvin::testing::TestFolder folder;
    const auto config = [&](const char* name, const char* text) { return folder.write(name, text).string(); };
    // The address is loopback too, yet without a key the answer is false; the proxy.json case on
    // the same host and port gives true, so the address alone does not decide.
    const EnvironmentMap remote { { "Tolvin_LLM_MODEL", "m" }, { "Tolvin_LLM_URL", "http://127.0.0.1:9/v1" } };
    // insert leaves keys that are already present, so a case's own variables would win over the
    // remote ones.
    const auto with = [&](EnvironmentMap variables) {
        variables.insert(remote.begin(), remote.end());
        return variables;
    };
    const struct {
        const char* what;
        EnvironmentMap environment;
        bool available;
    } cases[] = {
        { "nothing configured: the built-in providers behind the hosted proxy", {}, true },
        { "a local server without a key", with({ { "Tolvin_LLM_PROVIDER", "local" } }), true },
        { "a remote provider without a key", remote, false },
        { "a remote provider with a blank key", with({ { "Tolvin_LLM_API_KEY", "  " } }), false },
        { "a remote provider with a key", with({ { "Tolvin_LLM_API_KEY", "k" } }), true },
        { "a file's remote primary without a key",
            { { "Tolvin_LLM_CONFIG_PATH",
                config("remote.json", R"({"providers": {"mine": {"model": "m", "url": "https://llm.example.org/v1"}}, "defaultProvider": "mine"})") } },
            false },
        { "a file's primary behind a loopback proxy",
            { { "Tolvin_LLM_CONFIG_PATH",
                config("proxy.json", R"({"providers": {"mine": {"model": "m", "url": "http://127.0.0.1:9/api/llm/proxy"}}, "defaultProvider": "mine"})") } },
            true },
        { "a file whose only provider replaces the local one by a keyless remote",
            { { "Tolvin_LLM_CONFIG_PATH", config("local.json", R"({"providers": {"local_default": {"provider": "remote", "model": "m", "url": "https://h/v1"}}})") } },
            false },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        EXPECT_EQ(LinkPreviewLLMAccess::isAvailable(testCase.environment), testCase.available);
    }
    // This overload takes the catalogue itself, so neither environment nor file can supply a
    // provider.
    EXPECT_FALSE(LinkPreviewLLMAccess::isAvailable(LLMProviderCatalog {})) << "no provider at all";
}

} // namespace
} // namespace tolvin::desktop::testing
