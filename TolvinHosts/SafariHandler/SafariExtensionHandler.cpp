/*
 * Answers requests from the Safari extension and carries out the application's command to open a
 * page and capture it. beginRequest() finds the message in the request and either answers it,
 * stores a capture through handleIngest() and enqueue(), or passes the command to
 * messageReceivedFromContainingApp(). Captures become files in the app group container, in a board
 * queue, a results folder or both, and trimFolder() limits both folders. The open command runs as
 * a chain of SafariAutomation callbacks that ends in dispatchToTab(). Both entry points parse with
 * m_parser, so a second parse ends the life of values from the first.
 */
#include "TolvinHosts/SafariHandler/SafariExtensionHandler.hpp"

#include "TolvinBridge/AppGroupBridge.hpp"
#include "TolvinHosts/Common/JsonText.hpp"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <vector>

namespace tolvin::hosts {

namespace fs = std::filesystem;
using tolvin::bridge::AppGroupBridge;

namespace {

// These texts are thrown by enqueue() and reach the sender as the "message" of an "enqueue-failed"
// reply.
constexpr std::string_view noActiveBoard = "No active project";
constexpr std::string_view groupUnavailable = "App group defaults unavailable";
constexpr std::string_view containerUnavailable = "App group container unavailable";
constexpr std::string_view missingRequestId = "Missing requestId";

// Takes the members already written as JSON and adds the braces.
std::string reply(std::string_view members) { return "{" + std::string(members) + "}"; }
// The error is inserted without escaping, so it has to be a plain code such as "missing-item".
// Free text goes through jsonString() instead.
std::string failure(std::string_view error) { return reply(R"("ok":false,"error":")" + std::string(error) + "\""); }

// A fixed ASCII set, so the result does not depend on the locale.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Returns a view into the same characters, valid as long as the original. Text made of blanks
// alone becomes empty.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A missing key and a value of another type give the same empty result. The view points into the
// parser's storage and must be copied if it has to outlast the next parse.
std::optional<std::string_view> stringMember(simdjson::dom::object object, std::string_view key)
{
    std::string_view value;
    if (object[key].get_string().get(value) != simdjson::SUCCESS)
        return std::nullopt;
    return value;
}

// Counts UTF-8 bytes of the decoded string, so "é" is 2. A missing or non-string member counts as
// 0.
size_t byteCount(simdjson::dom::object payload, std::string_view key)
{
    return stringMember(payload, key).value_or("").size();
}

// The selected text sits one level down, at payload.selection.text; without a selection object the
// count is 0.
size_t selectionByteCount(simdjson::dom::object payload)
{
    simdjson::dom::object selection;
    if (payload["selection"].get_object().get(selection) != simdjson::SUCCESS)
        return 0;
    return byteCount(selection, "text");
}

std::string typeName(simdjson::dom::element element)
{
    switch (element.type()) {
    case simdjson::dom::element_type::ARRAY: return "array";
    case simdjson::dom::element_type::OBJECT: return "object";
    case simdjson::dom::element_type::STRING: return "string";
    case simdjson::dom::element_type::BOOL: return "bool";
    case simdjson::dom::element_type::NULL_VALUE: return "null";
    // Covers the signed, unsigned and floating-point number types together.
    default: return "number";
    }
}

// A request id that names a file directly in the results folder, and nothing else.
bool isSafeFileStem(std::string_view id)
{
    // A slash would lead to another folder and a NUL would cut the path short. A leading dot is
    // refused also because trimFolder() skips such names and the file would never be cleared.
    // "abc-1" passes; "a/b" and ".x" do not.
    return !id.empty() && id != "." && id != ".." && id.front() != '.' && id.find('/') == std::string_view::npos
        && id.find('\0') == std::string_view::npos;
}

} // namespace

std::shared_ptr<SafariExtensionHandler> SafariExtensionHandler::make(Services services)
{
    // The callbacks use weak_from_this(), which works only for an object owned by a shared_ptr.
    return std::shared_ptr<SafariExtensionHandler>(new SafariExtensionHandler(std::move(services)));
}

SafariExtensionHandler::SafariExtensionHandler(Services services)
    : m_services(std::move(services))
{
}

