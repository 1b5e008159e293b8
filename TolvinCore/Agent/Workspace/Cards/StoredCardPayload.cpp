/*
 * Converts card payloads between the runtime form, which holds its content directly, and the
 * stored form, which holds it inline or names a file. On the way out, writePlan yields a stored
 * payload with the side files it needs, and nothing reaches the disk until writeSidecarFiles runs.
 * On the way in, fromRawStoredPayload picks the stored type and resolvedPayload rebuilds the
 * runtime form from it. Rich text, table and html are handled member by member; a payload of
 * another type is carried through whole.
 */
#include "Agent/Workspace/Cards/StoredCardPayload.hpp"

#include "Agent/Workspace/Cards/StoredCardPath.hpp"
#include "Agent/Workspace/Cards/TableCSV.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/NumberText.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"

#include <cmath>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

// MARK: Readers of runtime members. A reader that gives nothing makes the member absent.

std::optional<std::string> textValue(const AnyCodableValue* value)
{
    // A null pointer stands for a missing member, so the result of a lookup can be passed straight
    // in; the other readers follow the same rule.
    if (!value)
        return std::nullopt;
    if (const std::string* text = value->stringValue())
        return *text;
    // Integers are tried before floating-point numbers, so a whole number is written with plain
    // integer digits.
    if (auto integer = value->intValue())
        return std::to_string(*integer);
    if (auto number = value->doubleValue())
        return NumberText::swiftDescription(*number);
    return std::nullopt;
}

