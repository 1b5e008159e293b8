/*
 * Splits the text into paragraphs, shapes each with a Pango layout of its own and stacks their
 * lines itself, top to bottom. The constructor does all the measuring: it turns the UTF-16 runs
 * into byte runs, hands each paragraph its attributes and records every line's top, height and
 * baseline in points. Drawing, line rectangles and hit tests then only read those records, so they
 * agree on where a line is. Byte positions come in two kinds, counted from the whole text or from
 * the paragraph's start, and paragraph->startByte converts between them.
 */
#include "Model/Kit/StyledTextLayout.hpp"

#include "Model/Kit/GObjectPtr.hpp"
#include "Model/Kit/PangoFonts.hpp"
#include "Model/Kit/TextOffsetIndex.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvin::desktop {

namespace {

struct AttributeListDeleter {
    void operator()(PangoAttrList* list) const { pango_attr_list_unref(list); }
};
struct TabArrayDeleter {
    void operator()(PangoTabArray* tabs) const { pango_tab_array_free(tabs); }
};

// Rounds to Pango's integer units, 1024 to a point, so 0.5 gives 512. The clamp keeps huge values
// inside int, infinities included, but NaN passes through it and has no defined int value, so
// callers must rule it out first.
int pangoUnits(double points)
{
    const double units = std::round(points * PANGO_SCALE);
    return static_cast<int>(std::clamp(units, double(std::numeric_limits<int>::min() / 2), double(std::numeric_limits<int>::max() / 2)));
}

double points(int units)
{
    return double(units) / PANGO_SCALE;
}

// Maps 0 to 1 onto 0 to 65535, so 0.5 gives 32768. Values outside are clamped, and infinities and
// NaN count as 0.
guint16 channel(double value)
{
    return static_cast<guint16>(std::lround(std::clamp(std::isfinite(value) ? value : 0.0, 0.0, 1.0) * 65535));
}

double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

// The list takes ownership of the attribute. The range must be set before the insertion, because
// the list keeps its attributes ordered by start index.
void insert(PangoAttrList* list, PangoAttribute* attribute, guint start, guint end)
{
    attribute->start_index = start;
    attribute->end_index = end;
    pango_attr_list_insert(list, attribute);
}

void insertColor(PangoAttrList* list, const Rgba& color, bool foreground, guint start, guint end)
{
    insert(list, foreground ? pango_attr_foreground_new(channel(color.red), channel(color.green), channel(color.blue))
                            : pango_attr_background_new(channel(color.red), channel(color.green), channel(color.blue)),
        start, end);
    // Pango reads an alpha of 0 as "not set": the least alpha it draws is invisible too.
    const guint16 alpha = std::max<guint16>(channel(color.alpha), 1);
    insert(list, foreground ? pango_attr_foreground_alpha_new(alpha) : pango_attr_background_alpha_new(alpha), start, end);
}

// The Pango attributes of one run, over bytes [start, end) of its paragraph.
void insertAttributes(PangoAttrList* list, const TextAttributes& attributes, guint start, guint end)
{
    if (attributes.font) {
        // Pango copies the description into the attribute, so this one may be freed at the end of
        // the block. Obliqueness only acts through a font: without one, or with an italic one, it
        // changes nothing.
        PangoFontDescriptionPtr description = makePangoFontDescription(*attributes.font);
        if (!attributes.font->italic && attributes.obliqueness.value_or(0) > 0)
            pango_font_description_set_style(description.get(), PANGO_STYLE_OBLIQUE);
        insert(list, pango_attr_font_desc_new(description.get()), start, end);
    }
    if (attributes.foregroundColor)
        insertColor(list, *attributes.foregroundColor, true, start, end);
    // A fully clear background can be left out, but a fully clear foreground cannot: without its
    // attributes the text would be drawn in the context's own colour.
    if (attributes.backgroundColor && attributes.backgroundColor->alpha > 0)
        insertColor(list, *attributes.backgroundColor, false, start, end);
    // NaN differs from 0 and so gets here, where finiteOr turns it into a spacing of 0.
    if (attributes.kern && *attributes.kern != 0)
        insert(list, pango_attr_letter_spacing_new(pangoUnits(finiteOr(*attributes.kern, 0))), start, end);
    if (attributes.underlineStyle.value_or(0) != 0)
        insert(list, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end);
    if (attributes.strikethroughStyle.value_or(0) != 0)
        insert(list, pango_attr_strikethrough_new(TRUE), start, end);
}

PangoTabAlign tabAlign(TextTabStop::Alignment alignment)
{
    switch (alignment) {
    case TextTabStop::Alignment::right: return PANGO_TAB_RIGHT;
    case TextTabStop::Alignment::center: return PANGO_TAB_CENTER;
    case TextTabStop::Alignment::left:
    case TextTabStop::Alignment::natural: break;
    }
    return PANGO_TAB_LEFT;
}

// pango_cairo draws every layout and glyph string through one renderer it shares across the
// process, and that renderer keeps the foreground alpha of the last run it drew. Glyph
// strings drawn later without a layout take it over: GTK draws its labels' glyphs that way
// (its Cairo renderer, and the glyph caches of the others), so a line ending in hidden,
// nearly transparent markup would leave every label drawn afterwards blank. Drawing one
// space without attributes, clipped away, leaves the renderer with no alpha of its own.
void clearSharedRendererAlpha(cairo_t* context, PangoContext* pango)
{
    const GObjectPtr<PangoLayout> space(pango_layout_new(pango));
    pango_layout_set_text(space.get(), " ", 1);
    cairo_save(context);
    // cairo_clip uses the whole current path, so older path pieces must go first or the clip would
    // not be empty. Cairo does not save the path with its state: one the caller had begun is lost.
    cairo_new_path(context);
    cairo_rectangle(context, 0, 0, 0, 0);
    cairo_clip(context);
    pango_cairo_show_layout_line(context, pango_layout_get_line_readonly(space.get(), 0));
    cairo_restore(context);
}

} // namespace

