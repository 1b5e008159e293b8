// Link cards made from link previews: the rows of every page category, the extras, the
// image-only cards and plain link cards for bare addresses.
#include "CardCodingTestSupport.hpp"

#include "Data/Model/LinkPreviewModels.hpp"
#include "Model/Models/CardData.hpp"
#include "Platform/LocaleFormat.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tolvin::desktop {
namespace {

// Fixing both the locale and the zone keeps every expected string independent of the machine: the
// zone picks the calendar day, the locale the date order and currency sign.
const FormattingLocale usEnglish { "en_US", "UTC" };

PropertyValue text(std::string value) { return PropertyValue::text(std::move(value)); }
PropertyValue number(double value) { return PropertyValue::number(value); }
PropertyValue list(std::vector<std::string> items) { return PropertyValue::list(std::move(items)); }

// Title and address are always filled in, so a card made from this helper never counts as
// image-only. Summary and images stay unset, and tests that need them assign them afterwards.
LinkPreview preview(LPCategory category, LinkPreview::PropertyMap fields, LinkPreview::PropertyMap extras = {})
{
    // Designated initialisers must follow the declaration order of LinkPreview's members, so
    // reordering that struct breaks this line at compile time.
    return { .title = "Page", .url = "https://example.com/page", .category = category, .fields = std::move(fields), .extras = std::move(extras) };
}

// Each offered row as "Label=summary", lists marked with "[…]" and stars with "*".
std::vector<std::string> rowsOf(const LinkPreview& source)
{
    std::vector<std::string> rows;
    // The rows are read from availableFields() because a new card only offers its rows; rowItems()
    // is still empty at that point.
    for (const auto& row : CardData::from(source, usEnglish).availableFields()) {
        std::string summary = row.displayValueSummary();
        // Without the marks a one-item list "New" and a plain text "New" would read the same, and
        // a row built with the wrong content type would pass unnoticed.
        if (std::holds_alternative<CardRowContent::ExpandableList>(row.content.value))
            summary = "[" + summary + "]";
        if (std::holds_alternative<CardRowContent::Rating>(row.content.value))
            summary = "*" + summary;
        rows.push_back(row.label + "=" + summary);
    }
    return rows;
}

using Rows = std::vector<std::string>;

// The rows are compared as whole vectors, so their order, their labels and the absence of extra
// rows are all part of the check.
TEST(CardModelLinkPreview, RowsOfEveryCategory)
{
    struct Case {
        LPCategory category;
        LinkPreview::PropertyMap fields;
        Rows rows;
    };
    // Shared by several categories on purpose: article, event and media format it as "Mar 5,
    // 2024", while the jobs row passes the same text through unchanged.
    const std::string isoDate = "2024-03-05T10:20:30Z";
    // Empty text still makes a row ("Seller="), but an empty list makes none. A rating of 4.5
    // rounds to 5 stars, a reading time of 4.9 is cut to 4 minutes, and the "authors" list wins
    // over "author". The news date 23:20:30 at -02:00 is 01:20:30 UTC the next day, hence Mar 6.
    // Text that is no full timestamp, such as "soon" or "2024-03-05", is shown as it came. Generic
    // pages have no fixed rows: labels are built from the keys, so "a__b" becomes "A B".
    const Case cases[] {
        { LPCategory::commerce,
            { { "price", number(12.5) }, { "currency", text("EUR") }, { "rating", number(4.5) }, { "availability", text("In stock") },
                { "seller", text("") }, { "features", list({}) }, { "badges", list({ "New" }) } },
            { "Price=€12.50", "Rating=*5 stars", "Availability=In stock", "Seller=", "Badges=[New]" } },
        { LPCategory::entity,
            { { "tagline", text("Fast") }, { "pricing", number(9) }, { "platforms", list({ "Mac", "Linux" }) }, { "integrations", list({ "Git" }) },
                { "value_props", list({ "Speed" }) } },
            { "Tagline=Fast", "Pricing=9.00", "Platforms=[Mac, Linux]", "Integrations=[Git]", "Features=[Speed]" } },
        { LPCategory::profile, { { "role", text("Engineer") }, { "location", text("Oslo") }, { "highlights", list({ "Talks" }) } },
            { "Role=Engineer", "Location=Oslo", "Highlights=[Talks]" } },
        { LPCategory::article,
            { { "authors", list({ "Ada", "Grace" }) }, { "author", text("Nobody") }, { "publication", text("Journal") }, { "published", text(isoDate) },
                { "reading_time", number(4.9) }, { "topics", list({ "Space" }) }, { "key_points", list({ "One" }) } },
            { "Author=Ada, Grace", "Publication=Journal", "Published=Mar 5, 2024", "Read Time=4 min", "Topics=[Space]", "Key Points=[One]" } },
        { LPCategory::news,
            { { "event_date", text("2024-03-05T23:20:30.250-02:00") }, { "impact", text("High") }, { "location", text("Rome") },
                { "entities", list({ "EU" }) } },
            { "Event Date=Mar 6, 2024", "Impact=High", "Location=Rome", "Entities=[EU]" } },
        { LPCategory::documentation,
            { { "doc_type", text("Guide") }, { "version", number(2) }, { "updated", text("2024-03-05") }, { "sections", list({ "Intro" }) },
                { "prerequisites", list({ "C++" }) } },
            { "Type=Guide", "Version=2.00", "Updated=2024-03-05", "Sections=[Intro]", "Prerequisites=[C++]" } },
        { LPCategory::gallery, { { "creator", text("Ann") }, { "license", text("CC BY") }, { "tags", list({ "sea" }) } },
            { "Creator=Ann", "License=CC BY", "Tags=[sea]" } },
        { LPCategory::places,
            { { "rating", number(2.5) }, { "address", text("Main St") }, { "hours", text("9-5") }, { "price_level", text("$$") },
                { "phone", text("555") }, { "amenities", list({ "Wifi" }) } },
            { "Rating=*3 stars", "Address=Main St", "Hours=9-5", "Price=$$", "Phone=555", "Amenities=[Wifi]" } },
        { LPCategory::event,
            { { "start_date", text(isoDate) }, { "venue", text("Hall") }, { "registration", text("Open") }, { "highlights", list({ "Keynote" }) } },
            { "Date=Mar 5, 2024", "Venue=Hall", "Status=Open", "Highlights=[Keynote]" } },
        { LPCategory::tutorials,
            { { "steps", list({ "Mix", "Bake" }) }, { "duration", number(135) }, { "difficulty", text("INTERMEDIATE level") },
                { "inputs", list({ "Flour" }) }, { "tools", list({ "Oven" }) }, { "yield", text("4") }, { "author", text("Sam") } },
            { "Steps=[Mix, Bake]", "Duration=2h 15m", "Difficulty=Intermediate Level", "Ingredients=[Flour]", "Tools=[Oven]", "Yield=4", "Author=Sam" } },
        { LPCategory::media,
            { { "media_type", text("tv_show") }, { "creator", text("Studio") }, { "runtime", number(45) }, { "release_date", text(isoDate) },
                { "rating", text("PG-13") }, { "genres", list({ "Drama" }) }, { "cast", list({ "Lee" }) }, { "platforms", list({ "Web" }) } },
            { "Type=Tv Show", "Creator=Studio", "Runtime=45 min", "Released=Mar 5, 2024", "Rating=PG-13", "Genres=[Drama]", "Cast=[Lee]", "Platforms=[Web]" } },
        { LPCategory::research,
            { { "authors", list({ "A", "B" }) }, { "journal", text("Nature") }, { "published", text("soon") }, { "citations", number(1234) },
                { "doi", text("10.1/x") }, { "keywords", list({ "AI" }) }, { "institution", text("MIT") } },
            { "Authors=A, B", "Journal=Nature", "Published=soon", "Citations=1.2K", "DOI=10.1/x", "Keywords=[AI]", "Institution=MIT" } },
        { LPCategory::jobs,
            { { "company", text("Acme") }, { "location", text("Remote") }, { "salary", text("100k") }, { "job_type", text("Full-time") },
                { "experience", text("Senior") }, { "skills", list({ "Go" }) }, { "benefits", list({ "Health" }) }, { "posted", text(isoDate) } },
            { "Company=Acme", "Location=Remote", "Salary=100k", "Type=Full-time", "Experience=Senior", "Skills=[Go]", "Benefits=[Health]",
                "Posted=" + isoDate } },
        { LPCategory::generic,
            { { "price_level", text("$$") }, { "iOS_version", number(17) }, { "tags", list({ "a" }) }, { "empty", list({}) }, { "a__b", text("x") } },
            { "A B=x", "IOS Version=17.00", "Price Level=$$", "Tags=[a]" } },
    };
    // Each case runs through the full conversion, and the category's raw value is printed because
    // a failing row list alone would not tell which page type it belongs to.
    for (const auto& [category, fields, rows] : cases)
        EXPECT_EQ(rowsOf(preview(category, fields)), rows) << rawValue(category);
}

// Numbers from a page can be anything a double holds. Converting NaN, infinity or a huge value to
// an integer is undefined in C++, so the conversion has to drop or clamp such values first.
TEST(CardModelLinkPreview, NumbersBecomeRowsOnlyWhenTheyCan)
{
    const double nan = std::nan("");
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        LPCategory category;
        const char* key;
        double value;
        Rows rows;
    };
    // Ratings round to the nearest star, with halves going up, and are then held within 0 to 5:
    // 2.5 gives 3, 7 and infinity give 5, -1 gives 0. NaN has no nearest star, so the row is left
    // out. Durations and counts have no upper bound to clamp to, so infinity and 1e300 drop the
    // row instead. Minutes are truncated (59.9 gives 59), hours appear from 60 on, and citations
    // shorten from 1000 on.
    const Case cases[] {
        { LPCategory::commerce, "rating", 2.5, { "Rating=*3 stars" } },
        { LPCategory::commerce, "rating", -1, { "Rating=*0 stars" } },
        { LPCategory::commerce, "rating", 7, { "Rating=*5 stars" } },
        { LPCategory::commerce, "rating", nan, {} },
        { LPCategory::places, "rating", infinity, { "Rating=*5 stars" } },
        { LPCategory::places, "rating", -infinity, { "Rating=*0 stars" } },
        { LPCategory::tutorials, "duration", 59, { "Duration=59 min" } },
        { LPCategory::tutorials, "duration", 60, { "Duration=1h 0m" } },
        { LPCategory::tutorials, "duration", 59.9, { "Duration=59 min" } },
        { LPCategory::tutorials, "duration", -90, { "Duration=-30 min" } },
        { LPCategory::tutorials, "duration", nan, {} },
        { LPCategory::media, "runtime", 1e300, {} },
        { LPCategory::media, "runtime", 120, { "Runtime=2h 0m" } },
        { LPCategory::article, "reading_time", infinity, {} },
        { LPCategory::research, "citations", 999, { "Citations=999" } },
        { LPCategory::research, "citations", 1000, { "Citations=1.0K" } },
        { LPCategory::research, "citations", infinity, {} },
        { LPCategory::research, "citations", -1e300, {} },
    };
    // One field per preview means an empty expected list proves that the field itself was dropped,
    // with no other row to hide behind.
    for (const auto& [category, key, value, rows] : cases)
        EXPECT_EQ(rowsOf(preview(category, { { key, number(value) } })), rows) << key << " " << value;

