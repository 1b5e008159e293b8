// Diagnostic logging: one line per event, "event_name key=value ...", written to standard
// error only when TOLVIN_LOG asks for it, with secrets and URL query strings redacted.
//
//     static const Logger log { "com.tolvin.core", "pipeline" };
//     log.info("pipeline_started", { { "name", name }, { "nodes", nodeCount } });
#pragma once

#include "Platform/DateTime.hpp"

#include <charconv>
#include <concepts>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tolvin {

// In increasing severity. TOLVIN_LOG names the least severe level written ("debug",
// "info", "notice", "error" or "fault"); unset, empty or anything else writes nothing.
enum class LogLevel { debug, info, notice, error, fault };

// One key=value pair of a log line; numbers are written in plain decimal.
struct LogField {
    LogField(std::string_view key, std::string_view value) : key(key), value(value) { }
    LogField(std::string_view key, const char* value) : key(key), value(value) { }
    LogField(std::string_view key, bool value) : key(key), value(value ? "true" : "false") { }
    template<std::integral Number>
        requires(!std::same_as<Number, bool> && !std::same_as<Number, char>)
    LogField(std::string_view key, Number value) : key(key)
    {
        char text[24];
        this->value.assign(text, std::to_chars(std::begin(text), std::end(text), value).ptr);
    }

    std::string key;
    std::string value;
};

using LogFields = std::initializer_list<LogField>;

struct Logger {
    // Reverse-domain name of the component, "com.tolvin.core".
    std::string subsystem;
    // The area within it, "pipeline".
    std::string category;

    void debug(std::string_view event, LogFields fields = {}) const { log(LogLevel::debug, event, fields); }
    void info(std::string_view event, LogFields fields = {}) const { log(LogLevel::info, event, fields); }
    void notice(std::string_view event, LogFields fields = {}) const { log(LogLevel::notice, event, fields); }
    void error(std::string_view event, LogFields fields = {}) const { log(LogLevel::error, event, fields); }
    void fault(std::string_view event, LogFields fields = {}) const { log(LogLevel::fault, event, fields); }
    void log(LogLevel level, std::string_view event, LogFields fields = {}) const;

    // Whether TOLVIN_LOG lets `level` through, to skip building costly fields.
    static bool isEnabled(LogLevel level);
};

// "2026-01-02T03:04:05.678Z [subsystem:category] level event key=value", without a line
// end. A value is quoted, with \" \\ \n \r \t and \u00XX escapes, when it is empty or holds
// a space, a quote, "=" or a control character. Values of keys that contain "key", "token",
// "secret", "password" or "authorization" (in any case) read "<redacted>"; other values
// pass through redactURLSecrets, keeping the names of query items.
std::string formatLogLine(Date time, const Logger& logger, LogLevel level, std::string_view event, LogFields fields);

enum class URLRedaction {
    // "https://me:pw@h/p?key=1#f" reads "https://<redacted>@h/p?<redacted>".
    wholeQuery,
    // The query keeps its shape: "https://h/p?q=1&flag#f" reads
    // "https://h/p?q=<redacted>&<redacted>#<redacted>".
    queryValues,
};

// `text` with the user information, query and fragment of every "scheme://" URL in it
// redacted. A URL ends at white space, a quote, "<" or ">".
std::string redactURLSecrets(std::string_view text, URLRedaction redaction = URLRedaction::wholeQuery);

// Receives each line that would go to standard error, without its line end. Called with
// the log's lock held, so one call at a time.
using LogSink = std::function<void(std::string_view line)>;

// Sends log lines to `sink` instead of standard error for its lifetime, then restores
// where they went before. For tests.
class ScopedLogSink {
public:
    explicit ScopedLogSink(LogSink sink);
    ~ScopedLogSink();
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

private:
    LogSink m_previous;
};

} // namespace tolvin
