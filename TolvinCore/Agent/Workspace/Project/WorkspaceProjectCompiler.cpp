/*
 * Turns a project folder into one result by either of two paths, chosen by whether the snapshot
 * loads. With a snapshot, the checks run and their findings are joined to those of the load,
 * counted, then filtered and capped. A load that throws is instead described from its exception,
 * and the file it names may be read again to settle who can act on it. Both paths hash a joined
 * text into the compile token and measure time from the same start.
 */
#include "Agent/Workspace/Project/WorkspaceProjectCompiler.hpp"

#include "Agent/Workspace/Project/WorkspaceProjectChecks.hpp"
#include "Agent/Workspace/Project/WorkspaceProjectSnapshotError.hpp"
#include "Platform/Crypto.hpp"
#include "Platform/FileSystem.hpp"

#include <algorithm>
#include <chrono>
#include <exception>
#include <iterator>
#include <optional>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

int64_t elapsedMilliseconds(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

std::string compileToken(const WorkspaceProjectSnapshot& snapshot, WorkspaceCompileResult::Status status, int64_t errors, int64_t warnings)
{
    // With 12 cards, 2 errors and 3 warnings the text is the project id, the fingerprint and then
    // "12|error|2|3". Elapsed time and the request are left out, so the token does not depend on
    // how long the compile took or on which list was asked for.
    return WorkspaceProjectCompiler::compileTokenRaw(snapshot.metadata.projectId + "|" + snapshot.projectFingerprint + "|"
        + std::to_string(snapshot.cards.size()) + "|" + std::string(rawValue(status)) + "|" + std::to_string(errors) + "|"
        + std::to_string(warnings));
}

std::string fullPath(const fs::path& folder)
{
    // The error_code form of absolute reports a failure without throwing, as this runs while a
    // failed load is being described; the folder is then used as given.
    std::error_code error;
    const fs::path absolute = fs::absolute(folder, error);
    return FileSystem::standardized(error ? folder : absolute).native();
}

// Path and message of the one "parse.project" diagnostic, from the failure of a load.
struct LoadFailure {
    std::string path;
    std::string message;
    std::string description;
};

LoadFailure describeLoadFailure(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const WorkspaceProjectSnapshotError& error) {
        // A decode failure keeps its path whole and shows the bare reason. Other kinds show the
        // full description and only the last path component, so "a/b.json" becomes "b.json".
        if (error.kind() == WorkspaceProjectSnapshotError::Kind::decodeFailed)
            return { error.path(), error.reason(), error.description() };
        return { fs::path(error.path()).filename().string(), error.description(), error.description() };
    } catch (const std::exception& error) {
        // The board file is the only file whose failure ends a load; name it.
        return { std::string(WorkspaceProjectSnapshotStore::projectFilePath), error.what(), error.what() };
    } catch (...) {
        return { std::string(WorkspaceProjectSnapshotStore::projectFilePath), "Unknown error.", "Unknown error." };
    }
}

WorkspaceCompileResult compiledResult(const WorkspaceProjectSnapshot& snapshot, const WorkspaceCompileRequest& request, Clock::time_point start)
{
    std::vector<WorkspaceCompileDiagnostic> diagnostics = snapshot.loadDiagnostics;
    auto checks = WorkspaceProjectChecks::all(snapshot);
    diagnostics.insert(diagnostics.end(), std::make_move_iterator(checks.begin()), std::make_move_iterator(checks.end()));

    const auto isError = [](const WorkspaceCompileDiagnostic& d) { return d.severity == WorkspaceCompileSeverity::error; };
    const int64_t errorCount = std::count_if(diagnostics.begin(), diagnostics.end(), isError);
    const int64_t warningCount = std::ssize(diagnostics) - errorCount;

    std::vector<WorkspaceCompileDiagnostic> kept;
    const int64_t cap = std::max<int64_t>(request.maxDiagnostics, 1);
    // The counts are taken above because this loop moves diagnostics out. A filtered warning uses
    // no room: with a cap of 2, no warnings wanted and the order warning, error, warning, error,
    // error, the first two errors are kept while the counts say 3 errors and 2 warnings.
    for (auto& diagnostic : diagnostics) {
        if (std::ssize(kept) >= cap)
            break;
        if (request.includeWarnings || isError(diagnostic))
            kept.push_back(std::move(diagnostic));
    }

    // Taken from the full count, not the kept list: with a cap of 1 and a warning ahead of an
    // error, the list holds just the warning and the status is still error.
    const auto status = errorCount > 0 ? WorkspaceCompileResult::Status::error : WorkspaceCompileResult::Status::ok;
    return {
        .status = status,
        .compileToken = compileToken(snapshot, status, errorCount, warningCount),
        .summary = {
            .checkedFiles = snapshot.checkedFiles,
            .cardCount = std::ssize(snapshot.cards),
            .errorCount = errorCount,
            .warningCount = warningCount,
            .elapsedMS = elapsedMilliseconds(start),
        },
        .diagnostics = std::move(kept),
    };
}

