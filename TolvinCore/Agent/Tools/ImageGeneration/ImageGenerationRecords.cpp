/*
 * Converts the image tool's request, response, image and source records to and from JSON objects
 * with snake_case keys, and maps the configured model tier to a model name. Each toJSON has a
 * fromJSON that reads the same keys, so a key must be changed in both or a record no longer
 * survives the round trip. A response holds lists of images and sources, so its conversion builds
 * on theirs. The functions keep no state and can be called in any order.
 */
#include "Agent/Tools/ImageGeneration/ImageGenerationRecords.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

// Tests for pro alone, so a configured value other than pro selects flash.
ImageModelSelection imageModelSelection(LLMConfiguration::ImageGenerationModel configuredModel)
{
    return configuredModel == LLMConfiguration::ImageGenerationModel::pro ? ImageModelSelection::pro : ImageModelSelection::flash;
}

// Like the tier choice above, falls back to the flash name for whatever is not pro, so a tier
// added to the enum would need its own case here.
std::string_view apiModelID(ImageModelSelection model)
{
    return model == ImageModelSelection::pro ? "gemini-3-pro-image-preview" : "gemini-3.1-flash-image-preview";
}

AnyCodableValue ImageGenerationRequest::toJSON() const
{
    // The members are optional, so they go through encodeIfPresent rather than encode.
    return JsonKeyedWriter()
        .encodeIfPresent("prompt", prompt)
        .encodeIfPresent("prompts", prompts)
        .encodeIfPresent("operation_name", operationName)
        .encodeIfPresent("model", model)
        .encodeIfPresent("reference_images", referenceImages)
        .encodeIfPresent("aspect_ratio", aspectRatio)
        .encodeIfPresent("image_size", imageSize)
        .encodeIfPresent("use_search", useSearch)
        .encodeIfPresent("output_dir", outputDir)
        .encodeIfPresent("filename_prefix", filenamePrefix)
        .encodeIfPresent("max_images", maxImages)
        .encodeIfPresent("timeout_seconds", timeoutSeconds)
        .encodeIfPresent("execution_mode", executionMode)
        .encodeIfPresent("batch_wait_seconds", batchWaitSeconds)
        .finish();
}

ImageGenerationRequest ImageGenerationRequest::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // Designated initializers must follow the order in which the struct declares its members; a
    // new member goes at the same place in both.
    return {
        .prompt = reader.decodeIfPresent<std::string>("prompt"),
        .prompts = reader.decodeIfPresent<std::vector<std::string>>("prompts"),
        .operationName = reader.decodeIfPresent<std::string>("operation_name"),
        .model = reader.decodeIfPresent<std::string>("model"),
        .referenceImages = reader.decodeIfPresent<std::vector<std::string>>("reference_images"),
        .aspectRatio = reader.decodeIfPresent<std::string>("aspect_ratio"),
        .imageSize = reader.decodeIfPresent<std::string>("image_size"),
        .useSearch = reader.decodeIfPresent<bool>("use_search"),
        .outputDir = reader.decodeIfPresent<std::string>("output_dir"),
        .filenamePrefix = reader.decodeIfPresent<std::string>("filename_prefix"),
        .maxImages = reader.decodeIfPresent<int64_t>("max_images"),
        .timeoutSeconds = reader.decodeIfPresent<double>("timeout_seconds"),
        .executionMode = reader.decodeIfPresent<std::string>("execution_mode"),
        .batchWaitSeconds = reader.decodeIfPresent<double>("batch_wait_seconds"),
    };
}

AnyCodableValue GeneratedImage::toJSON() const
{
    // Path, type and size are written unconditionally, while the relative path and the thought
    // signature are optional members and may be missing.
    return JsonKeyedWriter()
        .encode("path", path)
        .encodeIfPresent("relative_path", relativePath)
        .encode("mime_type", mimeType)
        .encode("size_bytes", sizeBytes)
        .encodeIfPresent("thought_signature", thoughtSignature)
        .finish();
}

GeneratedImage GeneratedImage::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // Reads with decode exactly the keys that toJSON writes with encode, and with decodeIfPresent
    // those it may leave out.
    return {
        .path = reader.decode<std::string>("path"),
        .relativePath = reader.decodeIfPresent<std::string>("relative_path"),
        .mimeType = reader.decode<std::string>("mime_type"),
        .sizeBytes = reader.decode<int64_t>("size_bytes"),
        .thoughtSignature = reader.decodeIfPresent<std::string>("thought_signature"),
    };
}

AnyCodableValue GroundingSource::toJSON() const
{
    return JsonKeyedWriter().encodeIfPresent("title", title).encode("url", url).finish();
}

GroundingSource GroundingSource::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return { .title = reader.decodeIfPresent<std::string>("title"), .url = reader.decode<std::string>("url") };
}

AnyCodableValue ImageGenerationResponse::toJSON() const
{
    // The texts and both lists are encoded even when empty, so an error response without images
    // still has the same basic keys as a successful one; only the error code and message are
    // conditional.
    return JsonKeyedWriter()
        .encode("status", status)
        .encodeIfPresent("error_code", errorCode)
        .encodeIfPresent("message", message)
        .encode("model", model)
        .encode("prompt", prompt)
        .encode("text", text)
        .encode("images", images)
        .encode("sources", sources)
        .finish();
}

ImageGenerationResponse ImageGenerationResponse::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // The vectors of GeneratedImage and GroundingSource are decoded by element type, so a change
    // to the keys of either record also changes which stored responses can be read here.
    return {
        .status = reader.decode<std::string>("status"),
        .errorCode = reader.decodeIfPresent<std::string>("error_code"),
        .message = reader.decodeIfPresent<std::string>("message"),
        .model = reader.decode<std::string>("model"),
        .prompt = reader.decode<std::string>("prompt"),
        .text = reader.decode<std::string>("text"),
        .images = reader.decode<std::vector<GeneratedImage>>("images"),
        .sources = reader.decode<std::vector<GroundingSource>>("sources"),
    };
}

} // namespace tolvin
