// Helpers for the Claude agent tests: the fake `claude` in tests/fixtures/claude, the
// calls it records, and the fake command-line tool.
#pragma once

#include "AgentCLI/CoreTolvinCLIResolving.hpp"
#include "Claude/CoreClaudeCLIInstalling.hpp"
#include "Platform/FileSystem.hpp"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::testing {

inline std::filesystem::path claudeFixture(std::string_view name)
{
    return std::filesystem::path(TOLVIN_FIXTURES_DIR) / "claude" / name;
}

// The fake command-line tool `tolvin` the agents' runners are handed.
inline std::filesystem::path fakeTolvinFixture()
{
    return std::filesystem::path(TOLVIN_FIXTURES_DIR) / "codex" / "tolvin";
}

// The lines of a log a fake program appends to; none while it does not exist.
inline std::vector<std::string> fileLines(const std::filesystem::path& path)
{
    std::vector<std::string> lines;
    const auto content = FileSystem::readFileIfExists(path).value_or("");
    std::string_view text = content;
    while (!text.empty()) {
        const auto end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

// One call of the fake agent, read back from its record folder.
struct ClaudeCall {
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    std::string workingDirectory;
    std::filesystem::path folder;

    bool isTurn() const { return !arguments.empty() && arguments.front() == "-p"; }
    std::string prompt() const { return isTurn() && arguments.size() > 1 ? arguments[1] : std::string {}; }
    // The word after `option`, or empty.
    std::string valueOf(std::string_view option) const
    {
        const auto found = std::find(arguments.begin(), arguments.end(), option);
        return found == arguments.end() || found + 1 == arguments.end() ? std::string {} : *(found + 1);
    }
    bool has(std::string_view argument) const { return std::find(arguments.begin(), arguments.end(), argument) != arguments.end(); }
};

inline std::vector<ClaudeCall> readClaudeCalls(const std::filesystem::path& records)
{
    std::vector<ClaudeCall> calls;
    for (int index = 1;; ++index) {
        const auto folder = records / ("call-" + std::to_string(index));
        const auto arguments = FileSystem::readFileIfExists(folder / "args");
        if (!arguments)
            return calls;
        ClaudeCall call;
        call.folder = folder;
        std::string_view rest = *arguments;
        while (!rest.empty()) {
            const auto end = rest.find('\0');
            call.arguments.emplace_back(rest.substr(0, end));
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        }
        const auto environmentText = FileSystem::readFileIfExists(folder / "env").value_or("");
        std::string_view environment = environmentText;
        while (!environment.empty()) {
            const auto end = environment.find('\n');
            const auto line = environment.substr(0, end);
            environment.remove_prefix(end == std::string_view::npos ? environment.size() : end + 1);
            const auto equals = line.find('=');
            if (equals != std::string_view::npos)
                call.environment.emplace(line.substr(0, equals), line.substr(equals + 1));
        }
        auto cwd = FileSystem::readFileIfExists(folder / "cwd").value_or("");
        if (!cwd.empty() && cwd.back() == '\n')
            cwd.pop_back();
        call.workingDirectory = cwd;
        calls.push_back(std::move(call));
    }
}

inline std::vector<ClaudeCall> readClaudeTurns(const std::filesystem::path& records)
{
    auto calls = readClaudeCalls(records);
    std::erase_if(calls, [](const ClaudeCall& call) { return !call.isTurn(); });
    return calls;
}

// An installer that installs nothing and counts how often it was asked; with
// `installsOnDemand` false it stands for a seam that only reports an earlier install.
class FakeInstaller final : public CoreClaudeCLIInstalling {
public:
    std::optional<std::string> installed;
    std::atomic<int> ensureCalls = 0;
    bool installsOnDemand = true;

    std::optional<std::string> ensureInstalled() override
    {
        ++ensureCalls;
        return installed;
    }
    std::optional<std::string> installedExecutablePath() const override { return std::nullopt; }
    bool installsWhenMissing() const override { return installsOnDemand; }
};

// Knows, unless told, no command-line tool.
class FakeToolResolver final : public CoreTolvinCLIResolving {
public:
    std::optional<std::string> tolvin;
    std::optional<std::string> resolveTolvinExecutable() const override { return tolvin; }
};

} // namespace tolvin::testing
