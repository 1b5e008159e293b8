/*
 * Turns the words of the command line into one command run and one exit code. The entry builds a
 * context from the live process, hands it to a TolvinCLI and passes the words to the router, which
 * looks them up in the command table and gives the remaining words to that command's parser. A
 * leading word is tried as a group first, then as a single-word command, then as a help flag.
 * Lines go out through the context's printer, while errors travel up as exceptions until the entry
 * turns them into an exit code.
 */
#include "TolvinCLI/TolvinCLI.hpp"

#include "Platform/Paths.hpp"
#include "Platform/StandardStreams.hpp"
#include "TolvinCLI/CLICommand.hpp"
#include "TolvinCLI/EchoedInput.hpp"

#include <algorithm>
#include <cstdio>

namespace tolvin {

namespace {

bool contains(const std::vector<std::string>& words, std::string_view word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

std::vector<std::string> rest(const std::vector<std::string>& words, size_t from)
{
    // Moving an iterator past the end is undefined, so the size is checked first. An argument
    // vector holding just the program name gives an empty list for from = 1.
    if (from >= words.size())
        return {};
    return { words.begin() + std::ptrdiff_t(from), words.end() };
}

void writeStandardOutputLine(std::string_view line)
{
    // The length is passed explicitly because a string_view need not end in a null character.
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

bool isHelpWord(std::string_view word)
{
    return word == "-h" || word == "--help" || word == "help";
}

// The command named by these words, if the table has one.
const CLICommand* commandNamed(std::initializer_list<std::string_view> words)
{
    const auto& table = CLICommand::table();
    const auto found = std::find_if(table.begin(), table.end(), [&](const CLICommand& command) {
        // The four-iterator form compares lengths too, so { "agent" } does not match a command
        // whose words are "agent" and "call".
        return std::equal(command.words.begin(), command.words.end(), words.begin(), words.end());
    });
    return found == table.end() ? nullptr : &*found;
}

// Whether the word names a group of subcommands ("project", "runtime", "agent").
bool isGroup(std::string_view word)
{
    const auto& table = CLICommand::table();
    // Groups are not listed anywhere themselves: a word is a group as soon as one two-word command
    // starts with it.
    return std::any_of(table.begin(), table.end(), [&](const CLICommand& command) { return command.words.size() == 2 && command.words.front() == word; });
}

} // namespace

TolvinCLIContext TolvinCLIContext::fromProcess(std::vector<std::string> arguments)
{
    TolvinCLIContext context;
    context.arguments = std::move(arguments);
    context.environment = ProcessEnvironment::snapshot();
    std::error_code error;
    // With the error_code overload a deleted working folder gives an empty path instead of an
    // exception, and discovery leaves an empty path out of its scan roots.
    context.currentDirectory = std::filesystem::current_path(error);
    try {
        context.applicationSupportDirectory = Paths::applicationSupportDirectory();
    } catch (const Error&) {
        // No home folder: there is no application-wide heartbeat to look for.
    }
    return context;
}

TolvinCLI::TolvinCLI(std::shared_ptr<const RuntimeControlBridge> runtimeBridge, Context context)
    : m_runtimeBridge(std::move(runtimeBridge))
    , m_context(std::move(context))
{
    // Calling an empty std::function throws, so the default is filled in here and printLine can
    // call the printer unchecked.
    if (!m_context.print)
        m_context.print = writeStandardOutputLine;
}

void TolvinCLI::printLine(std::string_view line) const
{
    m_context.print(line);
}

void TolvinCLI::printJSON(const AnyCodableValue& value) const
{
    const auto text = value.jsonString();
    printLine(text ? *text : "{}");
}

void TolvinCLI::printHelp(HelpTopic topic, bool asJSON) const
{
    // The this-> is needed: inside its own initializer the plain name would mean the new local
    // variable, not the method.
    const CLIHelp help = this->help();
    asJSON ? printJSON(help.payload(topic)) : printLine(help.text(topic));
}

void TolvinCLI::run(const std::vector<std::string>& arguments)
{
    const auto words = rest(arguments, 1);
    if (words.empty())
        return printHelp(HelpTopic::root, false);
    const std::string& word = words.front();
    const auto remaining = rest(words, 1);

    const auto runCommand = [this](const CLICommand& command, const std::vector<std::string>& commandWords) {
        const HelpTopic topic = command.helpTopic;
        // The parser gets the help printer as a callback with the command's own topic bound in, so
        // it can print the right help without knowing the table.
        command.run(*this, ParsedArguments::parse(command.syntax, commandWords, [this, topic](bool asJSON) { printHelp(topic, asJSON); }));
    };

    // A group word never falls through to the single-word lookup below: each branch in here
    // returns or throws.
    if (isGroup(word)) {
        const HelpTopic group = CLIHelp::topicNamed(word).value_or(HelpTopic::root);
        if (remaining.empty())
            return printHelp(group, false);
        const std::string& subcommand = remaining.front();
        const auto commandWords = rest(remaining, 1);
        // Help words are tested before the table, so a subcommand spelled "help" could not be
        // reached.
        if (isHelpWord(subcommand))
            return printHelp(group, contains(commandWords, "--json"));
        if (const CLICommand* command = commandNamed({ word, subcommand }))
            return runCommand(*command, commandWords);
        throw TolvinCLIError::invalidArguments("Unknown " + word + " command: " + EchoedInput::shortened(subcommand));
    }
    if (const CLICommand* command = commandNamed({ word }))
        return runCommand(*command, remaining);
    // Tested after the table, so a command with one of these names would win. The bare word "help"
    // is not accepted here and works at the top level only as a table entry.
    if (word == "-h" || word == "--help")
        return printHelp(HelpTopic::root, contains(remaining, "--json"));
    throw TolvinCLIError::invalidArguments("Unknown command: " + EchoedInput::shortened(word));
}

// MARK: - Entry

int TolvinCLIMain::run(TolvinCLI& cli, const std::vector<std::string>& arguments, const ErrorWriter& writeError)
{
    try {
        cli.run(arguments);
        return 0;
    } catch (const TolvinCLIError& error) {
        // An error with an empty text ends the run silently, with just its exit code.
        if (auto text = error.standardErrorText(); !text.empty())
            writeError(text);
        return error.exitCode();
    } catch (const std::exception& error) {
        writeError("Unexpected error: " + EchoedInput::shortened(localizedDescription(error), EchoedInput::messageLimit) + "\n");
        return 1;
    }
}

int TolvinCLIMain::main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv, argv + argc);
    int code = 1;
    {
        TolvinCLI cli(std::make_shared<const RuntimeControlBridge>(), TolvinCLIContext::fromProcess(arguments));
        code = TolvinCLIMain::run(cli, arguments, StandardStreams::writeError);
    }
    // The result must be complete on standard output before the exit code is seen. The
    // command's objects are gone (its files closed, its threads joined); tearing down the
    // rest of the process would only cost time.
    StandardStreams::exitAfterFlushing(code);
}

} // namespace tolvin
