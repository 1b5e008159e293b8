/*
 * Turns the grep request, the response and the records nested in it into keyed JSON and back. Each
 * toJSON writes snake-case keys that the fromJSON of the same type reads again, so a key renamed
 * on one side alone breaks the round trip. Vectors of records are handed whole to the keyed writer
 * and reader, which is how a response carries its items and an item its snippets.
 */
#include "TolvinCLI/BoardGrepRecords.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

AnyCodableValue BoardGrepRequest::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("query", query);
    writer.encodeIfPresent("card_ids", cardIds);
    writer.encodeIfPresent("top_k", topK);
    writer.encodeIfPresent("max_snippets_per_card", maxSnippetsPerCard);
    writer.encodeIfPresent("mode", mode);
    writer.encodeIfPresent("case_sensitive", caseSensitive);
    return writer.finish();
}

BoardGrepRequest BoardGrepRequest::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // Only the query is demanded. The other fields stay empty optionals when absent, so the search
    // can tell a missing limit from a given one and apply its own default.
    return {
        .query = reader.decode<std::string>("query"),
        .cardIds = reader.decodeIfPresent<std::vector<std::string>>("card_ids"),
        .topK = reader.decodeIfPresent<int64_t>("top_k"),
        .maxSnippetsPerCard = reader.decodeIfPresent<int64_t>("max_snippets_per_card"),
        .mode = reader.decodeIfPresent<std::string>("mode"),
        .caseSensitive = reader.decodeIfPresent<bool>("case_sensitive"),
    };
}

AnyCodableValue BoardGrepResultSnippet::toJSON() const
{
    return JsonObject { { "label", label }, { "match", match }, { "text", text } };
}

BoardGrepResultSnippet BoardGrepResultSnippet::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // Initialised by position: the reads must keep the order in which the struct declares label,
    // match and text. All three are strings, so a swap would still compile.
    return { reader.decode<std::string>("label"), reader.decode<std::string>("match"), reader.decode<std::string>("text") };
}

AnyCodableValue BoardGrepResultItem::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("card_id", cardId);
    writer.encode("type", type);
    writer.encode("title", title);
    writer.encode("match_count", matchCount);
    writer.encode("snippets", snippets);
    return writer.finish();
}

BoardGrepResultItem BoardGrepResultItem::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // toJSON writes all five keys, an empty snippet list included, so all five are required here.
    return {
        .cardId = reader.decode<std::string>("card_id"),
        .type = reader.decode<std::string>("type"),
        .title = reader.decode<std::string>("title"),
        .matchCount = reader.decode<int64_t>("match_count"),
        .snippets = reader.decode<std::vector<BoardGrepResultSnippet>>("snippets"),
    };
}

AnyCodableValue BoardGrepResponse::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("total_cards", totalCards);
    writer.encode("results", results);
    writer.encode("not_found", notFound);
    return writer.finish();
}

BoardGrepResponse BoardGrepResponse::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .totalCards = reader.decode<int64_t>("total_cards"),
        .results = reader.decode<std::vector<BoardGrepResultItem>>("results"),
        .notFound = reader.decode<std::vector<std::string>>("not_found"),
    };
}

} // namespace tolvin
