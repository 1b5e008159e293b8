// Shared pieces of the python_exec tests: a runtime whose answers the test sets, fake
// interpreters written as shell scripts, and a private cache folder per test.
#pragma once

#include "Agent/Tools/PythonExec/PythonExecTool.hpp"
#include "Platform/FileSystem.hpp"
#include "support/ScopedEnvironmentVariable.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::testing {

namespace fs = std::filesystem;

// Answers as the test says and remembers what it was asked.
class FakePythonExecRuntime final : public PythonExecRuntime {
public:
    struct InstallCall {
        std::vector<std::string> modules;
        std::string executable;
    };

    EnvironmentMap enrichedEnvironment(EnvironmentMap base, const fs::path&) override
    {
        const std::lock_guard lock(m_mutex);
        ++enrichCalls;
        base["TOLVIN_TEST_ENRICHED"] = "1";
        return base;
    }

    PythonDependencyInstallResult installMissingModulesIfAllowed(const std::vector<std::string>& modules, const std::string& executable,
        const fs::path&, const EnvironmentMap&, int64_t, std::stop_token) override
    {
        const std::lock_guard lock(m_mutex);
        installCalls.push_back({ modules, executable });
        return installResult;
    }

    std::optional<std::string> managedInterpreter(double waitForReadySeconds, bool triggerPreparationIfNeeded) override
    {
        const std::lock_guard lock(m_mutex);
        interpreterWaits.push_back(waitForReadySeconds);
        EXPECT_TRUE(triggerPreparationIfNeeded);
        return interpreter;
    }

    PythonRuntimeStatus statusSnapshot() override
    {
        const std::lock_guard lock(m_mutex);
        return status;
    }

    std::optional<std::string> interpreter;
    PythonRuntimeStatus status;
    PythonDependencyInstallResult installResult { .status = PythonDependencyInstallStatus::skippedByPolicy };

    int enrichCalls = 0;
    std::vector<InstallCall> installCalls;
    std::vector<double> interpreterWaits;

private:
    std::mutex m_mutex;
};

// A shell script that stands in for an interpreter. It answers the version probe with
// `version`, the module check with `preflight` (shell text; by default nothing is
// missing) and a script run with `run` (shell text; $1 is the launcher, $2 the user's
// script, the script's own arguments follow). Each call appends "version", "preflight" or
// "run" to calls.log beside it.
struct FakeInterpreter {
    std::string version = "3.99.1";
    std::string preflight = "echo '[]'";
    std::string run = "echo ran";

    fs::path writeTo(const fs::path& path) const
    {
        FileSystem::createDirectories(path.parent_path());
        const std::string log = (path.parent_path() / "calls.log").string();
        FileSystem::writeFileAtomically(path,
            "#!/bin/sh\n"
            "if [ \"$1\" = -c ]; then\n"
            "  case \"$2\" in\n"
            "    'import platform'*) echo version >> '"
                + log + "'; echo '" + version + "'; exit 0 ;;\n"
                        "    *) echo preflight >> '"
                + log + "'; " + preflight + " ;;\n"
                                            "  esac\n"
                                            "  exit 0\n"
                                            "fi\n"
                                            "echo run >> '"
                + log + "'\n" + run + "\n",
            0755);
        return path;
    }

    static std::vector<std::string> calls(const fs::path& interpreter)
    {
        std::vector<std::string> lines;
        const auto text = FileSystem::readFileIfExists(interpreter.parent_path() / "calls.log").value_or("");
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }
};

// Points XDG_CACHE_HOME at a fresh folder for the test, so the tool's private temporary
// folder ($XDG_CACHE_HOME/Tolvin/tmp/python_exec) is the test's own.
class PrivateCache {
public:
    PrivateCache() : m_variable("XDG_CACHE_HOME", m_folder.path().string()) { }

    fs::path root() const { return m_folder.path(); }
    fs::path scriptFolder() const { return m_folder.path() / "Tolvin" / "tmp" / "python_exec"; }
    // The files left in the script folder.
    std::vector<std::string> leftovers() const
    {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(scriptFolder(), error))
            names.push_back(entry.path().filename().string());
        return names;
    }

private:
    TemporaryDirectory m_folder { "tolvin-python-exec-cache" };
    ScopedEnvironmentVariable m_variable;
};

inline AgentToolContext isolatedContext()
{
    return AgentToolContext::forIsolatedCall();
}

} // namespace tolvin::testing
