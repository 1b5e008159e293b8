// Lines counted from word widths against Pango's full layout: the break opportunities the
// counter assumes, its counts, and the note and title heights that use it.
#include "ComponentsTestSupport.hpp"

#include "Model/Components/RichTextStyle.hpp"
#include "Model/Components/WrappedLineCounter.hpp"
#include "Model/Kit/PangoFonts.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace tolvin::desktop {
namespace {

using testing::ProjectFontsTest;

// Laid out as the measurement lays text out: metrics not hinted, glyph positions rounded.
struct MeasuringContext {
    MeasuringContext()
        : context(pango_font_map_create_context(pango_cairo_font_map_get_default()))
    {
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(context, TRUE);
    }
    ~MeasuringContext() { g_object_unref(context); }

    PangoContext* context;
};

// One paragraph in a layout of the style, wrapped at a Pango width as a text view wraps it.
struct FullLayout {
    FullLayout(PangoContext* context, const RichTextStyle& style, int width)
        : layout(pango_layout_new(context))
    {
        const PangoFontDescriptionPtr description = makePangoFontDescription(style.font);
        pango_layout_set_font_description(layout, description.get());
        if (style.kernPangoUnits()) {
            PangoAttrList* attributes = pango_attr_list_new();
            pango_attr_list_insert(attributes, pango_attr_letter_spacing_new(style.kernPangoUnits()));
            pango_layout_set_attributes(layout, attributes);
            pango_attr_list_unref(attributes);
        }
        pango_layout_set_width(layout, width);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_spacing(layout, style.lineSpacingPixels() * PANGO_SCALE);
    }
    ~FullLayout() { g_object_unref(layout); }

    int lineCount(const std::string& paragraph)
    {
        pango_layout_set_text(layout, paragraph.data(), int(paragraph.size()));
        return pango_layout_get_line_count(layout);
    }
    // In whole pixels with the spacing below it, as a text view stacks buffer lines.
    long height(const std::string& paragraph)
    {
        pango_layout_set_text(layout, paragraph.data(), int(paragraph.size()));
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        return PANGO_PIXELS(logical.height) + pango_layout_get_spacing(layout) / PANGO_SCALE;
    }

