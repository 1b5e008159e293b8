// How far the managed Python runtime has got, as kept in memory and in
// "runtime-status.json".
#pragma once

#include "Platform/DateTime.hpp"
#include "Platform/Enum.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tolvin {

enum class PythonRuntimePreparationState { idle, preparing, ready, failed };

template<>
struct EnumTraits<PythonRuntimePreparationState> {
    static constexpr std::string_view name = "PythonRuntimePreparationState";
    static constexpr std::array values {
        std::pair { PythonRuntimePreparationState::idle, std::string_view("idle") },
        std::pair { PythonRuntimePreparationState::preparing, std::string_view("preparing") },
        std::pair { PythonRuntimePreparationState::ready, std::string_view("ready") },
        std::pair { PythonRuntimePreparationState::failed, std::string_view("failed") },
    };
};

struct PythonRuntimeStatus {
    PythonRuntimePreparationState state = PythonRuntimePreparationState::idle;
    std::optional<std::string> runtimeVersion {};
    std::optional<std::string> architecture {};
    // Absolute path of the interpreter; the runtime is usable only when ready with one.
    std::optional<std::string> interpreterPath {};
    // A sentence on the current state for people.
    std::optional<std::string> message {};
    Date updatedAt {};

    // The value used before anything is known: idle, "Runtime idle.".
    static PythonRuntimeStatus initial(Date now);

    // Compact JSON with the keys "state", "runtimeVersion", "architecture",
    // "interpreterPath", "message" and "updatedAt" (seconds since 2001-01-01); absent
    // fields are left out.
    std::string fileText() const;
    // The record in a status file's text; absent when the text does not decode (no or an
    // unknown "state", no "updatedAt", a value of the wrong type).
    static std::optional<PythonRuntimeStatus> fromFileText(std::string_view text);

    bool operator==(const PythonRuntimeStatus&) const = default;
};

} // namespace tolvin
