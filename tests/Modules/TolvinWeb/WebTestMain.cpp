// The web tests' entry point: the web engine keeps cookies, caches and compiled rule
// lists under the XDG base directories, so every test process gets fresh ones of its own.
//
// The first render of a process starts the web engine, its web process and compiles the
// content blocker's rules; on a busy machine that alone can outlast a render's own
// time-out. So one render with a generous time-out runs before the tests, and no test's
// timing depends on how long the engine took to start. TOLVIN_WEB_TESTS_COLD=1 leaves it
// out, for the test of the engine's loading itself.
#include "WebTestSupport.hpp"
#include "support/LoopbackServer.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

bool warmUpEngine()
{
    const char* cold = std::getenv("TOLVIN_WEB_TESTS_COLD");
    if (cold && std::string(cold) == "1")
        return true;
    // Served on loopback like the tests' pages, so the engine's network side starts too.
    const tolvin::testing::LoopbackServer server([](httplib::Server& http) {
        http.Get("/", [](const httplib::Request&, httplib::Response& response) { response.set_content("<title>Warm</title>", "text/html"); });
    });
    if (tolvin::testing::renderPage(server.url("/"), tolvin::testing::renderWaitLimit / 2).succeeded())
        return true;
    std::cerr << "The web engine did not render a page; no web test can pass.\n";
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvin-web-tests-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return 1;
    const std::filesystem::path home(pattern);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    const int status = warmUpEngine() ? RUN_ALL_TESTS() : 1;
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return status;
}