// A number, or a string that is exactly one floating-point literal. Texts such as "nan",
// "inf" or "1e999" give nothing: JSON has no form for them, so a stored card holding one
// could never be written.
std::optional<double> numberValue(const AnyCodableValue* value)
{
    if (!value)
        return std::nullopt;
    if (auto number = value->numberValue())
        return number;
    const std::string* text = value->stringValue();
    // parseDouble skips leading white space, which this reader refuses.
    if (!text || text->empty() || std::string_view(" \t\n\v\f\r").find(text->front()) != std::string_view::npos)
        return std::nullopt;
    // The finite test is needed besides the parse, because a literal can parse to infinity or
    // not-a-number.
    const auto number = NumberText::parseDouble(*text);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

std::optional<bool> boolValue(const AnyCodableValue* value)
{
    return value ? value->boolValue() : std::nullopt;
}

// Keeps the array's length: an element without text becomes empty text.
std::optional<std::vector<std::string>> textListValue(const AnyCodableValue* value)
{
    // Positions matter to the callers, as cells belong to columns: ["a", {}, 3] gives "a", "" and
    // "3". An empty array gives an empty list, which is present, while a value that is no array
    // gives an absent one.
    const JsonArray* array = value ? value->arrayValue() : nullptr;
    if (!array)
        return std::nullopt;
    std::vector<std::string> texts;
    texts.reserve(array->size());
    for (const auto& element : *array)
        texts.push_back(textValue(&element).value_or(""));
    return texts;
}

// Drops the elements that are not numbers.
std::optional<std::vector<double>> numberListValue(const AnyCodableValue* value)
{
    const JsonArray* array = value ? value->arrayValue() : nullptr;
    if (!array)
        return std::nullopt;
    // Unlike the text list, this one can come out shorter than the array: [10, {}, "20"] gives 10
    // and 20, so 20 moves from the third place to the second.
    std::vector<double> numbers;
    for (const auto& element : *array) {
        if (auto number = numberValue(&element))
            numbers.push_back(*number);
    }
    return numbers;
}

// An opaque member, carried unchanged; null counts as absent so the stored form never
// writes it.
std::optional<AnyCodableValue> opaqueValue(const AnyCodableValue* value)
{
    if (!value || value->isNull())
        return std::nullopt;
    return *value;
}

[[noreturn]] void throwInvalidPayload(std::string message)
{
    throw StoredCardStorageError::invalidPayload(std::move(message));
}

// The text is checked, not converted, and its bytes go into the file entry unchanged. Since this
// runs while the plan is being built, bad text stops the plan before a file is written.
StoredCardSidecarFile encodeUTF8(const std::string& text, const std::string& path)
{
    if (!unicode::isValidUTF8(text))
        throw StoredCardStorageError::unsupportedEncoding("Unable to encode UTF-8 for " + path + ".");
    return { path, text };
}

// MARK: Write plans of the three structured kinds.

// The card's own markdown side file, named either way a resolution or an agent would.
bool namesOwnMarkdownSidecar(const std::optional<std::string>& resourcePath, const std::optional<fs::path>& file, const Uuid& cardID)
{
    // Callers set at most one of the two names. The project folder is not known here, so a file is
    // recognised by its tail, as in "/p/resources/cards/<ID>/content.md"; the "/" put before the
    // own path makes the match start at a whole component.
    const std::string ownPath = StoredCardPath::richTextMarkdown(cardID);
    if (resourcePath)
        return *resourcePath == ownPath;
    return file && file->string().ends_with("/" + ownPath);
}

// In external mode there are two outcomes: a reference to the file the payload names as its
// source, with no side file, or the card's own markdown file, with one. Inline mode ignores the
// source altogether.
StoredCardWritePlan writePlanForRichText(const AnyCodableValue& member, const Uuid& cardID, StoredCardContentStorageMode storageMode)
{
    if (!member.isObject())
        throwInvalidPayload("Runtime richText payload must be an object.");
    // Empty markdown is accepted; only a member that is missing or has no text form is an error.
    auto markdown = textValue(member["markdown"]);
    if (!markdown)
        throwInvalidPayload("Runtime richText payload is missing `markdown`.");

    StoredRichTextPayload stored {
        .summary = textValue(member["summary"]),
        .rtfData = opaqueValue(member["rtfData"]),
        .backgroundColor = opaqueValue(member["backgroundColor"]),
        .fontScale = numberValue(member["fontScale"]),
        .fontName = textValue(member["fontName"]),
        .textColor = opaqueValue(member["textColor"]),
    };
    if (storageMode == StoredCardContentStorageMode::inlined) {
        stored.markdownSource = StoredTextContent::inlined(StoredTextContentFormat::markdown, std::move(*markdown));
        return { std::move(stored), {} };
    }

    if (auto sourceURL = textValue(member["sourceURL"])) {
        // The project reading is tried first because "/resources/a.md" also looks like an absolute
        // path. A source that fits neither reading, such as a web URL, is ignored and the card's
        // own file is used.
        const auto resourcePath = normalizedProjectResourcePath(*sourceURL);
        const auto file = resourcePath ? std::nullopt : externalLocalFileURL(*sourceURL);
        // Resolving a card can hand its own file back as `sourceURL`. Treating that as a foreign
        // source would give a plan without a side file, and edited markdown would never be
        // written.
        if ((resourcePath || file) && !namesOwnMarkdownSidecar(resourcePath, file, cardID)) {
            // A project resource is kept in its normalised relative form and an outside file as a
            // "file:" URL, which lets referencedSidecarPaths tell them apart later.
            std::string path = resourcePath ? *resourcePath : Url::fromFilePath(*file).string();
            stored.markdownSource = StoredTextContent::external(StoredTextContentFormat::markdown, std::move(path));
            return { std::move(stored), {} };
        }
    }
    const std::string path = StoredCardPath::richTextMarkdown(cardID);
    // The file entry and the stored reference must carry the same path, or the card would point to
    // a file that the plan does not write.
    auto sidecar = encodeUTF8(*markdown, path);
    stored.markdownSource = StoredTextContent::external(StoredTextContentFormat::markdown, path);
    return { std::move(stored), { std::move(sidecar) } };
}

// The outline is strict and the cells are lenient: a row that is not an array fails the whole
// table, while a cell without text becomes empty. Row lengths are not compared with the number of
// columns.
std::vector<std::vector<std::string>> decodeStringRows(const AnyCodableValue* rows)
{
    if (!rows)
        throwInvalidPayload("Runtime table payload is missing `rows`.");
    const JsonArray* array = rows->arrayValue();
    if (!array)
        throwInvalidPayload("Runtime table payload `rows` must be an array.");
    std::vector<std::vector<std::string>> result;
    result.reserve(array->size());
    for (const auto& row : *array) {
        auto cells = textListValue(&row);
        if (!cells)
            throwInvalidPayload("Runtime table row must be an array.");
        result.push_back(std::move(*cells));
    }
    return result;
}

StoredCardWritePlan writePlanForTable(const AnyCodableValue& member, const Uuid& cardID, StoredCardContentStorageMode storageMode)
{
    if (!member.isObject())
        throwInvalidPayload("Runtime table payload must be an object.");
    // A `columns` value that is not an array is reported as missing too, because the reader
    // answers both cases in the same way.
    auto columns = textListValue(member["columns"]);
    if (!columns)
        throwInvalidPayload("Runtime table payload is missing `columns`.");
    auto rows = decodeStringRows(member["rows"]);

    StoredTablePayload stored {
        .summary = textValue(member["summary"]),
        .showsRowHeaders = boolValue(member["showsRowHeaders"]),
        .usesManualSize = boolValue(member["usesManualSize"]),
        .columnWidths = numberListValue(member["columnWidths"]),
        .rowHeights = numberListValue(member["rowHeights"]),
        .rowColors = textListValue(member["rowColors"]),
        .fontSize = numberValue(member["fontSize"]),
    };
    if (storageMode == StoredCardContentStorageMode::inlined) {
        stored.dataSource = StoredTableDataSource::inlined(std::move(*columns), std::move(rows));
        return { std::move(stored), {} };
    }
    const std::string path = StoredCardPath::tableCSV(cardID);
    // Columns and rows share one CSV file, while widths, heights, colours and the other settings
    // stay in the stored payload.
    auto sidecar = encodeUTF8(renderCSV(*columns, rows), path);
    stored.dataSource = StoredTableDataSource::external(path);
    return { std::move(stored), { std::move(sidecar) } };
}

// A list that does not decode is dropped, not an error.
std::vector<WorkspaceHTMLPublicFunction> publicFunctionsIfReadable(const AnyCodableValue* value)
{
    if (!value)
        return {};
    // The list is decoded as a whole, so a decoding failure in it leaves no functions at all. Only
    // DecodingError is absorbed; other exceptions pass on to the caller.
    try {
        return fromJSONValue<std::vector<WorkspaceHTMLPublicFunction>>(*value);
    } catch (const DecodingError&) {
        return {};
    }
}

// Only `html` is required. The inline and external branches both fill all three sources, so a
// stored html card has a document, a style sheet and a script even when the last two are empty.
StoredCardWritePlan writePlanForHTML(const AnyCodableValue& member, const Uuid& cardID, StoredCardContentStorageMode storageMode)
{
    if (!member.isObject())
        throwInvalidPayload("Runtime html payload must be an object.");
    auto html = textValue(member["html"]);
    if (!html)
        throwInvalidPayload("Runtime html payload is missing `html`.");
    // Missing css or js becomes empty text rather than an error, and in external mode an empty
    // file is still planned for it.
    std::string css = textValue(member["css"]).value_or("");
    std::string js = textValue(member["js"]).value_or("");

    // Remote assets count as allowed when the member is missing or not a boolean, so the stored
    // value is always set here. The saved state is read as text, so an object or array given there
    // is dropped.
    StoredHTMLPayload stored {
        .summary = textValue(member["summary"]),
        .allowRemoteAssets = boolValue(member["allow_remote_assets"]).value_or(true),
        .persistedState = textValue(member["persisted_state"]),
        .publicFunctions = publicFunctionsIfReadable(member["public_functions"]),
    };
    using Format = StoredTextContentFormat;
    if (storageMode == StoredCardContentStorageMode::inlined) {
        stored.htmlSource = StoredTextContent::inlined(Format::html, std::move(*html));
        stored.cssSource = StoredTextContent::inlined(Format::css, std::move(css));
        stored.jsSource = StoredTextContent::inlined(Format::javascript, std::move(js));
        return { std::move(stored), {} };
    }
    const std::string documentPath = StoredCardPath::htmlDocument(cardID);
    const std::string cssPath = StoredCardPath::htmlCSS(cardID);
    const std::string jsPath = StoredCardPath::htmlJS(cardID);
    // All three texts are encoded before the plan is returned, so one that is not valid UTF-8
    // fails the card as a whole. Files are later written in this order: document, style sheet,
    // script.
    std::vector<StoredCardSidecarFile> sidecars;
    sidecars.push_back(encodeUTF8(*html, documentPath));
    sidecars.push_back(encodeUTF8(css, cssPath));
    sidecars.push_back(encodeUTF8(js, jsPath));
    stored.htmlSource = StoredTextContent::external(Format::html, documentPath);
    stored.cssSource = StoredTextContent::external(Format::css, cssPath);
    stored.jsSource = StoredTextContent::external(Format::javascript, jsPath);
    return { std::move(stored), std::move(sidecars) };
}

// MARK: Resolution.

// {"type": type, type: member}, the outline of runtime and stored payloads alike.
AnyCodableValue typedPayload(std::string type, AnyCodableValue member)
{
    JsonObject payload;
    // `type` is used twice, so it is copied as the value first and moved as the key after. In the
    // reverse order the value would come from a string already moved away.
    payload.set("type", type);
    payload.set(std::move(type), std::move(member));
    return payload;
}

template<typename T>
void setIfPresent(JsonObject& object, std::string key, const std::optional<T>& value)
{
    // An absent value leaves its key out instead of writing null, so reading the object again
    // finds the member missing, as before.
    if (value)
        object.set(std::move(key), toJSONValue(*value));
}

std::string fileURLText(const fs::path& path)
{
    return Url::fromFilePath(path).string();
}

StoredCardResolvedPayload resolveRichText(const StoredRichTextPayload& stored, const fs::path& projectURL, const Uuid& cardID)
{
    // Inline and external markdown take the same route here, and the side files met on the way are
    // passed on with the payload.
    auto resolved = stored.markdownSource.resolveString(projectURL, cardID, StoredTextContent::OutsideFiles::read);
    JsonObject member;
    member.set("markdown", std::move(resolved.text));
    setIfPresent(member, "summary", stored.summary);
    setIfPresent(member, "rtfData", stored.rtfData);
    setIfPresent(member, "backgroundColor", stored.backgroundColor);
    setIfPresent(member, "fontScale", stored.fontScale);
    setIfPresent(member, "fontName", stored.fontName);
    setIfPresent(member, "textColor", stored.textColor);
    // This is the member that writePlanForRichText reads back, so a card resolved from an outside
    // file can keep its link to that file when it is stored again.
    if (resolved.sourceURL)
        member.set("sourceURL", fileURLText(*resolved.sourceURL));
    return { typedPayload("richText", std::move(member)), std::move(resolved.sidecars) };
}

StoredCardResolvedPayload resolveTable(const StoredTablePayload& stored, const fs::path& projectURL, const Uuid& cardID)
{
    // The data source gives back columns and rows alike for inline and CSV tables; only the
    // settings are copied from the stored payload itself.
    auto resolved = stored.dataSource.resolveTable(projectURL, cardID);
    JsonObject member;
    member.set("columns", toJSONValue(resolved.columns));
    member.set("rows", toJSONValue(resolved.rows));
    setIfPresent(member, "summary", stored.summary);
    setIfPresent(member, "showsRowHeaders", stored.showsRowHeaders);
    setIfPresent(member, "usesManualSize", stored.usesManualSize);
    setIfPresent(member, "columnWidths", stored.columnWidths);
    setIfPresent(member, "rowHeights", stored.rowHeights);
    setIfPresent(member, "rowColors", stored.rowColors);
    setIfPresent(member, "fontSize", stored.fontSize);
    return { typedPayload("table", std::move(member)), std::move(resolved.sidecars) };
}

StoredCardResolvedPayload resolveHTML(const StoredHTMLPayload& stored, const fs::path& projectURL, const Uuid& cardID)
{
    constexpr auto outside = StoredTextContent::OutsideFiles::read;
    // Each of the three sources is resolved on its own, so a card may mix inline and external
    // ones. If one of them throws, no payload is returned.
    auto html = stored.htmlSource.resolveString(projectURL, cardID, outside);
    auto css = stored.cssSource.resolveString(projectURL, cardID, outside);
    auto js = stored.jsSource.resolveString(projectURL, cardID, outside);
    JsonObject member;
    member.set("html", std::move(html.text));
    member.set("css", std::move(css.text));
    member.set("js", std::move(js.text));
    setIfPresent(member, "summary", stored.summary);
    setIfPresent(member, "allow_remote_assets", stored.allowRemoteAssets);
    setIfPresent(member, "persisted_state", stored.persistedState);
    // An empty list is left out, and a missing key reads back as an empty list, so nothing is
    // lost.
    if (!stored.publicFunctions.empty()) {
        try {
            member.set("public_functions", AnyCodableValue::from(stored.publicFunctions));
        } catch (const EncodingError&) {
            // Functions that cannot be written are left out, as a list that did not
            // decode is on the way in.
        }
    }
    // The lists are joined in the order document, style sheet, script. Their entries are moved, so
    // the three separate lists must not be read after this.
    std::vector<StoredCardSidecarFile> sidecars = std::move(html.sidecars);
    for (auto* more : { &css.sidecars, &js.sidecars })
        sidecars.insert(sidecars.end(), std::make_move_iterator(more->begin()), std::make_move_iterator(more->end()));
    return { typedPayload("html", std::move(member)), std::move(sidecars) };
}

// A path naming a local file outside the project is not a side file of the board.
void appendSidecarReference(std::vector<std::string>& paths, const std::optional<std::string>& path)
{
    // A source without a path adds nothing. The path is added as stored, without normalising it or
    // looking for duplicates.
    if (path && !externalLocalFileURL(*path))
        paths.push_back(*path);
}

} // namespace

