/*
 * Turns an event and its fields into one line and gives it to the current sink, or to standard
 * error when none is set. Logger::log first checks the threshold from the environment;
 * formatLogLine then builds the text outside the lock, redacting each value before quoting it, and
 * emit delivers the line under the lock. The same mutex guards the sink swaps of ScopedLogSink, so
 * a swap waits for a delivery in progress. redactURLSecrets keeps no state and can be called on
 * its own.
 */
#include "Platform/Log.hpp"

#include "Platform/Enum.hpp"
#include "Platform/StandardStreams.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace tolvin {

template<>
struct EnumTraits<LogLevel> {
    static constexpr std::string_view name = "LogLevel";
    static constexpr std::array values {
        std::pair { LogLevel::debug, std::string_view("debug") },
        std::pair { LogLevel::info, std::string_view("info") },
        std::pair { LogLevel::notice, std::string_view("notice") },
        std::pair { LogLevel::error, std::string_view("error") },
        std::pair { LogLevel::fault, std::string_view("fault") },
    };
};

namespace {

// An empty sink stands for standard error. Hold the mutex for reading, calling or replacing the
// sink.
struct LogOutput {
    std::mutex mutex;
    LogSink sink;
};

LogOutput& logOutput()
{
    // Built on first use, so code that logs during static initialization finds it ready.
    static LogOutput output;
    return output;
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string asciiLowercased(std::string_view text)
{
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), asciiLower);
    return lowered;
}

// Finds the words anywhere in the key, so "apiKey" is secret and so is "monkey": the match leans
// towards redacting too much.
bool isSecretKey(std::string_view key)
{
    static constexpr std::array secretWords { "key", "token", "secret", "password", "authorization" };
    const std::string lowered = asciiLowercased(key);
    return std::any_of(secretWords.begin(), secretWords.end(), [&](std::string_view word) { return lowered.find(word) != std::string::npos; });
}

