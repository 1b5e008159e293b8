#include "TolvinCLI/AgentCommands.hpp"

#include "Agent/ListToolsTool.hpp"
#include "Agent/ToolDetailsTool.hpp"
#include "Platform/Unicode.hpp"
#include "TolvinCLI/CLIToolRegistry.hpp"
#include "TolvinCLI/CommandOptions.hpp"
#include "TolvinCLI/EchoedInput.hpp"
#include "TolvinCLI/ToolErrorText.hpp"
#include "TolvinCLI/ToolInvocationOptions.hpp"
#include "TolvinCLI/ToolResultStatus.hpp"
#include "TolvinCLI/TolvinCLI.hpp"

namespace tolvin {

// MARK: - list-tools

CLICommand AgentListToolsCommand::command()
{
    return {
        .words = { "agent", "list-tools" },
        .helpTopic = HelpTopic::agent,
        .syntax = { .options = { CommandOptions::project(), CommandOptions::app(), CommandOptions::json(), CommandOptions::help() } },
        .run = [](TolvinCLI& cli, const ParsedArguments& arguments) { AgentListToolsCommand(cli).run(options(arguments)); },
    };
}

AgentListToolsOptions AgentListToolsCommand::options(const ParsedArguments& arguments)
{
    return { .projectPath = arguments.value("--project"), .appBundlePath = arguments.value("--app"), .asJSON = arguments.has("--json") };
}

void AgentListToolsCommand::run(const AgentListToolsOptions& options) const
{
    const auto projectURL = m_cli.discovery().resolveAgentProjectURL(options.projectPath, options.appBundlePath);
    const auto registry = CLIToolRegistry::build(projectURL, m_cli.runtimeBridge(), m_cli.context().environment, CLIToolRegistry::BoardCards::catalogueOnly);
    const auto result = ListToolsTool(registry).run(JsonObject {}, AgentToolContext::forIsolatedCall(), {});

    const auto* tools = result["tools"];
    if (options.asJSON || !tools || !tools->isArray())
        return m_cli.printJSON(result);
    for (const auto& entry : *tools->arrayValue()) {
        if (!entry.isObject())
            continue;
        const auto* name = entry["name"];
        const auto* summary = entry["summary"];
        std::string line = name && name->isString() ? *name->stringValue() : "unknown";
        line += ": ";
        if (summary && summary->isString())
            line += *summary->stringValue();
        m_cli.printLine(line);
    }
}

// MARK: - tool-details

CLICommand AgentToolDetailsCommand::command()
{
    return {
        .words = { "agent", "tool-details" },
        .helpTopic = HelpTopic::agent,
        .syntax = {
            .leadingWordMessage = "tool-details requires a tool name.",
            .options = {
                CommandOptions::project(),
                CommandOptions::app(),
                CommandOptions::json(),
                { .names = { "--card-type" }, .kind = CommandOption::Kind::value, .missingValueMessage = "--card-type requires a value." },
                CommandOptions::help(),
            },
        },
        .run = [](TolvinCLI& cli, const ParsedArguments& arguments) { AgentToolDetailsCommand(cli).run(options(arguments)); },
    };
}

AgentToolDetailsOptions AgentToolDetailsCommand::options(const ParsedArguments& arguments)
{
    AgentToolDetailsOptions options {
        .toolName = ToolInvocationOptions::normalizedToolName(arguments.leadingWord()),
        .projectPath = arguments.value("--project"),
        .appBundlePath = arguments.value("--app"),
        .asJSON = arguments.has("--json"),
    };
    if (auto cardType = arguments.value("--card-type"))
        options.cardType = unicode::trimmingWhitespace(*cardType);
    return options;
}

void AgentToolDetailsCommand::run(const AgentToolDetailsOptions& options) const
{
    const auto projectURL = m_cli.discovery().resolveAgentProjectURL(options.projectPath, options.appBundlePath);
    const auto registry = CLIToolRegistry::build(projectURL, m_cli.runtimeBridge(), m_cli.context().environment, CLIToolRegistry::BoardCards::catalogueOnly);
    JsonObject input { { "name", options.toolName } };
    if (options.cardType && !options.cardType->empty())
        input.set("card_type", *options.cardType);

    AnyCodableValue result;
    try {
        result = ToolDetailsTool(registry).run(input, AgentToolContext::forIsolatedCall(), {});
    } catch (const std::exception& error) {
        throw TolvinCLIError::invalidArguments(EchoedInput::shortened(localizedDescription(error), EchoedInput::messageLimit));
    }

    if (!options.asJSON && result.isObject()) {
        for (std::string_view key : { "name", "summary", "notes" }) {
            const auto* value = result[key];
            if (!value || !value->isString() || (key == "notes" && value->stringValue()->empty()))
                continue;
            m_cli.printLine(std::string(key) + ": " + *value->stringValue());
        }
        m_cli.printLine("");
    }
    m_cli.printJSON(result);
}

// MARK: - call

CLICommand AgentCallCommand::command()
{
    return {
        .words = { "agent", "call" },
        .helpTopic = HelpTopic::agent,
        .syntax = ToolInvocationOptions::syntax("agent call"),
        .run = [](TolvinCLI& cli, const ParsedArguments& arguments) { AgentCallCommand(cli).run(options(arguments)); },
    };
}

AgentCallOptions AgentCallCommand::options(const ParsedArguments& arguments)
{
    auto inspect = ToolInvocationOptions::options("agent call", arguments);
    return {
        .toolName = std::move(inspect.toolName),
        .projectPath = std::move(inspect.projectPath),
        .appBundlePath = std::move(inspect.appBundlePath),
        .arguments = std::move(inspect.arguments),
    };
}

void AgentCallCommand::run(const AgentCallOptions& options) const
{
    const auto projectURL = m_cli.discovery().resolveAgentProjectURL(options.projectPath, options.appBundlePath);
    // A board read tool is made alone, over the cards it reads; any other tool needs only a
    // board that loads.
    std::shared_ptr<AgentToolRegistry> registry;
    auto tool = CLIToolRegistry::buildBoardReadTool(options.toolName, projectURL, m_cli.context().environment);
    if (!tool) {
        registry = CLIToolRegistry::build(projectURL, m_cli.runtimeBridge(), m_cli.context().environment, CLIToolRegistry::BoardCards::catalogueOnly);
        tool = registry->tool(options.toolName);
    }
    if (!tool)
        throw TolvinCLIError::invalidArguments("Unknown agent tool: " + EchoedInput::shortened(options.toolName));

    AnyCodableValue input = options.arguments;
    if (auto* object = input.objectValue(); object && !object->contains("project_path"))
        object->set("project_path", projectURL.string());

    AnyCodableValue result;
    try {
        result = tool->run(input, AgentToolContext::forIsolatedCall(), {});
    } catch (const std::exception& error) {
        throw TolvinCLIError::invalidArguments(ToolErrorText::formatToolInvocationError(error, options.toolName, input, tool->spec().inputSchema));
    }
    m_cli.printJSON(result);
    if (ToolResultStatus::isError(result))
        throw TolvinCLIError::processFailed(8);
}

} // namespace tolvin
