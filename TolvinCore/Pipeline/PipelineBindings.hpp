// The named inputs a caller hands to one pipeline run: JSON values, texts and images,
// shared by reference between the runner and the run's context.
#pragma once

#include "Platform/AnyCodableValue.hpp"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

// The three maps are separate namespaces: one key may be bound in several at once. Every
// operation holds the lock until it returns; lookups hand out copies.
class PipelineBindings final {
public:
    struct ImageBinding {
        std::string base64;
        std::string mimeType;
        // Where the image came from; carried along for consumers, not part of the data URI.
        std::optional<std::string> url;

        // "data:" + mimeType + ";base64," + base64.
        std::string dataURI() const;

        bool operator==(const ImageBinding&) const = default;
    };

    PipelineBindings() = default;
    PipelineBindings(const PipelineBindings&) = delete;
    PipelineBindings& operator=(const PipelineBindings&) = delete;

    void bindJSON(AnyCodableValue json, const std::string& forKey);
    // Parses before taking the lock; on a parse error nothing changes and the error passes on.
    void bindJSONString(std::string_view jsonString, const std::string& forKey);
    void bindText(std::string text, const std::string& forKey);
    void bindImage(ImageBinding image, const std::string& forKey);
    void bindImageBase64(std::string imageBase64, std::string mimeType, const std::string& forKey);

    std::optional<AnyCodableValue> jsonValue(std::string_view forKey) const;
    std::optional<std::string> textValue(std::string_view forKey) const;
    std::optional<ImageBinding> imageValue(std::string_view forKey) const;
    bool hasBinding(std::string_view forKey) const;
    void clear();

private:
    mutable std::mutex m_lock;
    std::map<std::string, AnyCodableValue, std::less<>> m_jsonBindings;
    std::map<std::string, std::string, std::less<>> m_textBindings;
    std::map<std::string, ImageBinding, std::less<>> m_imageBindings;
};

} // namespace tolvin