// The `type` text selects both the branch and the member to read: "table" requires a member named
// `table`. A type of its own with no branch here is not an error.
StoredCardWritePlan StoredCardPayload::writePlan(const AnyCodableValue& from, const Uuid& cardID, StoredCardContentStorageMode storageMode)
{
    // The object test comes first so that `type` is looked up only in an object; a payload of
    // another shape ends in the same error as one without a type.
    const auto type = from.isObject() ? textValue(from["type"]) : std::nullopt;
    if (!type)
        throwInvalidPayload("Runtime payload is missing required field `type`.");
    if (*type == "richText") {
        const AnyCodableValue* member = from["richText"];
        if (!member)
            throwInvalidPayload("Runtime richText payload is missing `richText`.");
        return writePlanForRichText(*member, cardID, storageMode);
    }
    if (*type == "table") {
        const AnyCodableValue* member = from["table"];
        if (!member)
            throwInvalidPayload("Runtime table payload is missing `table`.");
        return writePlanForTable(*member, cardID, storageMode);
    }
    if (*type == "html") {
        const AnyCodableValue* member = from["html"];
        if (!member)
            throwInvalidPayload("Runtime html payload is missing `html`.");
        return writePlanForHTML(*member, cardID, storageMode);
    }
    // The whole payload is kept, its `type` included, and the storage mode has no effect on it.
    return { Passthrough { from }, {} };
}

