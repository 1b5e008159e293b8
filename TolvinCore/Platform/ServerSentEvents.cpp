/*
 * Turns the bytes of an event stream into events, however the bytes are cut into pieces. Each
 * piece passes the byte-order-mark check, then the line splitter, and every finished line either
 * adds to the pending type and data or, when blank, dispatches them. Pending fields live in
 * members, so an event may span several calls.
 */
#include "Platform/ServerSentEvents.hpp"

#include <charconv>
#include <cstdint>

namespace tolvin {

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

bool isAllDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace

std::vector<ServerSentEvent> ServerSentEventParser::feed(std::string_view bytes)
{
    std::vector<ServerSentEvent> events;
    for (const auto& line : m_lines.feed(skippingByteOrderMark(bytes)))
        processLine(line, events);
    // Freed only after the loop, because the view handed to the splitter may point into this
    // string.
    if (m_isPastStart)
        m_start = std::string();
    return events;
}

// Holds back the first bytes until they are known to be, or not to be, a byte-order
// mark, which may itself arrive in pieces.
std::string_view ServerSentEventParser::skippingByteOrderMark(std::string_view bytes)
{
    if (m_isPastStart)
        return bytes;
    m_start += bytes;
    if (m_start.size() < byteOrderMark.size() && byteOrderMark.starts_with(m_start))
        return {};
    m_isPastStart = true;
    if (m_start.starts_with(byteOrderMark))
        m_start.erase(0, byteOrderMark.size());
    return m_start;
}

void ServerSentEventParser::processLine(std::string_view line, std::vector<ServerSentEvent>& events)
{
    if (line.empty()) {
        dispatch(events);
        return;
    }
    if (line.front() == ':')
        return;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        processField(line, {});
        return;
    }
    std::string_view value = line.substr(colon + 1);
    if (value.starts_with(' '))
        value.remove_prefix(1);
    // Only one space goes: "data:  x" gives " x".
    processField(line.substr(0, colon), value);
}

void ServerSentEventParser::processField(std::string_view name, std::string_view value)
{
    if (name == "event") {
        m_type = value;
    } else if (name == "data") {
        m_data += value;
        m_data += '\n';
    } else if (name == "id") {
        // An empty id is stored too and so resets the last one; an id holding a NUL is ignored.
        if (value.find('\0') == std::string_view::npos)
            m_lastEventId = value;
    } else if (name == "retry" && isAllDigits(value)) {
        // The digit check rules out a sign, which from_chars would accept as a minus. A number too
        // large for 64 bits keeps the earlier time.
        int64_t milliseconds = 0;
        if (std::from_chars(value.data(), value.data() + value.size(), milliseconds).ec == std::errc {})
            m_reconnectionTime = std::chrono::milliseconds(milliseconds);
    }
}

void ServerSentEventParser::dispatch(std::vector<ServerSentEvent>& events)
{
    if (m_data.empty()) {
        m_type.clear();
        return;
    }
    // Every data line added a newline, so "a" and "b" are held as "a\nb\n" and lose the last one
    // here. A single empty data line is held as "\n" and still dispatches, with empty data.
    m_data.pop_back();
    ServerSentEvent event;
    if (!m_type.empty())
        event.type = std::move(m_type);
    event.data = std::move(m_data);
    event.lastEventId = m_lastEventId;
    events.push_back(std::move(event));
    m_type.clear();
    m_data.clear();
}

} // namespace tolvin
