/*
 * Answers questions about fonts by loading faces through one Pango font map and context, and keeps
 * each answer in a map keyed by the font, the text or the name asked about. A query locks the
 * shared state, looks in its map, and on a miss asks Pango and stores what came back, including a
 * failure to load. The mutex guards more than the maps: one layout is reused for measuring widths,
 * so its font and text must not change under another caller. The italic check builds on the family
 * lookup and takes the lock a second time for its own map.
 */
#include "Model/Kit/FontService.hpp"

#include "Model/Kit/GObjectPtr.hpp"
#include "Model/Kit/PangoFonts.hpp"

#include <glib-object.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>

namespace tolvin::desktop {

namespace {

using FontKey = std::tuple<std::string, double, int, bool>;

FontKey keyOf(const TextFont& font)
{
    return { font.family, font.size, font.weight, font.italic };
}

// The answers kept per font: a board restyles its text cards over and over with a handful
// of fonts. Measured texts are short (list markers), but bounded all the same.
constexpr size_t widthCacheLimit = 4096;

} // namespace

// The order of the members matters: the context is created from the font map, so the map must be
// declared first. The `loadedFamily` helpers don't lock, so their callers must hold `mutex`.
struct FontService::State {
    std::mutex mutex;
    GObjectPtr<PangoFontMap> fontMap { pango_cairo_font_map_new() };
    GObjectPtr<PangoContext> context { pango_font_map_create_context(fontMap.get()) };
    GObjectPtr<PangoLayout> layout;
    std::map<FontKey, FontMetrics> metrics;
    std::map<std::pair<FontKey, std::string>, double> widths;
    std::map<FontKey, std::string> families;
    // `std::less<>` lets this map be searched with a `std::string_view`, without building a string
    // for each lookup.
    std::map<std::string, bool, std::less<>> knownNames;
    std::map<std::string, bool, std::less<>> italicFamilies;

    State()
    {
        configurePangoContext(context.get());
        // The layout is made only after the context is configured, so it starts out with those
        // settings.
        layout.reset(pango_layout_new(context.get()));
    }

    // The family of the face Pango loads for `description`.
    std::string loadedFamily(const PangoFontDescription* description)
    {
        GObjectPtr<PangoFont> font(pango_font_map_load_font(fontMap.get(), context.get(), description));
        // No face gives an empty name, which callers compare and cache like any other.
        if (!font)
            return {};
        PangoFontDescriptionPtr loaded(pango_font_describe(font.get()));
        const char* family = pango_font_description_get_family(loaded.get());
        return family ? family : "";
    }

