// The content builder: the full, summary and type-specific views of one card.
#include "Agent/Workspace/Toolkit/WorkspaceCardToolkit.hpp"

#include "Agent/Workspace/Toolkit/CardText.hpp"

#include <algorithm>
#include <set>

namespace tolvin {

namespace {

// Builds one of three views of a card, chosen by the request's mode. The full and summary views
// are plain text made elsewhere in the toolkit and cut to the request's budget. The type-specific
// view visits the card's payload and passes it to the builder for its kind, which fills one member
// of the result. Builders that take options fetch them through optionsMember, and those with
// selectable fields ask a FieldSelection before filling each one, so a field that was not selected
// stays as constructed. The card, request and context are only read.
template<typename... Visitors>
struct Overloaded : Visitors... {
    using Visitors::operator()...;
};
// Lets Overloaded { ... } deduce its base types from the lambdas it is given, whose types cannot
// be written out.
template<typename... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

// The field selectors in force: the given list exactly (an empty one selects nothing), or
// the kind's default selection. Unknown names select nothing.
class FieldSelection {
public:
    // Names are copied into owned strings, so the selection outlives both the default list and the
    // temporary optional that callers pass in.
    FieldSelection(const std::optional<std::vector<std::string>>& given, std::initializer_list<std::string_view> defaults)
    {
        // A given list replaces the defaults rather than adding to them: asking a link for only
        // "images" drops its url and note.
        if (given) {
            m_names.insert(given->begin(), given->end());
            return;
        }
        for (std::string_view name : defaults)
            m_names.emplace(name);
    }

