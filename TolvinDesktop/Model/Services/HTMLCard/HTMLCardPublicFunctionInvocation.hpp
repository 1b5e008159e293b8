// The outcome of calling one of an HTML card's public functions in its page: the state
// the page keeps afterwards, or why the call failed.
#pragma once

#include "Platform/Error.hpp"

#include <optional>
#include <string>

namespace tolvin::desktop {

class HTMLCardPublicFunctionInvocationError : public Error {
public:
    enum class Kind { runtime, missingProjectURL, invalidArguments };

    // The page's own error text ("Public function x is not defined.").
    static HTMLCardPublicFunctionInvocationError runtime(std::string message)
    {
        return { Kind::runtime, std::move(message) };
    }
    // "Project URL unavailable for html public function invocation."
    static HTMLCardPublicFunctionInvocationError missingProjectURL()
    {
        return { Kind::missingProjectURL, "Project URL unavailable for html public function invocation." };
    }
    // "Public function arguments could not be encoded to JSON."
    static HTMLCardPublicFunctionInvocationError invalidArguments()
    {
        return { Kind::invalidArguments, "Public function arguments could not be encoded to JSON." };
    }

    Kind kind() const { return m_kind; }

private:
    HTMLCardPublicFunctionInvocationError(Kind kind, const std::string& description) : Error(description), m_kind(kind) { }

    Kind m_kind;
};

struct HTMLCardPublicFunctionInvocationResult {
    // The page's persisted state read back after the call.
    std::optional<std::string> persistedStateJSON {};
};

} // namespace tolvin::desktop
