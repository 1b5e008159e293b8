#include "Pipeline/Nodes/LLMRequestNode.hpp"

#include "Pipeline/Nodes/PipelineCoding.hpp"

namespace tolvin {

namespace {

using ImageSource = LLMRequestNode::ImageAttachment::ImageSource;

bool isNonEmptyObject(const AnyCodableValue& value)
{
    auto* object = value.objectValue();
    return object && !object->empty();
}

const std::string* typeName(const AnyCodableValue& schema)
{
    auto* type = schema["type"];
    return type ? type->stringValue() : nullptr;
}

AnyCodableValue arraySample(const AnyCodableValue& schema)
{
    auto* items = schema["items"];
    if (!items)
        return JsonArray {};
    return JsonArray { LLMRequestNode::extractSchemaStructure(*items) };
}

} // namespace

AnyCodableValue LLMRequestNode::outputSchema() const
{
    if (outputType != OutputType::structured)
        return "";
    auto schema = parseJSONIfValid(schemaJSON);
    if (!schema)
        return "";
    return extractSchemaStructure(*schema);
}

AnyCodableValue LLMRequestNode::extractSchemaStructure(const AnyCodableValue& from)
{
    if (!isNonEmptyObject(from))
        return from;
    if (auto* properties = from["properties"]; properties && properties->isObject()) {
        JsonObject sample;
        for (const auto& [name, property] : *properties->objectValue())
            sample.appendUnchecked(name, extractPropertyType(property));
        return sample;
    }
    auto* type = typeName(from);
    if (type && *type == "array" && from["items"])
        return arraySample(from);
    return from;
}

AnyCodableValue LLMRequestNode::extractPropertyType(const AnyCodableValue& from)
{
    auto* object = from.objectValue();
    if (!object)
        return from;
    if (object->empty())
        return nullptr;
    auto* type = typeName(from);
    if (!type)
        return from["properties"] ? extractSchemaStructure(from) : AnyCodableValue();
    if (*type == "string")
        return "";
    if (*type == "number" || *type == "integer")
        return 0;
    if (*type == "boolean")
        return false;
    if (*type == "array")
        return arraySample(from);
    if (*type == "object")
        return extractSchemaStructure(from);
    return nullptr;
}

AnyCodableValue ImageSource::toJSON() const
{
    if (auto* binding = std::get_if<FieldBindingSource>(&value))
        return encodeSingleKeyCase("fieldBinding", JsonKeyedWriter().encode("_0", binding->binding).finish());
    if (auto* file = std::get_if<ImportedFileSource>(&value))
        return encodeSingleKeyCase("importedFile", JsonKeyedWriter().encode("fileName", file->fileName).finish());
    return encodeSingleKeyCase("url", JsonKeyedWriter().encode("_0", std::get<URLSource>(value).url).finish());
}

ImageSource ImageSource::fromJSON(const AnyCodableValue& value)
{
    JsonCase jsonCase = decodeSingleKeyCase(value, { "fieldBinding", "importedFile", "url" });
    if (jsonCase.name == "fieldBinding")
        return fieldBinding(decodeCaseMember<FieldBinding>(jsonCase, "_0"));
    if (jsonCase.name == "importedFile")
        return importedFile(decodeCaseMember<std::string>(jsonCase, "fileName"));
    return url(decodeCaseMember<std::string>(jsonCase, "_0"));
}

AnyCodableValue LLMRequestNode::ImageAttachment::toJSON() const
{
    return JsonKeyedWriter().encode("id", id).encode("source", source).encodeIfPresent("description", description).finish();
}

LLMRequestNode::ImageAttachment LLMRequestNode::ImageAttachment::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return { reader.decode<Uuid>("id"), reader.decode<ImageSource>("source"), reader.decodeIfPresent<std::string>("description") };
}

AnyCodableValue LLMRequestNode::toJSON() const
{
    return JsonKeyedWriter()
        .encode("id", id)
        .encode("name", name)
        .encode("inputRefs", inputRefs)
        .encodeIfPresent("modelID", modelID)
        .encodeIfPresent("systemPrompt", systemPrompt)
        .encodeIfPresent("systemPromptBinding", systemPromptBinding)
        .encode("userPromptTemplate", userPromptTemplate)
        .encodeIfPresent("userPromptBinding", userPromptBinding)
        .encodeIfPresent("messagesJSON", messagesJSON)
        .encodeIfPresent("messagesBinding", messagesBinding)
        .encodeIfPresent("schemaBinding", schemaBinding)
        .encodeIfPresent("schemaJSON", schemaJSON)
        .encodeIfPresent("schemaName", schemaName)
        .encode("temperature", temperature)
        .encode("maxTokens", maxTokens)
        .encode("enableSearch", enableSearch)
        .encode("enableReasoning", enableReasoning)
        .encode("outputType", outputType)
        .encodeIfPresent("promptCacheKey", promptCacheKey)
        .encode("imageAttachments", imageAttachments)
        .finish();
}

LLMRequestNode LLMRequestNode::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return {
        .id = reader.decode<Uuid>("id"),
        .name = reader.decode<std::string>("name"),
        .inputRefs = reader.decode<std::vector<NodeRef>>("inputRefs"),
        .modelID = reader.decodeIfPresent<std::string>("modelID"),
        .systemPrompt = reader.decodeIfPresent<std::string>("systemPrompt"),
        .systemPromptBinding = reader.decodeIfPresent<FieldBinding>("systemPromptBinding"),
        .userPromptTemplate = reader.decode<std::string>("userPromptTemplate"),
        .userPromptBinding = reader.decodeIfPresent<FieldBinding>("userPromptBinding"),
        .messagesJSON = reader.decodeIfPresent<std::string>("messagesJSON"),
        .messagesBinding = reader.decodeIfPresent<FieldBinding>("messagesBinding"),
        .schemaBinding = reader.decodeIfPresent<FieldBinding>("schemaBinding"),
        .schemaJSON = reader.decodeIfPresent<std::string>("schemaJSON"),
        .schemaName = reader.decodeIfPresent<std::string>("schemaName"),
        .temperature = reader.decode<double>("temperature"),
        .maxTokens = reader.decode<int64_t>("maxTokens"),
        .enableSearch = reader.decode<bool>("enableSearch"),
        .enableReasoning = reader.decode<bool>("enableReasoning"),
        .outputType = reader.decode<OutputType>("outputType"),
        .promptCacheKey = reader.decodeIfPresent<std::string>("promptCacheKey"),
        .imageAttachments = reader.decode<std::vector<ImageAttachment>>("imageAttachments"),
    };
}

} // namespace tolvin
