/*
 * Summarises the diagnostics of an HTML compile and converts them to and from JSON. make() derives
 * the counts, status and message from a list of diagnostics; the toJSON() and fromJSON() pairs use
 * the same keys, so a change to a key must be made on both sides.
 */
#include "Model/Services/HTMLCard/HTMLCardCompileResult.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin::desktop {

// The line, column and source URL are optional: their keys are written only when a value is
// present, and fromJSON() reads them the same way.
AnyCodableValue HTMLCardCompileDiagnostic::toJSON() const
{
    return JsonKeyedWriter()
        .encode("severity", severity)
        .encode("phase", phase)
        .encode("code", code)
        .encode("message", message)
        .encodeIfPresent("line", line)
        .encodeIfPresent("column", column)
        .encodeIfPresent("source_url", sourceURL)
        .finish();
}

HTMLCardCompileDiagnostic HTMLCardCompileDiagnostic::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .severity = reader.decode<Severity>("severity"),
        .phase = reader.decode<Phase>("phase"),
        .code = reader.decode<std::string>("code"),
        .message = reader.decode<std::string>("message"),
        .line = reader.decodeIfPresent<int64_t>("line"),
        .column = reader.decodeIfPresent<int64_t>("column"),
        .sourceURL = reader.decodeIfPresent<std::string>("source_url"),
    };
}

// Only errors decide the status. Two errors and one warning give "error" and "HTML compile
// finished with 2 error(s) and 1 warning(s)."; warnings alone give "ok" with the same form of
// message. An empty list gives "ok" and the message for no diagnostics.
HTMLCardCompileResult HTMLCardCompileResult::make(std::vector<HTMLCardCompileDiagnostic> diagnostics)
{
    int64_t errors = 0;
    int64_t warnings = 0;
    for (const auto& diagnostic : diagnostics) {
        // Each comparison adds 1 when true and 0 when false.
        errors += diagnostic.severity == HTMLCardCompileDiagnostic::Severity::error;
        warnings += diagnostic.severity == HTMLCardCompileDiagnostic::Severity::warning;
    }
    // Built before the list is moved into the result below, because it asks whether the list is
    // empty.
    std::string message = diagnostics.empty() ? "HTML compile passed with no diagnostics."
                                              : "HTML compile finished with " + std::to_string(errors) + " error(s) and "
            + std::to_string(warnings) + " warning(s).";
    return {
        .status = errors > 0 ? "error" : "ok",
        .errorCount = errors,
        .warningCount = warnings,
        .message = std::move(message),
        .diagnostics = std::move(diagnostics),
    };
}

AnyCodableValue HTMLCardCompileResult::toJSON() const
{
    return JsonKeyedWriter()
        .encode("status", status)
        .encode("error_count", errorCount)
        .encode("warning_count", warningCount)
        .encode("message", message)
        .encode("diagnostics", diagnostics)
        .finish();
}

// Takes the status, counts and message as stored; they are not worked out again from the
// diagnostics, so they agree with the list only if the JSON did.
HTMLCardCompileResult HTMLCardCompileResult::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .status = reader.decode<std::string>("status"),
        .errorCount = reader.decode<int64_t>("error_count"),
        .warningCount = reader.decode<int64_t>("warning_count"),
        .message = reader.decode<std::string>("message"),
        .diagnostics = reader.decode<std::vector<HTMLCardCompileDiagnostic>>("diagnostics"),
    };
}

} // namespace tolvin::desktop
