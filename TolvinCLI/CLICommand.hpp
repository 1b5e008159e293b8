// One command of the `tolvin` program in its command table: the words that name it, the
// words it takes, and what it does with them.
#pragma once

#include "TolvinCLI/CLIHelp.hpp"
#include "TolvinCLI/CommandLineSyntax.hpp"

#include <functional>
#include <string_view>
#include <vector>

namespace tolvin {

class TolvinCLI;

struct CLICommand {
    // A group and its subcommand ({"agent", "call"}), or a single word ({"doctor"}).
    std::vector<std::string_view> words;
    // The help that a help option inside the command prints: its group's.
    HelpTopic helpTopic = HelpTopic::root;
    CommandSyntax syntax;
    std::function<void(TolvinCLI& cli, const ParsedArguments& arguments)> run;

    // Every command of the program, in the order the help lists them.
    static const std::vector<CLICommand>& table();
};

} // namespace tolvin
