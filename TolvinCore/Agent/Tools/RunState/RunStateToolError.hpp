// What the run-state read tools throw for a request they cannot answer; the text is the
// message itself, without a prefix.
#pragma once

#include "Platform/Error.hpp"

#include <string>

namespace tolvin {

class RunStateToolError : public Error {
public:
    enum class Kind { invalidInput };

    static RunStateToolError invalidInput(std::string message) { return RunStateToolError(Kind::invalidInput, std::move(message)); }

    Kind kind() const { return m_kind; }

private:
    RunStateToolError(Kind kind, std::string message) : Error(std::move(message)), m_kind(kind) { }

    Kind m_kind;
};

} // namespace tolvin
