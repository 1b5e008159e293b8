#include "Model/Components/RichTextStyle.hpp"

#include "Model/Components/WrappedLineCounter.hpp"
#include "Model/Kit/GObjectPtr.hpp"
#include "Model/Kit/PangoFonts.hpp"

#include <glib.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tolvin::desktop {

namespace {

struct AttributeListDeleter {
    void operator()(PangoAttrList* list) const { pango_attr_list_unref(list); }
};

// A context laid out as GTK lays out its text widgets by default: metrics not hinted and
// glyph positions rounded to whole pixels. One per thread, as Pango's font maps are.
PangoContext* measuringContext()
{
    thread_local const GObjectPtr<PangoContext> context = [] {
        PangoContext* created = pango_font_map_create_context(pango_cairo_font_map_get_default());
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(created, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(created, TRUE);
        return GObjectPtr<PangoContext>(created);
    }();
    return context.get();
}

// The layout width GTK gives a text view allocated `width` points: whole pixels, at
// least one; no wrapping (-1) beyond what Pango can hold.
int layoutWidth(double width)
{
    const double pixels = std::max(1.0, std::floor(width));
    if (pixels >= std::numeric_limits<int>::max() / PANGO_SCALE)
        return -1;
    return static_cast<int>(pixels) * PANGO_SCALE;
}

// The height of one paragraph laid out as a text view lays out a buffer line: its
// logical height in whole pixels with the spacing between its wrapped lines, plus the
// spacing below it.
int paragraphHeight(PangoLayout* layout, const char* text, int length, int spacingPixels)
{
    pango_layout_set_text(layout, text, length);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return PANGO_PIXELS(logical.height) + spacingPixels;
}

// A layout of the style's font, letter spacing and spacing, wrapping words (and characters
// in a word too long for a line) at a Pango width, as a text view lays out a buffer line.
GObjectPtr<PangoLayout> paragraphLayout(const TextFont& font, int kernUnits, int spacingPixels, int pangoWidth)
{
    GObjectPtr<PangoLayout> layout(pango_layout_new(measuringContext()));
    const PangoFontDescriptionPtr description = makePangoFontDescription(font);
    pango_layout_set_font_description(layout.get(), description.get());
    if (kernUnits) {
        const std::unique_ptr<PangoAttrList, AttributeListDeleter> attributes(pango_attr_list_new());
        pango_attr_list_insert(attributes.get(), pango_attr_letter_spacing_new(kernUnits));
        pango_layout_set_attributes(layout.get(), attributes.get());
    }
    pango_layout_set_width(layout.get(), pangoWidth);
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    pango_layout_set_spacing(layout.get(), spacingPixels * PANGO_SCALE);
    return layout;
}

// The line counter of a font and letter spacing, kept per thread with the measuring context.
WrappedLineCounter& lineCounter(const TextFont& font, int kernUnits)
{
    thread_local std::vector<std::pair<std::pair<TextFont, int>, std::unique_ptr<WrappedLineCounter>>> counters;
    const std::pair key { font, kernUnits };
    for (const auto& [known, counter] : counters)
        if (known == key)
            return *counter;
    const PangoFontDescriptionPtr description = makePangoFontDescription(font);
    return *counters.emplace_back(key, std::make_unique<WrappedLineCounter>(measuringContext(), description.get(), kernUnits)).second;
}

// Heights already laid out, by text, font, kern, spacing and width: link-card layout
// measures every changed card's title and note again, mostly unchanged, and shaping a
// text costs far more than a look-up. A height depends on nothing else, so the cache
// changes no result. Least recently used entries go first; long texts are not kept.
class HeightCache {
public:
    struct Key {
        std::string text;
        TextFont font;
        int kernUnits = 0;
        int spacingPixels = 0;
        int width = 0;

        bool operator==(const Key&) const = default;
    };

    std::optional<long> find(const Key& key)
    {
        const auto found = m_index.find(&key);
        if (found == m_index.end())
            return std::nullopt;
        m_order.splice(m_order.begin(), m_order, found->second);
        return found->second->height;
    }

    void insert(const Key& key, long height)
    {
        if (key.text.size() > maximumTextBytes || m_index.contains(&key))
            return;
        if (m_index.size() >= capacity) {
            m_index.erase(&m_order.back().key);
            m_order.pop_back();
        }
        m_order.push_front({ key, height });
        m_index.emplace(&m_order.front().key, m_order.begin());
    }

private:
    // At most a few megabytes: 2048 texts of at most 2 KiB.
    static constexpr size_t capacity = 2048;
    static constexpr size_t maximumTextBytes = 2048;

    struct Entry {
        Key key;
        long height;
    };
    struct KeyHash {
        size_t operator()(const Key* key) const
        {
            size_t hash = std::hash<std::string>()(key->text);
            for (const size_t part : { std::hash<std::string>()(key->font.family), std::hash<double>()(key->font.size),
                     size_t(key->font.weight), size_t(key->kernUnits), size_t(key->spacingPixels), size_t(key->width) })
                hash ^= part + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
            return hash;
        }
    };
    struct KeyEqual {
        bool operator()(const Key* lhs, const Key* rhs) const { return *lhs == *rhs; }
    };

    // Most recently used first; the index points into it (list nodes never move).
    std::list<Entry> m_order;
    std::unordered_map<const Key*, std::list<Entry>::iterator, KeyHash, KeyEqual> m_index;
};

// One per thread, as the measuring context is.
HeightCache& heightCache()
{
    thread_local HeightCache cache;
    return cache;
}

} // namespace

const RichTextStyle& RichTextStyle::note()
{
    static const RichTextStyle style { TextFont::system(14), -0.42, 4.2, 20 };
    return style;
}

const RichTextStyle& RichTextStyle::title()
{
    static const RichTextStyle style = [] {
        const Font font = TextFont::system(24, TextFont::semibold);
        return RichTextStyle { font, 0, std::max(0.0, 29 - lineHeight(font)), 29 };
    }();
    return style;
}

double RichTextStyle::lineHeight(const Font& font)
{
    const PangoFontDescriptionPtr description = makePangoFontDescription(font);
    PangoFontMetrics* metrics = pango_context_get_metrics(measuringContext(), description.get(), nullptr);
    const int ascent = pango_font_metrics_get_ascent(metrics);
    const int descent = pango_font_metrics_get_descent(metrics);
    const int height = pango_font_metrics_get_height(metrics);
    pango_font_metrics_unref(metrics);
    return double(std::max(height, ascent + descent)) / PANGO_SCALE;
}

RichTextStyle::Attributes RichTextStyle::attributes(double opacity) const
{
    return { font, Rgba { 0, 0, 0, opacity }, kern, lineSpacing };
}

int RichTextStyle::lineSpacingPixels() const
{
    return std::isfinite(lineSpacing) ? static_cast<int>(std::lround(std::clamp(lineSpacing, 0.0, 1000.0))) : 0;
}

int RichTextStyle::kernPangoUnits() const
{
    return std::isfinite(kern) ? static_cast<int>(std::clamp(kern, -1000.0, 1000.0) * PANGO_SCALE) : 0;
}

double RichTextStyle::measuredHeight(std::string_view text, double width) const
{
    if (!(width > 0) || text.empty())
        return emptyMinHeight;

    const int pangoWidth = layoutWidth(width);
    HeightCache& cache = heightCache();
    const HeightCache::Key key { std::string(text), font, kernPangoUnits(), lineSpacingPixels(), pangoWidth };
    if (const auto cached = cache.find(key))
        return std::max(double(*cached), emptyMinHeight);
    const long height = laidOutHeight(text, pangoWidth);
    cache.insert(key, height);
    return std::max(double(height), emptyMinHeight);
}

long RichTextStyle::laidOutHeight(std::string_view text, int pangoWidth) const
{
    std::string valid;
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        char* repaired = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
        valid = repaired;
        g_free(repaired);
        text = valid;
    }

