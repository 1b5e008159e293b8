/*
 * Looks up a run's files by exact name and works out the run's length from its log.
 */
#include "Pipeline/PipelineOutput.hpp"

namespace tolvin {

std::optional<std::string> PipelineOutput::file(std::string_view named) const
{
    const auto file = savedFiles.find(std::string(named));
    if (file == savedFiles.end())
        return std::nullopt;
    return file->second;
}

std::optional<double> PipelineOutput::duration() const
{
    return durationOfLog(log);
}

std::optional<double> durationOfLog(const std::vector<ExecutionLogEntry>& log)
{
    // An unfinished last entry gives no duration, even when the entries before it completed.
    if (log.empty() || !log.back().completedAt)
        return std::nullopt;
    return std::chrono::duration<double>(*log.back().completedAt - log.front().startedAt).count();
}

} // namespace tolvin