    std::string loadedFamily(std::string_view families)
    {
        return loadedFamily(makePangoFontDescription(TextFont::named(families, 16)).get());
    }
};

const FontService& FontService::shared()
{
    // Kept for the life of the process: fonts are asked for until the very end.
    static const FontService* service = new FontService;
    return *service;
}

FontService::FontService()
    : m_state(std::make_unique<State>())
{
}

FontService::~FontService() = default;

FontMetrics FontService::metrics(const TextFont& font) const
{
    // Held while Pango loads the font too, so two threads asking for the same new font don't both
    // load it.
    const std::lock_guard lock(m_state->mutex);
    const FontKey key = keyOf(font);
    if (const auto found = m_state->metrics.find(key); found != m_state->metrics.end())
        return found->second;
    FontMetrics result;
    const PangoFontDescriptionPtr description = makePangoFontDescription(font);
    GObjectPtr<PangoFont> loaded(pango_font_map_load_font(m_state->fontMap.get(), m_state->context.get(), description.get()));
    if (loaded) {
        PangoFontMetrics* pangoMetrics = pango_font_get_metrics(loaded.get(), nullptr);
        // Pango counts in units of 1/PANGO_SCALE, which is 1/1024: an ascent of 15360 becomes 15.
        result.ascent = double(pango_font_metrics_get_ascent(pangoMetrics)) / PANGO_SCALE;
        result.descent = double(pango_font_metrics_get_descent(pangoMetrics)) / PANGO_SCALE;
        const double height = double(pango_font_metrics_get_height(pangoMetrics)) / PANGO_SCALE;
        // What the line height has beyond ascent and descent is the gap: 21 - 15 - 4 gives 2.
        // Pango reports a height of 0 when the font has none, and the clamp then makes the gap 0
        // instead of -19.
        result.leading = std::max(height - result.ascent - result.descent, 0.0);
        pango_font_metrics_unref(pangoMetrics);
    }
    // A font that could not be loaded is stored with all measures 0, so it isn't tried again.
    m_state->metrics.emplace(key, result);
    return result;
}

double FontService::textWidth(std::string_view text, const TextFont& font) const
{
    const std::lock_guard lock(m_state->mutex);
    auto key = std::make_pair(keyOf(font), std::string(text));
    if (const auto found = m_state->widths.find(key); found != m_state->widths.end())
        return found->second;
    PangoLayout* layout = m_state->layout.get();
    const PangoFontDescriptionPtr description = makePangoFontDescription(font);
    pango_layout_set_font_description(layout, description.get());
    // The length is passed because a `std::string_view` need not end in a null character.
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    PangoRectangle logical {};
    // The logical rectangle, not the ink one, carries the advance and so counts trailing spaces.
    pango_layout_get_extents(layout, nullptr, &logical);
    const double width = double(logical.width) / PANGO_SCALE;
    // A full cache is emptied as a whole before the new entry goes in, so it holds at most 4096
    // widths.
    if (m_state->widths.size() >= widthCacheLimit)
        m_state->widths.clear();
    m_state->widths.emplace(std::move(key), width);
    return width;
}

bool FontService::hasFont(std::string_view name) const
{
    // Pango splits family lists at commas; no font is named with one.
    if (name.empty() || name.find(',') != std::string_view::npos)
        return false;
    const std::lock_guard lock(m_state->mutex);
    if (const auto found = m_state->knownNames.find(name); found != m_state->knownNames.end())
        return found->second;
    // A known name (a family, or one the configuration rewrites to a family) takes the
    // place of the generic family after it; an unknown one leaves the generic family's face.
    // Two generic families, so that a name of the first one's face still shows.
    bool isKnown = false;
    for (const std::string_view generic : { std::string_view("serif"), std::string_view("monospace") }) {
        const std::string probed = m_state->loadedFamily(std::string(name) + "," + std::string(generic));
        // Say serif loads "A" and monospace loads "B". An unknown name gives "A" and then "B",
        // equal both times, so it stays unknown. The name "A" itself equals the first but differs
        // from "B" in the second round.
        if (probed != m_state->loadedFamily(generic)) {
            isKnown = true;
            break;
        }
    }
    m_state->knownNames.emplace(std::string(name), isKnown);
    return isKnown;
}

std::string FontService::resolvedFamily(const TextFont& font) const
{
    TextFont roman = font;
    // Upright and italic requests share one entry, and the family is the one the upright face
    // comes from.
    roman.italic = false;
    const std::lock_guard lock(m_state->mutex);
    const FontKey key = keyOf(roman);
    if (const auto found = m_state->families.find(key); found != m_state->families.end())
        return found->second;
    std::string family = m_state->loadedFamily(makePangoFontDescription(roman).get());
    m_state->families.emplace(key, family);
    return family;
}

bool FontService::hasItalicFace(const TextFont& font) const
{
    // `resolvedFamily` locks the same mutex, which is not recursive, so it has to return before
    // the lock below is taken.
    const std::string family = resolvedFamily(font);
    const std::lock_guard lock(m_state->mutex);
    if (const auto found = m_state->italicFamilies.find(family); found != m_state->italicFamilies.end())
        return found->second;
    bool hasItalic = false;
    // The family belongs to the font map and isn't released here. When none is found, the answer
    // is false and is cached as such.
    if (PangoFontFamily* fontFamily = pango_font_map_get_family(m_state->fontMap.get(), family.c_str())) {
        PangoFontFace** faces = nullptr;
        int count = 0;
        pango_font_family_list_faces(fontFamily, &faces, &count);
        for (int index = 0; index < count && !hasItalic; ++index) {
            // A synthesized face is an upright one slanted artificially, so it doesn't count as
            // the family's own.
            if (pango_font_face_is_synthesized(faces[index]))
                continue;
            PangoFontDescriptionPtr description(pango_font_face_describe(faces[index]));
            hasItalic = pango_font_description_get_style(description.get()) != PANGO_STYLE_NORMAL;
        }
        // Only the array is ours to free; the faces in it belong to Pango.
        g_free(faces);
    }
    m_state->italicFamilies.emplace(family, hasItalic);
    return hasItalic;
}

} // namespace tolvin::desktop