// Takes an unsigned char because UTF-8 bytes from 0x80 up can be negative as char and would then
// count as below 0x20.
bool isControl(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

// A backslash alone does not call for quotes: outside quotes it stands for itself, and escapes
// occur only inside them.
bool needsQuoting(std::string_view value)
{
    return value.empty() || std::any_of(value.begin(), value.end(), [](char c) { return c == ' ' || c == '"' || c == '=' || isControl(static_cast<unsigned char>(c)); });
}

void appendEscapedCharacter(std::string& out, char c)
{
    static constexpr char hexDigits[] = "0123456789abcdef";
    switch (c) {
    case '"':
        out += "\\\"";
        return;
    case '\\':
        out += "\\\\";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    default:
        break;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (!isControl(byte)) {
        out += c;
        return;
    }
    out += "\\u00";
    out += hexDigits[byte >> 4];
    out += hexDigits[byte & 0xF];
}

void appendValue(std::string& out, std::string_view value)
{
    if (!needsQuoting(value)) {
        out += value;
        return;
    }
    out += '"';
    for (const char c : value)
        appendEscapedCharacter(out, c);
    out += '"';
}

bool isSchemeCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether the "://" at `separator` follows a scheme: a letter, then letters, digits, "+-.".
bool followsScheme(std::string_view text, size_t separator)
{
    size_t start = separator;
    while (start > 0 && isSchemeCharacter(text[start - 1]))
        --start;
    while (start < separator && !isLetter(text[start]))
        ++start;
    return start < separator;
}

size_t urlEnd(std::string_view text, size_t from)
{
    const size_t end = text.find_first_of(" \t\r\n\"'<>", from);
    return end == std::string_view::npos ? text.size() : end;
}

// Read again on each call, so a changed variable takes effect at the next event. Case is ignored:
// "INFO" means info.
std::optional<LogLevel> thresholdFromEnvironment()
{
    const char* value = std::getenv("TOLVIN_LOG");
    if (!value)
        return std::nullopt;
    return fromRawValue<LogLevel>(asciiLowercased(value));
}

void writeToStandardError(std::string_view line)
{
    // The line end is joined on first so that the whole line goes out in one write call.
    std::string text(line);
    text += '\n';
    StandardStreams::writeError(text);
}

void emit(std::string_view line)
{
    auto& output = logOutput();
    const std::lock_guard lock(output.mutex);
    if (output.sink) {
        // Runs with the mutex held, so a sink must not log an enabled event or create or destroy a
        // ScopedLogSink: that would lock the same mutex again on this thread.
        output.sink(line);
        return;
    }
    writeToStandardError(line);
}

} // namespace

void Logger::log(LogLevel level, std::string_view event, LogFields fields) const
{
    if (!isEnabled(level))
        return;
    emit(formatLogLine(std::chrono::system_clock::now(), *this, level, event, fields));
}

bool Logger::isEnabled(LogLevel level)
{
    const auto threshold = thresholdFromEnvironment();
    return threshold && level >= *threshold;
}

std::string formatLogLine(Date time, const Logger& logger, LogLevel level, std::string_view event, LogFields fields)
{
    std::string line = DateTime::formatISO8601Fractional(time);
    line += " [";
    line += logger.subsystem;
    line += ':';
    line += logger.category;
    line += "] ";
    line += rawValue(level);
    line += ' ';
    line += event;
    for (const auto& field : fields) {
        line += ' ';
        line += field.key;
        line += '=';
        // Redaction comes before quoting, so that added quotes and escapes cannot change where a
        // URL ends. Event and key are written as given, so variable text belongs in a value.
        appendValue(line, isSecretKey(field.key) ? std::string("<redacted>") : redactURLSecrets(field.value, URLRedaction::queryValues));
    }
    return line;
}

namespace {

// "?a=1&b#f" as "?a=<redacted>&<redacted>#<redacted>": names stay, values and the fragment go.
std::string redactedQueryValues(std::string_view queryAndFragment)
{
    std::string result;
    const size_t hash = queryAndFragment.find('#');
    std::string_view query = queryAndFragment.substr(0, hash);
    if (query.starts_with('?')) {
        result += '?';
        query.remove_prefix(1);
        // For "a=1&b" the items start at 0 and 4; after the last one `start` becomes 6, past the
        // size of 5, which ends the loop. An empty item adds nothing, but its "&" stays.
        for (size_t start = 0; start <= query.size();) {
            const size_t end = std::min(query.find('&', start), query.size());
            const std::string_view item = query.substr(start, end - start);
            const size_t equals = item.find('=');
            if (equals != std::string_view::npos)
                result.append(item.substr(0, equals)).append("=<redacted>");
            else if (!item.empty())
                result += "<redacted>";
            if (end < query.size())
                result += '&';
            start = end + 1;
        }
    }
    if (hash != std::string_view::npos)
        result += "#<redacted>";
    return result;
}

} // namespace

std::string redactURLSecrets(std::string_view text, URLRedaction redaction)
{
    std::string result;
    // Everything before this position is already in the result, as it was or redacted.
    size_t copied = 0;
    for (size_t separator = text.find("://"); separator != std::string_view::npos; separator = text.find("://", separator + 3)) {
        // A "://" inside a URL already handled, such as a link in its query, was dealt with along
        // with that URL.
        if (separator < copied || !followsScheme(text, separator))
            continue;
        const size_t authority = separator + 3;
        const size_t end = urlEnd(text, authority);
        // Stopping at the first "/", "?" or "#" keeps an "@" in the path from passing as the end
        // of user information. Within the authority the last "@" counts, so all of "a@b" goes from
        // "a@b@host".
        const size_t authorityEnd = std::min(text.find_first_of("/?#", authority), end);
        const size_t userInfoEnd = text.substr(authority, authorityEnd - authority).rfind('@');
        const size_t query = std::min(text.find_first_of("?#", authority), end);
        if (userInfoEnd == std::string_view::npos && query == end)
            continue;
        result.append(text.substr(copied, authority - copied));
        const size_t host = userInfoEnd == std::string_view::npos ? authority : authority + userInfoEnd + 1;
        if (host != authority)
            result += "<redacted>@";
        result.append(text.substr(host, query - host));
        if (query < end && redaction == URLRedaction::wholeQuery)
            result += "?<redacted>";
        else if (query < end)
            result += redactedQueryValues(text.substr(query, end - query));
        copied = end;
    }
    result.append(text.substr(copied));
    return result;
}

ScopedLogSink::ScopedLogSink(LogSink sink)
{
    auto& output = logOutput();
    const std::lock_guard lock(output.mutex);
    m_previous = std::exchange(output.sink, std::move(sink));
}

// Each scope restores the sink it found, so nested scopes must end in reverse order of their
// creation.
ScopedLogSink::~ScopedLogSink()
{
    auto& output = logOutput();
    const std::lock_guard lock(output.mutex);
    output.sink = std::move(m_previous);
}

} // namespace tolvin
