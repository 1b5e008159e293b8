// The state of one node execution in a pipeline run's log.
#pragma once

#include "Platform/Enum.hpp"

#include <array>
#include <string_view>
#include <utility>

namespace tolvin {

// Written as its raw value; an unknown raw value does not decode.
enum class ExecutionStatus { pending, running, completed, failed, skipped };

template<>
struct EnumTraits<ExecutionStatus> {
    static constexpr std::string_view name = "ExecutionStatus";
    static constexpr std::array values {
        std::pair { ExecutionStatus::pending, std::string_view("pending") },
        std::pair { ExecutionStatus::running, std::string_view("running") },
        std::pair { ExecutionStatus::completed, std::string_view("completed") },
        std::pair { ExecutionStatus::failed, std::string_view("failed") },
        std::pair { ExecutionStatus::skipped, std::string_view("skipped") },
    };
};

} // namespace tolvin
