// Evaluates the JavaScript snippets of pipeline documents (branch conditions, scripted
// prompts and schemas) with the node's input and the run's files.
#pragma once

#include "Pipeline/Nodes/FieldBinding.hpp"
#include "Pipeline/FileRegistryProtocol.hpp"
#include "Pipeline/JSError.hpp"
#include "Platform/AnyCodableValue.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tolvin {

// A script is the body of a function: it hands back its result with `return`. It sees the
// global `input` (the input as a JavaScript value, null without one) and, when a registry
// is given, `files` (each file parsed when it holds a JSON object or array, else its
// text). Every evaluation has a fresh virtual machine, so nothing a script defines
// survives it; calls may overlap from any threads. A script that runs past timeLimit()
// is stopped and reported as an execution error. Nothing here throws.
struct JSRuntime {
    JSRuntime() = delete;

    using Result = std::variant<std::string, JSError>;

    // The script's result in its JavaScript string form ("3", "2.5", "true"), or the error.
    static Result evaluate(std::string_view script, const std::optional<AnyCodableValue>& input, const FileRegistryProtocol* fileRegistry);
    // The text, or absent after logging the error.
    static std::optional<std::string> evaluateToString(std::string_view script, const std::optional<AnyCodableValue>& input,
        const FileRegistryProtocol* fileRegistry);
    // The text as a decimal integer, or as a finite number in the 64-bit range cut toward
    // zero; absent after logging when evaluation fails or the text is no such number.
    static std::optional<int64_t> evaluateToInt(std::string_view script, const std::optional<AnyCodableValue>& input,
        const FileRegistryProtocol* fileRegistry);

    // How long one evaluation may run; 5 seconds unless changed. Process-wide.
    static std::chrono::milliseconds timeLimit();
    static void setTimeLimit(std::chrono::milliseconds limit);
};

// The value a binding names: a registry binding gives its id unchanged (nothing is
// evaluated), a script binding the script's text result.
std::optional<std::string> resolve(const FieldBinding& binding, const std::optional<AnyCodableValue>& input,
    const FileRegistryProtocol* fileRegistry);

} // namespace tolvin
