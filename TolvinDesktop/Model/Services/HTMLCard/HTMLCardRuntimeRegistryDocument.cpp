// The page an HTML card runs: its sources, the policy, the bridges and the style blocks.
#include "Model/Services/HTMLCard/HTMLCardRuntimeRegistry.hpp"

#include "Model/Services/HTMLCard/HTMLCardMessageHandlers.hpp"

#include "Platform/JsonWriter.hpp"
#include "Platform/AsciiCase.hpp"
#include "Platform/Unicode.hpp"

#include <gio/gio.h>

#include <stdexcept>

// The resource bundle compiled from Resources/HTMLCard.
extern "C" void tolvin_desktop_html_card_register_resource(void);

namespace tolvin::desktop {

namespace {

// Where the first tag named exactly `tag` ("<head") starts in lower-cased text: the name
// must end there, so "<header" is no "<head".
size_t findTag(std::string_view lowered, std::string_view tag)
{
    // An occurrence whose name runs on is skipped and the search resumes one byte later. In
    // "<header><head>" the match at 0 is followed by 'e', so the loop moves on and returns 8,
    // where '>' follows.
    for (size_t at = lowered.find(tag); at != std::string_view::npos; at = lowered.find(tag, at + 1)) {
        const size_t after = at + tag.size();
        // Text that ends right after the name counts as a match, and returning here keeps the read
        // of lowered[after] inside the text.
        if (after == lowered.size())
            return at;
        const char next = lowered[after];
        if (next == '>' || next == '/' || next == ' ' || next == '\t' || next == '\n' || next == '\r' || next == '\f')
            return at;
    }
    return std::string_view::npos;
}

// Empty parts leave no separator behind, so {"", "a", "", "b"} joined with "\n" gives "a\nb". This
// lets callers pass optional pieces, such as a policy tag that is absent, without testing them
// first.
std::string joinedNonEmpty(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string joined;
    for (const auto& part : parts) {
        if (part.empty())
            continue;
        if (!joined.empty())
            joined += separator;
        joined += part;
    }
    return joined;
}

// Empty text counts as blank too, because find_first_not_of finds nothing in it.
bool isBlank(std::string_view text)
{
    return text.find_first_not_of(" \t\n\r") == std::string_view::npos;
}

// The adjacent literals join into one policy string. It must stay free of double quotes, since
// cspMetaTag puts it inside a double-quoted attribute. 'unsafe-inline' is needed because the
// bridges, the card's script and the style blocks are all inline elements; without it the page
// would refuse to run or apply them. connect-src 'none' stops the page's fetch, XMLHttpRequest and
// WebSocket connections.
constexpr std::string_view contentSecurityPolicy
    = "default-src 'self' tolvin-resource: data: blob:; img-src 'self' tolvin-resource: data: blob:; "
      "font-src 'self' tolvin-resource: data: blob:; media-src 'self' tolvin-resource: data: blob:; connect-src 'none'; "
      "object-src 'none'; frame-src 'none'; script-src 'self' 'unsafe-inline' tolvin-resource: data: blob:; "
      "style-src 'self' 'unsafe-inline' tolvin-resource: data: blob:;";

// This is the tail of a script whose opening tag, function header and storedState constant come
// from stateBridgeScriptTag, so the two must be changed together. Stored text that is missing,
// empty or not valid JSON leaves the state null. The state crosses to the application as JSON
// text, with null meaning cleared. set updates the page's own copy before posting, so get returns
// the new value even when set returns false because no handler is there or the value cannot be
// serialised.
constexpr std::string_view stateBridgeBody = R"JS(
  let currentState = null;
  if (typeof storedState === "string" && storedState.length > 0) {
    try {
      currentState = JSON.parse(storedState);
    } catch (error) {
      currentState = null;
    }
  }
  function target() {
    const handlers = window.webkit && window.webkit.messageHandlers;
    const handler = handlers ? handlers.tolvin_html_state : null;
    return handler && typeof handler.postMessage === "function" ? handler : null;
  }
  function post(state) {
    const handler = target();
    if (!handler) {
      return false;
    }
    let text = null;
    if (state !== null && state !== undefined) {
      try {
        text = JSON.stringify(state);
      } catch (error) {
        return false;
      }
      if (typeof text !== "string") {
        return false;
      }
    }
    try {
      handler.postMessage({ persisted_state: text });
      return true;
    } catch (error) {
      return false;
    }
  }
  window.TolvinState = Object.freeze({
    get: function () {
      return currentState;
    },
    set: function (nextState) {
      currentState = nextState === undefined ? null : nextState;
      return post(currentState);
    },
    clear: function () {
      currentState = null;
      return post(null);
    }
  });
})();
</script>)JS";

