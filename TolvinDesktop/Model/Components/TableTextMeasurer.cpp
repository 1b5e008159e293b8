#include "Model/Components/TableTextMeasurer.hpp"

#include "Model/Kit/GObjectPtr.hpp"
#include "Model/Kit/PangoFonts.hpp"
#include "Model/Kit/TextFont.hpp"
#include "Platform/Unicode.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <limits>

namespace tolvin::desktop {

TableTextMeasurer::TableTextMeasurer() : TableTextMeasurer(&TableTextMeasurer::pangoLineCount) { }

TableTextMeasurer::TableTextMeasurer(LineCounter counter) : m_counter(std::move(counter)) { }

size_t TableTextMeasurer::KeyHash::operator()(const KeyView& key) const
{
    size_t hash = std::hash<std::string_view> {}(key.text);
    hash ^= std::hash<double> {}(key.width) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    hash ^= std::hash<double> {}(key.fontSize) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    return hash;
}

int64_t TableTextMeasurer::lineCount(std::string_view text, double width, double fontSize)
{
    const KeyView key { text, width, fontSize };
    if (const auto found = m_cache.find(key); found != m_cache.end()) {
        ++m_hits;
        return found->second;
    }
    ++m_misses;
    const int64_t lines = std::max<int64_t>(m_counter(text, width, fontSize), 1);
    if (m_cache.size() >= cacheLimit)
        m_cache.clear();
    m_cache.emplace(Key { std::string(text), width, fontSize }, lines);
    return lines;
}

int64_t TableTextMeasurer::pangoLineCount(std::string_view text, double width, double fontSize)
{
    if (!unicode::isValidUTF8(text) || text.size() > size_t(std::numeric_limits<int>::max()))
        return 1;
    const GObjectPtr<PangoLayout> layout(pango_layout_new(measuringPangoContext()));
    const PangoFontDescriptionPtr description = makePangoFontDescription(TextFont::system(fontSize));
    pango_layout_set_font_description(layout.get(), description.get());
    const double clamped = std::max(width, 1.0);
    if (clamped * PANGO_SCALE < double(std::numeric_limits<int>::max()))
        pango_layout_set_width(layout.get(), int(clamped * PANGO_SCALE));
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    pango_layout_set_text(layout.get(), text.data(), int(text.size()));
    return std::max<int64_t>(pango_layout_get_line_count(layout.get()), 1);
}

} // namespace tolvin::desktop