    // A NaN rating read from text is as harmless as a number.
    EXPECT_EQ(rowsOf(preview(LPCategory::commerce, { { "rating", text("nan") } })), Rows {});
    // A commerce rating sent as text is parsed and rounded like a number. In the media category
    // the rating is not a star count, which is why "PG-13" stays text there.
    EXPECT_EQ(rowsOf(preview(LPCategory::commerce, { { "rating", text("4.4") } })), (Rows { "Rating=*4 stars" }));
}

TEST(CardModelLinkPreview, PricesAndDatesFollowTheLocale)
{
    // With no currency field the price is shown in dollars with two decimals.
    EXPECT_EQ(rowsOf(preview(LPCategory::commerce, { { "price", number(20) } })), (Rows { "Price=$20.00" }));
    // Currency codes have three letters, so "EURO" cannot be formatted as one. The text is put in
    // front of the number as it came, and the number is not padded to cents: 12.5 stays 12.5 and
    // 20 becomes 20.0.
    EXPECT_EQ(rowsOf(preview(LPCategory::commerce, { { "price", number(12.5) }, { "currency", text("EURO") } })), (Rows { "Price=EURO 12.5" }));
    EXPECT_EQ(rowsOf(preview(LPCategory::commerce, { { "price", number(20) }, { "currency", text("EU R") } })), (Rows { "Price=EU R 20.0" }));

    // Berlin is one hour ahead of UTC in early March, so 23:30 on the 5th is 00:30 on the 6th. The
    // case fails if either the zone or the locale is ignored.
    const auto german = CardData::from(preview(LPCategory::event, { { "start_date", text("2024-03-05T23:30:00Z") } }), { "de_DE", "Europe/Berlin" });
    // at() throws when no row was made, so a missing row fails the test instead of reading past
    // the end.
    EXPECT_EQ(german.availableFields().at(0).displayValueSummary(), "06.03.2024");
}