struct StyledTextLayout::Paragraph {
    struct Line {
        // From the top of the layout; the line's height is its natural height within the
        // paragraph's bounds, the spacing below it separate.
        double top = 0;
        double height = 0;
        double spacing = 0;
        double baseline = 0;
        double x = 0;
        // Both byte positions count from the paragraph's start, as Pango gives them.
        int startByte = 0;
        int endByte = 0;
    };

    GObjectPtr<PangoLayout> layout;
    // The paragraph's bytes in the whole text, without its line break.
    size_t startByte = 0;
    size_t endByte = 0;
    // The left edge of the Pango layout within the whole layout; a line's own x is added to it.
    double x = 0;
    std::vector<Line> lines;
};

// Members are initialised in the order the class declares them, which must keep m_text ahead of
// m_offsets, as the index is built from it.
StyledTextLayout::StyledTextLayout(std::string_view text, std::span<const TextRun> runs, std::span<const TextAttributes> attributeSets, double width,
    double layoutLimit)
    : m_width(std::isfinite(width) ? std::max(width, 1.0) : 1.0)
    , m_text(text)
    , m_offsets(std::make_unique<TextOffsetIndex>(m_text))
{
    // From here on the parameter views the object's own copy, so the byte offsets and the text
    // come from the same string.
    text = m_text;
    // Empty text leaves no paragraphs and a height of 0, which draw and lineRectangle test for.
    if (text.empty())
        return;
    const GObjectPtr<PangoContext> context(pango_font_map_create_context(pango_cairo_font_map_get_default()));
    configurePangoContext(context.get());

    // Runs in bytes, with their attributes.
    const TextOffsetIndex& offsets = *m_offsets;
    struct ByteRun {
        size_t start;
        size_t end;
        const TextAttributes* attributes;
    };
    static const TextAttributes none;
    std::vector<ByteRun> byteRuns;
    byteRuns.reserve(runs.size());
    for (const TextRun& run : runs) {
        // A run naming a set that does not exist is laid out without attributes instead of reading
        // past the span.
        const TextAttributes* attributes = run.attributeSet < attributeSets.size() ? &attributeSets[run.attributeSet] : &none;
        byteRuns.push_back({ offsets.byteOffset(run.range.location), offsets.byteOffset(run.range.end()), attributes });
    }
    // Finds the first run that ends after the byte, which needs the runs in text order. With runs
    // [0, 5) and [5, 9), byte 5 gives the second; byte 9, the end of the text, is in neither and
    // falls back on the last.
    const auto attributesAt = [&](size_t byte) -> const TextAttributes& {
        const auto found = std::upper_bound(byteRuns.begin(), byteRuns.end(), byte, [](size_t offset, const ByteRun& run) { return offset < run.end; });
        if (found != byteRuns.end())
            return *found->attributes;
        return byteRuns.empty() ? none : *byteRuns.back().attributes;
    };

    double y = 0;
    // Lays out bytes [start, end) as the next paragraph at height y and moves y below it, so calls
    // must follow the order of the text.
    const auto layOut = [&](size_t start, size_t end) {
        auto paragraph = std::make_unique<Paragraph>();
        paragraph->startByte = start;
        paragraph->endByte = end;
        const TextParagraphStyle style = attributesAt(start).paragraphStyle.value_or(TextParagraphStyle {});
        const double first = finiteOr(style.firstLineHeadIndent, 0);
        const double head = finiteOr(style.headIndent, 0);
        // The layout starts at the smaller indent and Pango's indent makes up the difference.
        // First 10 and head 30 give x 10 and indent -20, which Pango reads as a hanging indent:
        // the first line at 10, the others at 30. The clamp leaves at least 1 point to wrap in.
        paragraph->x = std::clamp(std::min(first, head), 0.0, m_width - 1);
        paragraph->layout.reset(pango_layout_new(context.get()));
        PangoLayout* layout = paragraph->layout.get();
        pango_layout_set_text(layout, text.data() + start, static_cast<int>(end - start));
        pango_layout_set_width(layout, pangoUnits(m_width - paragraph->x));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_indent(layout, pangoUnits(first - head));
        if (style.tabStops && !style.tabStops->empty()) {
            const std::unique_ptr<PangoTabArray, TabArrayDeleter> tabs(pango_tab_array_new(static_cast<int>(style.tabStops->size()), FALSE));
            for (size_t index = 0; index < style.tabStops->size(); ++index) {
                const TextTabStop& stop = (*style.tabStops)[index];
                // Tab stops are given from the edge of the whole layout, but Pango counts from the
                // paragraph's: a stop at 72 with x 10 becomes 62.
                pango_tab_array_set_tab(tabs.get(), static_cast<int>(index), tabAlign(stop.alignment),
                    pangoUnits(std::max(0.0, finiteOr(stop.location, 0) - paragraph->x)));
            }
            pango_layout_set_tabs(layout, tabs.get());
        }
        const std::unique_ptr<PangoAttrList, AttributeListDeleter> list(pango_attr_list_new());
        // The paragraph's end falls back on the attributes at its start, so an empty
        // paragraph still has its font.
        const auto firstRun = std::upper_bound(byteRuns.begin(), byteRuns.end(), start, [](size_t offset, const ByteRun& run) { return offset < run.end; });
        if (start == end) {
            // There are no bytes to cover, so the range is left open to the end for the font to
            // give the empty line its height.
            insertAttributes(list.get(), attributesAt(start), 0, G_MAXUINT);
        } else {
            // Cuts each overlapping run to the paragraph and counts from its start: for paragraph
            // [10, 20), a run [5, 14) becomes [0, 4).
            for (auto run = firstRun; run != byteRuns.end() && run->start < end; ++run) {
                const size_t runStart = std::max(run->start, start) - start;
                const size_t runEnd = std::min(run->end, end) - start;
                if (runEnd > runStart)
                    insertAttributes(list.get(), *run->attributes, guint(runStart), guint(runEnd));
            }
        }
        pango_layout_set_attributes(layout, list.get());

        const double minimum = std::max(0.0, finiteOr(style.minimumLineHeight, 0));
        const double maximum = std::max(0.0, finiteOr(style.maximumLineHeight, 0));
        const double spacing = std::max(0.0, finiteOr(style.lineSpacing, 0));
        PangoLayoutIter* iterator = pango_layout_get_iter(layout);
        // Even an empty layout has one line, so each paragraph gets at least one entry, which
        // lineRectangle relies on when it takes lines.front().
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iterator, nullptr, &logical);
            PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iterator);
            const double natural = points(logical.height);
            // The descent is kept whatever the line's height becomes, so extra or missing height
            // falls above the baseline. A natural height of 20 with its baseline at 15 has descent
            // 5; a minimum of 30 puts the baseline at 25.
            const double descent = natural - points(pango_layout_iter_get_baseline(iterator) - logical.y);
            double height = natural;
            if (minimum > 0)
                height = std::max(height, minimum);
            // Applied after the minimum, so the maximum wins where the two conflict. Zero means no
            // limit for either.
            if (maximum > 0)
                height = std::min(height, maximum);
            paragraph->lines.push_back({ y, height, spacing, y + height - descent, points(logical.x), line->start_index,
                line->start_index + line->length });
            y += height + spacing;
        } while (pango_layout_iter_next_line(iterator));
        pango_layout_iter_free(iterator);
        y += std::max(0.0, finiteOr(style.paragraphSpacing, 0));
        m_paragraphs.push_back(std::move(paragraph));
    };

    // Paragraphs end at a line break ("\n", "\r", "\r\n", U+2029); a text that ends with one
    // has an empty last paragraph.
    size_t start = 0;
    while (true) {
        int delimiter = 0;
        int next = 0;
        const size_t remaining = text.size() - start;
        // Gives the offset of the line break and of the text after it; both are the length when
        // there is no break. For "ab\n" they are 2 and 3, so bytes [0, 2) are laid out and then an
        // empty paragraph at 3.
        pango_find_paragraph_boundary(text.data() + start, static_cast<int>(std::min<size_t>(remaining, std::numeric_limits<int>::max())),
            &delimiter, &next);
        layOut(start, start + size_t(delimiter));
        if (size_t(next) >= remaining) {
            if (delimiter < next)
                layOut(text.size(), text.size());
            break;
        }
        // Tested only after a whole paragraph, so the one that crosses the limit is complete and
        // m_height may exceed it.
        if (y >= layoutLimit)
            break;
        start += size_t(next);
    }
    m_height = y;
    m_laidOutEnd = m_paragraphs.back()->endByte;
}