void SafariExtensionHandler::log(std::string_view line) const
{
    // The log service is optional.
    if (m_services.log)
        m_services.log(line);
}

// Expects a JSON array whose first item has a userInfo object with the message in it. Every
// outcome, failures included, is returned as reply text.
std::string SafariExtensionHandler::beginRequest(std::string_view request)
{
    simdjson::dom::element items;
    simdjson::dom::array list;
    if (m_parser.parse(request.data(), request.size()).get(items) != simdjson::SUCCESS || items.get_array().get(list) != simdjson::SUCCESS) {
        log("ERROR: Missing NSExtensionItem");
        return failure("missing-item");
    }
    log("beginRequest called with " + std::to_string(list.size()) + " input items");
    simdjson::dom::object item;
    // Later items are counted in the log but not looked at.
    if (list.size() == 0 || list.at(0).get_object().get(item) != simdjson::SUCCESS) {
        log("ERROR: Missing NSExtensionItem");
        return failure("missing-item");
    }
    simdjson::dom::object userInfo;
    // A missing userInfo is logged as "none" and leads to the "missing-message" reply further
    // down.
    std::string keys = "none";
    const bool hasUserInfo = item["userInfo"].get_object().get(userInfo) == simdjson::SUCCESS;
    if (hasUserInfo) {
        keys.clear();
        for (auto field : userInfo)
            keys += (keys.empty() ? "" : ", ") + std::string(field.key);
    }
    log("Got NSExtensionItem, userInfo keys: " + keys);
    simdjson::dom::element message;
    // The pointer records where the message was found, so its original text can later be cut out
    // of the request.
    std::string pointer = "/0/userInfo/" + std::string(messageKey);
    // The main key wins when both are present, even if its value turns out not to be an object;
    // the fallback is tried just when the main key is absent.
    bool found = hasUserInfo && userInfo[messageKey].get(message) == simdjson::SUCCESS;
    if (found) {
        log("SFExtensionMessageKey value type: " + typeName(message));
    } else if (hasUserInfo && userInfo[fallbackMessageKey].get(message) == simdjson::SUCCESS) {
        found = true;
        pointer = "/0/userInfo/" + std::string(fallbackMessageKey);
        log("Fallback 'message' key value type: " + typeName(message));
    }
    if (!found) {
        log("ERROR: No message payload found");
        return failure("missing-message");
    }
    log("Successfully extracted message, type: " + typeName(message));
    simdjson::dom::object object;
    if (message.get_object().get(object) != simdjson::SUCCESS) {
        log("Unexpected message format: " + typeName(message));
        return failure("bad-format");
    }
    std::string kind;
    // The first non-empty string in this order decides. {"type":"","command":"ping"} is a ping,
    // because an empty or non-string value is passed over.
    for (const std::string_view key : { "type", "command", "name", "messageName" }) {
        if (const auto value = stringMember(object, key); value && !value->empty()) {
            kind = *value;
            break;
        }
    }
    if (kind == openAndCaptureCommand) {
        log("Received app-to-extension open command through beginRequest");
        // Has to be copied before the call below, which parses again with m_parser and invalidates
        // the message object and views into it.
        const std::string requestId(stringMember(object, "requestId").value_or("missing-request-id"));
        messageReceivedFromContainingApp(kind, compactObjectJSON(request, pointer));
        // "accepted" tells that the command was handed on. What becomes of it, such as a refused
        // address, goes to the log.
        return reply(R"("ok":true,"accepted":true,"requestId":)" + jsonString(requestId));
    }
    if (kind == "ingest")
        return handleIngest(object, request, pointer);
    if (kind == "ping") {
        log("Received ping from extension");
        return reply(R"("ok":true,"pong":true)");
    }
    log("Unhandled message type: " + kind);
    return failure("unsupported");
}

