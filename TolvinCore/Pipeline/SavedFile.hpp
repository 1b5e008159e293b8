// A named text file produced by a pipeline, as the data store keeps it. The file type
// also travels with every file a save step hands to a run's file registry.
#pragma once

#include "Platform/DateTime.hpp"
#include "Platform/Enum.hpp"

#include <optional>
#include <string>

namespace tolvin {

struct SavedFile {
    enum class FileType { text, json };

    // The file's name and identity.
    std::string name;
    std::string content;
    FileType type = FileType::text;
    Date createdAt;
    Date updatedAt;

    const std::string& id() const { return name; }

    // The content parsed, for a JSON file whose content is valid JSON; none otherwise.
    std::optional<AnyCodableValue> jsonValue() const;

    bool operator==(const SavedFile&) const = default;

    // Dates follow the current DateCodingStrategy.
    AnyCodableValue toJSON() const;
    static SavedFile fromJSON(const AnyCodableValue& value);
};

} // namespace tolvin

template<>
struct tolvin::EnumTraits<tolvin::SavedFile::FileType> {
    static constexpr std::string_view name = "FileType";
    static constexpr std::array values {
        std::pair { SavedFile::FileType::text, std::string_view("text") },
        std::pair { SavedFile::FileType::json, std::string_view("json") },
    };
};
