/*
 * Builds the command entries through which the program describes itself. Each entry pairs its
 * words and syntax with a lambda that runs on the parsed arguments and prints through the
 * TolvinCLI it is given. The lambdas capture nothing, so an entry carries no state from one run to
 * the next.
 */
#include "TolvinCLI/HelpCommands.hpp"

#include "Platform/Unicode.hpp"
#include "TolvinCLI/CommandOptions.hpp"
#include "TolvinCLI/EchoedInput.hpp"
#include "TolvinCLI/TolvinCLI.hpp"

namespace tolvin {

CLICommand HelpCommand::command()
{
    return {
        .words = { "help" },
        .syntax = {
            .freeWordLimit = 1,
            .tooManyFreeWordsMessage = "help accepts at most one topic. " + std::string(CLIHelp::validTopics),
            .options = { CommandOptions::json(), { .names = { "--help", "-h" }, .kind = CommandOption::Kind::last } },
        },
        .run = [](TolvinCLI& cli, const ParsedArguments& arguments) {
            // "-h" ends the words: "--json" counts only before it.
            const bool asJSON = arguments.has("--json");
            if (arguments.has("--help") || arguments.freeWords().empty())
                return cli.printHelp(HelpTopic::root, asJSON);
            // Taking the first word is valid because the empty case has already returned above.
            const std::string& topic = arguments.freeWords().front();
            // Matching ignores case and outer blanks, so " Project " looks up "project"; a topic
            // of blanks alone gets the root help. The error below repeats the word as it was
            // typed, cut to 200 characters.
            const std::string name = unicode::lowercased(unicode::trimmingWhitespace(topic));
            if (name.empty())
                return cli.printHelp(HelpTopic::root, asJSON);
            if (const auto named = CLIHelp::topicNamed(name))
                return cli.printHelp(*named, asJSON);
            throw TolvinCLIError::invalidArguments("Unknown help topic: " + EchoedInput::shortened(topic) + ". " + std::string(CLIHelp::validTopics));
        },
    };
}

CLICommand SchemaCommand::command()
{
    return {
        .words = { "schema" },
        .helpTopic = HelpTopic::schema,
        .syntax = { .options = { CommandOptions::json(), { .names = { "--help", "-h", "help" } } } },
        .run = [](TolvinCLI& cli, const ParsedArguments& arguments) {
            if (arguments.has("--help"))
                return cli.printHelp(HelpTopic::schema, arguments.has("--json"));
            cli.printJSON(cli.help().schemaDocument());
        },
    };
}

std::vector<CLICommand> VersionCommand::commands()
{
    // `words` is a sequence, as in "project current", so alternative spellings cannot share one
    // entry; each gets its own, with the same action.
    std::vector<CLICommand> spellings;
    for (std::string_view word : { "version", "-v", "--version" }) {
        spellings.push_back({
            .words = { word },
            .syntax = { .unexpectedWordMessage = "version does not accept positional arguments." },
            .run = [](TolvinCLI& cli, const ParsedArguments&) { cli.printLine(CLIHelp::versionString()); },
        });
    }
    return spellings;
}

} // namespace tolvin
