/*
 * Repackages a run's output for callers and answers lookups with copies, giving none for an
 * unknown name or node.
 */
#include "Pipeline/PipelineResult.hpp"

namespace tolvin {

PipelineResult PipelineResult::fromOutput(PipelineOutput output)
{
    // Fields are filled by position: nodeOutputs is declared before executionLog, so allOutputs
    // must come before log.
    return { std::move(output.output), std::move(output.allOutputs), std::move(output.log), std::move(output.savedFiles) };
}

std::optional<std::string> PipelineResult::file(std::string_view named) const
{
    const auto file = savedFiles.find(std::string(named));
    if (file == savedFiles.end())
        return std::nullopt;
    return file->second;
}

std::optional<NodeOutput> PipelineResult::outputForNodeID(const Uuid& nodeID) const
{
    const auto output = nodeOutputs.find(nodeID);
    if (output == nodeOutputs.end())
        return std::nullopt;
    return output->second;
}

} // namespace tolvin
