// How many lines a piece of table-cell text takes when wrapped at a width in the regular
// system font of a size: laid out with Pango (word, then character wrapping; unhinted, as
// `FontService` measures). Answers are cached by (text, width, font size), so a table laid
// out again (every view pass and every step of a resize or reorder drag) measures only the
// texts that changed. One measurer per table view; not thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tolvin::desktop {

class TableTextMeasurer {
public:
    // The lines `text` (one paragraph, no line feed) takes at `width` points in the system
    // font of `fontSize` points.
    using LineCounter = std::function<int64_t(std::string_view text, double width, double fontSize)>;

    // The cache is emptied once it holds this many answers.
    static constexpr size_t cacheLimit = 200'000;

    // Measures with Pango (`pangoLineCount`).
    TableTextMeasurer();
    explicit TableTextMeasurer(LineCounter counter);

    // The cached or newly measured line count, at least 1.
    int64_t lineCount(std::string_view text, double width, double fontSize);

    uint64_t hits() const { return m_hits; }
    uint64_t misses() const { return m_misses; }

    // At least 1; text that is not UTF-8 counts as one line.
    static int64_t pangoLineCount(std::string_view text, double width, double fontSize);

private:
    struct Key {
        std::string text;
        double width = 0;
        double fontSize = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyView {
        std::string_view text;
        double width = 0;
        double fontSize = 0;
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(const KeyView& key) const;
        size_t operator()(const Key& key) const { return (*this)(KeyView { key.text, key.width, key.fontSize }); }
    };
    struct KeyEqual {
        using is_transparent = void;
        static KeyView view(const Key& key) { return { key.text, key.width, key.fontSize }; }
        static KeyView view(const KeyView& key) { return key; }
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const
        {
            const KeyView left = view(a), right = view(b);
            return left.width == right.width && left.fontSize == right.fontSize && left.text == right.text;
        }
    };

    LineCounter m_counter;
    std::unordered_map<Key, int64_t, KeyHash, KeyEqual> m_cache;
    uint64_t m_hits = 0;
    uint64_t m_misses = 0;
};

} // namespace tolvin::desktop
