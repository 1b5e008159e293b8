// Link cards made from finished link previews, with typed rows per page category.
#include "Model/Models/CardData.hpp"

#include "Data/Model/LinkPreviewModels.hpp"
#include "Model/Models/CardFieldCoding.hpp"
#include "Platform/LocaleFormat.hpp"
#include "Platform/NumberText.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace tolvin::desktop {

namespace {

using Rows = std::vector<CardRowItem>;

// Doubles from a preview come from pages and models: only finite values inside the
// 64-bit range become integers.
std::optional<int64_t> wholeNumber(std::optional<double> value)
{
    // Casting a NaN or an infinity to an integer is undefined behaviour, so they are turned away
    // first.
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    const double whole = std::trunc(*value);
    // The lower bound is -2^63, which still fits. The upper one is 2^63, one more than the largest
    // 64-bit integer, hence >=; that largest integer has no exact double and would round up to
    // 2^63.
    if (whole < -9223372036854775808.0 || whole >= 9223372036854775808.0)
        return std::nullopt;
    return static_cast<int64_t>(whole);
}

// Nearest whole star (halves away from zero) within 0...5; a NaN gives no stars.
std::optional<int64_t> starCount(std::optional<double> rating)
{
    // Only NaN needs rejecting, because the clamp deals with the rest: 4.5 gives 5, -2 gives 0 and
    // positive infinity gives 5.
    if (!rating || std::isnan(*rating))
        return std::nullopt;
    return static_cast<int64_t>(std::clamp(std::round(*rating), 0.0, 5.0));
}

std::string joined(const std::vector<std::string>& items, std::string_view separator)
{
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += separator;
        text += items[i];
    }
    return text;
}

std::string replacingUnderscores(std::string text)
{
    std::replace(text.begin(), text.end(), '_', ' ');
    return text;
}

// The first character upper-cased, the rest as given (or lower-cased).
std::string withCapitalFirst(std::string_view word, bool lowercasingRest)
{
    // Working on the first grapheme cluster keeps a letter and its combining accents together; its
    // byte size then marks where the rest begins.
    const auto characters = unicode::graphemeClusters(word);
    if (characters.empty())
        return {};
    const std::string_view rest = word.substr(characters.front().size());
    return unicode::uppercased(characters.front()) + (lowercasingRest ? unicode::lowercased(rest) : std::string(rest));
}

// Every word between spaces, tabs and line ends with a capital first letter and the
// rest in lower case, whatever the locale.
std::string capitalizedWords(std::string_view text)
{
    std::string result;
    size_t start = 0;
    while (start <= text.size()) {
        // With no separator left the search returns npos, which min turns into the end of the
        // text. The start then moves past the size and the loop ends.
        const size_t end = std::min(text.find_first_of(" \t\n\r", start), text.size());
        result += withCapitalFirst(text.substr(start, end - start), true);
        // The separator is copied as found, so spacing and line ends survive: "EASY to  medium"
        // becomes "Easy To  Medium".
        if (end < text.size())
            result += text[end];
        start = end + 1;
    }
    return result;
}

// Under an hour only minutes are shown: 45 gives "45 min", 90 gives "1h 30m" and 120 gives "2h
// 0m".
std::string minutesText(int64_t minutes)
{
    const int64_t remainder = minutes % 60;
    if (minutes < 60)
        return std::to_string(remainder) + " min";
    return std::to_string(minutes / 60) + "h " + std::to_string(remainder) + "m";
}

// Turns a field key into a label: "key_points" becomes "Key Points". Letters after the first keep
// their case, so "API_url" becomes "API Url".
std::string formatFieldLabel(std::string_view key)
{
    std::vector<std::string> pieces;
    const std::string spaced = replacingUnderscores(std::string(key));
    size_t start = 0;
    while (start < spaced.size()) {
        const size_t end = std::min(spaced.find(' ', start), spaced.size());
        // Doubled, leading or trailing underscores leave empty pieces, which are skipped so that
        // the label has single spaces.
        if (end > start)
            pieces.push_back(withCapitalFirst(std::string_view(spaced).substr(start, end - start), false));
        start = end + 1;
    }
    return joined(pieces, " ");
}

