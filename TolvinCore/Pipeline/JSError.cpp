/*
 * Builds script errors through named factories, each pairing a kind with its description. For "x
 * is not defined", executionError describes itself as "JavaScript error: x is not defined" and
 * keeps the bare text as message().
 */
#include "Pipeline/JSError.hpp"

namespace tolvin {

JSError::JSError(Kind kind, std::string description, std::string message)
    : Error(std::move(description))
    , m_kind(kind)
    , m_message(std::move(message))
{
}

JSError JSError::executionError(std::string message)
{
    // `message` is used twice in one call, so it is copied: moving it could empty it before the
    // description is built.
    return JSError(Kind::executionError, "JavaScript error: " + message, message);
}

JSError JSError::contextCreationFailed()
{
    return JSError(Kind::contextCreationFailed, "Failed to create JavaScript context");
}

JSError JSError::evaluationFailed()
{
    return JSError(Kind::evaluationFailed, "Script evaluation failed");
}

JSError JSError::noReturnValue()
{
    return JSError(Kind::noReturnValue, "Script did not return a value");
}

} // namespace tolvin
