// What the Chrome extension's native-messaging host answers: "ping", and "ingest", which
// appends the capture, tagged with the board the application reports as active, to the
// app group's shared queue and tells the application. One reply per message, in order.
#pragma once

#include <simdjson.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tolvin::hosts {

class ChromeHostSession {
public:
    // The queue keeps the newest entries only.
    static constexpr size_t queueLimit = 100;

    static constexpr std::string_view groupUnavailableMessage
        = "App group defaults unavailable. The native host must be code-signed with the app group entitlement.";
    static constexpr std::string_view unencodableEntryMessage = "Unable to encode payload string";
    static constexpr std::string_view noActiveBoardMessage
        = "No active project. Open TolvinDesktop and ensure a board is open. If this persists, the host may not be reading the "
          "same app-group container.";

    // `log` takes one diagnostic line (never page content).
    explicit ChromeHostSession(std::function<void(std::string_view)> log) : m_log(std::move(log)) { }

    // The reply to one frame's body; none when the body is not a JSON object, which
    // ends the run.
    std::optional<std::string> reply(std::string_view body);

private:
    std::string handle(simdjson::dom::object message, std::string_view body);
    // The queue's length after the append; throws std::runtime_error with the reply's text.
    size_t enqueue(const std::string& payloadJSON);

    std::function<void(std::string_view)> m_log;
    simdjson::dom::parser m_parser;
};

} // namespace tolvin::hosts
