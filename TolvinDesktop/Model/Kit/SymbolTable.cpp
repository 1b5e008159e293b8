/*
 * Holds a fixed table, built at compile time, that maps symbol names to icon names, and answers
 * look-ups in it. The helpers adwaita and own fill in the entries, differing in the isOwn flag and
 * in who chooses the icon folder. Look-ups by name go through symbol(), a binary search that
 * relies on the table's order, and iconName() adds a fallback icon on top of it. Nothing is
 * changed at run time, and the views handed out point at string literals, so they stay valid for
 * the life of the program.
 */
#include "Model/Kit/SymbolTable.hpp"

#include <algorithm>
#include <array>

namespace tolvin::desktop {

namespace {

using Symbol = SymbolTable::Symbol;

// An icon from the Adwaita theme. The context has to be given for each entry because these icons
// are spread over several folders, such as "actions", "status" and "mimetypes".
constexpr Symbol adwaita(std::string_view name, std::string_view iconName, std::string_view context)
{
    return { name, iconName, context, false };
}

// An icon shipped with the desktop. The context is fixed to "actions", the one folder our own
// icons are laid out in, and resourceFile builds the path from it.
constexpr Symbol own(std::string_view name, std::string_view iconName)
{
    return { name, iconName, "actions", true };
}

// Sorted by name (checked by the tests), so a look-up is a binary search.
constexpr std::array symbols {
    adwaita("1.magnifyingglass", "zoom-original-symbolic", "actions"),
    adwaita("arrow.clockwise", "view-refresh-symbolic", "actions"),
    adwaita("arrow.down.to.line", "go-bottom-symbolic", "actions"),
    adwaita("arrow.left.and.right.righttriangle.left.righttriangle.right", "object-flip-horizontal-symbolic", "actions"),
    adwaita("arrow.left.to.line", "go-first-symbolic", "actions"),
    own("arrow.right", "tolvin-arrow-right-symbolic"),
    adwaita("arrow.right.to.line", "go-last-symbolic", "actions"),
    own("arrow.triangle.branch", "tolvin-arrow-triangle-branch-symbolic"),
    own("arrow.up", "tolvin-arrow-up-symbolic"),
    adwaita("arrow.up.and.down.righttriangle.up.righttriangle.down", "object-flip-vertical-symbolic", "actions"),
    adwaita("arrow.up.to.line", "go-top-symbolic", "actions"),
    adwaita("arrow.uturn.backward", "edit-undo-symbolic", "actions"),
    adwaita("bold", "format-text-bold-symbolic", "actions"),
    adwaita("book.and.wrench", "accessories-dictionary-symbolic", "legacy"),
    adwaita("brain", "emoji-objects-symbolic", "categories"),
    adwaita("brain.head.profile", "emoji-objects-symbolic", "categories"),
    own("bubble.left.and.bubble.right", "tolvin-bubble-left-and-bubble-right-symbolic"),
    adwaita("character", "format-text-plaintext-symbolic", "actions"),
    own("character.cursor.ibeam", "tolvin-character-cursor-ibeam-symbolic"),
    adwaita("checkmark", "object-select-symbolic", "actions"),
    adwaita("checkmark.circle.fill", "emblem-default-symbolic", "emblems"),
    adwaita("checkmark.shield", "security-high-symbolic", "status"),
    adwaita("chevron.down", "go-down-symbolic", "actions"),
    adwaita("chevron.left", "go-previous-symbolic", "actions"),
    own("chevron.left.forwardslash.chevron.right", "tolvin-chevron-left-forwardslash-chevron-right-symbolic"),
    adwaita("chevron.right", "go-next-symbolic", "actions"),
    adwaita("chevron.up", "go-up-symbolic", "actions"),
    own("chevron.up.chevron.down", "tolvin-chevron-up-chevron-down-symbolic"),
    adwaita("circle", "radio-symbolic", "ui"),
    adwaita("circle.grid.3x3", "view-app-grid-symbolic", "actions"),
    own("crop", "tolvin-crop-symbolic"),
    own("curlybraces", "tolvin-curlybraces-symbolic"),
    adwaita("doc", "text-x-generic-symbolic", "mimetypes"),
    adwaita("doc.badge.plus", "document-new-symbolic", "actions"),
    adwaita("doc.on.doc", "edit-copy-symbolic", "actions"),
    adwaita("doc.richtext", "emblem-documents-symbolic", "emblems"),
    adwaita("doc.text", "x-office-document-symbolic", "mimetypes"),
    adwaita("doc.text.magnifyingglass", "edit-find-symbolic", "actions"),
    adwaita("exclamationmark.triangle", "dialog-warning-symbolic", "status"),
    adwaita("exclamationmark.triangle.fill", "dialog-warning-symbolic", "status"),
    adwaita("film", "video-x-generic-symbolic", "mimetypes"),
    adwaita("folder", "folder-symbolic", "places"),
    adwaita("folder.badge.plus", "folder-new-symbolic", "actions"),
    adwaita("folder.fill", "folder-symbolic", "places"),
    own("globe", "tolvin-globe-symbolic"),
    adwaita("grid", "view-grid-symbolic", "actions"),
    adwaita("hammer", "system-run-symbolic", "actions"),
    adwaita("italic", "format-text-italic-symbolic", "actions"),
    adwaita("keyboard", "input-keyboard-symbolic", "devices"),
    adwaita("link", "insert-link-symbolic", "actions"),
    adwaita("list.bullet", "view-list-bullet-symbolic", "actions"),
    adwaita("list.number", "view-list-ordered-symbolic", "actions"),
    adwaita("magnifyingglass", "system-search-symbolic", "actions"),
    adwaita("minus.magnifyingglass", "zoom-out-symbolic", "actions"),
    own("number", "tolvin-number-symbolic"),
    adwaita("pencil.tip", "document-edit-symbolic", "actions"),
    adwaita("pencil.tip.crop.circle", "document-edit-symbolic", "actions"),
    adwaita("pencil.tip.crop.circle.badge.plus.fill", "document-edit-symbolic", "actions"),
    adwaita("photo", "image-x-generic-symbolic", "mimetypes"),
    adwaita("play.rectangle", "video-x-generic-symbolic", "mimetypes"),
    adwaita("plus", "list-add-symbolic", "actions"),
    adwaita("plus.magnifyingglass", "zoom-in-symbolic", "actions"),
    own("pointer.arrow.ipad", "tolvin-pointer-arrow-ipad-symbolic"),
    adwaita("rotate.left", "object-rotate-left-symbolic", "actions"),
    adwaita("rotate.right", "object-rotate-right-symbolic", "actions"),
    adwaita("safari", "web-browser-symbolic", "legacy"),
    adwaita("sidebar.right", "sidebar-show-right-symbolic", "actions"),
    own("slider.horizontal.3", "tolvin-slider-horizontal-3-symbolic"),
    own("sparkles", "tolvin-sparkles-symbolic"),
    adwaita("square.and.arrow.down", "document-save-symbolic", "actions"),
    adwaita("square.and.pencil", "document-edit-symbolic", "actions"),
    adwaita("square.fill", "media-playback-stop-symbolic", "actions"),
    adwaita("star.fill", "starred-symbolic", "status"),
    adwaita("stop.fill", "media-playback-stop-symbolic", "actions"),
    adwaita("strikethrough", "format-text-strikethrough-symbolic", "actions"),
    own("t.square", "tolvin-t-square-symbolic"),
    own("tablecells", "tolvin-tablecells-symbolic"),
    adwaita("terminal", "utilities-terminal-symbolic", "legacy"),
    adwaita("text.aligncenter", "format-justify-center-symbolic", "actions"),
    adwaita("text.alignleft", "format-justify-left-symbolic", "actions"),
    adwaita("text.alignright", "format-justify-right-symbolic", "actions"),
    own("text.bubble", "tolvin-text-bubble-symbolic"),
    adwaita("text.justify", "format-justify-fill-symbolic", "actions"),
    adwaita("trash", "user-trash-symbolic", "places"),
    adwaita("underline", "format-text-underline-symbolic", "actions"),
    adwaita("viewfinder", "zoom-fit-best-symbolic", "actions"),
    own("wand.and.sparkles", "tolvin-wand-and-sparkles-symbolic"),
    adwaita("waveform", "audio-x-generic-symbolic", "mimetypes"),
    adwaita("xmark", "window-close-symbolic", "ui"),
    own("xmark.circle", "tolvin-xmark-circle-symbolic"),
    own("xmark.circle.fill", "tolvin-xmark-circle-fill-symbolic"),
};

} // namespace

// A view of the static table itself, in name order and without a copy. Several entries may share
// one icon, as "folder" and "folder.fill" do, so an icon name does not lead back to a single
// symbol.
std::span<const SymbolTable::Symbol> SymbolTable::all()
{
    return symbols;
}

// The match is exact and depends on case; there is no falling back from a longer name to a shorter
// one. The result is a copy of the entry, but its views still point at the table's literals.
std::optional<SymbolTable::Symbol> SymbolTable::symbol(std::string_view name)
{
    // Finds the first entry whose name is not less than the wanted one, comparing character by
    // character. A new entry must go where that order puts it: a name comes before its own
    // extensions, as "doc" before "doc.badge.plus". An entry out of place could make itself or
    // others impossible to find.
    const auto found = std::lower_bound(symbols.begin(), symbols.end(), name,
        [](const Symbol& symbol, std::string_view wanted) { return symbol.name < wanted; });
    // The search gives a position even for a name that is not there: "doc.fill" lands on
    // "doc.on.doc", so the names must be compared. A name after the last entry gives end(), which
    // must be ruled out before it is read.
    if (found == symbols.end() || found->name != name)
        return std::nullopt;
    return *found;
}

// Always gives a name that can be passed on as an icon. A caller that must tell an unknown symbol
// from a known one has to use symbol() instead.
std::string_view SymbolTable::iconName(std::string_view name)
{
    const auto found = symbol(name);
    // The entry found is a local copy, but the view returned from it points at a literal and
    // outlives it.
    return found ? found->iconName : missingIconName;
}

// Joins the folder layout of an icon theme: for "crop" the path ends in
// "/scalable/actions/tolvin-crop-symbolic.svg". The isOwn flag is not looked at, so the path lies
// under resourcePath for an Adwaita entry too; callers should test the flag first.
std::string SymbolTable::resourceFile(const Symbol& symbol)
{
    // The views are turned into strings first because a string and a string_view cannot be joined
    // with "+" in C++20.
    return std::string(resourcePath) + "/scalable/" + std::string(symbol.context) + "/" + std::string(symbol.iconName) + ".svg";
}

} // namespace tolvin::desktop
