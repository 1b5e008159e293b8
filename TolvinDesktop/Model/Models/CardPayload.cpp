/*
 * Converts a card's payload to and from JSON and defines its copying, comparing and hashing.
 * Writing takes the kind from the variant's index; reading turns the "type" string into a kind and
 * then finds the record type at that index. Both directions depend on CardKind and Storage keeping
 * the same order.
 */
#include "Model/Models/CardPayload.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin::desktop {

namespace {

template<size_t Index = 0>
CardPayload decodeContent(CardKind kind, const JsonKeyedReader& reader)
{
    if constexpr (Index < std::variant_size_v<CardPayload::Storage>) {
        // Tests the run-time kind against one compile-time index at a time: for CardKind::chat,
        // value 2, indices 0 and 1 pass on and index 2 reads a ChatCardContent under "chat".
        if (static_cast<size_t>(kind) != Index)
            return decodeContent<Index + 1>(kind, reader);
        using Record = std::variant_alternative_t<Index, CardPayload::Storage>;
        return reader.decode<Record>(rawValue(kind));
    } else {
        // Ends the recursion past the last alternative; the nine named kinds all match earlier.
        return {};
    }
}

} // namespace

CardPayload::CardPayload(const CardPayload&) = default;
CardPayload::CardPayload(CardPayload&&) noexcept = default;
CardPayload& CardPayload::operator=(const CardPayload&) = default;
CardPayload& CardPayload::operator=(CardPayload&&) noexcept = default;
CardPayload::~CardPayload() = default;

bool CardPayload::operator==(const CardPayload& other) const { return m_storage == other.m_storage; }

void CardPayload::hash(Hasher& hasher) const { hasher.combine(m_storage); }

AnyCodableValue CardPayload::toJSON() const
{
    const std::string type(rawValue(kind()));
    JsonObject object;
    object.set("type", type);
    object.set(type, std::visit([](const auto& record) { return record.toJSON(); }, m_storage));
    return object;
}

CardPayload CardPayload::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    const auto type = reader.decode<std::string>("type");
    const auto kind = fromRawValue<CardKind>(type);
    if (!kind)
        throw DecodingError(DecodingError::Kind::dataCorrupted, { "type" }, "Unknown payload type '" + type + "'.");
    return decodeContent(*kind, reader);
}

} // namespace tolvin::desktop
