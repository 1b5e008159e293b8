#include "Model/Models/CardData.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin::desktop {

CardData::CardData(Uuid id, std::string title, bool shadowEnabled, std::optional<Uuid> responsibleAgentChatId, CardPayload payload)
    : id(id)
    , kind(payload.kind())
    , title(std::move(title))
    , shadowEnabled(shadowEnabled)
    , responsibleAgentChatId(responsibleAgentChatId)
    , payload(std::move(payload))
{
}

void CardData::hash(Hasher& hasher) const
{
    hasher.combine(id);
    hasher.combine(rawValue(kind));
    hasher.combine(title);
    hasher.combine(shadowEnabled);
    hasher.combine(responsibleAgentChatId);
    hasher.combine(payload);
}

AnyCodableValue CardData::toJSON() const
{
    return JsonKeyedWriter()
        .encode("id", id)
        .encode("kind", payload.kind())
        .encode("title", title)
        .encode("shadowEnabled", shadowEnabled)
        .encodeIfPresent("responsibleAgentChatId", responsibleAgentChatId)
        .encode("payload", payload)
        .finish();
}

CardData CardData::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    auto id = reader.decode<Uuid>("id");
    auto title = reader.decode("title", std::string());
    const bool shadowEnabled = reader.decode("shadowEnabled", true);
    auto responsibleAgentChatId = reader.decodeIfPresent<Uuid>("responsibleAgentChatId");
    return CardData(id, std::move(title), shadowEnabled, responsibleAgentChatId, reader.decode<CardPayload>("payload"));
}

} // namespace tolvin::desktop
