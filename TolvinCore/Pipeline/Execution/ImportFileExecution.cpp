/*
 * Brings a node's files into a run: bound values first replace the stored contents, then the named
 * files are saved to the registry, and last the node's output is built from the same list. Saving
 * comes before output, so a file is already in the registry when parsing its content for the
 * output throws. Images are stored as JSON text, in a shape that the image lookup of an LLM
 * request reads back.
 */
#include "Pipeline/Execution/ExecutableNode.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

namespace {

// Each named file replaced by the value bound under its name, looked up as JSON, then
// text, then image; the binding decides the type.
std::vector<ImportedFile> resolveFilesWithBindings(const ImportFileNode& node, const PipelineContext& context)
{
    if (!context.bindings)
        return node.files;
    const auto& bindings = *context.bindings;
    std::vector<ImportedFile> files;
    files.reserve(node.files.size());
    for (const auto& file : node.files) {
        // A file without a name cannot be looked up, but it stays in the list and so still counts
        // when execute chooses the output's shape.
        if (file.fileName.empty()) {
            files.push_back(file);
        } else if (auto json = bindings.jsonValue(file.fileName)) {
            // The file keeps its id and name while type and content come from the binding, so a
            // text file can turn into a JSON one.
            files.push_back({ file.id, file.fileName, ImportedFile::FileType::json, json->jsonString().value_or("{}") });
        } else if (auto text = bindings.textValue(file.fileName)) {
            files.push_back({ file.id, file.fileName, ImportedFile::FileType::text, std::move(*text) });
        } else if (auto image = bindings.imageValue(file.fileName)) {
            files.push_back({ file.id, file.fileName, ImportedFile::FileType::image, std::move(image->base64), std::move(image->url) });
        } else {
            files.push_back(file);
        }
    }
    return files;
}

// Both members are present even when the file lacks the value; "" then stands for it.
JsonObject imageObject(const ImportedFile& file)
{
    return { { "dataURI", file.imageDataURI().value_or("") }, { "url", file.imageURL.value_or("") } };
}

void saveToRegistry(const ImportedFile& file, PipelineContext& context)
{
    if (file.fileType == ImportedFile::FileType::image) {
        // extractImageURL in the LLM request code takes the first non-empty one of "dataURI",
        // "url" and "base64", so these member names must stay in step with it.
        const AnyCodableValue entry = JsonObject {
            { "type", "image" },
            { "dataURI", file.imageDataURI().value_or("") },
            { "url", file.imageURL.value_or("") },
            { "base64", file.content },
        };
        const auto text = entry.serialized();
        if (context.fileRegistry)
            context.fileRegistry->saveFile(file.fileName, text, SavedFile::FileType::json);
        return;
    }
    if (!context.fileRegistry)
        return;
    const auto type = file.fileType == ImportedFile::FileType::json ? SavedFile::FileType::json : SavedFile::FileType::text;
    context.fileRegistry->saveFile(file.fileName, file.content, type);
}

// Unlike the output for several files, JSON content that does not parse throws here.
NodeOutput outputForSingleFile(const ImportedFile& file)
{
    switch (file.fileType) {
    case ImportedFile::FileType::json:
        return NodeOutput::json(AnyCodableValue::parse(file.content));
    case ImportedFile::FileType::text:
        return NodeOutput::string(file.content);
    case ImportedFile::FileType::image:
        break;
    }
    auto object = imageObject(file);
    object.set("fileName", file.fileName);
    return NodeOutput::json(std::move(object));
}

// A JSON file that does not parse becomes an empty object here; nothing throws.
NodeOutput outputForMultipleFiles(const std::vector<ImportedFile>& files)
{
    JsonObject output;
    for (const auto& file : files) {
        // The name is the key, so an unnamed file has no place in this object.
        if (file.fileName.empty())
            continue;
        switch (file.fileType) {
        case ImportedFile::FileType::json:
            output.set(file.fileName, parseJSONIfValid(std::string_view(file.content)).value_or(JsonObject {}));
            break;
        case ImportedFile::FileType::text:
            output.set(file.fileName, file.content);
            break;
        case ImportedFile::FileType::image:
            output.set(file.fileName, imageObject(file));
            break;
        }
    }
    return NodeOutput::json(std::move(output));
}

} // namespace

// Saves every named file into the run's registry, in order, then outputs the files'
// contents: one file as itself, several as an object keyed by file name.
NodeOutput execute(const ImportFileNode& node, const NodeOutput&, PipelineContext& context)
{
    const auto files = resolveFilesWithBindings(node, context);
    for (const auto& file : files) {
        if (!file.fileName.empty())
            saveToRegistry(file, context);
    }
    if (files.empty())
        return NodeOutput::empty();
    // The count includes unnamed files: one unnamed file is output as itself, while a named and an
    // unnamed one give an object with a single key.
    if (files.size() == 1)
        return outputForSingleFile(files.front());
    return outputForMultipleFiles(files);
}

} // namespace tolvin
