/*
 * Supplies what a web view needs to show the markdown editor: the page with its stylesheet, a
 * script that hands over the starting text and theme, a script that passes page errors to the
 * host, and the location of the editor's own script. The pieces depend on shared names: the
 * element ids in html are styled by the stylesheet, and the script name in the page is also the
 * one scriptURL looks for. Apart from scriptURL, which looks up a resource and may log, the
 * functions only return text.
 */
#include "Model/Markdown/MarkdownWebEditorDocument.hpp"

#include "Model/Markdown/MarkdownEditorController.hpp"
#include "Platform/Log.hpp"
#include "Resources/TolvinCoreResourceLocator.hpp"

namespace tolvin::desktop {

namespace {

const Logger logger { "com.tolvin.desktop", "MarkdownWebEditor" };

// Sizes and colours are mostly read from the custom properties in :root, so a change of look
// belongs there. The page background has no entry and falls back to #fff unless
// --editor-page-background is set. List markers are drawn by li::before in the first grid column,
// with a counter for ordered lists, because list-style is off; the item's children must stay in
// column 2. The raw string's own delimiter lets the sheet hold quotes and brackets freely.
constexpr std::string_view editorStylesheet = R"css(
:root {
  color-scheme: light;
  --editor-text: rgba(32, 36, 42, 1);
  --editor-muted: rgba(32, 36, 42, 0.8);
  --editor-link: rgba(0, 122, 255, 1);
  --editor-code-bg: rgba(0, 0, 0, 0.05);
  --editor-selection: rgba(0, 122, 255, 0.18);
  --editor-quote-border: rgba(32, 36, 42, 0.16);
  --editor-table-surface: rgba(255, 255, 255, 1);
  --editor-table-header-surface: rgba(245, 247, 250, 1);
  --editor-table-text: rgba(32, 36, 42, 1);
  --editor-table-header-text: rgba(32, 36, 42, 1);
  --editor-table-divider: rgba(17, 24, 39, 0.14);
  --editor-table-border: rgba(17, 24, 39, 0.18);
  --editor-body-font-family: -apple-system, BlinkMacSystemFont, "Helvetica Neue", sans-serif;
  --editor-heading-font-family: Georgia, serif;
  --editor-mono-font-family: "SF Mono", Menlo, Monaco, monospace;
  --editor-body-font-size: 16px;
  --editor-body-line-height: 25.2px;
  --editor-block-spacing: 31.6px;
  --editor-list-marker-width: 18px;
  --editor-list-nested-indent: 16px;
  --editor-list-item-spacing: 4px;
  --editor-quote-indent: 12px;
  --editor-h1-size: 28px;
  --editor-h1-line-height: 35.8px;
  --editor-h2-size: 24px;
  --editor-h2-line-height: 30.6px;
  --editor-h3-size: 16px;
  --editor-h3-line-height: 20.4px;
  --editor-table-cell-pad-y: 4px;
  --editor-table-cell-pad-x: 8px;
}
html, body { margin: 0; width: 100%; min-height: 100%; background: var(--editor-page-background, #fff); }
body, #editor-shell, #editor { width: 100%; }
#editor-shell, #editor { background: transparent; }
body { overflow-x: hidden; overflow-y: auto; }
#editor-shell, #editor { min-height: 100%; }
#editor { box-sizing: border-box; padding: 0; }
body { -webkit-font-smoothing: antialiased; text-rendering: optimizeLegibility; }
.ProseMirror {
  min-height: 100%; outline: none; color: var(--editor-text);
  font-family: var(--editor-body-font-family); font-size: var(--editor-body-font-size);
  line-height: var(--editor-body-line-height);
  white-space: pre-wrap; overflow-wrap: break-word; word-wrap: break-word; background: transparent;
}
.ProseMirror p, .ProseMirror h1, .ProseMirror h2, .ProseMirror h3, .ProseMirror blockquote,
.ProseMirror ul, .ProseMirror ol, .ProseMirror pre, .ProseMirror table { margin: 0; }
.ProseMirror > * + * { margin-top: var(--editor-block-spacing); }
.ProseMirror > h1 + * { margin-top: calc(var(--editor-block-spacing) * 1.1); }
.ProseMirror > h2 + * { margin-top: calc(var(--editor-block-spacing) * 0.95); }
.ProseMirror > h3 + * { margin-top: calc(var(--editor-block-spacing) * 0.8); }
.ProseMirror h1, .ProseMirror h2, .ProseMirror h3 { color: var(--editor-text); }
.ProseMirror h1 {
  font-family: var(--editor-heading-font-family); font-size: var(--editor-h1-size);
  line-height: var(--editor-h1-line-height); font-weight: 400; letter-spacing: -0.56px;
}
.ProseMirror h2 {
  font-family: var(--editor-heading-font-family); font-size: var(--editor-h2-size);
  line-height: var(--editor-h2-line-height); font-weight: 400; letter-spacing: -0.4px;
}
.ProseMirror h3 {
  font-family: var(--editor-body-font-family); font-size: var(--editor-h3-size);
  line-height: var(--editor-h3-line-height); font-weight: 700; letter-spacing: 0;
}
.ProseMirror blockquote { padding-left: var(--editor-quote-indent); color: var(--editor-muted); }
.ProseMirror blockquote > * + * { margin-top: var(--editor-block-spacing); }
.ProseMirror ul, .ProseMirror ol {
  padding: 0; list-style: none; display: grid; row-gap: calc(var(--editor-block-spacing) * 0.82);
}
.ProseMirror li {
  margin: 0; display: grid; grid-template-columns: max-content minmax(0, 1fr);
  align-items: start; column-gap: 0;
}
.ProseMirror li + li { margin-top: 0; }
.ProseMirror li::before {
  grid-column: 1; min-width: var(--editor-list-marker-width); box-sizing: border-box;
  padding-right: calc(var(--editor-body-font-size) * 0.25);
  font-family: var(--editor-mono-font-family); font-size: 1em;
  line-height: var(--editor-body-line-height); font-weight: 500; color: var(--editor-muted);
  pointer-events: none;
}
.ProseMirror ul > li::before { content: "*"; }
.ProseMirror ol { counter-reset: tolvin-item; }
.ProseMirror ol > li { counter-increment: tolvin-item; }
.ProseMirror ol > li::before { content: counter(tolvin-item) "."; }
.ProseMirror li > * { grid-column: 2; min-width: 0; }
.ProseMirror li p { margin: 0; }
.ProseMirror li > * + * { margin-top: var(--editor-list-item-spacing); }
.ProseMirror li ul, .ProseMirror li ol { margin-left: var(--editor-list-nested-indent); }
.ProseMirror > :last-child, .ProseMirror li > :last-child, .ProseMirror blockquote > :last-child { margin-bottom: 0; }
.ProseMirror code {
  font-family: var(--editor-mono-font-family); font-size: 0.92em; background: var(--editor-code-bg);
  border-radius: 4px; padding: 0.08em 0.28em;
}
.ProseMirror pre {
  padding: var(--editor-table-cell-pad-y) var(--editor-table-cell-pad-x); border-radius: 8px;
  background: var(--editor-code-bg); overflow: auto;
}
.ProseMirror pre code { padding: 0; background: transparent; }
.ProseMirror a {
  color: var(--editor-link); text-decoration: underline; text-decoration-thickness: 1px;
  text-underline-offset: 2px;
}
.ProseMirror table {
  width: 100%; border-collapse: separate; border-spacing: 0; table-layout: fixed;
  background: var(--editor-table-surface); color: var(--editor-table-text);
  border: 1px solid var(--editor-table-border); border-radius: 6px; overflow: hidden;
}
.ProseMirror th, .ProseMirror td {
  border-right: 1px solid var(--editor-table-divider); border-bottom: 1px solid var(--editor-table-divider);
  padding: var(--editor-table-cell-pad-y) var(--editor-table-cell-pad-x); text-align: left; vertical-align: top;
}
.ProseMirror tr > :last-child { border-right: none; }
.ProseMirror tr:last-child > th, .ProseMirror tr:last-child > td { border-bottom: none; }
.ProseMirror th {
  background: var(--editor-table-header-surface); color: var(--editor-table-header-text); font-weight: 700;
}
.ProseMirror .selectedCell { background: var(--editor-selection); }
.ProseMirror .ProseMirror-selectednode { outline: 2px solid var(--editor-selection); }
.ProseMirror table.ProseMirror-selectednode { outline-offset: 2px; }
.ProseMirror ::selection { background: var(--editor-selection); }
)css";

} // namespace

std::string_view MarkdownWebEditorDocument::stylesheet()
{
    // The view refers to a string literal, so it stays valid for the life of the program.
    return editorStylesheet;
}

// Builds the page by plain joining, with no escaping, so the stylesheet must not contain a closing
// style tag and the script name must be fit for a quoted attribute.
std::string MarkdownWebEditorDocument::html()
{
    std::string page = "<!doctype html>\n<html>\n<head>\n  <meta charset=\"utf-8\">\n  <meta name=\"viewport\" "
                       "content=\"width=device-width, initial-scale=1\">\n  <style>";
    page += stylesheet();
    page += "</style>\n  <script src=\"";
    // A bare file name in src is resolved against the page's base URL, so the page has to be
    // loaded with a base from which the script can be reached. The tag stands in the head without
    // defer, so the script runs before the editor element exists and cannot look it up straight
    // away.
    page += scriptFileName;
    page += "\"></script>\n</head>\n<body>\n  <div id=\"editor-shell\">\n    <div id=\"editor\"></div>\n  </div>\n</body>\n</html>";
    return page;
}

std::string MarkdownWebEditorDocument::bootstrapScript(const std::string& markdown, const MarkdownWebEditorTheme& theme)
{
    // Markdown may hold quotes and line breaks, which would break the statement if pasted in raw,
    // so it goes through javaScriptLiteral. The result only assigns a global object and calls
    // nothing; it takes effect when other code in the page reads that object.
    return "window.TolvinMarkdownEditorBootstrap = {\n  markdown: " + MarkdownEditorController::javaScriptLiteral(markdown)
        + ",\n  theme: " + MarkdownEditorController::javaScriptObjectLiteral(theme) + "\n};";
}

std::string MarkdownWebEditorDocument::errorForwarderScript()
{
    // The handler is looked up when an error occurs, not when the listener is added, so one
    // registered later is still found, and a page without one does nothing. The handler name is
    // written as a property name, so it must be a valid JavaScript identifier and equal the name
    // the host registers. Errors raised before this script runs are not seen, and rejected
    // promises raise a different event, so they are not forwarded.
    return "window.addEventListener('error', function(event) {\n  const handler = window.webkit?.messageHandlers?."
        + std::string(messageHandlerName)
        + ";\n  if (handler) {\n    handler.postMessage({\n      type: 'error',\n      message: String(event.message || "
          "'Unknown script error')\n    });\n  }\n});";
}

std::optional<std::filesystem::path> MarkdownWebEditorDocument::scriptURL()
{
    // Two places are given to the locator: the installed path and, relative to its own search, the
    // dist folder of the source tree.
    const auto url = TolvinCoreResourceLocator::resourceURL(
        installedScriptPath, { "../TolvinDesktop/Resources/MarkdownEditor/dist/" + std::string(scriptFileName) });
    if (url)
        return url;
    // Put together only on failure, so that the log entry names the candidate folders, as in "a,
    // b". The separator is added only once something is in the string.
    std::string searched;
    for (const auto& folder : TolvinCoreResourceLocator::candidateResourceBundleURLs(TolvinCoreResourceLocator::Locations::current()))
        searched += (searched.empty() ? "" : ", ") + folder.string();
    logger.error("Failed to locate bundled markdown editor script", { { "in", searched } });
    // The failure is logged but not thrown, so the caller must handle an empty result before
    // loading the page.
    return std::nullopt;
}

} // namespace tolvin::desktop
