/*
 * Converts chat card content, and the dedicated agent's record nested in it, to and from JSON.
 * Writing hands optional fields to encodeIfPresent and writes the others even when they hold their
 * defaults. Reading is more lenient than writing, since a card needs only "chat".
 */
#include "Model/Models/ChatCardContent.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin::desktop {

AnyCodableValue DedicatedAgentMetadata::toJSON() const
{
    return JsonKeyedWriter()
        .encode("handle", handle)
        .encodeIfPresent("displayName", displayName)
        .encode("accentID", accentID)
        .encode("inputModeRawValue", inputModeRawValue)
        .finish();
}

DedicatedAgentMetadata DedicatedAgentMetadata::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // Stricter than the card around it: only displayName may be absent. The agent as a whole is
    // optional there, but one that is present and lacks its handle fails the card's reading too.
    return {
        .handle = reader.decode<std::string>("handle"),
        .displayName = reader.decodeIfPresent<std::string>("displayName"),
        .accentID = reader.decode<std::string>("accentID"),
        .inputModeRawValue = reader.decode<std::string>("inputModeRawValue"),
    };
}

AnyCodableValue ChatCardContent::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("summary", summary)
        .encode("chat", chat)
        .encode("isInvisible", isInvisible)
        .encode("updatedAt", updatedAt)
        .encode("draftText", draftText)
        .encode("draftImagePaths", draftImagePaths)
        .encodeIfPresent("agentGuideMarkdown", agentGuideMarkdown)
        .encodeIfPresent("dedicatedAgent", dedicatedAgent)
        .finish();
}

ChatCardContent ChatCardContent::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    auto summary = reader.decodeIfPresent<std::string>("summary");
    auto chat = reader.decode<node::ChatContent>("chat");
    // The updatedAt fallback is the clock at this moment, and updatedAt takes part in equality, so
    // reading the same undated record twice can give unequal contents. Once the content is
    // written, the date is in the record and later readings agree.
    return {
        .summary = std::move(summary),
        .chat = std::move(chat),
        .isInvisible = reader.decode("isInvisible", false),
        .updatedAt = reader.decodeIfPresent<Date>("updatedAt").value_or(std::chrono::system_clock::now()),
        .draftText = reader.decode("draftText", std::string()),
        .draftImagePaths = reader.decode("draftImagePaths", std::vector<std::string>()),
        .agentGuideMarkdown = reader.decodeIfPresent<std::string>("agentGuideMarkdown"),
        .dedicatedAgent = reader.decodeIfPresent<DedicatedAgentMetadata>("dedicatedAgent"),
    };
}

} // namespace tolvin::desktop
