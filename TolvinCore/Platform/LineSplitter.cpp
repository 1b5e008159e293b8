/*
 * Collects bytes in m_partialLine until a line end arrives, so a line may span several feed calls,
 * and finish hands out whatever remains.
 */
#include "Platform/LineSplitter.hpp"

#include <utility>

namespace tolvin {

std::vector<std::string> LineSplitter::feed(std::string_view bytes)
{
    std::vector<std::string> lines;
    // An empty piece leaves the flag set. Feeding "abc\r" and then "\ndef" returns "abc" from the
    // first call, drops the LF here and keeps "def" as the partial line.
    if (m_skipsLeadingLineFeed && !bytes.empty()) {
        if (bytes.front() == '\n')
            bytes.remove_prefix(1);
        m_skipsLeadingLineFeed = false;
    }
    while (!bytes.empty()) {
        const size_t end = bytes.find_first_of("\r\n");
        if (end == std::string_view::npos) {
            m_partialLine += bytes;
            break;
        }
        m_partialLine += bytes.substr(0, end);
        lines.push_back(std::exchange(m_partialLine, {}));
        const bool isCarriageReturn = bytes[end] == '\r';
        bytes.remove_prefix(end + 1);
        if (!isCarriageReturn)
            continue;
        if (bytes.empty())
            m_skipsLeadingLineFeed = true;
        else if (bytes.front() == '\n')
            bytes.remove_prefix(1);
    }
    return lines;
}

std::optional<std::string> LineSplitter::finish()
{
    m_skipsLeadingLineFeed = false;
    if (m_partialLine.empty())
        return std::nullopt;
    return std::exchange(m_partialLine, {});
}

} // namespace tolvin
