// Helpers shared by the outside-agent tests: captured log lines, small executable
// scripts written into temporary folders, and the fake command-line tool.
#pragma once

#include "support/ScopedEnvironmentVariable.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Log.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace tolvin::testing {

// Every log line written while it lives, at all levels.
class LogCapture {
public:
    LogCapture()
        : m_level("TOLVIN_LOG", "debug")
        , m_sink([this](std::string_view line) { m_lines.emplace_back(line); })
    {
    }

    const std::vector<std::string>& lines() const { return m_lines; }
    size_t count(std::string_view text) const
    {
        return static_cast<size_t>(std::count_if(m_lines.begin(), m_lines.end(),
            [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }
    bool contains(std::string_view text) const { return count(text) > 0; }
    // The first line holding `text`, or empty.
    std::string lineWith(std::string_view text) const
    {
        const auto found = std::find_if(m_lines.begin(), m_lines.end(),
            [&](const std::string& line) { return line.find(text) != std::string::npos; });
        return found == m_lines.end() ? std::string {} : *found;
    }

private:
    ScopedEnvironmentVariable m_level;
    std::vector<std::string> m_lines;
    ScopedLogSink m_sink;
};

// Writes an executable shell script (a "#!/bin/sh" line is added) and returns its path.
inline std::filesystem::path writeScript(const std::filesystem::path& path, std::string_view body)
{
    FileSystem::createDirectories(path.parent_path());
    FileSystem::writeFileAtomically(path, "#!/bin/sh\n" + std::string(body) + "\n", 0755);
    ::chmod(path.c_str(), 0755);
    return path;
}

// The fake command-line tool `tolvin` the agents' tests hand their runners.
inline std::filesystem::path fakeTolvinFixture()
{
    return std::filesystem::path(TOLVIN_FIXTURES_DIR) / "codex" / "tolvin";
}

} // namespace tolvin::testing