StyledTextLayout::~StyledTextLayout() = default;

void StyledTextLayout::draw(cairo_t* context, Point origin) const
{
    for (const auto& paragraph : m_paragraphs) {
        for (size_t index = 0; index < paragraph->lines.size(); ++index) {
            const Paragraph::Line& line = paragraph->lines[index];
            // Pango draws a line from the current point, taken as the left end of its baseline.
            // Using the recorded baseline, not Pango's own line positions, is what applies the
            // line heights and spacing.
            cairo_move_to(context, origin.x + paragraph->x + line.x, origin.y + line.baseline);
            pango_cairo_show_layout_line(context, pango_layout_get_line_readonly(paragraph->layout.get(), static_cast<int>(index)));
        }
    }
    if (!m_paragraphs.empty())
        clearSharedRendererAlpha(context, pango_layout_get_context(m_paragraphs.front()->layout.get()));
}

Rect StyledTextLayout::lineRectangle(TextRange utf16Range) const
{
    // A location equal to the length is allowed and gives the last line, if that was laid out.
    if (m_paragraphs.empty() || utf16Range.location > m_offsets->utf16Length())
        return Rect::null();
    const size_t startByte = m_offsets->byteOffset(utf16Range.location);
    if (startByte > m_laidOutEnd)
        return Rect::null();
    const size_t lastByte = std::max(startByte, m_offsets->byteOffset(std::min(utf16Range.end(), m_offsets->utf16Length())));
    // The line holding a byte: the last line that starts at or before it.
    const auto lineAt = [&](size_t byte) -> const Paragraph::Line& {
        const Paragraph::Line* found = &m_paragraphs.front()->lines.front();
        for (const auto& paragraph : m_paragraphs) {
            if (paragraph->startByte > byte)
                break;
            for (const Paragraph::Line& line : paragraph->lines) {
                // A line break belongs to no line's bytes, so it counts with the line before it,
                // as the next paragraph starts beyond it.
                if (paragraph->startByte + size_t(line.startByte) > byte)
                    break;
                found = &line;
            }
        }
        return *found;
    };
    const Paragraph::Line& first = lineAt(startByte);
    // The range's end is exclusive, so the byte before it decides: for bytes [3, 8) that is 7, and
    // a range ending where a line wraps does not take in the next line. An empty range uses its
    // start.
    const Paragraph::Line& last = lineAt(lastByte > startByte ? lastByte - 1 : startByte);
    return { 0, first.top, m_width, last.top + last.height + last.spacing - first.top };
}

