// The command table: every command of the program, with the words that name it.
#include "TolvinCLI/CLICommand.hpp"

#include "TolvinCLI/AgentCommands.hpp"
#include "TolvinCLI/HelpCommands.hpp"
#include "TolvinCLI/ProjectCommands.hpp"
#include "TolvinCLI/RuntimeCommands.hpp"

namespace tolvin {

const std::vector<CLICommand>& CLICommand::table()
{
    // Built on the first call and kept for the whole run; C++ runs the initialiser of a local
    // static once even when threads race for it. Callers share this one vector.
    static const std::vector<CLICommand> commands = [] {
        std::vector<CLICommand> table {
            ProjectCurrentCommand::command(),
            ProjectValidateCommand::command(),
            ProjectInspectCommand::command(),
            RuntimeInspectCommand::command(),
            AgentListToolsCommand::command(),
            AgentToolDetailsCommand::command(),
            AgentCallCommand::command(),
            DoctorCommand::command(),
            SchemaCommand::command(),
            HelpCommand::command(),
        };
        // The version command supplies a list of entries instead of one, so they are moved in
        // after the fixed ones, which keeps them last in the table.
        for (auto& spelling : VersionCommand::commands())
            table.push_back(std::move(spelling));
        return table;
    }();
    return commands;
}

} // namespace tolvin
