// The pieces every runtime-bridge failure payload is made of: lenient readers of a tool
// call's input and the fixed "nothing was applied" fragments of a failed mutation.
#pragma once

#include "Platform/AnyCodableValue.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

// Used only by the failure payloads of WorkspaceRuntimeToolContracts. The input may be
// missing or of any JSON kind; the readers never fail and fall back to empty values.
struct RuntimeBridgeFailureValues {
    RuntimeBridgeFailureValues() = delete;

    // The default reason and diagnostic code when the failure carries no error code.
    static constexpr std::string_view defaultErrorCode = "runtime_bridge_failed";

    // The object's members, or an empty object for any other value.
    static JsonObject objectValue(const AnyCodableValue* value);
    static JsonObject objectValue(const AnyCodableValue& value) { return objectValue(&value); }
    // The array under `key`, or an empty array.
    static JsonArray arrayField(std::string_view key, const JsonObject& object);
    // Text of a scalar: "true"/"false", an integer's digits, a double's shortest text with
    // ".0" kept on whole values, a string trimmed (absent when blank); absent for arrays,
    // objects, null and a missing value.
    static std::optional<std::string> scalarString(const AnyCodableValue* value);
    // arrayField through scalarString, dropping what gives nothing.
    static std::vector<std::string> stringArrayField(std::string_view key, const JsonObject& object);
    // Each element of an array as an object (a non-object counts as empty, so the count is
    // kept); an empty list for anything else.
    static std::vector<JsonObject> arrayEntries(const AnyCodableValue* value);

    // `mutation_outcome` of a call that applied nothing: status "failed", the error code
    // (or the default) as the one reason, one unchanged effect per target.
    static AnyCodableValue mutationOutcome(const std::optional<std::string>& errorCode, const std::vector<std::string>& targetCardIDs);
    // `project_checkpoint_ref`: status "unavailable", no checkpoint.
    static AnyCodableValue checkpointRef(const std::string& message);
    // `persistence`: status "unverified", every expected card missing.
    static AnyCodableValue persistenceVerification(const std::vector<std::string>& expectedCardIDs, const std::string& message);
    // `mutation`: the counts of `attempted` operations that all failed.
    static AnyCodableValue mutationSummary(int64_t attempted);
    // One project diagnostic telling the agent to retry once the runtime is back.
    static AnyCodableValue projectDiagnostic(const std::optional<std::string>& errorCode, const std::string& message);
    // The error code as a string, or null.
    static AnyCodableValue errorCodeValue(const std::optional<std::string>& errorCode);
    static JsonArray stringValues(const std::vector<std::string>& texts);

    struct MutationFailure {
        std::optional<std::string> errorCode {};
        std::string message {};
        int64_t attempted = 0;
        std::vector<std::string> targetCardIDs {};
        // The tool's per-item results, stored under `resultKey` when both are given.
        std::optional<std::string> resultKey {};
        std::optional<AnyCodableValue> resultValue {};
        // The tool's own entries; the envelope's keys replace any of the same name, except
        // that a `message` given here is kept.
        JsonObject extra {};
    };

    // The failure result of a mutating tool: `extra`, the results, `mutation`,
    // `mutation_outcome`, `project_checkpoint_ref`, `error_code` and `message`.
    static AnyCodableValue mutationFailureEnvelope(MutationFailure failure);
};

} // namespace tolvin
