// Collects the log lines written during a test's scope, every level included.
#pragma once

#include "Platform/Log.hpp"
#include "support/ScopedEnvironmentVariable.hpp"

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::testing {

// Lines may come from any thread; every reader sees a consistent copy.
class LogCapture {
public:
    LogCapture()
        : m_level("TOLVIN_LOG", "debug")
        , m_sink([this](std::string_view line) {
            const std::lock_guard lock(m_mutex);
            m_lines.emplace_back(line);
        })
    {
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const
    {
        const std::lock_guard lock(m_mutex);
        return m_lines;
    }

    // The lines that hold `text` (as written in the line, quoted values included), in order.
    std::vector<std::string> matching(std::string_view text) const
    {
        auto found = lines();
        std::erase_if(found, [&](const std::string& line) { return line.find(text) == std::string::npos; });
        return found;
    }
    size_t count(std::string_view text) const { return matching(text).size(); }
    bool contains(std::string_view text) const { return count(text) > 0; }
    // The first line holding `text`, or empty.
    std::string lineWith(std::string_view text) const
    {
        const auto found = matching(text);
        return found.empty() ? std::string {} : found.front();
    }
    // Every line, each ended by a line feed: for failure messages.
    std::string joined() const
    {
        std::string all;
        for (const auto& line : lines())
            all += line + "\n";
        return all;
    }

private:
    ScopedEnvironmentVariable m_level;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    ScopedLogSink m_sink;
};

} // namespace tolvin::testing
