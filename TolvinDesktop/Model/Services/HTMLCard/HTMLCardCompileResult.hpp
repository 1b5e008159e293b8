// What the HTML card compile service checks (an HTML card's sources) and what it reports:
// coded diagnostics and their summary, in the JSON form the agents' tools return.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Enum.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvin::desktop {

struct HTMLCardCompileSource {
    std::string html {};
    std::string css {};
    std::string js {};
    bool allowRemoteAssets = false;
    std::optional<std::string> persistedStateJSON {};
};

// JSON: "line", "column" and "source_url" are left out when absent; the other four are
// required, and a severity or phase outside its cases makes the record unreadable.
struct HTMLCardCompileDiagnostic {
    enum class Severity { error, warning };
    enum class Phase { html, css, js, runtime, resource, navigation };

    Severity severity = Severity::error;
    Phase phase = Phase::html;
    std::string code {};
    std::string message {};
    std::optional<int64_t> line {};
    std::optional<int64_t> column {};
    std::optional<std::string> sourceURL {};

    bool operator==(const HTMLCardCompileDiagnostic&) const = default;

    AnyCodableValue toJSON() const;
    static HTMLCardCompileDiagnostic fromJSON(const AnyCodableValue& json);
};

// JSON: all five keys always written and required.
struct HTMLCardCompileResult {
    // "ok" or "error".
    std::string status {};
    int64_t errorCount = 0;
    int64_t warningCount = 0;
    std::string message {};
    std::vector<HTMLCardCompileDiagnostic> diagnostics {};

    bool operator==(const HTMLCardCompileResult&) const = default;

    // The counts, the status ("error" when there is an error, warnings alone are "ok")
    // and the summary line of `diagnostics`, kept in their order.
    static HTMLCardCompileResult make(std::vector<HTMLCardCompileDiagnostic> diagnostics);

    AnyCodableValue toJSON() const;
    static HTMLCardCompileResult fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin::desktop

template<>
struct tolvin::EnumTraits<tolvin::desktop::HTMLCardCompileDiagnostic::Severity> {
    using Type = desktop::HTMLCardCompileDiagnostic::Severity;
    static constexpr std::string_view name = "Severity";
    static constexpr std::array values {
        std::pair { Type::error, std::string_view("error") },
        std::pair { Type::warning, std::string_view("warning") },
    };
};

template<>
struct tolvin::EnumTraits<tolvin::desktop::HTMLCardCompileDiagnostic::Phase> {
    using Type = desktop::HTMLCardCompileDiagnostic::Phase;
    static constexpr std::string_view name = "Phase";
    static constexpr std::array values {
        std::pair { Type::html, std::string_view("html") },
        std::pair { Type::css, std::string_view("css") },
        std::pair { Type::js, std::string_view("js") },
        std::pair { Type::runtime, std::string_view("runtime") },
        std::pair { Type::resource, std::string_view("resource") },
        std::pair { Type::navigation, std::string_view("navigation") },
    };
};
