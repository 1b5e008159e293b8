/*
 * Turns a node's input into file content with a type tag and hands both to the context's registry.
 */
#include "Pipeline/Execution/ExecutableNode.hpp"

#include "Pipeline/PipelineError.hpp"

namespace tolvin {

namespace {

// Text is kept verbatim, without JSON quotes, while JSON values and arrays are serialised. If
// serialising fails, "{}" or "[]" is saved instead; an input of no such kind becomes an empty text
// file.
std::pair<std::string, SavedFile::FileType> savedContent(const NodeOutput& input)
{
    if (const auto* text = input.stringValue())
        return { *text, SavedFile::FileType::text };
    if (const auto* value = input.jsonValue())
        return { value->jsonString().value_or("{}"), SavedFile::FileType::json };
    if (input.arrayValue())
        return { input.asJSON()->jsonString().value_or("[]"), SavedFile::FileType::json };
    return { "", SavedFile::FileType::text };
}

} // namespace

// Saves the input under the node's file name, exactly as written, and passes it on.
NodeOutput execute(const SaveFileNode& node, const NodeOutput& input, PipelineContext& context)
{
    if (!context.fileRegistry)
        throw PipelineError::missingService("fileRegistry");
    const auto [content, type] = savedContent(input);
    context.fileRegistry->saveFile(node.fileName, content, type);
    return input;
}

} // namespace tolvin
