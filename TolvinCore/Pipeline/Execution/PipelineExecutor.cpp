/*
 * Walks a pipeline's top-level nodes in one loop, with the shared context as the only channel
 * between them: it resolves a node's input from the node's references and keeps the node's output
 * under its id. A branch node also receives the executor itself, so nodes it runs through
 * executeNode get the same logging and storing. A node's exception travels up through executeNode
 * and ends in the loop of execute, which stops there, so callers learn of a failure from the
 * context's log.
 */
#include "Pipeline/Execution/PipelineExecutor.hpp"

#include "Pipeline/Execution/ExecutableNode.hpp"
#include "Pipeline/Pipeline.hpp"
#include "Platform/Log.hpp"
#include "Platform/Unicode.hpp"

#include <exception>

namespace tolvin {

namespace {

constexpr size_t previewLength = 300;

const Logger& logger()
{
    static const Logger logger { "com.Tolvin.pipeline", "Executor" };
    return logger;
}

std::string previewText(const NodeOutput& output)
{
    // Plain text comes first and is shown raw, without JSON quotes or escapes. A JSON value that
    // fails to serialise falls through to the more general form below.
    if (const auto* text = output.stringValue())
        return *text;
    if (const auto* value = output.jsonValue()) {
        if (auto json = value->jsonString())
            return *json;
    }
    const auto json = output.asJSON();
    if (!json)
        return "<empty>";
    return json->jsonString().value_or("<json>");
}

std::string errorDescription(const std::exception_ptr& failure)
{
    // Rethrowing is the way to reach the object behind an exception_ptr. Something thrown that is
    // not a std::exception carries no readable message, hence the fixed text.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "Unknown error";
    }
}

// Clears the running state however the run ends.
class RunScope {
public:
    RunScope(PipelineContext& context, std::string name) : m_context(context), m_name(std::move(name))
    {
        m_context.isExecuting = true;
        logger().debug("pipeline_started", { { "message", "[Pipeline] Starting: " + m_name } });
    }
    ~RunScope()
    {
        // As a destructor this also runs when the loop is left by a break, so a failed or
        // cancelled run does not stay marked as executing.
        m_context.isExecuting = false;
        m_context.currentNodeID = std::nullopt;
        logger().debug("pipeline_finished", { { "message", "[Pipeline] Finished: " + m_name } });
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    PipelineContext& m_context;
    std::string m_name;
};

} // namespace

void PipelineExecutor::execute(const Pipeline& pipeline)
{
    // The reset comes before the scope, so it cannot touch the running flag that the scope sets.
    m_context->reset();
    const RunScope scope(*m_context, pipeline.name);
    for (const auto& node : pipeline.nodes) {
        // The loop looks for cancellation only between nodes. A request that arrives during a node
        // takes effect before the next one, and one during the last node changes nothing here.
        if (m_context->isCancelled())
            break;
        try {
            executeNode(node);
        } catch (...) {
            // Already logged and recorded in the node's log entry.
            break;
        }
    }
}

NodeOutput PipelineExecutor::executeNode(const PipelineNode& node)
{
    m_context->logStart(node);
    const auto input = m_context->resolveInputs(node.inputRefs(), node.id());
    const std::string prefix = "[Node:" + node.name() + "] ";
    // The level is tested first because a preview serialises the whole value and counts its
    // characters, which is wasted work when debug logging is off.
    if (Logger::isEnabled(LogLevel::debug))
        logger().debug("node_input", { { "message", prefix + trimmedPreview(input, "INPUT", previewLength) } });
    NodeOutput output;
    try {
        output = executeNodeImpl(node, input);
    } catch (...) {
        // The description must be taken inside the handler, where current_exception still refers
        // to the failure. The bare throw then passes on the original exception with its type
        // intact.
        const auto description = errorDescription(std::current_exception());
        logger().error("node_failed", { { "message", prefix + description } });
        m_context->logError(node.id(), description);
        throw;
    }
    // A node that runs again within the same run replaces its earlier output.
    m_context->nodeOutputs.modify([&](auto& outputs) { outputs.insert_or_assign(node.id(), output); });
    if (Logger::isEnabled(LogLevel::debug))
        logger().debug("node_output", { { "message", prefix + trimmedPreview(output, "OUTPUT", previewLength) } });
    m_context->logComplete(node.id(), output, std::nullopt);
    return output;
}

NodeOutput PipelineExecutor::executeNodeImpl(const PipelineNode& node, const NodeOutput& input)
{
    return std::visit(
        [&](const auto& record) -> NodeOutput {
            // The choice is made at compile time because only BranchNode takes the executor as a
            // fourth argument; an ordinary if would need that overload for the other kinds too. A
            // new kind in the variant needs its own execute overload, or this does not compile.
            if constexpr (std::is_same_v<std::decay_t<decltype(record)>, BranchNode>)
                return tolvin::execute(record, input, *m_context, *this);
            else
                return tolvin::execute(record, input, *m_context);
        },
        node.storage());
}

std::string PipelineExecutor::trimmedPreview(const NodeOutput& output, std::string_view label, size_t maxLength)
{
    std::string text = previewText(output);
    // The count is taken before the cut, so the preview tells the full length: 450 characters with
    // a limit of 300 give "INPUT[450]: ", the first 300 and "...". Line feeds are escaped
    // afterwards and so do not count as two.
    const size_t count = unicode::graphemeCount(text);
    if (count > maxLength)
        text = unicode::prefixGraphemes(text, maxLength) + "...";
    std::string oneLine;
    oneLine.reserve(text.size());
    for (const char character : text) {
        if (character == '\n')
            oneLine += "\\n";
        else
            oneLine += character;
    }
    return std::string(label) + "[" + std::to_string(count) + "]: " + oneLine;
}

} // namespace tolvin