// When the locale formatter yields nothing, the currency code and the plain number are shown, so a
// known price still gets a row.
std::string formatPrice(double price, const std::string& currency, const FormattingLocale& locale)
{
    if (auto text = LocaleFormat::currency(price, currency, locale))
        return *text;
    return currency + " " + NumberText::swiftDescription(price);
}

std::string formatDateString(const std::string& text, const FormattingLocale& locale)
{
    // Timestamps with fractional seconds are tried first, then those without. Text that fits
    // neither form is shown as it came, so "Spring 2024" stays readable.
    auto date = DateTime::parseISO8601Fractional(text);
    if (!date)
        date = DateTime::parseISO8601(text);
    if (!date)
        return text;
    return LocaleFormat::mediumDate(*date, locale).value_or(text);
}

// Appends a category's rows; a row whose source is absent is left out.
class RowBuilder {
public:
    RowBuilder(const LinkPreview& preview, const FormattingLocale& locale)
        : m_preview(preview)
        , m_locale(locale)
    {
    }

    // Only an absent value is left out; an empty string that is present still makes a row.
    void addText(std::string label, std::optional<std::string> value)
    {
        if (value)
            m_rows.push_back(CardRowItem::keyValue(std::move(label), std::move(*value)));
    }
    void text(std::string label, std::string_view key) { addText(std::move(label), m_preview.string(key)); }
    void date(std::string label, std::string_view key)
    {
        if (auto value = m_preview.string(key))
            addText(std::move(label), formatDateString(*value, m_locale));
    }
    void capitalized(std::string label, std::string_view key)
    {
        if (auto value = m_preview.string(key))
            addText(std::move(label), capitalizedWords(*value));
    }
    // Fractions are cut off, not rounded: 90.7 counts as 90 and shows "1h 30m". A number that does
    // not fit an integer leaves no row.
    void minutes(std::string label, std::string_view key)
    {
        if (auto count = wholeNumber(m_preview.number(key)))
            addText(std::move(label), minutesText(*count));
    }
    // An empty list is treated like a missing one, so no row opens onto nothing.
    void addList(std::string label, std::optional<std::vector<std::string>> items)
    {
        if (items && !items->empty())
            m_rows.push_back(CardRowItem::expandableList(std::move(label), std::move(*items), false));
    }
    void list(std::string label, std::string_view key) { addList(std::move(label), m_preview.list(key)); }
    // A rating of 0 still makes a row, with no stars filled; only a missing or NaN rating leaves
    // it out.
    void stars(std::string label)
    {
        if (auto count = starCount(m_preview.rating()))
            m_rows.push_back(CardRowItem::rating(std::move(label), *count));
    }
    void price()
    {
        // A price without a currency is shown in US dollars.
        if (auto amount = m_preview.price())
            addText("Price", formatPrice(*amount, m_preview.string("currency").value_or("USD"), m_locale));
    }
    // Stays in minutes however long the text is, unlike minutes(): 75 gives "75 min", not "1h
    // 15m".
    void readTime()
    {
        if (auto count = wholeNumber(m_preview.readingTime()))
            addText("Read Time", std::to_string(*count) + " min");
    }
    void citations()
    {
        const auto count = m_preview.number("citations");
        // Checked here because the branch for thousands formats the double directly and does not
        // pass through wholeNumber.
        if (!count || !std::isfinite(*count))
            return;
        // From 1000 up the count is shown in thousands with one decimal: 1234 gives "1.2K". Below
        // that it is a whole number, so 999.9 gives "999".
        if (*count >= 1000) {
            addText("Citations", NumberText::formatFixed(*count / 1000, 1) + "K");
            return;
        }
        if (auto whole = wholeNumber(count))
            addText("Citations", std::to_string(*whole));
    }
    // The list of authors wins over the single field named by the fallback key. With no list and
    // no key, no row is made.
    void joinedAuthors(std::string label, std::optional<std::string> fallbackKey)
    {
        if (auto authors = m_preview.list("authors"); authors && !authors->empty())
            addText(std::move(label), joined(*authors, ", "));
        else if (fallbackKey)
            text(std::move(label), *fallbackKey);
    }
    // A list entry as a list row, anything else as its text.
    void property(std::string label, const PropertyValue& value)
    {
        // An empty list takes the text branch along with the other kinds of value.
        if (const auto* items = value.listPayload(); items && !items->empty())
            addList(std::move(label), *items);
        else
            addText(std::move(label), value.stringValue());
    }

