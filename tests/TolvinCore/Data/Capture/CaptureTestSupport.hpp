// Helpers for the tests of the page capture services: log capture and a browser opener
// that records what it was asked to open.
#pragma once

#include "Platform/Log.hpp"
#include "Platform/UrlOpener.hpp"
#include "support/ScopedEnvironmentVariable.hpp"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::testing {

// Collects every log line written while it lives (debug and up).
class CapturedLog {
public:
    CapturedLog()
        : m_level("TOLVIN_LOG", "debug")
        , m_sink([this](std::string_view line) {
            const std::lock_guard lock(m_mutex);
            m_lines.emplace_back(line);
        })
    {
    }

    std::vector<std::string> lines() const
    {
        const std::lock_guard lock(m_mutex);
        return m_lines;
    }

    // The lines that hold `text`, in order.
    std::vector<std::string> matching(std::string_view text) const
    {
        std::vector<std::string> found;
        for (const auto& line : lines()) {
            if (line.find(text) != std::string::npos)
                found.push_back(line);
        }
        return found;
    }
    bool contains(std::string_view text) const { return !matching(text).empty(); }

private:
    ScopedEnvironmentVariable m_level;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    ScopedLogSink m_sink;
};

// Records each address; `onOpen`, when set, runs next and may throw in place of opening.
class FakeUrlOpener final : public UrlOpener {
public:
    void open(const Url& url) override
    {
        opened.push_back(url.string());
        if (onOpen)
            onOpen(url);
    }

    std::function<void(const Url&)> onOpen;
    std::vector<std::string> opened;
};

} // namespace tolvin::testing