    bool has(std::string_view name) const { return m_names.contains(name); }
    bool hasAny(std::initializer_list<std::string_view> names) const
    {
        return std::any_of(names.begin(), names.end(), [&](std::string_view name) { return has(name); });
    }

private:
    // The transparent comparator lets has() look up a string_view without building a std::string.
    // Being a set, it also makes a repeated selector harmless.
    std::set<std::string, std::less<>> m_names;
};

// Copies the first `maxItems` items, or all of them when there is no limit. Of 5 items, a limit of
// 3 keeps 3 and a limit of 9 is lowered to 5, so the end iterator never passes the vector's end.
template<typename T>
std::vector<T> prefix(const std::vector<T>& items, std::optional<int64_t> maxItems)
{
    if (!maxItems)
        return items;
    // A negative count keeps nothing, as 0 does.
    const auto count = static_cast<size_t>(std::clamp<int64_t>(*maxItems, 0, static_cast<int64_t>(items.size())));
    return { items.begin(), items.begin() + static_cast<std::ptrdiff_t>(count) };
}

// A limit set for the kind wins over the request's general one whenever it is present, even when
// it is larger or below 1. Since truncate leaves text whole for a limit below 1, a kind limit of 0
// with a request limit of 500 gives uncut text.
std::optional<int64_t> budget(std::optional<int64_t> kindMaxChars, const WorkspaceCardContentRequest& request)
{
    return kindMaxChars ? kindMaxChars : request.maxChars;
}

// Picks the options of one kind by member pointer, so that callers need no separate test for
// missing type options. The result is a reference into the request, or to the static empty
// optional, and so stays valid only as long as the request does.
template<typename Options, typename Member>
auto optionsMember(const std::optional<WorkspaceCardTypeOptions>& typeOptions, Member member) -> const std::optional<Options>&
{
    static const std::optional<Options> none;
    return typeOptions ? (*typeOptions).*member : none;
}

// Two limits work side by side here: maxItems shortens the lists, while maxChars cuts note, rich
// text and sanitized HTML, each on its own. Url and summary are copied whole whatever the budget.
WorkspaceLinkContent linkContent(const WorkspaceLinkPayload& link, const WorkspaceCardContentRequest& request)
{
    const auto& options = optionsMember<WorkspaceCardLinkOptions>(request.typeOptions, &WorkspaceCardTypeOptions::link);
    const FieldSelection fields(options ? options->fields : std::nullopt, { "source", "url", "note", "summary", "row_items" });
    const auto maxItems = options ? options->maxItems : std::nullopt;
    const auto maxChars = budget(options ? options->maxChars : std::nullopt, request);
    WorkspaceLinkContent content;
    if (fields.has("source"))
        content.source = std::string(rawValue(link.source));
    if (fields.has("url"))
        content.url = link.url;
    if (fields.has("note"))
        content.note = WorkspaceCardToolkit::truncate(link.note, maxChars);
    if (fields.has("summary"))
        content.summary = link.summary;
    // Rich text and sanitized HTML are not in the default selection, so they appear only when
    // asked for by name.
    if (fields.has("rich_text"))
        content.richText = WorkspaceCardToolkit::truncate(link.richText, maxChars);
    // A link without sanitized HTML yields an empty string here, so a selected field is filled
    // either way.
    if (fields.has("sanitized_html"))
        content.sanitizedHTML = WorkspaceCardToolkit::truncate(link.sanitizedHTML.value_or(""), maxChars);
    if (fields.has("row_items"))
        content.rowItems = prefix(link.rowItems, maxItems);
    if (fields.has("available_fields"))
        content.availableFields = prefix(link.availableFields, maxItems);
    // The tool's notes have long told agents to ask for "hidden_row_items" (the card's own
    // member name), so both selectors fill the hidden rows.
    if (fields.hasAny({ "hidden_fields", "hidden_row_items" }))
        content.hiddenFields = prefix(link.hiddenRowItems, maxItems);
    if (fields.has("images"))
        content.images = prefix(link.images, maxItems);
    if (fields.has("primary_image") && !link.images.empty()) {
        // The stored index is signed and may not fit the list, so it is tested for a negative
        // value before the cast. An index of 7 or -1 with 3 images falls back to the first image;
        // the emptiness test above guarantees there is one.
        const bool isValidIndex = link.currentImageIndex >= 0 && static_cast<uint64_t>(link.currentImageIndex) < link.images.size();
        content.primaryImage = link.images[isValidIndex ? static_cast<size_t>(link.currentImageIndex) : 0];
    }
    if (fields.has("available_images"))
        content.availableImages = prefix(link.availableImages, maxItems);
    return content;
}

WorkspaceImageContent imageContent(const WorkspaceImagePayload& image, const WorkspaceCardContentRequest& request, const WorkspaceCardContext* context)
{
    const auto& options = optionsMember<WorkspaceCardImageOptions>(request.typeOptions, &WorkspaceCardTypeOptions::image);
    const FieldSelection fields(options ? options->fields : std::nullopt, { "url", "summary", "board_resource_url" });
    WorkspaceImageContent content;
    if (fields.has("url"))
        content.url = image.url;
    if (fields.has("summary"))
        content.summary = image.summary;
    // The context is needed only for this field; with a null context no resource URL comes out.
    if (fields.has("board_resource_url"))
        content.boardResourceURL = WorkspaceCardToolkit::boardResourceURL(image.url, context);
    return content;
}

// Selects messages first and shortens them afterwards. The budget applies to each message
// separately, so 5 messages with a limit of 100 may hold up to 500 characters together.
WorkspaceChatContent chatContent(const WorkspaceChatPayload& chat, const WorkspaceCardContentRequest& request)
{
    const auto& options = optionsMember<WorkspaceCardChatOptions>(request.typeOptions, &WorkspaceCardTypeOptions::chat);
    const auto maxChars = budget(options ? options->maxChars : std::nullopt, request);
    auto slice = WorkspaceCardToolkit::sliceMessages(chat.messages, options);
    for (auto& message : slice.messages)
        message.text = WorkspaceCardToolkit::truncate(message.text, maxChars);
    return { .messages = std::move(slice.messages), .messageRange = slice.range };
}

// Lines are selected before characters are cut. The reported line range therefore describes the
// selected lines, even when the character limit ends the text before the last of them.
WorkspaceRichTextContent richTextContent(const WorkspaceRichTextPayload& richText, const WorkspaceCardContentRequest& request)
{
    const auto& options = optionsMember<WorkspaceCardRichTextOptions>(request.typeOptions, &WorkspaceCardTypeOptions::richText);
    const auto slice = WorkspaceCardToolkit::sliceLines(richText.markdown, options);
    return {
        .markdown = WorkspaceCardToolkit::truncate(slice.text, budget(options ? options->maxChars : std::nullopt, request)),
        .lineRange = slice.range,
    };
}

// The HTML, CSS, script and persisted state share one range and one limit, but each is windowed on
// its own. With a limit of 1000, each selected text may return up to 1000 UTF-16 code units
// together with its own window record.
WorkspaceHTMLContent htmlContent(const WorkspaceHTMLPayload& html, const WorkspaceCardContentRequest& request)
{
    const auto& options = optionsMember<WorkspaceCardHTMLOptions>(request.typeOptions, &WorkspaceCardTypeOptions::html);
    const FieldSelection fields(options ? options->fields : std::nullopt,
        { "html", "css", "js", "allow_remote_assets", "persisted_state", "public_functions" });
    const auto maxChars = budget(options ? options->maxChars : std::nullopt, request);
    const auto sourceRange = options ? options->sourceRange : std::nullopt;
    WorkspaceHTMLContent content;
    // Writes the text and its window together, so a caller that gets a piece of a source also
    // learns where it lies and where to continue.
    auto window = [&](std::string_view source, std::optional<std::string>& text, std::optional<WorkspaceHTMLSourceWindow>& sourceWindow) {
        auto slice = WorkspaceCardToolkit::sliceHTMLSource(source, sourceRange, maxChars);
        text = std::move(slice.text);
        sourceWindow = slice.window;
    };
    if (fields.has("html"))
        window(html.html, content.html, content.htmlWindow);
    if (fields.has("css"))
        window(html.css, content.css, content.cssWindow);
    if (fields.has("js"))
        window(html.js, content.js, content.jsWindow);
    if (fields.has("allow_remote_assets"))
        content.allowRemoteAssets = html.allowRemoteAssets;
    // A card without persisted state leaves both the text and its window unset, which differs from
    // a state that is an empty string.
    if (fields.has("persisted_state") && html.persistedState)
        window(*html.persistedState, content.persistedState, content.persistedStateWindow);
    if (fields.has("public_functions"))
        content.publicFunctions = html.publicFunctions;
    return content;
}

// Takes no kind options; only the request's own limit applies, to the joined lines as a whole.
// Absent or empty details add no line, and a card with none of them gets a fixed phrase instead of
// empty text.
std::string browserText(const WorkspaceBrowserPayload& browser, const WorkspaceCardContentRequest& request)
{
    std::vector<std::string> lines;
    if (browser.pageTitle)
        lines.push_back("Page title: " + *browser.pageTitle);
    if (!browser.currentURL.empty())
        lines.push_back("Browser URL: " + browser.currentURL);
    if (browser.lastError)
        lines.push_back("Last error: " + *browser.lastError);
    if (lines.empty())
        return "Blank browser card.";
    return WorkspaceCardToolkit::truncate(cardtext::joined(lines, "\n"), request.maxChars);
}

WorkspaceFolderContent folderContent(const WorkspaceCard& card, const WorkspaceFolderPayload& folder, const WorkspaceCardContentRequest& request,
    const WorkspaceCardContext* context)
{
    const auto& options = optionsMember<WorkspaceCardFolderOptions>(request.typeOptions, &WorkspaceCardTypeOptions::folder);
    const FieldSelection fields(options ? options->fields : std::nullopt, { "layout", "node_role", "summary", "child_ids", "child_count" });
    WorkspaceFolderContent content;
    if (fields.has("layout"))
        content.layout = folder.layout;
    if (fields.has("node_role"))
        content.nodeRole = folder.nodeRole;
    if (fields.has("summary"))
        content.summary = folder.summary;
    // Children are known only through the context, so this return must come before the lookup
    // below. Without a context the count stays unset rather than reading as 0.
    if (!context)
        return content;
    const auto children = context->childIDs(card.id);
    if (fields.has("child_count"))
        content.childCount = static_cast<int64_t>(children.size());
    if (fields.has("child_ids"))
        content.childIDs = children;
    return content;
}

WorkspaceCardContentPayload typeSpecificContent(const WorkspaceCard& card, const WorkspaceCardContentRequest& request, const WorkspaceCardContext* context)
{
    WorkspaceCardContentPayload payload { .mode = WorkspaceCardContentMode::typeSpecific };
    // There is no catch-all visitor, so a payload kind added to the storage without a lambda here
    // fails to compile. Browser and video cards have no record of their own and answer through the
    // plain text member.
    std::visit(Overloaded {
                   [&](const WorkspaceLinkPayload& link) { payload.link = linkContent(link, request); },
                   [&](const WorkspaceImagePayload& image) { payload.image = imageContent(image, request, context); },
                   [&](const WorkspaceChatPayload& chat) { payload.chat = chatContent(chat, request); },
                   [&](const WorkspaceRichTextPayload& richText) { payload.richText = richTextContent(richText, request); },
                   [&](const WorkspaceHTMLPayload& html) { payload.html = htmlContent(html, request); },
                   [&](const WorkspaceBrowserPayload& browser) { payload.text = browserText(browser, request); },
                   [&](const WorkspaceFolderPayload& folder) { payload.folder = folderContent(card, folder, request, context); },
                   [&](const WorkspaceTablePayload& table) {
                       payload.table = WorkspaceCardToolkit::tableContent(table,
                           optionsMember<WorkspaceCardTableOptions>(request.typeOptions, &WorkspaceCardTypeOptions::table));
                   },
                   [&](const WorkspaceVideoPayload&) { payload.text = "Video card."; },
               },
        card.payload.storage());
    return payload;
}

} // namespace

// Full and summary text is cut here, as one piece. The type-specific mode leaves the switch uncut,
// because each kind's builder applies its limits to single fields.
WorkspaceCardContentPayload WorkspaceCardToolkit::content(const WorkspaceCard& card, const WorkspaceCardContentRequest& request,
    const WorkspaceCardContext* context)
{
    switch (request.mode) {
    case WorkspaceCardContentMode::full:
        return { .mode = request.mode, .text = truncate(contextText(card, context), request.maxChars) };
    case WorkspaceCardContentMode::summary:
        return { .mode = request.mode, .text = truncate(summaryText(card), request.maxChars) };
    case WorkspaceCardContentMode::typeSpecific:
        break;
    }
    return typeSpecificContent(card, request, context);
}

} // namespace tolvin