// Sizes come from the bounding box of the body's contents, and a width or height of zero there
// falls back to the larger scroll size of body and root. Results are rounded up, so 10.2 becomes
// 11 and content is not cut. Unforced reports are merged into one per animation frame and dropped
// when the size is unchanged; forced ones are posted at once. In the head document.body is still
// null, so the first report is 0 by 0 and later events bring the laid-out size.
constexpr std::string_view sizeBridge = R"JS(<script>
(function () {
  const handlers = window.webkit && window.webkit.messageHandlers;
  const target = handlers ? handlers.tolvin_html_size : null;
  if (!target || typeof target.postMessage !== "function") {
    return;
  }
  let lastWidth = 0;
  let lastHeight = 0;
  let pending = false;
  function measure() {
    const body = document.body;
    const root = document.documentElement;
    if (!body || !root) {
      return { width: 0, height: 0 };
    }
    let intrinsicWidth = 0;
    let intrinsicHeight = 0;
    try {
      const range = document.createRange();
      range.selectNodeContents(body);
      const rect = range.getBoundingClientRect();
      intrinsicWidth = Math.max(0, rect.width);
      intrinsicHeight = Math.max(0, rect.height);
    } catch (error) {
      intrinsicWidth = 0;
      intrinsicHeight = 0;
    }
    const fallbackWidth = Math.max(body.scrollWidth, root.scrollWidth);
    const fallbackHeight = Math.max(body.scrollHeight, root.scrollHeight);
    const width = intrinsicWidth > 0 ? intrinsicWidth : (fallbackWidth > 0 ? fallbackWidth : 0);
    const height = intrinsicHeight > 0 ? intrinsicHeight : (fallbackHeight > 0 ? fallbackHeight : 0);
    return { width: Math.ceil(width), height: Math.ceil(height) };
  }
  function publish(force) {
    try {
      const size = measure();
      if (!force && size.width === lastWidth && size.height === lastHeight) {
        return;
      }
      lastWidth = size.width;
      lastHeight = size.height;
      target.postMessage({ width: size.width, height: size.height });
    } catch (error) {
    }
  }
  function schedulePublish(force) {
    if (force) {
      publish(true);
      return;
    }
    if (pending) {
      return;
    }
    pending = true;
    window.requestAnimationFrame(function () {
      pending = false;
      publish(false);
    });
  }
  window.TolvinSizeBridge = Object.freeze({
    measure: measure,
    publish: function (force) {
      publish(!!force);
    },
    schedulePublish: function (force) {
      schedulePublish(!!force);
    }
  });
  try {
    const mutations = new MutationObserver(function () {
      schedulePublish(false);
    });
    mutations.observe(document.documentElement, { subtree: true, childList: true, attributes: true, characterData: true });
    if (typeof ResizeObserver === "function") {
      const resizes = new ResizeObserver(function () {
        schedulePublish(false);
      });
      resizes.observe(document.documentElement);
      if (document.body) {
        resizes.observe(document.body);
      }
    }
  } catch (error) {
  }
  window.addEventListener("load", function () {
    publish(true);
  });
  window.addEventListener("resize", function () {
    schedulePublish(false);
  });
  document.addEventListener("DOMContentLoaded", function () {
    publish(true);
  });
  publish(true);
})();
</script>)JS";

