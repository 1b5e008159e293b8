// `runtime inspect` and `doctor`: the live side of a project.
#pragma once

#include "TolvinCLI/CLICommand.hpp"
#include "TolvinCLI/TolvinCLIOptions.hpp"

namespace tolvin {

class TolvinCLI;

class RuntimeInspectCommand {
public:
    static CLICommand command();

    explicit RuntimeInspectCommand(TolvinCLI& cli) : m_cli(cli) { }
    // Prints the tool's result; throws processFailed(7) when it reports an error.
    void run(const InspectOptions& options) const;

private:
    TolvinCLI& m_cli;
};

class DoctorCommand {
public:
    static CLICommand command();

    explicit DoctorCommand(TolvinCLI& cli) : m_cli(cli) { }
    // Which project commands would work on, where that came from, and whether an
    // application serves it; never fails.
    void printReport(bool asJSON) const;

private:
    TolvinCLI& m_cli;
};

} // namespace tolvin
