// One input of a pipeline run by name, with the text the pipeline reads as the registry
// file of the input's key.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/CodingError.hpp"
#include "Platform/JsonCoding.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace tolvin {

class PipelineInputValue {
public:
    struct String {
        std::string text;
    };
    // A dictionary of JSON values.
    struct Json {
        JsonObject dictionary;
    };
    // A record, written as JSON when the input was made; "{}" when that failed.
    struct Encodable {
        std::string json;
    };
    struct Image {
        std::vector<uint8_t> bytes;
    };
    struct File {
        std::filesystem::path path;
    };
    // Cases in declaration order.
    using Storage = std::variant<String, Json, Encodable, Image, File>;

    // A text or a dictionary written in place reads as that case.
    PipelineInputValue(std::string text) : m_storage(String { std::move(text) }) { }
    PipelineInputValue(const char* text) : m_storage(String { text }) { }
    PipelineInputValue(JsonObject dictionary) : m_storage(Json { std::move(dictionary) }) { }

    static PipelineInputValue string(std::string text) { return PipelineInputValue(String { std::move(text) }); }
    static PipelineInputValue json(JsonObject dictionary) { return PipelineInputValue(Json { std::move(dictionary) }); }
    static PipelineInputValue image(std::vector<uint8_t> bytes) { return PipelineInputValue(Image { std::move(bytes) }); }
    static PipelineInputValue file(std::filesystem::path path) { return PipelineInputValue(File { std::move(path) }); }
    // The record's compact JSON text.
    template<typename T>
    static PipelineInputValue encode(const T& value)
    {
        try {
            return PipelineInputValue(Encodable { toJSONValue(value).serialized() });
        } catch (const EncodingError&) {
            return PipelineInputValue(Encodable { "{}" });
        }
    }

    const Storage& storage() const { return m_storage; }

    // A string as itself; a dictionary as compact JSON ("{}" when it cannot be written);
    // a record as its JSON; an image as "data:image/jpeg;base64," + its Base64; a file as
    // its text ("" when it cannot be read).
    std::string asString() const;

private:
    explicit PipelineInputValue(Storage storage) : m_storage(std::move(storage)) { }

    Storage m_storage;
};

} // namespace tolvin