// The object has no prototype, so looking up a name such as toString finds nothing unless the card
// defined it. An object that already exists is kept, which makes running the script twice harmless
// to entries added in between.
constexpr std::string_view publicFunctionsBridge = R"JS(<script>
(function () {
  if (!window.TolvinPublicFunctions || typeof window.TolvinPublicFunctions !== "object") {
    window.TolvinPublicFunctions = Object.create(null);
  }
})();
</script>)JS";

// The outlines are !important so that the card's own rules do not hide them. Guide lines sit one
// z-index step below the resize handles, which keeps a handle on top where they cross. The
// non-breaking space gives an empty inline editor some content, so it does not collapse to
// nothing.
constexpr std::string_view inlineTextEditStyle = R"CSS(<style>
.tolvin-inline-text-selected { outline: 1.5px dashed rgba(83, 146, 247, 0.85) !important; outline-offset: 2px !important; }
.tolvin-inline-text-editing { outline: 2px solid rgba(30, 100, 200, 1) !important; outline-offset: 2px !important; }
.tolvin-inline-text-editor-inline { display: inline; white-space: pre-wrap; outline: none; background: transparent; color: inherit; min-width: 1ch; }
.tolvin-inline-text-editor-inline:empty::before { content: "\00a0"; }
.tolvin-inline-image-resize-handle { position: absolute; width: 12px; height: 12px; border-radius: 999px; border: 2px solid rgba(30, 100, 200, 1); background: rgba(255, 255, 255, 0.95); box-shadow: 0 1px 4px rgba(0, 0, 0, 0.25); cursor: nwse-resize; z-index: 2147483647; pointer-events: auto; display: none; }
.tolvin-inline-text-resize-handle { position: absolute; width: 12px; height: 12px; border-radius: 3px; border: 2px solid rgba(30, 100, 200, 1); background: rgba(83, 146, 247, 0.95); box-shadow: 0 1px 4px rgba(0, 0, 0, 0.25); cursor: nwse-resize; z-index: 2147483647; pointer-events: auto; display: none; }
.tolvin-inline-guide-line { position: absolute; pointer-events: none; display: none; z-index: 2147483646; background: rgba(30, 100, 200, 0.92); box-shadow: 0 0 0 1px rgba(255, 255, 255, 0.45); }
.tolvin-inline-guide-line-vertical { width: 1px; min-height: 1px; }
.tolvin-inline-guide-line-horizontal { height: 1px; min-width: 1px; }
</style>)CSS";

constexpr std::string_view inlineTextEditorResource = "/com/tolvin/desktop/html-card/inline-text-editor.js";

constexpr std::string_view baseStyle = "<style>html, body { margin: 0; padding: 0; background: transparent; }</style>";

} // namespace

// Text that is not valid UTF-8 becomes the empty literal instead of reaching the writer. The
// returned text includes its surrounding quotes, so callers place it in a script as it is.
std::string HTMLCardRuntimeRegistry::javaScriptStringLiteral(std::string_view text)
{
    if (!unicode::isValidUTF8(text))
        return "\"\"";
    std::string literal;
    writeJsonString(literal, text, true);
    return literal;
}

// With remote assets allowed there is no tag at all, and joinedNonEmpty then drops the empty
// string from the head.
std::string HTMLCardRuntimeRegistry::cspMetaTag(bool allowRemoteAssets)
{
    if (allowRemoteAssets)
        return {};
    return "<meta http-equiv=\"Content-Security-Policy\" content=\"" + std::string(contentSecurityPolicy) + "\">";
}

// No stored state writes the bare word null, which the script's typeof test rejects. A stored
// {"n":1} is written as a quoted JavaScript string, which the page then parses with JSON.parse, so
// the stored text is never run as code by way of this constant.
std::string HTMLCardRuntimeRegistry::stateBridgeScriptTag(const std::optional<std::string>& persistedStateJSON)
{
    const std::string stored = persistedStateJSON ? javaScriptStringLiteral(*persistedStateJSON) : "null";
    return "<script>\n(function () {\n  const storedState = " + stored + ";" + std::string(stateBridgeBody);
}

