// Why a pipeline script gave no result: it threw, or the engine could not run it.
#pragma once

#include "Platform/Error.hpp"

#include <string>

namespace tolvin {

class JSError : public Error {
public:
    // Cases in declaration order.
    enum class Kind { executionError, contextCreationFailed, evaluationFailed, noReturnValue };

    // "JavaScript error: " + the string form of what the script threw.
    static JSError executionError(std::string message);
    static JSError contextCreationFailed();
    static JSError evaluationFailed();
    static JSError noReturnValue();

    Kind kind() const { return m_kind; }
    // The payload of executionError; empty for the other cases.
    const std::string& message() const { return m_message; }

private:
    JSError(Kind kind, std::string description, std::string message = {});

    Kind m_kind;
    std::string m_message;
};

} // namespace tolvin
