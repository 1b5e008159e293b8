#include "Pipeline/Execution/ExecutableNode.hpp"

namespace tolvin {

// The text is no template: placeholders stay as written. A parse error passes on unchanged.
NodeOutput execute(const JSONInputNode& node, const NodeOutput&, PipelineContext&)
{
    return NodeOutput::json(AnyCodableValue::parse(node.json));
}

} // namespace tolvin
