// The built-in slide templates and colour themes, their lookups, and the checks that a
// template is well formed before anything lays cards out with it.
#pragma once

#include "Agent/Slides/SlideTemplateSpec.hpp"
#include "Agent/Slides/SlideThemeSpec.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

// Data built into the library: the lists are built once, on first use, from any thread,
// and never change.
struct SlideTemplateCatalog {
    SlideTemplateCatalog() = delete;

    static constexpr int64_t version = 3;
    static constexpr std::string_view defaultThemeId = "editorial_light";

    // The card types a slot may allow: "image", "rich_text", "table" (iterated sorted).
    static const std::set<std::string>& supportedCardTypes();
    // 15 templates, "hero_left" first.
    static const std::vector<SlideTemplateSpec>& templates();
    // 4 themes, "editorial_light" first.
    static const std::vector<SlideThemeSpec>& themes();

    // `template(id:)`, renamed as `template` is a keyword. The template whose id equals
    // the trimmed id; the first template when the id is absent or blank. An unknown id
    // gives none, never a fallback.
    static std::optional<SlideTemplateSpec> templateWithID(const std::optional<std::string>& id);
    // The theme whose id equals the trimmed id; the default theme when the id is absent or
    // blank. An unknown id gives none, never the default.
    static std::optional<SlideThemeSpec> theme(const std::optional<std::string>& id);

    // The template's problems as readable issue strings, in the order they are found;
    // empty when it is well formed. Never fails and never changes anything.
    static std::vector<std::string> validateTemplate(const SlideTemplateSpec& slideTemplate);
    // The issues of every built-in template, each as "<template id>: <issue>".
    static std::vector<std::string> validationIssues();
};

} // namespace tolvin
