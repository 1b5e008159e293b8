// Pipeline step that sends one request to an LLM and outputs its answer as text or as
// JSON shaped by a schema.
#pragma once

#include "Pipeline/Nodes/FieldBinding.hpp"
#include "Pipeline/Nodes/NodeRef.hpp"
#include "Platform/Enum.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tolvin {

struct LLMRequestNode {
    enum class OutputType { text, structured };

    struct ImageAttachment {
        // Where an attachment's image comes from. Cases in declaration order.
        struct ImageSource {
            struct FieldBindingSource {
                FieldBinding binding;
                bool operator==(const FieldBindingSource&) const = default;
            };
            struct ImportedFileSource {
                std::string fileName;
                bool operator==(const ImportedFileSource&) const = default;
            };
            // A web address or a data URI.
            struct URLSource {
                std::string url;
                bool operator==(const URLSource&) const = default;
            };

            std::variant<FieldBindingSource, ImportedFileSource, URLSource> value;

            static ImageSource fieldBinding(FieldBinding binding) { return { FieldBindingSource { std::move(binding) } }; }
            static ImageSource importedFile(std::string fileName) { return { ImportedFileSource { std::move(fileName) } }; }
            static ImageSource url(std::string url) { return { URLSource { std::move(url) } }; }

            bool operator==(const ImageSource&) const = default;

            AnyCodableValue toJSON() const;
            static ImageSource fromJSON(const AnyCodableValue& value);
        };

        Uuid id;
        ImageSource source;
        // Sent as a text part just before the image when not blank.
        std::optional<std::string> description;

        bool operator==(const ImageAttachment&) const = default;

        AnyCodableValue toJSON() const;
        static ImageAttachment fromJSON(const AnyCodableValue& value);
    };

    Uuid id;
    std::string name;
    std::vector<NodeRef> inputRefs;
    // A model of the run's registry, tried first when choosing the client.
    std::optional<std::string> modelID;
    std::optional<std::string> systemPrompt;
    std::optional<FieldBinding> systemPromptBinding;
    // Used only when there is no message list.
    std::string userPromptTemplate;
    std::optional<FieldBinding> userPromptBinding;
    // A whole message list as JSON text (a template).
    std::optional<std::string> messagesJSON;
    std::optional<FieldBinding> messagesBinding;
    // Consulted only when `schemaJSON` gives no schema.
    std::optional<FieldBinding> schemaBinding;
    std::optional<std::string> schemaJSON;
    // "output" when absent.
    std::optional<std::string> schemaName;
    double temperature = 0;
    int64_t maxTokens = 0;
    bool enableSearch = false;
    bool enableReasoning = false;
    OutputType outputType = OutputType::text;
    std::optional<std::string> promptCacheKey;
    std::vector<ImageAttachment> imageAttachments;

    // A sample of the value the step produces: "" for text output or an unusable schema,
    // else the sample of `schemaJSON`.
    AnyCodableValue outputSchema() const;

    // The sample value a schema describes: property names mapped to placeholders.
    static AnyCodableValue extractSchemaStructure(const AnyCodableValue& from);
    // The placeholder for one property schema.
    static AnyCodableValue extractPropertyType(const AnyCodableValue& from);

    bool operator==(const LLMRequestNode&) const = default;

    AnyCodableValue toJSON() const;
    static LLMRequestNode fromJSON(const AnyCodableValue& value);
};

} // namespace tolvin

template<>
struct tolvin::EnumTraits<tolvin::LLMRequestNode::OutputType> {
    static constexpr std::string_view name = "OutputType";
    static constexpr std::array values {
        std::pair { LLMRequestNode::OutputType::text, std::string_view("text") },
        std::pair { LLMRequestNode::OutputType::structured, std::string_view("structured") },
    };
};
