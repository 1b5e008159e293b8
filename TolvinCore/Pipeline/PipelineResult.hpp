// The outcome of a pipeline run as the facade and the runner give it to callers: the
// final output, every node's output, the log and the saved files.
#pragma once

#include "Pipeline/PipelineOutput.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

struct PipelineResult {
    // The output of the document's last node; empty when it stored none.
    NodeOutput output;
    std::map<Uuid, NodeOutput> nodeOutputs;
    std::vector<ExecutionLogEntry> executionLog;
    std::map<std::string, std::string> savedFiles;

    static PipelineResult fromOutput(PipelineOutput output);

    // The output's JSON form decoded as T; PipelineError "No JSON output to decode"
    // without one.
    template<typename T>
    T decode() const;

    std::optional<std::string> file(std::string_view named) const;
    // The named file decoded as T; absent when there is no such file. A decoding error
    // passes on.
    template<typename T>
    std::optional<T> file(std::string_view named) const
    {
        return decodeSavedFile<T>(savedFiles, named);
    }

    std::optional<std::string> asString() const { return output.asString(); }
    std::optional<AnyCodableValue> asJSON() const { return output.asJSON(); }
    std::optional<NodeOutput> outputForNodeID(const Uuid& nodeID) const;
    // Seconds from the first entry's start to the last entry's completion.
    std::optional<double> totalDuration() const { return durationOfLog(executionLog); }
};

template<typename T>
T PipelineResult::decode() const
{
    const auto value = asJSON();
    if (!value)
        throw PipelineError::invalidInput("No JSON output to decode");
    return decodeJSONValue<T>(*value);
}

} // namespace tolvin