TEST(CardModelLinkPreview, ExtrasAddRowsWithNewLabels)
{
    // An extra is dropped when its formatted label is already used by a row made from the fields.
    // Both "Key_points" and "key__points" format to "Key Points", which the key_points field has
    // taken, so neither appears. An empty list makes no row here either.
    const auto source = preview(LPCategory::article, { { "key_points", list({ "One" }) } },
        { { "Key_points", text("dropped") }, { "authors", list({ "Z" }) }, { "word_count", number(1200) }, { "empty", list({}) },
            { "key__points", text("dropped too") } });
    // The accessors read extras too, so "authors" also fills the Author row.
    EXPECT_EQ(rowsOf(source), (Rows { "Author=Z", "Key Points=[One]", "Authors=[Z]", "Word Count=1200.00" }));

    // Two extras that format alike both stay.
    const auto twice = preview(LPCategory::generic, {}, { { "a_b", text("1") }, { "a__b", text("2") } });
    // Labels are checked against the field rows, not among the extras. The order is that of the
    // raw keys: "a__b" sorts before "a_b" because the underscore precedes the letter b in ASCII.
    EXPECT_EQ(rowsOf(twice), (Rows { "A B=2", "A B=1" }));
}

TEST(CardModelLinkPreview, TheCardAroundTheRows)
{
    LinkPreview source = preview(LPCategory::article, { { "author", text("Ann") } });
    source.summary = "A summary";
    // The size matters as well as the address: 1200 / 800 gives the aspect ratio of 1.5 expected
    // below.
    source.image = LPImage { .url = "https://example.com/hero.jpg", .width = 1200, .height = 800 };
    // The middle entry does not parse as an address and must vanish without taking its neighbours
    // along or changing their order.
    source.additionalImages = { LPImage { .url = "https://example.com/1.jpg" }, LPImage { .url = "not a url" }, LPImage { .url = "https://example.com/2.jpg" } };
    source.sanitizedHTML = "<p>x</p>";
    const CardData card = CardData::from(source, usEnglish);
    EXPECT_EQ(card.kind, CardKind::link);
    EXPECT_EQ(card.title, "Page");
    EXPECT_TRUE(card.shadowEnabled);
    EXPECT_EQ(card.link(), "https://example.com/page");
    // The page's summary lands in the card's note, and the card's own summary stays unset. Code
    // that reads summary() on a new link card therefore finds nothing.
    EXPECT_EQ(card.note(), "A summary");
    EXPECT_FALSE(card.summary());
    // Only the hero image is placed on the card. The additional ones are offered through
    // availableImages(), the same split as between rowItems() and availableFields().
    EXPECT_EQ(card.images(), (std::vector<std::string> { "https://example.com/hero.jpg" }));
    EXPECT_EQ(card.heroImageAspectRatio(), 1.5);
    EXPECT_EQ(card.availableImages(), (std::vector<std::string> { "https://example.com/1.jpg", "https://example.com/2.jpg" }));
    EXPECT_EQ(card.sanitizedHTML(), "<p>x</p>");
    EXPECT_TRUE(card.rowItems().empty());
    EXPECT_FALSE(card.isTitleHidden() || card.isNoteHidden() || card.isLinkHidden() || card.isLoading());
    // Every conversion makes a new id, so two cards from one preview are never equal as a whole
    // and have to be compared member by member.
    EXPECT_NE(CardData::from(source, usEnglish).id, card.id);
}

