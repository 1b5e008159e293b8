#include "TolvinCLI/TolvinCLI.hpp"

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Paths.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace tolvin {

namespace {

bool contains(const std::vector<std::string>& words, std::string_view word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

std::vector<std::string> rest(const std::vector<std::string>& words, size_t from)
{
    if (from >= words.size())
        return {};
    return { words.begin() + std::ptrdiff_t(from), words.end() };
}

void writeStandardOutputLine(std::string_view line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

// One write of the whole text, so lines of concurrent processes never interleave.
void writeStandardError(std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text.remove_prefix(size_t(written));
    }
}

} // namespace

TolvinCLI::Context TolvinCLI::Context::fromProcess(std::vector<std::string> arguments)
{
    Context context;
    context.arguments = std::move(arguments);
    context.environment = ProcessEnvironment::snapshot();
    std::error_code error;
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

void TolvinCLI::run(const std::vector<std::string>& arguments)
{
    if (arguments.size() < 2) {
        printRootHelp(false);
        return;
    }
    const std::string& word = arguments[1];
    const auto words = rest(arguments, 2);
    if (word == "project")
        return runProject(words);
    if (word == "runtime")
        return runRuntime(words);
    if (word == "agent")
        return runAgent(words);
    if (word == "doctor")
        return runDoctor(words);
    if (word == "schema")
        return runSchema(words);
    if (word == "version" || word == "-v" || word == "--version")
        return runVersion(words);
    if (word == "help")
        return runHelp(words);
    if (word == "-h" || word == "--help")
        return printRootHelp(contains(words, "--json"));
    throw TolvinCLIError::invalidArguments("Unknown command: " + word);
}

void TolvinCLI::runProject(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return printProjectHelp(false);
    const std::string& word = arguments[0];
    const auto words = rest(arguments, 1);
    if (word == "current")
        return printCurrentProject(parseProjectCurrentOptions(words));
    if (word == "validate")
        return runProjectValidate(parseProjectValidateOptions(words));
    if (word == "inspect")
        return runProjectInspect(parseToolInvocationOptions("inspect", words, [this](bool asJSON) { printProjectHelp(asJSON); }));
    if (word == "-h" || word == "--help" || word == "help")
        return printProjectHelp(contains(words, "--json"));
    throw TolvinCLIError::invalidArguments("Unknown project command: " + word);
}

void TolvinCLI::runRuntime(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return printRuntimeHelp(false);
    const std::string& word = arguments[0];
    const auto words = rest(arguments, 1);
    if (word == "inspect")
        return runRuntimeInspect(parseToolInvocationOptions("inspect", words, [this](bool asJSON) { printRuntimeHelp(asJSON); }));
    if (word == "-h" || word == "--help" || word == "help")
        return printRuntimeHelp(contains(words, "--json"));
    throw TolvinCLIError::invalidArguments("Unknown runtime command: " + word);
}

void TolvinCLI::runAgent(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return printAgentHelp(false);
    const std::string& word = arguments[0];
    const auto words = rest(arguments, 1);
    const HelpPrinter agentHelp = [this](bool asJSON) { printAgentHelp(asJSON); };
    if (word == "list-tools")
        return runAgentListTools(parseAgentListToolsOptions(words, agentHelp));
    if (word == "tool-details")
        return runAgentToolDetails(parseAgentToolDetailsOptions(words, agentHelp));
    if (word == "call") {
        auto inspect = parseToolInvocationOptions("agent call", words, agentHelp);
        return runAgentCall(AgentCallOptions {
            .toolName = std::move(inspect.toolName),
            .projectPath = std::move(inspect.projectPath),
            .appBundlePath = std::move(inspect.appBundlePath),
            .arguments = std::move(inspect.arguments),
        });
    }
    if (word == "-h" || word == "--help" || word == "help")
        return printAgentHelp(contains(words, "--json"));
    throw TolvinCLIError::invalidArguments("Unknown agent command: " + word);
}

// MARK: - Entry

std::string TolvinCLIMain::localizedDescription(const std::exception& error)
{
    if (const auto* decoding = dynamic_cast<const DecodingError*>(&error))
        return decoding->localizedDescription();
    return error.what();
}

int TolvinCLIMain::run(TolvinCLI& cli, const std::vector<std::string>& arguments, const ErrorWriter& writeError)
{
    try {
        cli.run(arguments);
        return 0;
    } catch (const TolvinCLIError& error) {
        if (auto text = error.standardErrorText(); !text.empty())
            writeError(text);
        return error.exitCode();
    } catch (const std::exception& error) {
        writeError("Unexpected error: " + localizedDescription(error) + "\n");
        return 1;
    }
}

int TolvinCLIMain::main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv, argv + argc);
    int code = 1;
    {
        TolvinCLI cli(std::make_shared<const RuntimeControlBridge>(), TolvinCLI::Context::fromProcess(arguments));
        code = TolvinCLIMain::run(cli, arguments, writeStandardError);
    }
    // The result must be complete on standard output before the exit code is seen.
    std::fflush(stdout);
    return code;
}

} // namespace tolvin