// The parsed message serves for looking values up, while the stored text is cut from the request
// by pointer, so the capture keeps the form in which it was received.
std::string SafariExtensionHandler::handleIngest(simdjson::dom::object message, std::string_view request, const std::string& messagePointer)
{
    simdjson::dom::object payload;
    if (message["payload"].get_object().get(payload) != simdjson::SUCCESS) {
        log("Ingest message missing payload");
        return failure("missing-payload");
    }
    // The log gets sizes instead of the page's content.
    const std::string counts = "htmlBytes=" + std::to_string(byteCount(payload, "html")) + " selectionBytes=" + std::to_string(selectionByteCount(payload));
    log("Received ingest payload " + counts);
    try {
        // The count is 0 for a capture that was written as a result file and bypassed the board
        // queue.
        const int64_t count = enqueue(payload, compactObjectJSON(request, messagePointer + "/payload"));
        log("Queued payload " + counts + " count=" + std::to_string(count));
        return reply(R"("ok":true,"queued":true,"queueCount":)" + std::to_string(count));
    } catch (const std::exception& error) {
        log("Failed to enqueue payload: " + std::string(error.what()));
        return reply(R"("ok":false,"error":"enqueue-failed","message":)" + jsonString(error.what()));
    }
}

// Makes the comparison in enqueue() ignore case and surrounding blanks: " Board " becomes "board".
// No result means that the member is missing or is not a string.
std::optional<std::string> SafariExtensionHandler::normalizedCaptureTarget(simdjson::dom::object payload)
{
    const auto target = stringMember(payload, "captureTarget");
    if (!target)
        return std::nullopt;
    std::string text(trimmed(*target));
    // The unsigned char parameter matters: tolower() is undefined for the negative values that
    // plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Writes the capture to the board queue or to a result file, depending on its target, and returns
// the number of queue files for the active board. Throws std::runtime_error with one of the fixed
// texts when the container, the group's values, the board or a needed request id is missing. Other
// errors from the file work pass through to handleIngest().
int64_t SafariExtensionHandler::enqueue(simdjson::dom::object payload, const std::string& payloadJSON)
{
    fs::path container;
    try {
        container = AppGroupBridge::containerDirectory();
    } catch (const std::exception&) {
        throw std::runtime_error(std::string(containerUnavailable));
    }
    const AppGroupBridge group(container);
    log("App group container path: " + container.string());
    std::optional<std::string> board;
    try {
        board = group.stringValue(AppGroupBridge::activeBoardKey);
    } catch (const std::exception&) {
        throw std::runtime_error(std::string(groupUnavailable));
    }
    // Checked before the target is looked at, so a capture for a service needs an active board
    // too.
    if (!board || board->empty())
        throw std::runtime_error(std::string(noActiveBoard));

    const auto target = normalizedCaptureTarget(payload);
    // No target, a blank one and "board" all mean the board queue; any other value names a
    // service.
    if (!target || target->empty() || *target == "board") {
        const std::string entry = R"({"project":)" + jsonString(*board) + R"(,"payload":)" + payloadJSON + "}";
        const fs::path folder = group.queueDirectory();
        const std::string token = AppGroupBridge::boardToken(*board);
        // A supplied clock replaces the system clock; both count in milliseconds, which
        // queueFileName() expects.
        const int64_t now = m_services.now ? m_services.now()
                                           : std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        const std::string name = queueFileName(token, now, randomLowercaseUUID());
        AppGroupBridge::writeFileAtomically(folder / name, entry);
        // Trimming comes before counting, so the reported number covers files that are still
        // there. The limit applies to the folder as a whole, across boards.
        trimFolder(folder);
        int64_t count = 0;
        for (const auto& file : fs::directory_iterator(folder)) {
            const std::string fileName = file.path().filename().string();
            // The separator is part of the prefix, so the token "ab" does not count files of a
            // board whose token is "abc".
            if (fileName.front() != '.' && file.path().extension() == ".json" && fileName.starts_with(token + "--"))
                ++count;
        }
        log("Wrote queue entry " + name + " (" + std::to_string(entry.size()) + " bytes), board queue count: " + std::to_string(count));
        // A board capture with a request id gets a result file as well. It is written before the
        // notification, so both files exist when the application reacts.
        writeCaptureResultIfPresent(payload, payloadJSON, container);
        group.postNotification(AppGroupBridge::ingestNotification);
        log("Posted Darwin notification: " + std::string(AppGroupBridge::ingestNotification));
        return count;
    }
    // A capture for one of the application's services is only useful as a result file:
    // without a request id there is nothing to write, and the sender hears so.
    const auto requestId = stringMember(payload, "requestId");
    // The same conditions under which writeCaptureResultIfPresent() returns without writing. The
    // two have to agree, or a capture could be reported as stored when no file was made.
    if (!requestId || !isSafeFileStem(*requestId) || trimmed(*requestId).empty())
        throw std::runtime_error(std::string(missingRequestId));
    writeCaptureResultIfPresent(payload, payloadJSON, container);
    log("Skipped board queue for captureTarget=" + *target);
    return 0;
}

// Does nothing without a usable request id, which is normal for a board capture. The file holds
// the payload alone, without the board wrapper, and the id "abc" gives "abc.json", so a second
// capture with the same id goes to the same name.
void SafariExtensionHandler::writeCaptureResultIfPresent(simdjson::dom::object payload, const std::string& payloadJSON, const fs::path& container)
{
    const auto requestId = stringMember(payload, "requestId");
    if (!requestId || trimmed(*requestId).empty() || !isSafeFileStem(*requestId))
        return;
    const fs::path folder = container / resultsFolderName;
    // The folder has to exist before the file is written and before trimFolder() lists it.
    AppGroupBridge::ensurePrivateDirectory(folder);
    AppGroupBridge::writeFileAtomically(folder / (std::string(*requestId) + ".json"), payloadJSON);
    trimFolder(folder);
    log("Wrote capture result for requestId=" + std::string(*requestId) + " (" + std::to_string(payloadJSON.size()) + " bytes)");
}

std::string SafariExtensionHandler::queueFileName(std::string_view boardToken, int64_t milliseconds, std::string_view uuid)
{
    char stamp[32];
    // Padding to 13 digits makes name order equal time order within a board: 42 becomes
    // 0000000000042, and present-day values already have 13 digits.
    std::snprintf(stamp, sizeof stamp, "%013lld", static_cast<long long>(milliseconds));
    return std::string(boardToken) + "--" + stamp + "--" + std::string(uuid) + ".json";
}

// Gives the creation time in nanoseconds, or the modification time where the file system does not
// record creation. If neither can be had the result is the smallest integer, so the file sorts as
// the oldest and is trimmed first.
int64_t SafariExtensionHandler::birthTime(const fs::path& file)
{
    struct statx info { };
    // For a symbolic link this asks about the link itself, not its target.
    if (::statx(AT_FDCWD, file.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_MTIME, &info) != 0)
        return INT64_MIN;
    // 2 seconds and 5 nanoseconds become 2000000005.
    const auto nanoseconds = [](const statx_timestamp& time) { return time.tv_sec * 1'000'000'000LL + time.tv_nsec; };
    // The mask tells which of the requested times were really filled in, so it is checked even
    // after a successful call.
    if (info.stx_mask & STATX_BTIME)
        return nanoseconds(info.stx_btime);
    if (info.stx_mask & STATX_MTIME)
        return nanoseconds(info.stx_mtime);
    return INT64_MIN;
}

// Removes the oldest .json files until folderLimit are left. Names that start with a dot and other
// extensions are neither counted nor removed.
void SafariExtensionHandler::trimFolder(const fs::path& folder) const
{
    struct Entry {
        // A point in time, not a duration: the smaller value is the older file.
        int64_t age;
        std::string name;
    };
    std::vector<Entry> entries;
    // The listing is finished before anything is deleted, so the folder does not change under the
    // iterator.
    for (const auto& file : fs::directory_iterator(folder)) {
        const std::string name = file.path().filename().string();
        if (name.front() == '.' || file.path().extension() != ".json")
            continue;
        entries.push_back({ m_services.ageKey ? m_services.ageKey(file.path()) : birthTime(file.path()), name });
    }
    // Also keeps the unsigned subtraction in the loop below from wrapping around.
    if (entries.size() <= folderLimit)
        return;
    // Files with equal times are ordered by name, so the choice does not depend on the listing
    // order.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.age != b.age ? a.age < b.age : a.name < b.name; });
    // With a limit of 3 and five files, indexes 0 and 1 are removed.
    for (size_t index = 0; index < entries.size() - folderLimit; ++index) {
        // A file that cannot be removed, perhaps because it is already gone, must not make the
        // finished capture fail.
        std::error_code ignored;
        fs::remove(folder / entries[index].name, ignored);
    }
}

// Checks the command, fills in defaults and starts the opening. There is no return value, so a
// refused command shows in the log alone.
void SafariExtensionHandler::messageReceivedFromContainingApp(std::string_view name, const std::optional<std::string>& userInfoJSON)
{
    log("messageReceivedFromContainingApp: " + std::string(name));
    if (name != openAndCaptureCommand) {
        log("messageReceivedFromContainingApp unsupported command: " + std::string(name));
        return;
    }
    simdjson::dom::element element;
    simdjson::dom::object userInfo;
    // Empty text is what compactObjectJSON() gives when it finds no object. The parse reuses
    // m_parser and so ends the life of values the caller got from it.
    if (!userInfoJSON || userInfoJSON->empty() || m_parser.parse(*userInfoJSON).get(element) != simdjson::SUCCESS
        || element.get_object().get(userInfo) != simdjson::SUCCESS) {
        log("Safari open-and-capture command missing userInfo payload");
        return;
    }
    const auto givenId = stringMember(userInfo, "requestId");
    // A new id is made when the member is missing or not a string; an id that was given is kept as
    // it is.
    const std::string requestId = givenId ? std::string(*givenId) : randomLowercaseUUID();
    log("messageReceivedFromContainingApp requestId: " + requestId);
    const auto given = stringMember(userInfo, "url");
    std::string url;
    if (given) {
        url = given->starts_with("http") ? std::string(*given) : "https://" + std::string(*given);
    }
    // An absolute address: a scheme, "://" and a host, no white space.
    const size_t scheme = url.find("://");
    if (!given || scheme == std::string::npos || scheme == 0 || url.size() == scheme + 3
        || url.find_first_of(" \t\r\n") != std::string::npos) {
        log("Safari open-and-capture missing valid URL [" + requestId + "]");
        return;
    }
    const std::string mode(stringMember(userInfo, "mode").value_or("page"));
    bool closeTab = false;
    simdjson::dom::element closeValue;
    // Accepts a boolean or a number, with non-zero meaning true. Other types, such as the string
    // "true", leave the default of false.
    if (userInfo["closeTab"].get(closeValue) == simdjson::SUCCESS) {
        if (closeValue.is_bool())
            closeTab = closeValue.get_bool().value_unsafe();
        else if (closeValue.is_int64())
            closeTab = closeValue.get_int64().value_unsafe() != 0;
        else if (closeValue.is_uint64())
            closeTab = closeValue.get_uint64().value_unsafe() != 0;
        else if (closeValue.is_double())
            closeTab = closeValue.get_double().value_unsafe() != 0;
    }
    // Already quoted, so it goes into the message below as it is. The command is repeated under
    // three keys, and a script that reads one of them finds it.
    const std::string command = jsonString(openAndCaptureCommand);
    std::string pageMessage = "{\"command\":" + command + ",\"messageName\":" + command + ",\"type\":" + command + ",\"url\":" + jsonString(url)
        + ",\"mode\":" + jsonString(mode) + ",\"closeTab\":" + (closeTab ? "true" : "false") + ",\"requestId\":" + jsonString(requestId) + "}";
    log("opening Safari for requestId=" + requestId);
    openForCapture(url, std::move(pageMessage), requestId);
}

// Gets a tab showing the address and hands it to dispatchToTab(). With an active window the
// address opens in a new tab there; otherwise a new window is opened with it and then asked for
// its active tab. The steps answer through callbacks, so the texts are copied into the closures.
void SafariExtensionHandler::openForCapture(const std::string& url, std::string pageMessage, std::string requestId)
{
    SafariAutomation* safari = m_services.automation;
    // Without an automation service the command ends here with a log entry.
    if (!safari) {
        log("No Safari automation here for requestId=" + requestId);
        return;
    }
    // A weak reference lets the handler be destroyed while an answer is pending; a callback that
    // then arrives finds nothing to lock and returns. The automation pointer is captured plainly,
    // so that object has to outlive the chain.
    const std::weak_ptr<SafariExtensionHandler> weak = weak_from_this();
    safari->activeWindow([weak, safari, url, pageMessage, requestId](std::optional<SafariAutomation::Window> window) {
        const auto self = weak.lock();
        if (!self)
            return;
        self->log("activeWindow lookup complete for requestId=" + requestId + " present=" + (window ? "true" : "false"));
        if (!window) {
            self->log("No active Safari window for requestId=" + requestId + ". Opening new window");
            safari->openWindow(url, [weak, safari, pageMessage, requestId](std::optional<SafariAutomation::Window> opened) {
                const auto self = weak.lock();
                if (!self) {
                    return;
                }
                if (!opened) {
                    self->log("Unable to open Safari window for URL capture [" + requestId + "]");
                    return;
                }
                self->log("openWindow returned window for requestId=" + requestId + ". dispatching capture");
                // openWindow() answers with the window, not the tab, so the tab holding the new
                // page needs a further question.
                safari->activeTab(*opened, [weak, pageMessage, requestId](std::optional<SafariAutomation::Tab> tab) {
                    const auto self = weak.lock();
                    if (!self)
                        return;
                    if (!tab) {
                        self->log("Safari active window has no active tab for capture command [" + requestId + "].");
                        return;
                    }
                    self->dispatchToTab(*tab, pageMessage, requestId, pageAttempts);
                });
            });
            return;
        }
        self->log("Using active Safari window for requestId=" + requestId);
        // Here the answer is the new tab itself, so no lookup of the active tab is needed.
        safari->openTab(*window, url, [weak, pageMessage, requestId](std::optional<SafariAutomation::Tab> tab) {
            const auto self = weak.lock();
            if (!self)
                return;
            if (!tab) {
                self->log("Unable to open tab in active Safari window for URL capture [" + requestId + "]");
                return;
            }
            self->log("active-window openTab returned tab for requestId=" + requestId);
            self->dispatchToTab(*tab, pageMessage, requestId, pageAttempts);
        });
    });
}

// Asks the tab for its page and sends the message once there is one, trying again after a delay
// while there is none. With 3 attempts the page is asked for at 3, 2 and 1, with two delays
// between.
void SafariExtensionHandler::dispatchToTab(SafariAutomation::Tab tab, std::string pageMessage, std::string requestId, int attemptsRemaining)
{
    // Reached when the method is started with a count below 1, since the retry below is not
    // scheduled on the last attempt.
    if (attemptsRemaining < 1) {
        log("Failed to dispatch capture command to Safari content script after retries [" + requestId + "].");
        return;
    }
    SafariAutomation* safari = m_services.automation;
    const std::weak_ptr<SafariExtensionHandler> weak = weak_from_this();
    safari->activePage(tab, [weak, safari, tab, pageMessage, requestId, attemptsRemaining](std::optional<SafariAutomation::Page> page) {
        const auto self = weak.lock();
        if (!self)
            return;
        if (page) {
            self->log("dispatching app command to Safari page for requestId=" + requestId + " attempts=" + std::to_string(attemptsRemaining));
            // Sending gives no answer, so the retries cover just the wait for a page and end here.
            safari->dispatchMessage(*page, std::string(openAndCaptureCommand), pageMessage);
            self->log("dispatched app command to Safari page for " + std::string(openAndCaptureCommand));
            return;
        }
        // The last attempt gives up at once instead of waiting for a try that would not be made.
        if (attemptsRemaining <= 1) {
            self->log("Safari tab has no active page for capture command [" + requestId + "].");
            return;
        }
        // The timer also holds a weak reference, so a handler destroyed during the delay ends the
        // retries.
        safari->after(pageRetryDelay, [weak, tab, pageMessage, requestId, attemptsRemaining] {
            if (const auto self = weak.lock())
                self->dispatchToTab(tab, pageMessage, requestId, attemptsRemaining - 1);
        });
    });
}

} // namespace tolvin::hosts
