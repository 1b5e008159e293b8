// The error of the pipeline subsystem: loading documents, running nodes and storing results.
#pragma once

#include "Platform/Error.hpp"
#include "Platform/Uuid.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace tolvin {

class PipelineError : public Error {
public:
    // Cases in declaration order.
    enum class Kind { missingService, invalidInput, encodingError, nodeNotFound, nodeError, branchConditionFailed, branchIndexOutOfRange };

    static PipelineError missingService(std::string name);
    static PipelineError invalidInput(std::string message);
    static PipelineError encodingError(std::string message);
    static PipelineError nodeNotFound(const Uuid& nodeID);
    static PipelineError nodeError(std::string message);
    static PipelineError branchConditionFailed(std::string message);
    static PipelineError branchIndexOutOfRange(int64_t index, int64_t count);

    // invalidInput("Pipeline failed at '" + node + "': " + error).
    static PipelineError executionFailed(const std::string& node, const std::string& error);
    // invalidInput(message), for a run whose output is not what the caller needs.
    static PipelineError invalidOutput(std::string message);

    Kind kind() const { return m_kind; }
    // The case's text payload: the service name or the message; empty for the other cases.
    const std::string& message() const { return m_message; }
    std::optional<Uuid> nodeID() const { return m_nodeID; }
    int64_t index() const { return m_index; }
    int64_t count() const { return m_count; }

private:
    PipelineError(Kind kind, std::string description);

    Kind m_kind;
    std::string m_message;
    std::optional<Uuid> m_nodeID;
    int64_t m_index = 0;
    int64_t m_count = 0;
};

} // namespace tolvin
