/*
 * Cuts incoming chunks into lines, holding the text after the last line feed in m_pending until a
 * later chunk completes it or finish delivers it.
 */
#include "Platform/OutputLineSplitter.hpp"

#include <memory>
#include <utility>

namespace tolvin {

void OutputLineSplitter::append(std::string_view chunk)
{
    size_t lineFeed = chunk.find('\n');
    if (lineFeed == std::string_view::npos) {
        m_pending.append(chunk);
        return;
    }
    // Only the first line can have begun in an earlier chunk.
    m_pending.append(chunk.substr(0, lineFeed));
    // The line's text lives in a temporary, so the view is valid only during the callback.
    m_onLine(std::exchange(m_pending, {}));
    size_t start = lineFeed + 1;
    while ((lineFeed = chunk.find('\n', start)) != std::string_view::npos) {
        m_onLine(chunk.substr(start, lineFeed - start));
        start = lineFeed + 1;
    }
    // With "x" pending, the chunk "y\nz\nw" delivers "xy" and "z" and leaves "w" here.
    m_pending.assign(chunk.substr(start));
}

void OutputLineSplitter::finish()
{
    if (!m_pending.empty())
        m_onLine(std::exchange(m_pending, {}));
}

std::function<void(std::string_view chunk)> OutputLineSplitter::handler(LineHandler onLine)
{
    auto splitter = std::make_shared<OutputLineSplitter>(std::move(onLine));
    return [splitter](std::string_view chunk) {
        if (chunk.empty())
            splitter->finish();
        else
            splitter->append(chunk);
    };
}

} // namespace tolvin
