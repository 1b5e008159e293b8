/*
 * Converts the tour's progress between the struct and one JSON object, and makes the starting
 * state. toJSON() and fromJSON() are two halves of one format: a key required on reading has to be
 * written every time, and one that may be left out has to be read with decodeIfPresent. Lists and
 * enums go through the shared JSON helpers and raw values, dates and UUIDs through the small
 * helpers at the top.
 */
#include "Model/Onboarding/OnboardingProgressSnapshot.hpp"

#include "Platform/CodingError.hpp"
#include "Platform/JsonCoding.hpp"

namespace tolvin::desktop {

namespace {

// Leaves the key out for an empty optional instead of writing a null. An optional that holds an
// empty string is still written, so "set but empty" and "not set" stay distinct in the document.
void setIfPresent(JsonObject& object, std::string_view key, const std::optional<std::string>& value)
{
    if (value)
        object.set(std::string(key), *value);
}

void setIfPresent(JsonObject& object, std::string_view key, const std::optional<Uuid>& value)
{
    if (value)
        object.set(std::string(key), value->uppercaseString());
}

// The parser reports failure as an empty optional, so it is turned into a DecodingError here. The
// key is prefixed so that the error names the field that could not be read.
Date decodeDate(const JsonKeyedReader& reader, std::string_view key)
{
    const auto date = DateTime::parseISO8601(reader.decode<std::string>(key));
    if (!date)
        throw DecodingError::dataCorrupted("Expected date string to be ISO8601-formatted.").prefixed(std::string(key));
    return *date;
}

} // namespace

// Sets just the time stamp; the rest of the starting state comes from the member initialisers in
// the struct.
OnboardingProgressSnapshot OnboardingProgressSnapshot::initial(Date now)
{
    OnboardingProgressSnapshot snapshot;
    snapshot.lastUpdatedAt = now;
    return snapshot;
}

AnyCodableValue OnboardingProgressSnapshot::toJSON() const
{
    JsonObject object;
    setIfPresent(object, "boardPath", boardPath);
    setIfPresent(object, "companyCardID", companyCardID);
    setIfPresent(object, "companyName", companyName);
    object.set("competitorActionCompleted", competitorActionCompleted);
    object.set("convertActionCompleted", convertActionCompleted);
    object.set("isCompleted", isCompleted);
    // Fractions of a second are not written, so a snapshot read back can differ from the saved one
    // in lastUpdatedAt.
    object.set("lastUpdatedAt", DateTime::formatISO8601(lastUpdatedAt));
    setIfPresent(object, "slideCardID", slideCardID);
    setIfPresent(object, "slideIdempotencyKey", slideIdempotencyKey);
    setIfPresent(object, "slideImageURL", slideImageURL);
    object.set("slideJobState", std::string(rawValue(slideJobState)));
    object.set("slideTheme", std::string(rawValue(slideTheme)));
    // Tests whether the optional holds a value, not the flag itself: a stored false is written as
    // false, and only an absent flag drops the key.
    if (slideThemeActionCompleted)
        object.set("slideThemeActionCompleted", *slideThemeActionCompleted);
    object.set("slideUseCases", toJSONValue(slideUseCases));
    object.set("stage", std::string(rawValue(stage)));
    setIfPresent(object, "teamImageCardID", teamImageCardID);
    setIfPresent(object, "teamImageFilePath", teamImageFilePath);
    setIfPresent(object, "teamImageIdempotencyKey", teamImageIdempotencyKey);
    object.set("teamImageJobState", std::string(rawValue(teamImageJobState)));
    object.set("transcript", toJSONValue(transcript));
    return object;
}

// Fills a local snapshot and returns it at the end, so a throw from one field never hands the
// caller a half-read state.
OnboardingProgressSnapshot OnboardingProgressSnapshot::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    OnboardingProgressSnapshot snapshot;
    snapshot.stage = reader.decode<OnboardingStage>("stage");
    snapshot.transcript = reader.decode<std::vector<OnboardingTranscriptEntry>>("transcript");
    snapshot.companyName = reader.decodeIfPresent<std::string>("companyName");
    snapshot.boardPath = reader.decodeIfPresent<std::string>("boardPath");
    snapshot.companyCardID = reader.decodeIfPresent<Uuid>("companyCardID");
    snapshot.competitorActionCompleted = reader.decode<bool>("competitorActionCompleted");
    snapshot.convertActionCompleted = reader.decode<bool>("convertActionCompleted");
    snapshot.teamImageCardID = reader.decodeIfPresent<Uuid>("teamImageCardID");
    snapshot.teamImageFilePath = reader.decodeIfPresent<std::string>("teamImageFilePath");
    snapshot.teamImageJobState = reader.decode<BackgroundJobState>("teamImageJobState");
    snapshot.teamImageIdempotencyKey = reader.decodeIfPresent<std::string>("teamImageIdempotencyKey");
    snapshot.slideCardID = reader.decodeIfPresent<Uuid>("slideCardID");
    snapshot.slideJobState = reader.decode<BackgroundJobState>("slideJobState");
    snapshot.slideIdempotencyKey = reader.decodeIfPresent<std::string>("slideIdempotencyKey");
    snapshot.slideThemeActionCompleted = reader.decodeIfPresent<bool>("slideThemeActionCompleted");
    snapshot.slideTheme = reader.decode<OnboardingSlideTheme>("slideTheme");
    snapshot.slideUseCases = reader.decode<std::vector<std::string>>("slideUseCases");
    snapshot.slideImageURL = reader.decodeIfPresent<std::string>("slideImageURL");
    snapshot.isCompleted = reader.decode<bool>("isCompleted");
    snapshot.lastUpdatedAt = decodeDate(reader, "lastUpdatedAt");
    return snapshot;
}

} // namespace tolvin::desktop
