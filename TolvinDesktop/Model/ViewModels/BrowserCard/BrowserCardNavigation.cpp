/*
 * Holds the page-independent decisions of a browser card: tidying a navigation state, passing it
 * on once per change, naming a card after its address, and judging whether changed files call for
 * a reload. make() normalises the title before shouldCommit() compares states, so differences in
 * surrounding white space cause no second commit. The reload check asks isSourceChangePath() about
 * the paths until one qualifies.
 */
#include "Model/ViewModels/BrowserCard/BrowserCardNavigation.hpp"

#include "Platform/AsciiCase.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace tolvin::desktop {

namespace {

// Lower case and without the dot, because they are compared with a lowercased extension. Keep the
// count exact: a larger one would leave empty entries, which match a name ending in a dot.
constexpr std::array<std::string_view, 30> sourceExtensions { "astro", "avif", "cjs", "css", "ejs", "gif", "hbs", "htm", "html", "ico",
    "jpeg", "jpg", "js", "json", "jsx", "less", "liquid", "md", "mdx", "mjs", "png", "sass", "scss", "svg", "svelte", "ts", "tsx", "vue",
    "wasm", "webp" };
// Needed for names whose extension is not listed above, such as yarn.lock and pnpm-lock.yaml.
constexpr std::array<std::string_view, 18> sourceFileNames { "package.json", "pnpm-lock.yaml", "yarn.lock", "package-lock.json",
    "bun.lockb", "vite.config.js", "vite.config.mjs", "vite.config.ts", "next.config.js", "next.config.mjs", "next.config.ts",
    "nuxt.config.js", "nuxt.config.ts", "svelte.config.js", "astro.config.mjs", "astro.config.ts", "tsconfig.json", "jsconfig.json" };
constexpr std::array<std::string_view, 11> ignoredDirectories { ".tolvin", ".git", ".next", ".nuxt", ".svelte-kit", ".vite", "build",
    "coverage", "dist", "node_modules", "target" };

template<size_t N>
bool contains(const std::array<std::string_view, N>& names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

BrowserCardNavigationState BrowserCardNavigationState::make(std::string currentURL, std::optional<std::string> pageTitle,
    std::optional<std::string> lastError)
{
    if (pageTitle) {
        std::string title = unicode::trimmingWhitespace(*pageTitle);
        pageTitle = title.empty() ? std::nullopt : std::optional<std::string>(std::move(title));
    }
    return { std::move(currentURL), std::move(pageTitle), std::move(lastError) };
}

// The first state always passes, since an empty m_last equals no state.
bool BrowserCardStateCommitter::shouldCommit(const BrowserCardNavigationState& state)
{
    if (m_last == state)
        return false;
    m_last = state;
    return true;
}

std::string BrowserCardTitle::title(std::string_view address)
{
    const auto url = Url::parse(address);
    if (url && url->host() && !url->host()->empty())
        return *url->host();
    return "Browser";
}

// For example, "\src\App.TSX" becomes "src/app.tsx" and counts by its extension, while
// "dist/app.js" is refused for its folder.
bool BrowserCardLocalDevelopment::isSourceChangePath(std::string_view path)
{
    std::string normalized(path);
    std::replace(normalized.begin(), normalized.end(), '\\', '/');
    const size_t first = normalized.find_first_not_of('/');
    if (first == std::string::npos)
        return false;
    normalized = ascii::lowercased(normalized.substr(first, normalized.find_last_not_of('/') - first + 1));
    // The slash in the prefix keeps siblings such as "resources/cards-old/a.js" eligible.
    if (normalized == "resources/cards" || normalized.starts_with("resources/cards/"))
        return false;
    std::vector<std::string_view> components;
    // The last component ends at the string's size, which puts `start` past it and ends the loop.
    // The views point into `normalized`, so it must not change from here on.
    for (size_t start = 0; start <= normalized.size();) {
        const size_t slash = std::min(normalized.find('/', start), normalized.size());
        if (slash > start)
            components.emplace_back(std::string_view(normalized).substr(start, slash - start));
        start = slash + 1;
    }
    for (const std::string_view component : components) {
        // Whole components are compared, so "distribution/app.js" is not taken for "dist".
        if (contains(ignoredDirectories, component))
            return false;
    }
    const std::string_view name = components.empty() ? std::string_view(normalized) : components.back();
    if (contains(sourceFileNames, name))
        return true;
    const size_t dot = name.rfind('.');
    // A leading dot marks a hidden file and starts no extension: ".html" does not count.
    if (dot == std::string_view::npos || dot == 0)
        return false;
    return contains(sourceExtensions, name.substr(dot + 1));
}

// One source file among the changes is enough; an empty set gives false.
bool BrowserCardLocalDevelopment::shouldAutoReload(const std::set<std::string>& changedPaths)
{
    return std::any_of(changedPaths.begin(), changedPaths.end(), [](const std::string& path) { return isSourceChangePath(path); });
}

} // namespace tolvin::desktop
