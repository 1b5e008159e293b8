// A card as the project store gives it back after saving it: what a board in memory is
// compared in with the board a later load builds. The board file holds no responsible
// agent chat, and a blank title reads back as the one made from the card's file name (or
// kind). A card kept in a file of its own (the save's own test) takes its content from
// that file: a link card as its markdown document reads back, with the nil id for every
// row (a load makes new ones); a table as its CSV reads back; an HTML card's style sheet
// or script of nothing but line breaks as empty (no file is written for it); a rich-text
// card's source address comes from where its file lies and is left out, so that a board
// compares equal wherever its folder is.
#pragma once

#include "Model/Models/CardData.hpp"
#include "Model/Models/FilesystemWorkspaceState.hpp"
#include "Model/Models/LinkCardContent.hpp"
#include "Model/Models/TableCardContent.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

struct StoredCardForm {
    StoredCardForm() = delete;

    // `binding` is the card's binding after the save, or as the load made it. Absent when
    // the card reads back as it is.
    static std::optional<CardData> of(const CardData& card, const FilesystemCardBinding* binding);

    // What the board file keeps of a card of `kind` whose content lives in its side file:
    // everything but that content, which every load reads from the file again.
    static CardPayload boardFilePayload(const CardPayload& payload, CardKind kind);
    // The text of a link card's and of a table card's file, as the save writes it.
    static std::string linkFileText(const LinkCardContent& content);
    static std::string tableFileText(const TableCardContent& content);

    // One file a card's content is kept in: its path relative to the project and its text
    // in the store's own form; none for a file the save leaves out (and removes).
    struct SideFileText {
        std::string path;
        std::optional<std::string> text;
    };
    // The files of a card of `kind` (its payload's own) kept at the valid `relativePath`, in
    // the order the save writes them: a link's markdown, a note's text, a table's CSV, an
    // HTML card's page, style sheet and script; none for any other kind.
    static std::vector<SideFileText> sideFileTexts(const CardPayload& payload, CardKind kind, std::string_view relativePath);
    // `text`, a side file's text in the store's own form, written as `previous` (the bytes
    // the file holds) writes the same content: a link card's front matter keeps the keys
    // that did not change as they stand, a table its file's quoting and line ends, any
    // other file its CR LF line ends.
    static std::string keepingFormOf(std::string_view previous, const CardPayload& payload, CardKind kind, std::string text);
    // Whether an HTML card's optional file is left out (and an existing one removed).
    static bool isOnlyLineBreaks(std::string_view text);
};

} // namespace tolvin::desktop
