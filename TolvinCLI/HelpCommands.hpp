// `help`, `schema` and `version`: the program describing itself.
#pragma once

#include "TolvinCLI/CLICommand.hpp"

namespace tolvin {

// `help [<topic>] [--json]`: "-h" or "--help" ends the words and prints the root help.
struct HelpCommand {
    HelpCommand() = delete;
    static CLICommand command();
};

// `schema [--json]`: the schema document, or the schema help.
struct SchemaCommand {
    SchemaCommand() = delete;
    static CLICommand command();
};

// `version`, also spelled "-v" and "--version"; takes no words.
struct VersionCommand {
    VersionCommand() = delete;
    static std::vector<CLICommand> commands();
};

} // namespace tolvin
