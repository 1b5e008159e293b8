// Server-sent events: the records of a "text/event-stream" body and the incremental
// parser that reads them as the bytes arrive.
#pragma once

#include "Platform/LineSplitter.hpp"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

struct ServerSentEvent {
    // The "event" field, "message" when the event named none.
    std::string type = "message";
    // The event's "data" lines joined with "\n".
    std::string data;
    // The last "id" seen so far in the stream, this event's or an earlier one's.
    std::string lastEventId;

    bool operator==(const ServerSentEvent&) const = default;
};

// Follows the HTML standard's event-stream rules: lines end at CR, LF or CR LF; one
// byte-order mark at the very start is skipped; a line starting with ":" is a comment;
// a field's value is the text after the first ":" less one leading space; unknown
// fields are ignored; a blank line dispatches the event, unless it has no data. An
// event the stream ends in the middle of is never dispatched. Field values are bytes
// as they arrived.
class ServerSentEventParser {
public:
    // The events that `bytes` completes, in order.
    std::vector<ServerSentEvent> feed(std::string_view bytes);

    // The latest valid "retry" field (ASCII digits only), in milliseconds.
    std::optional<std::chrono::milliseconds> reconnectionTime() const { return m_reconnectionTime; }
    const std::string& lastEventId() const { return m_lastEventId; }

private:
    std::string_view skippingByteOrderMark(std::string_view bytes);
    void processLine(std::string_view line, std::vector<ServerSentEvent>& events);
    void processField(std::string_view name, std::string_view value);
    void dispatch(std::vector<ServerSentEvent>& events);

    LineSplitter m_lines;
    // Bytes at the start that may still turn out to be a byte-order mark.
    std::string m_start;
    bool m_isPastStart = false;
    std::string m_type;
    std::string m_data;
    std::string m_lastEventId;
    std::optional<std::chrono::milliseconds> m_reconnectionTime;
};

} // namespace tolvin