WorkspaceCompileResult failedResult(const fs::path& at, std::exception_ptr failure, Clock::time_point start)
{
    // Measured before the failing file is looked at again, so the time covers the load and not the
    // search for an owner.
    const int64_t elapsed = elapsedMilliseconds(start);
    LoadFailure described = describeLoadFailure(std::move(failure));
    // Has to come before described.path is moved into the diagnostic.
    const auto [owner, actionability] = WorkspaceProjectCompiler::diagnosticOwnershipForFailure(at, described.path);
    WorkspaceCompileDiagnostic diagnostic {
        .severity = WorkspaceCompileSeverity::error,
        .code = "parse.project",
        .message = std::move(described.message),
        .path = std::move(described.path),
        .cardID = std::nullopt,
        .hint = std::string(WorkspaceProjectCompiler::parseProjectHint),
        .owner = owner,
        .actionability = actionability,
    };
    return {
        .status = WorkspaceCompileResult::Status::error,
        .compileToken = WorkspaceProjectCompiler::compileTokenRaw("error|" + fullPath(at) + "|" + described.description),
        .summary = { .checkedFiles = 0, .cardCount = 0, .errorCount = 1, .warningCount = 0, .elapsedMS = elapsed },
        .diagnostics = { std::move(diagnostic) },
    };
}

} // namespace

WorkspaceProjectCompiler::WorkspaceProjectCompiler(std::shared_ptr<const WorkspaceProjectSnapshotStore> snapshotStore)
    : m_snapshotStore(std::move(snapshotStore))
{
}

std::string WorkspaceProjectCompiler::compileTokenRaw(std::string_view text)
{
    return sha256Hex(text);
}

bool WorkspaceProjectCompiler::isRuntimeManagedChatPayload(const JsonObject& payload)
{
    const AnyCodableValue* type = payload.find("type");
    if (!type || !type->stringValue() || *type->stringValue() != "chat")
        return false;
    const auto isTrue = [](const AnyCodableValue* value) { return value && value->boolValue() == true; };
    // Either flag is enough: false on the chat with true on the payload still counts as hidden. A
    // missing value, or one that is no boolean, compares unequal to true.
    if (const AnyCodableValue* chat = payload.find("chat"); chat && isTrue((*chat)["isInvisible"]))
        return true;
    return isTrue(payload.find("isInvisible"));
}

std::pair<WorkspaceCompileDiagnosticOwner, WorkspaceCompileDiagnosticActionability> WorkspaceProjectCompiler::diagnosticOwnershipForFailure(
    const fs::path& projectURL, const std::string& path)
{
    constexpr std::pair unknown { WorkspaceCompileDiagnosticOwner::unknown, WorkspaceCompileDiagnosticActionability::inspect };
    // A file that leads out of the project (itself or a folder on its way) is not opened.
    if (!path.ends_with(".json") || !FileSystem::isContained(projectURL / path, projectURL))
        return unknown;
    // A file that cannot be read or parsed ends in the catch as unknown, so the search for an
    // owner does not replace the load failure with a new one.
    try {
        const AnyCodableValue json = AnyCodableValue::parse(FileSystem::readRegularFile(projectURL / path));
        const AnyCodableValue* payload = json["payload"];
        if (!payload || !payload->isObject())
            return unknown;
        if (isRuntimeManagedChatPayload(*payload->objectValue()))
            return { WorkspaceCompileDiagnosticOwner::runtime, WorkspaceCompileDiagnosticActionability::reportOnly };
        return { WorkspaceCompileDiagnosticOwner::user, WorkspaceCompileDiagnosticActionability::fixable };
    } catch (const std::exception&) {
        return unknown;
    }
}

WorkspaceCompileResult WorkspaceProjectCompiler::compile(const fs::path& at, const WorkspaceCompileRequest& request) const
{
    const auto start = Clock::now();
    std::optional<WorkspaceProjectSnapshot> snapshot;
    // Only the load is inside the try, so an exception from the checks is not mistaken for a
    // project that failed to load. The request is not passed on to failedResult: its single error
    // would pass any filter and cap.
    try {
        snapshot = m_snapshotStore->loadFilesystemSnapshot(at);
    } catch (...) {
        return failedResult(at, std::current_exception(), start);
    }
    return compiledResult(*snapshot, request, start);
}

} // namespace tolvin