std::string HTMLCardRuntimeRegistry::sizeBridgeScriptTag()
{
    return std::string(sizeBridge);
}

std::string HTMLCardRuntimeRegistry::publicFunctionsBridgeScriptTag()
{
    return std::string(publicFunctionsBridge);
}

std::string HTMLCardRuntimeRegistry::baseStyleBlock()
{
    return std::string(baseStyle);
}

std::string HTMLCardRuntimeRegistry::inlineTextEditStyleTag()
{
    return std::string(inlineTextEditStyle);
}

// The static is filled on the first call and shared by later ones, so the resource is looked up
// and copied once. If the lookup throws, the static stays uninitialised and the next call tries
// again.
const std::string& HTMLCardRuntimeRegistry::inlineTextEditorBody()
{
    static const std::string body = [] {
        // The bundle has to be registered before the lookup, or its path would not be found.
        tolvin_desktop_html_card_register_resource();
        GBytes* bytes = g_resources_lookup_data(std::string(inlineTextEditorResource).c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
        if (!bytes)
            throw std::logic_error("The inline editor is missing from the application's resources.");
        gsize size = 0;
        const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
        // The text is copied out before the reference is released, because the data pointer
        // belongs to the GBytes.
        std::string text(data, size);
        g_bytes_unref(bytes);
        // The file ends with a line feed; the script element adds its own.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return text;
    }();
    return body;
}

// The constants written here are the names the editor's body runs with, inside the same function
// scope, so renaming one means changing the script resource too. The source goes in as a string
// literal beside a flag telling whether it is a full document or a fragment.
std::string HTMLCardRuntimeRegistry::inlineTextEditBridgeScriptTag(std::string_view sourceHTML)
{
    std::string tag = "<script>\n(function () {\n  const bridgeName = \"";
    tag += HTMLCardInlineTextEditMessageHandler::channel;
    tag += "\";\n  const sourceHTML = " + javaScriptStringLiteral(sourceHTML) + ";\n  const sourceLooksLikeDocument = ";
    tag += looksLikeFullDocument(sourceHTML) ? "true" : "false";
    tag += inlineTextEditorBody();
    tag += "\n</script>";
    return tag;
}

// The flag decides whether composedDocument injects into the card's markup or wraps it in a new
// page. The whole text is searched, not just its start, and case is ignored: "<BODY class=x>"
// counts, while "<header>Hi</header>" stays a fragment because findTag wants the exact name.
bool HTMLCardRuntimeRegistry::looksLikeFullDocument(std::string_view html)
{
    const std::string lowered = ascii::lowercased(html);
    return lowered.find("<!doctype") != std::string::npos || findTag(lowered, "<html") != std::string::npos
        || findTag(lowered, "<body") != std::string::npos || findTag(lowered, "<head") != std::string::npos;
}

// The places are tried in order: right after the opening head tag, just before a closing head tag,
// then in a new head placed before the body. Going first in an existing head matters for the
// policy, since a policy in a meta element does not cover content that precedes it.
std::string HTMLCardRuntimeRegistry::injectHeadContent(std::string_view content, std::string_view document)
{
    if (content.empty())
        return std::string(document);
    // Positions found in the lowered copy are used to insert into the original, so lowercasing
    // must keep every byte at its place.
    const std::string lowered = ascii::lowercased(document);
    std::string result(document);
    const std::string block = "\n" + std::string(content) + "\n";
    if (const size_t head = findTag(lowered, "<head"); head != std::string::npos) {
        if (const size_t close = lowered.find('>', head); close != std::string::npos)
            return result.insert(close + 1, block);
    }
    if (const size_t headEnd = lowered.find("</head>"); headEnd != std::string::npos)
        return result.insert(headEnd, block);
    const std::string newHead = "<head>\n" + std::string(content) + "\n</head>\n";
    // For "<html><body>Hi</body></html>" the new head lands at offset 6, between the html and body
    // tags.
    if (const size_t body = findTag(lowered, "<body"); body != std::string::npos)
        return result.insert(body, newHead);
    return newHead + result;
}

// The last closing body tag is used, so an earlier mention of it in the text does not attract the
// script. "<body>Hi</body>" gets the script between "Hi" and the closing tag, after the elements
// it may look up; without a closing tag the script goes at the end.
std::string HTMLCardRuntimeRegistry::injectScript(std::string_view script, std::string_view document)
{
    if (script.empty())
        return std::string(document);
    const std::string lowered = ascii::lowercased(document);
    std::string result(document);
    if (const size_t bodyEnd = lowered.rfind("</body>"); bodyEnd != std::string::npos)
        return result.insert(bodyEnd, "\n" + std::string(script) + "\n");
    return result + "\n" + std::string(script);
}

std::string HTMLCardRuntimeRegistry::composedDocument(std::string_view html, std::string_view css, std::string_view js,
    bool allowRemoteAssets, const std::optional<std::string>& persistedStateJSON, const HTMLCardDocumentParts& parts)
{
    // The order of these parts matters: the policy comes first so it governs what follows, and the
    // bridges are set up before any card script in the body runs.
    std::vector<std::string> headParts { cspMetaTag(allowRemoteAssets), publicFunctionsBridgeScriptTag() };
    if (parts.includeStateBridge)
        headParts.push_back(stateBridgeScriptTag(persistedStateJSON));
    if (parts.includeSizeBridge)
        headParts.push_back(sizeBridgeScriptTag());
    if (parts.includeInlineTextEditBridge)
        headParts.push_back(inlineTextEditStyleTag());
    // The base style precedes the card's CSS, so at equal specificity the card's rules win.
    // Additional head content comes last and can override both in the same way.
    headParts.push_back(baseStyleBlock());
    headParts.push_back("<style>" + std::string(css) + "</style>");
    headParts.insert(headParts.end(), parts.additionalHeadContent.begin(), parts.additionalHeadContent.end());
    const std::string headContent = joinedNonEmpty(headParts, "\n");
    const std::string cardScript = isBlank(js) ? std::string() : "<script>" + std::string(js) + "</script>";
    // The editor receives the card's own HTML, not the composed page, so the injected bridges and
    // styles are not part of the source it works from.
    const std::string editorScript = parts.includeInlineTextEditBridge ? inlineTextEditBridgeScriptTag(html) : std::string();

    // The calls run from the inside out: head content, then the editor, then the card's script. As
    // both scripts go before the last closing body tag, the later one lands after the earlier,
    // matching the order used for a fragment below.
    if (looksLikeFullDocument(html))
        return injectScript(cardScript, injectScript(editorScript, injectHeadContent(headContent, html)));

    std::string document = "<!doctype html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    document += headContent;
    document += "\n</head>\n<body>\n";
    document += html;
    document += "\n";
    document += editorScript;
    document += "\n";
    document += cardScript;
    document += "\n";
    std::string bodyScripts;
    // Separators go by index here, so {"a", "b"} gives "a\nb" and an empty entry still leaves its
    // line.
    for (size_t index = 0; index < parts.additionalBodyScripts.size(); ++index) {
        if (index > 0)
            bodyScripts += "\n";
        bodyScripts += parts.additionalBodyScripts[index];
    }
    document += bodyScripts;
    document += "\n</body>\n</html>";
    return document;
}

// Default-constructed parts decide which optional bridges the page gets. The base URL is handed
// over with the text because a page loaded from a string has no address of its own to resolve
// relative links against.
void HTMLCardRuntimeRegistry::load(const Descriptor& descriptor, const std::optional<std::string>& persistedStateJSON, PageView& webView)
{
    const std::string document = composedDocument(descriptor.html, descriptor.css, descriptor.js, descriptor.allowRemoteAssets,
        persistedStateJSON, HTMLCardDocumentParts {});
    webView.loadHTML(document, std::string(baseURL));
}

} // namespace tolvin::desktop
