// What a project store last read or wrote at one file of a board (the board file, or one
// of a card's side files), as the digest of its bytes. A save replaces a file only when
// nothing stands there or what stands there is the file of its baseline, so an edit
// another program made since is never overwritten with an older copy.
#pragma once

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

    static FileBaseline absent() { return { Status::absent, {} }; }
    static FileBaseline of(std::string_view bytes);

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
