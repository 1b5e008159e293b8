// The text card's editor page: its HTML with the editor stylesheet, the scripts put into
// it at document start (the bootstrap that hands the page its markdown and theme, and the
// forwarder that reports script errors to the host), and where the editor script is.
#pragma once

#include "Model/Markdown/MarkdownWebEditorTheme.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin::desktop {

struct MarkdownWebEditorDocument {
    MarkdownWebEditorDocument() = delete;

    static constexpr std::string_view messageHandlerName = "tolvinMarkdownEditor";
    static constexpr std::string_view scriptFileName = "tolvin-markdown-editor.bundle.js";
    // Where the script lies among the core's resources.
    static constexpr std::string_view installedScriptPath = "desktop/markdown-editor/tolvin-markdown-editor.bundle.js";
    // The page's own address: its script is served from there by the view's resource
    // handler, and only messages from it are taken.
    static constexpr std::string_view baseURL = "tolvin-resource://markdown-editor/";

    static std::string html();
    // The fixed stylesheet, a default for every theme value as a custom property.
    static std::string_view stylesheet();
    static std::string bootstrapScript(const std::string& markdown, const MarkdownWebEditorTheme& theme);
    static std::string errorForwarderScript();

    // The installed script, else the source tree's; absent (with one logged error) when
    // neither exists.
    static std::optional<std::filesystem::path> scriptURL();
};

} // namespace tolvin::desktop
