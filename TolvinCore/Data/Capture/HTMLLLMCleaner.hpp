// Shrinks a whole HTML document for a language model: scripts, styles, embeds and form
// controls go, attributes are pruned and empty elements dropped, while every image and
// the head's image preload hints stay. Pure; never fails.
#pragma once

#include <string>
#include <string_view>

namespace tolvin {

struct HTMLLLMCleaner {
    HTMLLLMCleaner() = delete;

    // Blank input comes back unchanged. An element of a removable kind survives when it
    // contains an image; img elements keep all their attributes, other elements only
    // "class" and a few per-tag ones (a: href, title; source: src, srcset, type, media;
    // video: src, poster; audio: src).
    static std::string cleanForLLM(std::string_view html);
};

} // namespace tolvin
