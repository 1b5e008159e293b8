// The records `generate_image` works with: its input, the validated request, the result
// and its images and sources, one image as bytes, and the coded failure of a step.
#pragma once

#include "LLM/LLMConfiguration.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/Enum.hpp"
#include "Platform/Error.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

// The image model tier, chosen by the provider configuration, never by the agent.
enum class ImageModelSelection { flash, pro };

template<>
struct EnumTraits<ImageModelSelection> {
    static constexpr std::string_view name = "ModelSelection";
    static constexpr std::array values {
        std::pair { ImageModelSelection::flash, std::string_view("flash") },
        std::pair { ImageModelSelection::pro, std::string_view("pro") },
    };
};

ImageModelSelection imageModelSelection(LLMConfiguration::ImageGenerationModel configuredModel);
// "gemini-3.1-flash-image-preview" or "gemini-3-pro-image-preview".
std::string_view apiModelID(ImageModelSelection model);

// The agent's input. Every member is optional (null counts as absent); several exist only
// to be refused with a helpful message.
struct ImageGenerationRequest {
    std::optional<std::string> prompt {};
    std::optional<std::vector<std::string>> prompts {};
    std::optional<std::string> operationName {};
    std::optional<std::string> model {};
    std::optional<std::vector<std::string>> referenceImages {};
    std::optional<std::string> aspectRatio {};
    std::optional<std::string> imageSize {};
    std::optional<bool> useSearch {};
    std::optional<std::string> outputDir {};
    std::optional<std::string> filenamePrefix {};
    std::optional<int64_t> maxImages {};
    std::optional<double> timeoutSeconds {};
    std::optional<std::string> executionMode {};
    std::optional<double> batchWaitSeconds {};

    AnyCodableValue toJSON() const;
    static ImageGenerationRequest fromJSON(const AnyCodableValue& json);
    bool operator==(const ImageGenerationRequest&) const = default;
};

// The validated request: texts trimmed, empty references dropped, defaults filled.
struct ImageGenerationNormalizedRequest {
    std::string prompt {};
    ImageModelSelection model = ImageModelSelection::flash;
    std::vector<std::string> referenceImages {};
    std::optional<std::string> aspectRatio {};
    std::optional<std::string> outputDir {};
    std::string filenamePrefix {};
    double timeoutSeconds = 120;

    bool operator==(const ImageGenerationNormalizedRequest&) const = default;
};

struct GeneratedImage {
    // Absolute.
    std::string path {};
    // Relative to the working folder; absent when the file lies outside it.
    std::optional<std::string> relativePath {};
    std::string mimeType {};
    int64_t sizeBytes = 0;
    std::optional<std::string> thoughtSignature {};

    AnyCodableValue toJSON() const;
    static GeneratedImage fromJSON(const AnyCodableValue& json);
    bool operator==(const GeneratedImage&) const = default;
};

struct GroundingSource {
    std::optional<std::string> title {};
    // Trimmed, never empty.
    std::string url {};

    AnyCodableValue toJSON() const;
    static GroundingSource fromJSON(const AnyCodableValue& json);
    bool operator==(const GroundingSource&) const = default;
};

struct ImageGenerationResponse {
    // "ok" or "error".
    std::string status {};
    // Absent on success.
    std::optional<std::string> errorCode {};
    std::optional<std::string> message {};
    std::string model {};
    std::string prompt {};
    std::string text {};
    std::vector<GeneratedImage> images {};
    std::vector<GroundingSource> sources {};

    AnyCodableValue toJSON() const;
    static ImageGenerationResponse fromJSON(const AnyCodableValue& json);
    bool operator==(const ImageGenerationResponse&) const = default;
};

// One image ready to send or write.
struct InlineImageData {
    // Lower case, "image/…".
    std::string mimeType {};
    std::string data {};

    bool operator==(const InlineImageData&) const = default;
};

// A step of the image tool that failed, with the code and sentence the result reports.
class ImageGenerationFailure : public Error {
public:
    ImageGenerationFailure(std::string code, std::string message)
        : Error(message)
        , m_code(std::move(code))
        , m_message(std::move(message))
    {
    }

    // snake_case.
    const std::string& code() const { return m_code; }
    const std::string& message() const { return m_message; }

private:
    std::string m_code;
    std::string m_message;
};

} // namespace tolvin
