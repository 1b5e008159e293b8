// `agent list-tools`, `agent tool-details` and `agent call`: the tool catalogue, one tool's
// contract, and one tool call, over the registry built for the project.
#pragma once

#include "TolvinCLI/CLICommand.hpp"
#include "TolvinCLI/TolvinCLIOptions.hpp"

namespace tolvin {

class TolvinCLI;

class AgentListToolsCommand {
public:
    static CLICommand command();
    static AgentListToolsOptions options(const ParsedArguments& arguments);

    explicit AgentListToolsCommand(TolvinCLI& cli) : m_cli(cli) { }
    void run(const AgentListToolsOptions& options) const;

private:
    TolvinCLI& m_cli;
};

class AgentToolDetailsCommand {
public:
    static CLICommand command();
    static AgentToolDetailsOptions options(const ParsedArguments& arguments);

    explicit AgentToolDetailsCommand(TolvinCLI& cli) : m_cli(cli) { }
    void run(const AgentToolDetailsOptions& options) const;

private:
    TolvinCLI& m_cli;
};

class AgentCallCommand {
public:
    static CLICommand command();
    static AgentCallOptions options(const ParsedArguments& arguments);

    explicit AgentCallCommand(TolvinCLI& cli) : m_cli(cli) { }
    // Prints the tool's result; throws processFailed(8) when it reports an error.
    void run(const AgentCallOptions& options) const;

private:
    TolvinCLI& m_cli;
};

} // namespace tolvin