    PangoLayout* layout;
};

// Words of every kind a note holds: plain ones, ones with punctuation inside or before
// them, ligatures, very wide and very long ones, and a few outside ASCII.
const std::vector<std::string> words = { "Agenda:", "review", "the", "roadmap,", "agree", "on", "hiring", "and", "dates.", "Bring",
    "numbers", "from", "last", "quarter", "a", "I", "don't", "\"quoted\"", "it's", "x", "1234", "3.14", "Noted!", "ok?", "this)",
    "fjord", "office", "baffle", "AVATAR", "WWWWWWWW", "iiiiii", "Typography", "#tag", "@user", "a&b", "x=y", "pre-", "and/",
    "supercalifragilisticexpialidocious", "e-mail", "and/or", "(see", "50%", "$5", "co-op", "café", "naïve", "日本語", "🙂", "tab\there" };

std::string generatedParagraph(std::mt19937& random)
{
    std::string text;
    const int count = 1 + int(random() % 30);
    for (int index = 0; index < count; ++index) {
        if (index)
            text.append(random() % 8 == 0 ? 2 : 1, ' ');
        text += words[random() % words.size()];
    }
    if (random() % 5 == 0)
        text += ' ';
    return text;
}

class ToolbarKitWordWrap : public ProjectFontsTest { };

// The counter answers only for text whose line breaks Pango puts after every run of spaces
// before a word, and nowhere else.
TEST_F(ToolbarKitWordWrap, TextTheCounterAnswersForBreaksOnlyAfterSpaces)
{
    MeasuringContext measuring;
    const RichTextStyle& note = RichTextStyle::note();
    const PangoFontDescriptionPtr description = makePangoFontDescription(note.font);
    WrappedLineCounter counter(measuring.context, description.get(), note.kernPangoUnits());
    ASSERT_TRUE(counter.isUsable());
    std::mt19937 random(20261229);
    int answered = 0;
    for (int sample = 0; sample < 20000; ++sample) {
        // Short words of any printable ASCII character.
        std::string text;
        const int count = 1 + int(random() % 4);
        for (int index = 0; index < count; ++index) {
            if (index)
                text.append(1 + random() % 2, ' ');
            for (int length = 1 + int(random() % 4); length > 0; --length)
                text += char(0x21 + random() % 94);
        }
        if (!counter.lineCount(text, 1'000'000 * PANGO_SCALE))
            continue;
        ++answered;
        std::vector<PangoLogAttr> attributes(text.size() + 1);
        pango_get_log_attrs(text.data(), int(text.size()), -1, pango_language_from_string("en"), attributes.data(), int(attributes.size()));
        for (size_t index = 1; index < text.size(); ++index) {
            const bool afterSpaces = text[index - 1] == ' ' && text[index] != ' ';
            ASSERT_EQ(bool(attributes[index].is_line_break), afterSpaces) << "at " << index << " in \"" << text << "\"";
            if (afterSpaces) {
                ASSERT_FALSE(attributes[index].break_inserts_hyphen || attributes[index].break_removes_preceding) << text;
            }
        }
    }
    EXPECT_GT(answered, 2000) << "plain words of ASCII are counted";
}

TEST_F(ToolbarKitWordWrap, CountsTheLinesOfTheFullLayoutWhereverItAnswers)
{
    MeasuringContext measuring;
    std::mt19937 random(7);
    for (const RichTextStyle* style : { &RichTextStyle::note(), &RichTextStyle::title() }) {
        const PangoFontDescriptionPtr description = makePangoFontDescription(style->font);
        WrappedLineCounter counter(measuring.context, description.get(), style->kernPangoUnits());
        ASSERT_TRUE(counter.isUsable());
        int answered = 0;
        int samples = 0;
        const auto check = [&](const std::string& paragraph, int pixels) {
            ++samples;
            const auto lines = counter.lineCount(paragraph, pixels * PANGO_SCALE);
            if (!lines)
                return;
            ++answered;
            FullLayout full(measuring.context, *style, pixels * PANGO_SCALE);
            ASSERT_EQ(*lines, full.lineCount(paragraph)) << "\"" << paragraph << "\" at " << pixels << " px";
        };
        // Generated paragraphs at any width, and a few at every width from 150 to 650 pixels,
        // so that each line end passes each width.
        for (int sample = 0; sample < 3000; ++sample)
            check(generatedParagraph(random), 20 + int(random() % 500));
        answered = samples = 0;
        for (const std::string paragraph : { "Agenda: review the roadmap, agree on hiring and dates. Bring numbers from last quarter 42",
                 "I  a x  it's  ok  fjord office baffle WWWW iii 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 ",
                 "Quarterly planning notes for the design review and launch" })
            for (int pixels = 150; pixels <= 650; ++pixels)
                check(paragraph, pixels);
        EXPECT_GT(answered, samples * 9 / 10) << answered << " of " << samples << ": " << "plain paragraphs are counted, not laid out, where their words fit a line";
    }
}

// Whole texts of several paragraphs, counted or laid out, measure as the full layout of each
// of their paragraphs.
TEST_F(ToolbarKitWordWrap, NoteAndTitleHeightsAreThoseOfTheFullLayout)
{
    MeasuringContext measuring;
    std::mt19937 random(11);
    for (const RichTextStyle* style : { &RichTextStyle::note(), &RichTextStyle::title() }) {
        for (int sample = 0; sample < 600; ++sample) {
            std::vector<std::string> paragraphs;
            std::string text;
            for (int count = 1 + int(random() % 4); count > 0; --count) {
                paragraphs.push_back(random() % 6 == 0 ? std::string() : generatedParagraph(random));
                text += (text.empty() && paragraphs.size() == 1 ? "" : "\n") + paragraphs.back();
            }
            if (text.empty())
                continue;
            const int pixels = 30 + int(random() % 450);
            FullLayout full(measuring.context, *style, pixels * PANGO_SCALE);
            long expected = 0;
            for (const auto& paragraph : paragraphs)
                expected += full.height(paragraph);
            ASSERT_EQ(style->measuredHeight(text, pixels), std::max(double(expected), style->emptyMinHeight))
                << "\"" << text << "\" at " << pixels << " px";
        }
    }
}

} // namespace
} // namespace tolvin::desktop
