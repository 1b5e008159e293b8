/*
 * Converts compile requests, results, summaries and diagnostics to JSON and back. Each type has a
 * writer and a reader that name the same snake_case keys, so a key has to be changed in both or
 * values stop surviving the round trip. A result contains a summary and a list of diagnostics,
 * which are encoded and decoded as part of it. Requests differ from the other types in that their
 * plain settings have defaults when read.
 */
#include "Agent/Workspace/Project/WorkspaceCompileDiagnostics.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

// The card id and hint go through `encodeIfPresent`, as they may be absent, and `fromJSON` reads
// them with the matching `decodeIfPresent`. The other six members are written unconditionally.
AnyCodableValue WorkspaceCompileDiagnostic::toJSON() const
{
    return JsonKeyedWriter()
        .encode("severity", severity)
        .encode("code", code)
        .encode("message", message)
        .encode("path", path)
        .encodeIfPresent("card_id", cardID)
        .encodeIfPresent("hint", hint)
        .encode("owner", owner)
        .encode("actionability", actionability)
        .finish();
}

WorkspaceCompileDiagnostic WorkspaceCompileDiagnostic::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .severity = reader.decode<WorkspaceCompileSeverity>("severity"),
        .code = reader.decode<std::string>("code"),
        .message = reader.decode<std::string>("message"),
        .path = reader.decode<std::string>("path"),
        .cardID = reader.decodeIfPresent<Uuid>("card_id"),
        .hint = reader.decodeIfPresent<std::string>("hint"),
        .owner = reader.decode<WorkspaceCompileDiagnosticOwner>("owner"),
        .actionability = reader.decode<WorkspaceCompileDiagnosticActionability>("actionability"),
    };
}

// The counts are written as stored. Nothing here checks them against the diagnostics list, so
// whoever fills the summary keeps the two in agreement.
AnyCodableValue WorkspaceCompileSummary::toJSON() const
{
    return JsonKeyedWriter()
        .encode("checked_files", checkedFiles)
        .encode("card_count", cardCount)
        .encode("error_count", errorCount)
        .encode("warning_count", warningCount)
        .encode("elapsed_ms", elapsedMS)
        .finish();
}

WorkspaceCompileSummary WorkspaceCompileSummary::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .checkedFiles = reader.decode<int64_t>("checked_files"),
        .cardCount = reader.decode<int64_t>("card_count"),
        .errorCount = reader.decode<int64_t>("error_count"),
        .warningCount = reader.decode<int64_t>("warning_count"),
        .elapsedMS = reader.decode<int64_t>("elapsed_ms"),
    };
}

AnyCodableValue WorkspaceCompileResult::toJSON() const
{
    return JsonKeyedWriter()
        .encode("status", status)
        .encode("compile_token", compileToken)
        .encode("summary", summary)
        .encode("diagnostics", diagnostics)
        .finish();
}

// None of the four members has a fallback here, in contrast to the request's reader below.
WorkspaceCompileResult WorkspaceCompileResult::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .status = reader.decode<Status>("status"),
        .compileToken = reader.decode<std::string>("compile_token"),
        .summary = reader.decode<WorkspaceCompileSummary>("summary"),
        .diagnostics = reader.decode<std::vector<WorkspaceCompileDiagnostic>>("diagnostics"),
    };
}

// Mode, warnings flag and limit are written even when they equal the defaults, so the JSON states
// the settings in full.
AnyCodableValue WorkspaceCompileRequest::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("project_path", projectPath)
        .encode("mode", mode)
        .encodeIfPresent("changed_paths", changedPaths)
        .encode("include_warnings", includeWarnings)
        .encode("max_diagnostics", maxDiagnostics)
        .finish();
}

WorkspaceCompileRequest WorkspaceCompileRequest::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // A default-constructed request supplies the fallbacks, which keeps the default values in the
    // struct's declaration alone. An empty object thus reads as the default mode, warnings flag
    // and limit, with no project path and no changed paths. An absent `changed_paths` stays
    // distinct from an empty list.
    const WorkspaceCompileRequest defaults;
    return {
        .projectPath = reader.decodeIfPresent<std::string>("project_path"),
        .mode = reader.decode<Mode>("mode", defaults.mode),
        .changedPaths = reader.decodeIfPresent<std::vector<std::string>>("changed_paths"),
        .includeWarnings = reader.decode<bool>("include_warnings", defaults.includeWarnings),
        .maxDiagnostics = reader.decode<int64_t>("max_diagnostics", defaults.maxDiagnostics),
    };
}

} // namespace tolvin