    const LinkPreview& preview() const { return m_preview; }
    // Handed out as a mutable reference so that from() can move the finished rows into the card.
    Rows& rows() { return m_rows; }

private:
    // Both members are references, so the preview and the locale must outlive the builder.
    const LinkPreview& m_preview;
    const FormattingLocale& m_locale;
    Rows m_rows;
};

// The order of calls is the order of the rows on the card. Outside the generic case only the keys
// named here are looked up, so a new field needs its own line to be shown. The labels matter too,
// as extraRows compares them with those of the extras.
void categoryRows(RowBuilder& rows)
{
    switch (rows.preview().category) {
    case LPCategory::commerce:
        rows.price();
        rows.stars("Rating");
        rows.text("Availability", "availability");
        rows.text("Seller", "seller");
        rows.list("Features", "features");
        rows.list("Badges", "badges");
        return;
    case LPCategory::entity:
        rows.text("Tagline", "tagline");
        rows.text("Pricing", "pricing");
        rows.list("Platforms", "platforms");
        rows.list("Integrations", "integrations");
        // Label and key differ here, as in several cases below; a search for the label will not
        // find the field.
        rows.list("Features", "value_props");
        return;
    case LPCategory::profile:
        rows.text("Role", "role");
        rows.text("Location", "location");
        rows.list("Highlights", "highlights");
        return;
    case LPCategory::article:
        // An article may name its writer in a list or in a single field, so the single one serves
        // as fallback.
        rows.joinedAuthors("Author", "author");
        rows.text("Publication", "publication");
        rows.date("Published", "published");
        rows.readTime();
        rows.list("Topics", "topics");
        rows.list("Key Points", "key_points");
        return;
    case LPCategory::news:
        rows.date("Event Date", "event_date");
        rows.text("Impact", "impact");
        rows.text("Location", "location");
        rows.list("Entities", "entities");
        return;
    case LPCategory::documentation:
        rows.text("Type", "doc_type");
        rows.text("Version", "version");
        rows.date("Updated", "updated");
        rows.list("Sections", "sections");
        rows.list("Prerequisites", "prerequisites");
        return;
    case LPCategory::gallery:
        rows.text("Creator", "creator");
        rows.text("License", "license");
        rows.list("Tags", "tags");
        return;
    case LPCategory::places:
        rows.stars("Rating");
        rows.text("Address", "address");
        rows.text("Hours", "hours");
        // Taken as text, so it skips the currency formatting that price() applies.
        rows.text("Price", "price_level");
        rows.text("Phone", "phone");
        rows.list("Amenities", "amenities");
        return;
    case LPCategory::event:
        rows.date("Date", "start_date");
        rows.text("Venue", "venue");
        rows.text("Status", "registration");
        rows.list("Highlights", "highlights");
        return;
    case LPCategory::tutorials:
        rows.list("Steps", "steps");
        rows.minutes("Duration", "duration");
        rows.capitalized("Difficulty", "difficulty");
        rows.list("Ingredients", "inputs");
        rows.list("Tools", "tools");
        rows.text("Yield", "yield");
        rows.text("Author", "author");
        return;
    case LPCategory::media:
        // Underscores must become spaces first, because capitalizedWords splits on white space
        // only: "short_film" becomes "Short Film".
        if (auto type = rows.preview().string("media_type"))
            rows.addText("Type", capitalizedWords(replacingUnderscores(*type)));
        rows.text("Creator", "creator");
        rows.minutes("Runtime", "runtime");
        rows.date("Released", "release_date");
        // Shown as the text given, not as stars as in commerce and places.
        rows.text("Rating", "rating");
        rows.list("Genres", "genres");
        rows.list("Cast", "cast");
        rows.list("Platforms", "platforms");
        return;
    case LPCategory::research:
        rows.joinedAuthors("Authors", std::nullopt);
        rows.text("Journal", "journal");
        rows.date("Published", "published");
        rows.citations();
        rows.text("DOI", "doi");
        rows.list("Keywords", "keywords");
        rows.text("Institution", "institution");
        return;
    case LPCategory::jobs:
        rows.text("Company", "company");
        rows.text("Location", "location");
        rows.text("Salary", "salary");
        rows.text("Type", "job_type");
        rows.text("Experience", "experience");
        rows.list("Skills", "skills");
        rows.list("Benefits", "benefits");
        // Added as plain text, so it is not parsed or reformatted like the date rows.
        rows.text("Posted", "posted");
        return;
    case LPCategory::generic:
        // A generic preview has no known keys, so each field is listed in the order of the
        // container, under a label made from its key.
        for (const auto& [key, value] : rows.preview().fields)
            rows.property(formatFieldLabel(key), value);
        return;
    }
}

