// What one run of a compiled pipeline gives back: the last node's output, the log, every
// node's output and the whole file registry.
#pragma once

#include "Pipeline/ExecutionLogEntry.hpp"
#include "Pipeline/NodeOutput.hpp"
#include "Pipeline/PipelineError.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/Unicode.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

struct PipelineOutput {
    // The output of the document's last node; empty when it stored none.
    NodeOutput output;
    std::vector<ExecutionLogEntry> log;
    std::map<Uuid, NodeOutput> allOutputs;
    // Name to content: every file of the registry when the run ended.
    std::map<std::string, std::string> savedFiles;

    std::optional<std::string> string() const { return output.asString(); }
    std::optional<AnyCodableValue> json() const { return output.asJSON(); }

    std::optional<std::string> file(std::string_view named) const;
    // The named file decoded as T; absent when there is no such file. A decoding error
    // passes on.
    template<typename T>
    std::optional<T> file(std::string_view named) const;

    // The output's JSON form decoded as T; PipelineError "No JSON output" without one.
    template<typename T>
    T decode() const;

    // Seconds from the first entry's start to the last entry's completion.
    std::optional<double> duration() const;
};

// Shared by the two result types: seconds from the first start to the last completion.
std::optional<double> durationOfLog(const std::vector<ExecutionLogEntry>& log);
// The named file decoded as T through its JSON text; absent without the file.
template<typename T>
std::optional<T> decodeSavedFile(const std::map<std::string, std::string>& files, std::string_view named)
{
    const auto file = files.find(std::string(named));
    if (file == files.end() || !unicode::isValidUTF8(file->second))
        return std::nullopt;
    return decodeJSON<T>(file->second);
}

template<typename T>
std::optional<T> PipelineOutput::file(std::string_view named) const
{
    return decodeSavedFile<T>(savedFiles, named);
}

template<typename T>
T PipelineOutput::decode() const
{
    const auto value = json();
    if (!value)
        throw PipelineError::invalidOutput("No JSON output");
    return decodeJSONValue<T>(*value);
}

} // namespace tolvin
