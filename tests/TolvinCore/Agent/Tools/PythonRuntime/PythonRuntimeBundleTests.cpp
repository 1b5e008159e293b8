// The runtime this build bundled, prepared through the real built-in manifest and key.
#include "Platform/Unicode.hpp"

#include "PythonRuntimeTestSupport.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tolvin {
namespace {

using namespace testing;

std::string systemPythonVersion()
{
    return unicode::trimmingWhitespace(runTool("/usr/bin/python3", { "-c", "import platform;print(platform.python_version())" }));
}

class BundledRuntime : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (PythonRuntimeBuildConstants::embeddedManifestText.empty())
            GTEST_SKIP() << "this build bundles no Python runtime";
    }

    // A manager with this build's settings and machine, its folders in a temporary base.
    PythonRuntimeStatus prepare(const fs::path& resources)
    {
        PythonRuntimeManager::Host host;
        host.resourcesDirectory = resources;
        PythonRuntimeManager manager(PythonRuntimeConfiguration {}, PythonRuntimePaths(m_base.path()), host);
        manager.prepareRuntime(PythonRuntimeManager::Trigger::launch);
        return manager.statusSnapshot();
    }

    TemporaryDirectory m_base { "tolvin-python-bundle" };
};

TEST_F(BundledRuntime, BuildTreeBundleIsReadyOnTheBundledRoad)
{
    const auto status = prepare(std::string(PythonRuntimeBuildConstants::buildTreeResourcesDirectory));
    EXPECT_EQ(status.message, "Managed runtime ready (bundled, Python " + systemPythonVersion() + ").");
    ASSERT_TRUE(status.interpreterPath);
    // The system's Debian modules are there.
    const auto check = PythonExecProcessRunner().run(*status.interpreterPath, { "-c", "import sys, PIL; print(sys.prefix != sys.base_prefix)" },
        m_base.path(), { { "PATH", "/usr/bin:/bin" } }, 30, 1000);
    EXPECT_EQ(check.standardOutput, "True\n") << check.standardError;
}

TEST_F(BundledRuntime, ItsArchiveVerifiesAndUnpacksOnTheDownloadRoad)
{
    // Only the archive is shipped: it is checked against the signed manifest and unpacked.
    const TemporaryDirectory resources("tolvin-python-archive-only");
    const auto bundle = fs::path(std::string(PythonRuntimeBuildConstants::buildTreeResourcesDirectory)) / "PythonRuntime";
    fs::create_directory(resources.path() / "PythonRuntime");
    for (const auto& entry : fs::directory_iterator(bundle)) {
        if (entry.path().extension() == ".gz")
            fs::copy_file(entry.path(), resources.path() / "PythonRuntime" / entry.path().filename());
    }
    const auto status = prepare(resources.path());
    EXPECT_EQ(status.message, "Managed runtime ready (Python " + systemPythonVersion() + ").");
    ASSERT_TRUE(status.interpreterPath);
    EXPECT_TRUE(status.interpreterPath->starts_with((m_base.path() / "runtimes").string()));
}

// Run by the PythonRuntimeInstalledBundle test after `cmake --install`, which names the
// installed "<prefix>/share/tolvin" here.
TEST_F(BundledRuntime, InstalledTreeIsReadyOnTheBundledRoad)
{
    const char* installed = std::getenv("TOLVIN_PYTHON_RUNTIME_INSTALLED_RESOURCES");
    if (!installed)
        GTEST_SKIP() << "set TOLVIN_PYTHON_RUNTIME_INSTALLED_RESOURCES to an installed share/tolvin";
    const auto status = prepare(installed);
    EXPECT_EQ(status.message, "Managed runtime ready (bundled, Python " + systemPythonVersion() + ").");
    ASSERT_TRUE(status.interpreterPath);
    EXPECT_TRUE(status.interpreterPath->starts_with(installed)) << *status.interpreterPath;
}

} // namespace
} // namespace tolvin