// The extras whose labels no category row took yet.
void extraRows(RowBuilder& rows)
{
    std::set<std::string> taken;
    // Labels are compared in lower case: a commerce card with a "Rating" row drops an extra whose
    // key is "rating". The set is filled before the loop, so extras are compared with the
    // category's rows and not with one another.
    for (const auto& row : rows.rows())
        taken.insert(unicode::lowercased(row.label));
    for (const auto& [key, value] : rows.preview().extras) {
        std::string label = formatFieldLabel(key);
        if (!taken.contains(unicode::lowercased(label)))
            rows.property(std::move(label), value);
    }
}

} // namespace

CardData CardData::from(const LinkPreview& preview)
{
    // The locale is needed only during this call, since the rows keep finished text. Call the
    // other overload for output that must not depend on the user's settings.
    return from(preview, FormattingLocale::current());
}

// Category rows go in before the extras, which need them to detect labels already used. The images
// list gets at most the preview's main image; the additional ones are kept apart as available
// images.
CardData CardData::from(const LinkPreview& preview, const FormattingLocale& locale)
{
    const std::string note = preview.summary.value_or("");
    std::vector<std::string> images;
    // An address that isURLText rejects is dropped, here and for the additional images below.
    if (preview.image && isURLText(preview.image->url))
        images.push_back(preview.image->url);

    RowBuilder builder(preview, locale);
    categoryRows(builder);
    // Must be read before extraRows runs, so that it speaks of the category's rows alone.
    const bool categoryMadeRows = !builder.rows().empty();
    extraRows(builder);

    std::vector<std::string> availableImages;
    for (const auto& image : preview.additionalImages) {
        if (isURLText(image.url))
            availableImages.push_back(image.url);
    }

    const bool bare = preview.title.empty() && note.empty();
    // A gallery card counts as image only once title and note are empty, even if it has rows such
    // as tags. Other categories also need an image and no fields, extras or category rows: an
    // article with nothing but a picture hides its title, note and link, while one with a
    // publication keeps them.
    const bool imageOnly = preview.category == LPCategory::gallery
        ? bare
        : bare && preview.image && preview.fields.empty() && preview.extras.empty() && !categoryMadeRows;

    // Designated initialisers must follow the order in which the struct declares its members, so a
    // new entry goes in its declared place. The builder's rows are moved out here, and it must not
    // be read afterwards.
    return create(CardKind::link, preview.title,
        {
            .link = preview.url,
            .images = std::move(images),
            .heroImageAspectRatio = preview.image ? preview.image->aspect() : std::nullopt,
            .note = note,
            .sanitizedHTML = preview.sanitizedHTML,
            .availableFields = std::move(builder.rows()),
            .availableImages = std::move(availableImages),
            .isTitleHidden = imageOnly,
            .isNoteHidden = imageOnly,
            .isLinkHidden = imageOnly,
        });
}

CardData CardData::fallback(const Url& url)
{
    const std::string host = url.host().value_or("");
    const std::string address = url.string();
    return create(CardKind::link, host.empty() ? "Untitled" : host, { .link = address, .note = address });
}

} // namespace tolvin::desktop
