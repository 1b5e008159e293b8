// One file of an import-file step: carried inside the pipeline document or read from
// beside it when the document loads.
#pragma once

#include "Platform/Enum.hpp"
#include "Platform/Uuid.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

struct ImportedFile {
    // Cases in declaration order.
    enum class FileType { json, text, image };

    Uuid id;
    // The file's name in the step's output and in the run's file registry; may be empty.
    std::string fileName;
    FileType fileType = FileType::text;
    // The text itself, or for an image the Base64 of its bytes without a "data:" prefix.
    std::string content;
    std::optional<std::string> imageURL;
    // Relative to the folder of the pipeline document.
    std::optional<std::string> filePath;

    // "data:<media type>;base64,<content>" for an image with content, the media type
    // guessed from the first Base64 characters; none otherwise.
    std::optional<std::string> imageDataURI() const;
    bool isExternal() const { return filePath && !filePath->empty(); }

    bool operator==(const ImportedFile&) const = default;

    AnyCodableValue toJSON() const;
    static ImportedFile fromJSON(const AnyCodableValue& value);
};

// "JSON", "Text", "Image".
std::string_view displayName(ImportedFile::FileType type);
bool isBinary(ImportedFile::FileType type);

} // namespace tolvin

template<>
struct tolvin::EnumTraits<tolvin::ImportedFile::FileType> {
    static constexpr std::string_view name = "FileType";
    static constexpr std::array values {
        std::pair { ImportedFile::FileType::json, std::string_view("json") },
        std::pair { ImportedFile::FileType::text, std::string_view("text") },
        std::pair { ImportedFile::FileType::image, std::string_view("image") },
    };
};
