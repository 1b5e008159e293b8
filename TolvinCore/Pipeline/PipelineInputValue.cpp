/*
 * Turns each case of a pipeline input into text through a matching textOf overload.
 */
#include "Pipeline/PipelineInputValue.hpp"

#include "Platform/Base64.hpp"
#include "Platform/FileSystem.hpp"

namespace tolvin {

namespace {

std::string textOf(const PipelineInputValue::String& value)
{
    return value.text;
}

std::string textOf(const PipelineInputValue::Json& value)
{
    try {
        return AnyCodableValue(value.dictionary).serialized();
    } catch (const EncodingError&) {
        return "{}";
    }
}

std::string textOf(const PipelineInputValue::Encodable& value)
{
    return value.json;
}

std::string textOf(const PipelineInputValue::Image& value)
{
    return "data:image/jpeg;base64," + Base64::encode(value.bytes);
}

std::string textOf(const PipelineInputValue::File& value)
{
    try {
        // The file is read on every call, not when the input was made, so later changes to it show
        // up here.
        return FileSystem::readFile(value.path);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

std::string PipelineInputValue::asString() const
{
    // Storage picks the overload at compile time per case; a new case needs its own textOf or this
    // stops compiling.
    return std::visit([](const auto& value) { return textOf(value); }, m_storage);
}

} // namespace tolvin
