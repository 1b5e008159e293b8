// Recognises, in the output of a failed run, that an app sandbox refused to start the
// interpreter.
#pragma once

#include <string_view>

namespace tolvin {

struct PythonExecErrorClassifier {
    PythonExecErrorClassifier() = delete;

    // Whether the output shows an app-sandbox refusal. Linux has no app sandbox that
    // refuses interpreters, so this never fires: a script that merely prints the macOS
    // refusal text must not be reported as blocked.
    static bool isSandboxBlocked(std::string_view standardOutput, std::string_view standardError);
};

} // namespace tolvin