// Reads the content that the sources point to, so the result reflects the files as they are at the
// time of the call and not when the card was stored.
StoredCardResolvedPayload StoredCardPayload::resolvedPayload(const fs::path& projectURL, const Uuid& cardID) const
{
    if (auto* richText = as<StoredRichTextPayload>())
        return resolveRichText(*richText, projectURL, cardID);
    if (auto* table = as<StoredTablePayload>())
        return resolveTable(*table, projectURL, cardID);
    if (auto* html = as<StoredHTMLPayload>())
        return resolveHTML(*html, projectURL, cardID);
    // Reached only after the three typed kinds are ruled out. A new kind needs its own branch
    // above, or std::get throws because the variant holds something else.
    return { std::get<Passthrough>(m_storage).value, {} };
}

// Takes the same branches as writePlan, but the member is in the stored form, with sources instead
// of content, so the two are not interchangeable.
StoredCardPayload StoredCardPayload::fromRawStoredPayload(const AnyCodableValue& rawStoredPayload)
{
    const auto type = rawStoredPayload.isObject() ? textValue(rawStoredPayload["type"]) : std::nullopt;
    if (!type)
        throwInvalidPayload("Stored card payload is missing required field `type`.");
    if (*type == "richText") {
        const AnyCodableValue* member = rawStoredPayload["richText"];
        if (!member)
            throwInvalidPayload("Stored richText payload is missing `richText`.");
        return StoredRichTextPayload::fromJSON(*member);
    }
    if (*type == "table") {
        const AnyCodableValue* member = rawStoredPayload["table"];
        if (!member)
            throwInvalidPayload("Stored table payload is missing `table`.");
        return StoredTablePayload::fromJSON(*member);
    }
    if (*type == "html") {
        const AnyCodableValue* member = rawStoredPayload["html"];
        if (!member)
            throwInvalidPayload("Stored html payload is missing `html`.");
        return StoredHTMLPayload::fromJSON(*member);
    }
    return Passthrough { rawStoredPayload };
}

