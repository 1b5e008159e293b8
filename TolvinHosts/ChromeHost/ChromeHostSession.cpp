/*
 * Turns one message body into one JSON reply. reply() parses the body and gives up on anything but
 * an object; handle() picks the answer by "type" and, for "ingest", passes the payload's own text
 * to enqueue(), which joins it with the active board id and adds it to the shared queue. Failures
 * inside enqueue() travel as exceptions and become "enqueue-failed" replies. The parsed values
 * live in m_parser, so they are valid until the next parse.
 */
#include "TolvinHosts/ChromeHost/ChromeHostSession.hpp"

#include "TolvinBridge/AppGroupBridge.hpp"
#include "TolvinHosts/Common/JsonText.hpp"

#include <vector>

namespace tolvin::hosts {

using tolvin::bridge::AppGroupBridge;

std::optional<std::string> ChromeHostSession::reply(std::string_view body)
{
    simdjson::dom::element message;
    // A syntax error is logged; valid JSON of another kind, such as [1], ends below without a log
    // line.
    if (const auto error = m_parser.parse(body.data(), body.size()).get(message)) {
        m_log("Failed to decode JSON: " + std::string(simdjson::error_message(error)));
        return std::nullopt;
    }
    simdjson::dom::object object;
    if (message.get_object().get(object) != simdjson::SUCCESS)
        return std::nullopt;
    return handle(object, body);
}

std::string ChromeHostSession::handle(simdjson::dom::object message, std::string_view body)
{
    std::string_view type;
    if (message["type"].get_string().get(type) != simdjson::SUCCESS)
        type = {};
    if (type == "ingest") {
        simdjson::dom::object payload;
        if (message["payload"].get_object().get(payload) != simdjson::SUCCESS)
            return R"({"ok":false,"error":"missing-payload"})";
        try {
            // The capture goes on exactly as received, not as re-encoded from its values.
            const size_t count = enqueue(compactObjectJSON(body, "/payload"));
            return R"({"ok":true,"queued":true,"queueCount":)" + std::to_string(count) + "}";
        } catch (const std::exception& error) {
            return R"({"ok":false,"error":"enqueue-failed","message":)" + jsonString(error.what()) + "}";
        }
    }
    if (type == "ping")
        return R"({"ok":true,"pong":true})";
    return R"({"ok":false,"error":"unsupported"})";
}

size_t ChromeHostSession::enqueue(const std::string& payloadJSON)
{
    std::optional<AppGroupBridge> group;
    // The detailed cause goes to the log, while the sender gets the fixed text.
    try {
        group.emplace(AppGroupBridge::open());
    } catch (const std::exception& error) {
        m_log("ERROR: " + std::string(error.what()));
        throw std::runtime_error(std::string(groupUnavailableMessage));
    }
    m_log("App group container path: " + group->container().string());
    const auto board = group->stringValue(AppGroupBridge::activeBoardKey);
    if (!board || board->empty()) {
        m_log("ERROR: " + std::string(noActiveBoardMessage));
        throw std::runtime_error(std::string(noActiveBoardMessage));
    }
    // The board id exactly as stored.
    const std::string entry = R"({"project":)" + jsonString(*board) + R"(,"payload":)" + payloadJSON + "}";
    // The payload has passed the parser, but the board id comes from the shared store, so the
    // joined entry is checked as a whole before it is stored.
    if (!simdjson::validate_utf8(entry.data(), entry.size()))
        throw std::runtime_error(std::string(unencodableEntryMessage));
    size_t count = 0;
    group->updateStringArray(AppGroupBridge::legacyQueueKey, [&](std::vector<std::string>& queue) {
        queue.push_back(entry);
        // Drops from the front, where the oldest entries are: with 101 entries and a limit of 100
        // the first one goes. The entry just added is at the back and stays.
        if (queue.size() > queueLimit)
            queue.erase(queue.begin(), queue.end() - static_cast<std::ptrdiff_t>(queueLimit));
        count = queue.size();
    });
    // Posted after the update, so the entry is in the queue by the time the application reacts.
    group->postNotification(AppGroupBridge::ingestNotification);
    m_log("Queued a capture of " + std::to_string(entry.size()) + " bytes");
    return count;
}

} // namespace tolvin::hosts