std::optional<size_t> StyledTextLayout::characterIndex(Point point) const
{
    constexpr double slop = 2;
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        return std::nullopt;
    for (const auto& paragraph : m_paragraphs) {
        for (size_t index = 0; index < paragraph->lines.size(); ++index) {
            const Paragraph::Line& line = paragraph->lines[index];
            // Lines without characters are passed over, as they have nothing to hit.
            if (point.y < line.top - slop || point.y > line.top + line.height + slop || line.endByte <= line.startByte)
                continue;
            PangoLayoutLine* layoutLine = pango_layout_get_line_readonly(paragraph->layout.get(), static_cast<int>(index));
            int byte = 0;
            int trailing = 0;
            // Takes x from the line's own left edge. A point beside the line gives the character
            // at its nearer end, so the box test below is needed to reject it.
            pango_layout_line_x_to_index(layoutLine, pangoUnits(point.x - paragraph->x - line.x), &byte, &trailing);
            if (byte < line.startByte || byte >= line.endByte)
                continue;
            PangoRectangle box;
            pango_layout_index_to_pos(paragraph->layout.get(), byte, &box);
            // The width is negative for right-to-left characters, hence the smaller and larger
            // edge. The box is measured from the layout's edge and already includes the line's x.
            const double left = paragraph->x + points(std::min(box.x, box.x + box.width));
            const double right = paragraph->x + points(std::max(box.x, box.x + box.width));
            if (point.x < left - slop || point.x > right + slop)
                return std::nullopt;
            return m_offsets->utf16Offset(paragraph->startByte + size_t(byte));
        }
    }
    return std::nullopt;
}

} // namespace tolvin::desktop
