// What a project store last read or wrote at one file of a board (the board file, or one
// of a card's side files), as the digest of its bytes. A save replaces a file only when
// nothing stands there or what stands there is the file of its baseline, so an edit
// another program made since is never overwritten with an older copy.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tolvin::desktop {

struct FileBaseline {
    enum class Status {
        // Never read or written: an existing file is not ours to replace.
        unknown,
        absent,
        // `digest` is the SHA-256 (lower-case hex) of the bytes read or written.
        present,
        // It stood there but could not be read (or decoded): never replaced. `digest` is
        // set when the bytes were read.
        unreadable,
    };

    Status status = Status::unknown;
    std::string digest {};
    // For a card's side file: what the save writes for the content read from it (or
    // written to it), in the store's own form: contentDigestOf that text, or of none when
    // the save writes no file for it. While a card's content still gives this, its file
    // is left as it stands, however its author wrote the same content (quotes, keys left
    // out, line ends). Absent when not known: then only bytes the same as the file's are
    // left unwritten.
    std::optional<std::string> contentDigest {};

    static FileBaseline absent() { return { Status::absent, {} }; }
    static FileBaseline of(std::string_view bytes);
    // The digest of a side file's text in the store's own form; `noFile` for none.
    static std::string contentDigestOf(std::optional<std::string_view> text);
    static constexpr std::string_view noFile = "no file";

    // Whether both describe the same file (status and bytes), whatever each knows of its
    // content.
    bool isSameFile(const FileBaseline& other) const { return status == other.status && digest == other.digest; }

    // Whether a file found as `onDisk` may be replaced (or removed) by a writer holding
    // this baseline: nothing stands there, or exactly the file this baseline describes.
    bool allowsReplacing(const FileBaseline& onDisk) const;

    bool operator==(const FileBaseline&) const = default;
};

// The side files of a board by their paths relative to the project folder as the board
// file names them; an HTML card's files as "<folder>/index.html", "<folder>/styles.css"
// and "<folder>/script.js".
using SideFileBaselines = std::unordered_map<std::string, FileBaseline>;

} // namespace tolvin::desktop
