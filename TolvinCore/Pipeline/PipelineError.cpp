/*
 * Builds the pipeline subsystem's errors through one factory per kind. Each composes the
 * description handed to the base Error, then keeps the raw payload in the fields its kind uses, so
 * callers can read a name, node id or index without parsing text. The last two factories have no
 * kind of their own and go through invalidInput.
 */
#include "Pipeline/PipelineError.hpp"

#include <charconv>

namespace tolvin {

namespace {

std::string decimalText(int64_t value)
{
    // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
    // room. It writes no terminator, hence the string is built from a pointer pair.
    char text[24];
    return { text, std::to_chars(std::begin(text), std::end(text), value).ptr };
}

} // namespace

PipelineError::PipelineError(Kind kind, std::string description)
    : Error(std::move(description))
    , m_kind(kind)
{
}

PipelineError PipelineError::missingService(std::string name)
{
    // The description is joined first, because the move below leaves name unspecified.
    PipelineError error(Kind::missingService, "Missing required service: " + name);
    error.m_message = std::move(name);
    return error;
}

PipelineError PipelineError::invalidInput(std::string message)
{
    PipelineError error(Kind::invalidInput, "Invalid input: " + message);
    error.m_message = std::move(message);
    return error;
}

PipelineError PipelineError::encodingError(std::string message)
{
    PipelineError error(Kind::encodingError, "Encoding error: " + message);
    error.m_message = std::move(message);
    return error;
}

PipelineError PipelineError::nodeNotFound(const Uuid& nodeID)
{
    PipelineError error(Kind::nodeNotFound, "Node not found: " + nodeID.uppercaseString());
    error.m_nodeID = nodeID;
    return error;
}

PipelineError PipelineError::nodeError(std::string message)
{
    PipelineError error(Kind::nodeError, message);
    error.m_message = std::move(message);
    return error;
}

PipelineError PipelineError::branchConditionFailed(std::string message)
{
    PipelineError error(Kind::branchConditionFailed, "Branch condition failed: " + message);
    error.m_message = std::move(message);
    return error;
}

PipelineError PipelineError::branchIndexOutOfRange(int64_t index, int64_t count)
{
    // The range is half-open: index 3 with count 3 reads "Branch index 3 out of range (0..<3)".
    PipelineError error(Kind::branchIndexOutOfRange,
        "Branch index " + decimalText(index) + " out of range (0..<" + decimalText(count) + ")");
    error.m_index = index;
    error.m_count = count;
    return error;
}

PipelineError PipelineError::executionFailed(const std::string& node, const std::string& error)
{
    // The kind is invalidInput, so the description also gains that factory's "Invalid input: "
    // prefix, while message() stays without it.
    return invalidInput("Pipeline failed at '" + node + "': " + error);
}

PipelineError PipelineError::invalidOutput(std::string message)
{
    return invalidInput(std::move(message));
}

} // namespace tolvin
