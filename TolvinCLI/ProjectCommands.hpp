// `project current`, `project validate` and `project inspect`: the project folder that
// discovery finds, its validation, and the headless project tools.
#pragma once

#include "TolvinCLI/CLICommand.hpp"
#include "TolvinCLI/TolvinCLIOptions.hpp"

#include <string>
#include <vector>

namespace tolvin {

class TolvinCLI;

class ProjectCurrentCommand {
public:
    static CLICommand command();
    static ProjectCurrentOptions options(const ParsedArguments& arguments);

    explicit ProjectCurrentCommand(TolvinCLI& cli) : m_cli(cli) { }
    void run(const ProjectCurrentOptions& options) const;

private:
    TolvinCLI& m_cli;
};

class ProjectValidateCommand {
public:
    static CLICommand command();
    static ProjectValidateOptions options(const ParsedArguments& arguments);
    // The words after `project validate`, read into options.
    static ProjectValidateOptions parseOptions(const std::vector<std::string>& words, const HelpPrinter& help = {});

    explicit ProjectValidateCommand(TolvinCLI& cli) : m_cli(cli) { }
    // Prints the report; throws processFailed(5) when the project has errors.
    void run(const ProjectValidateOptions& options) const;

private:
    TolvinCLI& m_cli;
};

class ProjectInspectCommand {
public:
    static CLICommand command();

    explicit ProjectInspectCommand(TolvinCLI& cli) : m_cli(cli) { }
    // Prints the tool's result; throws processFailed(6) when it reports an error.
    void run(const InspectOptions& options) const;

private:
    TolvinCLI& m_cli;
};

} // namespace tolvin
