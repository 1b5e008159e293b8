/*
 * Derives from a files-tree entry or a file path how deep the row sits, which symbol the file
 * shows and a hash over the entry's fields, each computed afresh from its argument with no shared
 * state but one constant table.
 */
#include "Model/ViewModels/Sidebar/FilesystemSidebarNode.hpp"

#include "Platform/AsciiCase.hpp"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace tolvin::desktop {

size_t FilesystemSidebarNode::depth() const
{
    // "" holds no slash and would otherwise count as depth 1, the same as a top-level entry.
    if (relativePath.empty())
        return 0;
    // "src/a.txt" holds one slash and gives 2.
    return size_t(std::ranges::count(relativePath, '/')) + 1;
}

std::string_view filesSidebarSymbolName(const std::filesystem::path& file)
{
    const std::string name = file.filename().string();
    // Only the last dot counts: "a.tar.gz" is looked up as "gz", and ".json" as "json".
    const auto dot = name.rfind('.');
    if (dot == std::string::npos)
        return "doc";
    const std::string extension = ascii::lowercased(std::string_view(name).substr(dot + 1));
    using Row = std::pair<std::string_view, std::vector<std::string_view>>;
    // Built once, on the first call. Entries must be lower case and without the dot, as the
    // extension is folded before the search.
    static const std::array<Row, 10> table { {
        { "doc.text", { "md", "markdown", "txt", "text" } },
        { "tablecells", { "csv", "tsv" } },
        { "link", { "url", "webloc" } },
        { "chevron.left.forwardslash.chevron.right", { "html", "htm" } },
        { "photo", { "png", "jpg", "jpeg", "gif", "heic", "webp", "tiff" } },
        { "film", { "mp4", "mov", "m4v", "webm" } },
        { "waveform", { "mp3", "m4a", "wav", "flac", "aac" } },
        { "doc.richtext", { "pdf" } },
        { "curlybraces", { "json", "yaml", "yml", "toml" } },
        { "chevron.left.forwardslash.chevron.right",
            { "swift", "js", "ts", "tsx", "jsx", "py", "rb", "go", "rs", "c", "cpp", "h", "hpp", "sh" } },
    } };
    for (const auto& [symbol, extensions] : table) {
        if (std::ranges::find(extensions, extension) != extensions.end())
            return symbol;
    }
    return "doc";
}

} // namespace tolvin::desktop

size_t std::hash<tolvin::desktop::FilesystemSidebarNode>::operator()(const tolvin::desktop::FilesystemSidebarNode& node) const noexcept
{
    size_t seed = 0;
    // Mixing in the seed so far keeps equal fields from cancelling out, as a plain XOR would for a
    // top-level entry, whose relative path and name are the same text.
    const auto combine = [&seed](size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    combine(std::hash<std::string>()(node.url.native()));
    combine(std::hash<std::string>()(node.relativePath));
    combine(std::hash<std::string>()(node.name));
    combine(std::hash<bool>()(node.isDirectory));
    return seed;
}