TEST(CardModelLinkPreview, ImageOnlyCards)
{
    // There is no title, summary, field or extra here, only an image. The zero height also covers
    // the ratio, since 300 / 0 has no usable value and the ratio must stay unset.
    LinkPreview bare { .url = "https://example.com/a.jpg", .image = LPImage { .url = "https://example.com/a.jpg", .width = 300, .height = 0 } };
    const CardData imageOnly = CardData::from(bare, usEnglish);
    EXPECT_TRUE(imageOnly.isTitleHidden() && imageOnly.isNoteHidden() && imageOnly.isLinkHidden());
    EXPECT_FALSE(imageOnly.isImageHidden());
    EXPECT_FALSE(imageOnly.heroImageAspectRatio());
    EXPECT_EQ(imageOnly.images().size(), 1u);

    // The gallery category hides the title even though this preview has a field and no image.
    LinkPreview gallery { .url = "https://example.com/g", .category = LPCategory::gallery, .fields = { { "creator", text("A") } } };
    EXPECT_TRUE(CardData::from(gallery, usEnglish).isTitleHidden());
    // Without an image and outside the gallery category there would be nothing left to show, so
    // the title stays visible.
    LinkPreview noImage { .url = "https://example.com/n" };
    EXPECT_FALSE(CardData::from(noImage, usEnglish).isTitleHidden());
    // The same preview as above plus one extra whose list is empty. That extra makes no row, yet
    // it is enough to show the title again: the presence of extras decides, not the rows they
    // yield.
    LinkPreview withExtras = bare;
    withExtras.extras = { { "x", list({}) } };
    EXPECT_FALSE(CardData::from(withExtras, usEnglish).isTitleHidden());
}

TEST(CardModelLinkPreview, PlainLinkCardsForBareAddresses)
{
    // The title is the host alone, while link and note keep the full address with its query.
    // Url::parse gives an optional result, so dereferencing it directly is only fit for literals
    // known to parse.
    const CardData card = CardData::fallback(*Url::parse("https://news.example.com/a?b=c"));
    EXPECT_EQ(card.title, "news.example.com");
    EXPECT_EQ(card.link(), "https://news.example.com/a?b=c");
    EXPECT_EQ(card.note(), "https://news.example.com/a?b=c");
    EXPECT_TRUE(card.images().empty() && card.availableFields().empty());
    EXPECT_EQ(CardData::fallback(*Url::parse("mailto:someone@example.com")).title, "Untitled");
    EXPECT_EQ(CardData::fallback(*Url::parse("file:///tmp/a.pdf")).title, "Untitled");
}

} // namespace
} // namespace tolvin::desktop
