#include "Pipeline/Nodes/ImportFileNode.hpp"

#include "Pipeline/Nodes/PipelineCoding.hpp"

namespace tolvin {

namespace {

AnyCodableValue imageSample()
{
    return JsonObject { { "dataURI", "" }, { "url", "" }, { "fileName", "" } };
}

AnyCodableValue singleFileSchema(const ImportedFile& file)
{
    switch (file.fileType) {
    case ImportedFile::FileType::text: return file.content;
    case ImportedFile::FileType::image: return imageSample();
    case ImportedFile::FileType::json: break;
    }
    return parseJSONIfValid(std::string_view(file.content)).value_or(JsonObject {});
}

AnyCodableValue memberSample(ImportedFile::FileType type)
{
    switch (type) {
    case ImportedFile::FileType::text: return "";
    case ImportedFile::FileType::image: return imageSample();
    case ImportedFile::FileType::json: break;
    }
    return JsonObject {};
}

} // namespace

ImportFileNode ImportFileNode::singleFile(Uuid id, std::string name, std::vector<NodeRef> inputRefs, std::string fileName,
    ImportedFile::FileType fileType, std::string content)
{
    ImportedFile file { Uuid::random(), std::move(fileName), fileType, std::move(content), std::nullopt, std::nullopt };
    return { id, std::move(name), std::move(inputRefs), { std::move(file) } };
}

std::vector<std::string> ImportFileNode::allFileNames() const
{
    std::vector<std::string> names;
    for (const auto& file : files) {
        if (!file.fileName.empty())
            names.push_back(file.fileName);
    }
    return names;
}

std::vector<std::string> ImportFileNode::imageFileNames() const
{
    std::vector<std::string> names;
    for (const auto& file : files) {
        if (!file.fileName.empty() && file.fileType == ImportedFile::FileType::image)
            names.push_back(file.fileName);
    }
    return names;
}

std::string ImportFileNode::fileName() const
{
    return files.empty() ? std::string() : files.front().fileName;
}

ImportedFile::FileType ImportFileNode::fileType() const
{
    return files.empty() ? ImportedFile::FileType::text : files.front().fileType;
}

std::string ImportFileNode::content() const
{
    return files.empty() ? std::string() : files.front().content;
}

void ImportFileNode::setFileName(std::string fileName)
{
    firstFile().fileName = std::move(fileName);
}

void ImportFileNode::setFileType(ImportedFile::FileType fileType)
{
    firstFile().fileType = fileType;
}

void ImportFileNode::setContent(std::string content)
{
    firstFile().content = std::move(content);
}

ImportedFile& ImportFileNode::firstFile()
{
    if (files.empty())
        files.push_back({ Uuid::random(), "", ImportedFile::FileType::text, "", std::nullopt, std::nullopt });
    return files.front();
}

std::optional<AnyCodableValue> ImportFileNode::outputSchema() const
{
    if (files.empty())
        return std::nullopt;
    if (files.size() == 1)
        return singleFileSchema(files.front());
    JsonObject members;
    for (const auto& file : files) {
        if (!file.fileName.empty())
            members.set(file.fileName, memberSample(file.fileType));
    }
    return AnyCodableValue(std::move(members));
}

AnyCodableValue ImportFileNode::toJSON() const
{
    return JsonKeyedWriter().encode("id", id).encode("name", name).encode("inputRefs", inputRefs).encode("files", files).finish();
}

ImportFileNode ImportFileNode::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return {
        reader.decode<Uuid>("id"),
        reader.decode<std::string>("name"),
        reader.decode<std::vector<NodeRef>>("inputRefs"),
        reader.decode<std::vector<ImportedFile>>("files"),
    };
}

} // namespace tolvin