    const int kernUnits = kernPangoUnits();
    const int spacing = lineSpacingPixels();
    // Plain words are counted into lines; the layout is made for any other paragraph.
    WrappedLineCounter& counter = lineCounter(font, kernUnits);
    GObjectPtr<PangoLayout> layout;
    const auto height = [&](const char* paragraph, int length) -> long {
        if (length == 0)
            return PANGO_PIXELS(counter.emptyLineHeight()) + spacing;
        if (const auto lines = counter.lineCount(std::string_view(paragraph, size_t(length)), pangoWidth))
            return PANGO_PIXELS(*lines * counter.lineHeight() + (*lines - 1) * spacing * PANGO_SCALE) + spacing;
        if (!layout)
            layout = paragraphLayout(font, kernUnits, spacing, pangoWidth);
        return paragraphHeight(layout.get(), paragraph, length, spacing);
    };

    // Paragraphs end where a text buffer ends its lines ("\n", "\r", "\r\n", U+2029);
    // a text that ends with one has an empty last line. Heights are whole pixels.
    long total = 0;
    const char* start = text.data();
    int remaining = static_cast<int>(std::min<size_t>(text.size(), std::numeric_limits<int>::max()));
    while (true) {
        int delimiter = 0;
        int next = 0;
        pango_find_paragraph_boundary(start, remaining, &delimiter, &next);
        total += height(start, delimiter);
        if (next >= remaining) {
            if (delimiter < next)
                total += height("", 0);
            break;
        }
        start += next;
        remaining -= next;
    }
    return total;
}

double RichTextStyle::initialHeight(std::string_view text, std::optional<double> width) const
{
    if (!width || !(*width > 0))
        return emptyMinHeight;
    return measuredHeight(text, *width);
}

} // namespace tolvin::desktop
