// The values of project validation: what a caller asks for (WorkspaceCompileRequest), one
// coded finding (WorkspaceCompileDiagnostic), the counts (WorkspaceCompileSummary) and the
// answer (WorkspaceCompileResult). Their snake_case JSON is the input and output of
// `compile_project` and what `project validate --json` prints (pretty, sorted keys: the
// `jsonString` form).
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Enum.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/Uuid.hpp"
#include "Platform/ValueEquality.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace tolvin {

enum class WorkspaceCompileSeverity { error, warning };

// Who can act on a finding. The system pairs them with an actionability:
// user + fixable, runtime + reportOnly, unknown + inspect.
enum class WorkspaceCompileDiagnosticOwner { user, runtime, unknown };
enum class WorkspaceCompileDiagnosticActionability { fixable, reportOnly, inspect };

template<>
struct EnumTraits<WorkspaceCompileSeverity> {
    static constexpr std::string_view name = "WorkspaceCompileSeverity";
    static constexpr std::array values {
        std::pair { WorkspaceCompileSeverity::error, std::string_view("error") },
        std::pair { WorkspaceCompileSeverity::warning, std::string_view("warning") },
    };
};

template<>
struct EnumTraits<WorkspaceCompileDiagnosticOwner> {
    static constexpr std::string_view name = "WorkspaceCompileDiagnosticOwner";
    static constexpr std::array values {
        std::pair { WorkspaceCompileDiagnosticOwner::user, std::string_view("user") },
        std::pair { WorkspaceCompileDiagnosticOwner::runtime, std::string_view("runtime") },
        std::pair { WorkspaceCompileDiagnosticOwner::unknown, std::string_view("unknown") },
    };
};

template<>
struct EnumTraits<WorkspaceCompileDiagnosticActionability> {
    static constexpr std::string_view name = "WorkspaceCompileDiagnosticActionability";
    static constexpr std::array values {
        std::pair { WorkspaceCompileDiagnosticActionability::fixable, std::string_view("fixable") },
        std::pair { WorkspaceCompileDiagnosticActionability::reportOnly, std::string_view("report_only") },
        std::pair { WorkspaceCompileDiagnosticActionability::inspect, std::string_view("inspect") },
    };
};

// Codes are an area and a snake_case name joined by a dot ("parse.card").
struct WorkspaceCompileDiagnostic {
    WorkspaceCompileSeverity severity = WorkspaceCompileSeverity::error;
    std::string code {};
    std::string message {};
    // Project-relative: a card's content file, the board-file marker path, the failing file.
    std::string path {};
    std::optional<Uuid> cardID {};
    // A suggested repair; the URL warnings carry the offending address here instead.
    std::optional<std::string> hint {};
    WorkspaceCompileDiagnosticOwner owner = WorkspaceCompileDiagnosticOwner::user;
    WorkspaceCompileDiagnosticActionability actionability = WorkspaceCompileDiagnosticActionability::fixable;

    auto members() const { return std::tie(severity, code, message, path, cardID, hint, owner, actionability); }
    bool operator==(const WorkspaceCompileDiagnostic& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    // "card_id" and "hint" only when set.
    AnyCodableValue toJSON() const;
    static WorkspaceCompileDiagnostic fromJSON(const AnyCodableValue& json);
};

struct WorkspaceCompileSummary {
    int64_t checkedFiles = 0;
    int64_t cardCount = 0;
    // Over every diagnostic produced, before the warning filter and the cap.
    int64_t errorCount = 0;
    int64_t warningCount = 0;
    // Whole milliseconds, truncated.
    int64_t elapsedMS = 0;

    bool operator==(const WorkspaceCompileSummary&) const = default;
    void hash(Hasher& hasher) const { hasher.combine(std::tie(checkedFiles, cardCount, errorCount, warningCount, elapsedMS)); }

    AnyCodableValue toJSON() const;
    static WorkspaceCompileSummary fromJSON(const AnyCodableValue& json);
};

struct WorkspaceCompileResult {
    enum class Status { ok, error };

    // error exactly when summary.errorCount > 0.
    Status status = Status::ok;
    // 64 lower-case hexadecimal digits.
    std::string compileToken {};
    WorkspaceCompileSummary summary {};
    // Kept after the warning filter and the cap, in the order produced.
    std::vector<WorkspaceCompileDiagnostic> diagnostics {};

    auto members() const { return std::tie(status, compileToken, summary, diagnostics); }
    bool operator==(const WorkspaceCompileResult& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static WorkspaceCompileResult fromJSON(const AnyCodableValue& json);
};

template<>
struct EnumTraits<WorkspaceCompileResult::Status> {
    static constexpr std::string_view name = "Status";
    static constexpr std::array values {
        std::pair { WorkspaceCompileResult::Status::ok, std::string_view("ok") },
        std::pair { WorkspaceCompileResult::Status::error, std::string_view("error") },
    };
};

struct WorkspaceCompileRequest {
    // Carried, not acted on: every compile checks the whole project.
    enum class Mode { incremental, full };

    // Read by `compile_project` to find the project; the compiler is handed the folder.
    std::optional<std::string> projectPath {};
    Mode mode = Mode::incremental;
    std::optional<std::vector<std::string>> changedPaths {};
    bool includeWarnings = true;
    // Below 1 counts as 1.
    int64_t maxDiagnostics = 200;

    auto members() const { return std::tie(projectPath, mode, changedPaths, includeWarnings, maxDiagnostics); }
    bool operator==(const WorkspaceCompileRequest& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    // Every key may be missing or null and then takes the defaults above; a present key of
    // the wrong type, or another "mode" text, fails.
    AnyCodableValue toJSON() const;
    static WorkspaceCompileRequest fromJSON(const AnyCodableValue& json);
};

template<>
struct EnumTraits<WorkspaceCompileRequest::Mode> {
    static constexpr std::string_view name = "Mode";
    static constexpr std::array values {
        std::pair { WorkspaceCompileRequest::Mode::incremental, std::string_view("incremental") },
        std::pair { WorkspaceCompileRequest::Mode::full, std::string_view("full") },
    };
};

} // namespace tolvin