// The inverse of fromRawStoredPayload: it writes the same outline of `type` and matching member.
// The sources are written as they are, with no file resolved.
AnyCodableValue StoredCardPayload::asStoredRawValue() const
{
    if (auto* richText = as<StoredRichTextPayload>())
        return typedPayload("richText", AnyCodableValue::from(*richText));
    if (auto* table = as<StoredTablePayload>())
        return typedPayload("table", AnyCodableValue::from(*table));
    if (auto* html = as<StoredHTMLPayload>())
        return typedPayload("html", AnyCodableValue::from(*html));
    return std::get<Passthrough>(m_storage).value;
}

// Lists the paths in the order of the sources. For rich text this can be a project resource
// outside the card's own folder, so a listed path does not show that the card owns the file. A
// payload carried through whole gives an empty list.
std::vector<std::string> StoredCardPayload::referencedSidecarPaths() const
{
    std::vector<std::string> paths;
    if (auto* richText = as<StoredRichTextPayload>()) {
        appendSidecarReference(paths, richText->markdownSource.path);
    } else if (auto* table = as<StoredTablePayload>()) {
        appendSidecarReference(paths, table->dataSource.path);
    } else if (auto* html = as<StoredHTMLPayload>()) {
        appendSidecarReference(paths, html->htmlSource.path);
        appendSidecarReference(paths, html->cssSource.path);
        appendSidecarReference(paths, html->jsSource.path);
    }
    return paths;
}

// Files are written one after another. Each write is atomic but the set is not: if the second file
// fails, the first stays on disk.
void StoredCardWritePlan::writeSidecarFiles(const fs::path& projectURL, const Uuid& cardID) const
{
    for (const auto& sidecar : sidecarFiles) {
        // The text check and the resolved check both come before the folder is created, so a
        // refused path leaves no empty folder behind.
        validateRelativeSidecarPath(sidecar.relativePath, cardID);
        const fs::path file = resolveFileURL(projectURL, sidecar.relativePath, cardID);
        FileSystem::createDirectories(file.parent_path());
        FileSystem::writeFileAtomically(file, sidecar.data);
    }
}

} // namespace tolvin
