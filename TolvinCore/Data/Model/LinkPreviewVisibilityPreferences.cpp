/*
 * Keeps a sparse record of how single cards depart from the default presentation, and answers what
 * a card shows or hides. The queries find the card's entry and fall back to the default for each
 * setting it lacks. The setters work on a copy of the entry, stop if nothing changes, turn a
 * setting that equals the default back into an absent one, and store the result through setEntry.
 * Since setEntry drops an entry without settings, a card brought back to its defaults leaves no
 * trace in the map or in the JSON.
 */
#include "Data/Model/LinkPreviewVisibilityPreferences.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

namespace {

// A std::set of enumerators is sorted by their declaration order, so equal sets are written alike
// whatever the order of insertion. Reordering the enumerators would reorder the stored arrays.
template<typename E>
AnyCodableValue encodeSet(const std::set<E>& values)
{
    return toJSONValue(std::vector<E>(values.begin(), values.end()));
}

template<typename E>
std::optional<std::set<E>> decodeSet(const JsonKeyedReader& reader, std::string_view key)
{
    auto values = reader.decodeIfPresent<std::vector<E>>(key);
    // A missing key must not become an empty set: for the preview fields absent means the default,
    // while empty means that none is shown.
    if (!values)
        return std::nullopt;
    return std::set<E>(values->begin(), values->end());
}

// The set with `value` added or taken out.
template<typename E>
std::set<E> toggled(std::set<E> values, E value, bool isIncluded)
{
    // The set came in by value, so the caller's own set stays as it was. Adding a value already
    // there or erasing a missing one gives an equal set, which is how the setters notice that
    // nothing changed.
    if (isIncluded)
        values.insert(value);
    else
        values.erase(value);
    return values;
}

} // namespace

std::string_view label(LinkPreviewCardField field)
{
    // Without a default label, compilers can warn when a new enumerator has no title; the empty
    // return below serves values outside the enumeration.
    switch (field) {
    case LinkPreviewCardField::byline: return "Byline";
    case LinkPreviewCardField::summary: return "Summary";
    case LinkPreviewCardField::highlights: return "Highlights";
    case LinkPreviewCardField::stats: return "Stats";
    }
    return {};
}

std::string_view label(LinkPreviewExpandedSection section)
{
    using Section = LinkPreviewExpandedSection;
    switch (section) {
    case Section::siteLink: return "Source link";
    case Section::commerceSummary: return "Commerce overview";
    case Section::profileMeasurements: return "Measurements";
    case Section::profileMetrics: return "Performance metrics";
    case Section::profileAvailability: return "Availability";
    case Section::profileNotableWork: return "Notable work";
    case Section::profileContacts: return "Contacts";
    case Section::documentationSections: return "Doc sections";
    case Section::documentationReferences: return "References";
    case Section::documentationPrerequisites: return "Prerequisites";
    case Section::stats: return "Stats";
    case Section::features: return "Key features";
    case Section::specs: return "Specifications";
    case Section::tags: return "Tags";
    }
    return {};
}

bool LinkPreviewVisibilityPreferences::CardPreferences::isEmpty() const
{
    // An empty set of hidden sections hides nothing and so counts as no setting, but a present
    // heroHidden counts even when it is false.
    return !previewFields && (!hiddenSections || hiddenSections->empty()) && !heroHidden;
}

AnyCodableValue LinkPreviewVisibilityPreferences::CardPreferences::toJSON() const
{
    JsonKeyedWriter writer;
    // An empty set is still written, as an empty array, which keeps "show none" distinct from "use
    // the default" after a reload.
    if (previewFields)
        writer.encode("previewFields", encodeSet(*previewFields));
    if (hiddenSections)
        writer.encode("hiddenSections", encodeSet(*hiddenSections));
    writer.encodeIfPresent("heroHidden", heroHidden);
    return writer.finish();
}

LinkPreviewVisibilityPreferences::CardPreferences LinkPreviewVisibilityPreferences::CardPreferences::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .previewFields = decodeSet<LinkPreviewCardField>(reader, "previewFields"),
        .hiddenSections = decodeSet<LinkPreviewExpandedSection>(reader, "hiddenSections"),
        .heroHidden = reader.decodeIfPresent<bool>("heroHidden"),
    };
}

// Cards without stored preview fields follow this set, and setPreviewField compares against it, so
// a change here alters what those cards show but not the cards with a stored set.
std::set<LinkPreviewCardField> LinkPreviewVisibilityPreferences::defaultPreviewFields(LPCategory)
{
    return { LinkPreviewCardField::byline };
}

// The pointer refers into the map and is invalid once the entry is erased. An absent id gives
// null, so the queries answer with the defaults.
const LinkPreviewVisibilityPreferences::CardPreferences* LinkPreviewVisibilityPreferences::entry(std::optional<Uuid> nodeID) const
{
    if (!nodeID)
        return nullptr;
    const auto it = cards.find(*nodeID);
    return it == cards.end() ? nullptr : &it->second;
}

void LinkPreviewVisibilityPreferences::setEntry(CardPreferences newEntry, Uuid nodeID)
{
    // Erasing an id that has no entry does nothing, so this also works for a card never stored.
    if (newEntry.isEmpty()) {
        cards.erase(nodeID);
        return;
    }
    cards.insert_or_assign(nodeID, std::move(newEntry));
}

