// What the option parsers of the `tolvin` commands make of their words.
#pragma once

#include "Platform/AnyCodableValue.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace tolvin {

// `agent list-tools`.
struct AgentListToolsOptions {
    std::optional<std::string> projectPath {};
    std::optional<std::string> appBundlePath {};
    bool asJSON = false;
};

// `agent tool-details <tool>`.
struct AgentToolDetailsOptions {
    // Trimmed, lower-cased, "-" turned into "_".
    std::string toolName {};
    // Trimmed of white space and newlines.
    std::optional<std::string> cardType {};
    std::optional<std::string> projectPath {};
    std::optional<std::string> appBundlePath {};
    bool asJSON = false;
};

// `agent call`, `project inspect` and `runtime inspect`.
struct InspectOptions {
    std::string toolName {};
    std::optional<std::string> projectPath {};
    std::optional<std::string> appBundlePath {};
    // Always an object.
    AnyCodableValue arguments = JsonObject {};
};

// `agent call`: the same fields, copied one by one from InspectOptions.
struct AgentCallOptions {
    std::string toolName {};
    std::optional<std::string> projectPath {};
    std::optional<std::string> appBundlePath {};
    AnyCodableValue arguments = JsonObject {};
};

// `project current`.
struct ProjectCurrentOptions {
    std::optional<std::string> appBundlePath {};
    bool asJSON = false;
};

// `project validate <path>`.
struct ProjectValidateOptions {
    std::string projectPath {};
    bool asJSON = false;
    // `--errors-only` turns it off.
    bool includeWarnings = true;
    // At least 1.
    int64_t maxDiagnostics = 200;
};

} // namespace tolvin