std::set<LinkPreviewCardField> LinkPreviewVisibilityPreferences::visiblePreviewFields(std::optional<Uuid> nodeID, LPCategory pageType) const
{
    const auto* preferences = entry(nodeID);
    // Both tests are needed: a card may have an entry only because of another setting, such as a
    // hidden hero image.
    if (preferences && preferences->previewFields)
        return *preferences->previewFields;
    return defaultPreviewFields(pageType);
}

bool LinkPreviewVisibilityPreferences::isPreviewFieldEnabled(LinkPreviewCardField field, std::optional<Uuid> nodeID, LPCategory pageType) const
{
    return visiblePreviewFields(nodeID, pageType).contains(field);
}

std::set<LinkPreviewExpandedSection> LinkPreviewVisibilityPreferences::hiddenSections(std::optional<Uuid> nodeID, LPCategory) const
{
    const auto* preferences = entry(nodeID);
    if (preferences && preferences->hiddenSections)
        return *preferences->hiddenSections;
    return {};
}

bool LinkPreviewVisibilityPreferences::isSectionHidden(LinkPreviewExpandedSection section, std::optional<Uuid> nodeID, LPCategory pageType) const
{
    return hiddenSections(nodeID, pageType).contains(section);
}

bool LinkPreviewVisibilityPreferences::isHeroHidden(std::optional<Uuid> nodeID) const
{
    const auto* preferences = entry(nodeID);
    return preferences && preferences->heroHidden.value_or(false);
}

bool LinkPreviewVisibilityPreferences::setPreviewField(LinkPreviewCardField field, bool enabled, Uuid nodeID, LPCategory pageType)
{
    // The whole entry is copied so that the settings not touched here survive when setEntry
    // replaces it.
    CardPreferences updated = entry(nodeID) ? *entry(nodeID) : CardPreferences {};
    // Editing starts from the default when nothing is stored, so enabling the summary on an
    // untouched card gives byline and summary, not the summary alone.
    const auto current = updated.previewFields.value_or(defaultPreviewFields(pageType));
    auto fields = toggled(current, field, enabled);
    if (fields == current)
        return false;
    // Disabling the summary again leaves only the byline, which equals the default and is dropped.
    // Disabling the byline as well gives an empty set, which differs from the default and is
    // stored.
    if (fields == defaultPreviewFields(pageType))
        updated.previewFields.reset();
    else
        updated.previewFields = std::move(fields);
    setEntry(std::move(updated), nodeID);
    return true;
}

bool LinkPreviewVisibilityPreferences::setExpandedSection(LinkPreviewExpandedSection section, bool hidden, Uuid nodeID, LPCategory)
{
    CardPreferences updated = entry(nodeID) ? *entry(nodeID) : CardPreferences {};
    const auto current = updated.hiddenSections.value_or(std::set<LinkPreviewExpandedSection> {});
    auto sections = toggled(current, section, hidden);
    if (sections == current)
        return false;
    // Nothing is hidden by default, so showing the last hidden section again removes the setting.
    if (sections.empty())
        updated.hiddenSections.reset();
    else
        updated.hiddenSections = std::move(sections);
    setEntry(std::move(updated), nodeID);
    return true;
}

bool LinkPreviewVisibilityPreferences::setHeroHidden(bool hidden, Uuid nodeID)
{
    CardPreferences updated = entry(nodeID) ? *entry(nodeID) : CardPreferences {};
    // An absent optional never equals true, so only a stored true counts as already hidden.
    if (hidden && updated.heroHidden == true)
        return false;
    // A stored false passes this test and is then reset to absent, so the call reports a change
    // although isHeroHidden answers the same before and after.
    if (!hidden && !updated.heroHidden)
        return false;
    if (hidden)
        updated.heroHidden = true;
    else
        updated.heroHidden.reset();
    setEntry(std::move(updated), nodeID);
    return true;
}

AnyCodableValue LinkPreviewVisibilityPreferences::toJSON() const
{
    JsonObject object;
    // The map holds each id once, so the keys written are distinct without a check for duplicates.
    for (const auto& [nodeID, preferences] : cards)
        object.appendUnchecked(nodeID.uppercaseString(), preferences.toJSON());
    return JsonKeyedWriter().encode("cards", AnyCodableValue(std::move(object))).finish();
}

LinkPreviewVisibilityPreferences LinkPreviewVisibilityPreferences::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    const auto byText = reader.decode<std::map<std::string, CardPreferences>>("cards");
    LinkPreviewVisibilityPreferences preferences;
    for (const auto& [text, entry] : byText) {
        const auto nodeID = Uuid::fromString(text);
        // One malformed key fails the whole reading; the path in the error names the offending
        // entry.
        if (!nodeID)
            throw DecodingError(DecodingError::Kind::dataCorrupted, { "cards", text }, "Invalid UUID string: " + text);
        // Entries go in directly and not through setEntry, so one without any setting stays in the
        // map. If two texts stand for the same UUID, the later in text order wins.
        preferences.cards.insert_or_assign(*nodeID, entry);
    }
    return preferences;
}

} // namespace tolvin
