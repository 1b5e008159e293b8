// A stale board index brought up to date from what changed, instead of loading the board
// whole: entries whose text in the board file and whose files are unchanged keep their
// cards and load diagnostics from the index; the others are loaded again, each exactly as
// a load of the whole board loads it. The new file is a delta of the full index file: it
// holds the sources, the card records and the entries, and the bulk of the reloaded cards
// only; the kept cards' bulk stays in the full file, which the delta names.
//
// An entry depends on its text and on the sources its content path names: the file or
// folder itself and, for a folder, the files of an HTML card in it. When the board file is
// unchanged the entries are the index's, and only those whose sources changed are read
// again (their texts from the board file, which must still be the file the index
// recorded). When it changed, it is read and its entries are told apart by their text;
// an entry whose text the index holds, and whose sources are unchanged, keeps what the
// index made of it. Counts over all cards (the total, a folder's children) are the tools'
// own, made from the cards as always.
#pragma once

#include "Agent/Tools/BoardIndex/BoardIndexFile.hpp"
#include "Agent/Tools/BoardIndex/BoardIndexSources.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

struct BoardIndexRefresh {
    BoardIndexRefresh() = delete;

    // More changed sources than this make a freshness check give up on refreshing: the
    // board is loaded whole (as it is when a refresh would reload more entries).
    static size_t changeLimit(size_t sourceCount) { return 64 + sourceCount / 4; }

    // The project's index as of `loadStarted` (taken before the freshness check began),
    // made from `stale`, which that check found changed in `changedSources` (indices in
    // its sources) and in nothing else: the bytes of a delta, and the full file it names as
    // its base. Absent whenever the result is not proven to be what a whole load would give
    // (a damaged index, a board file whose entries cannot be told apart by their text, a
    // file changed meanwhile, anything that fails) or would not pay (too many entries to
    // reload, a base whose cards are mostly gone, or a delta grown large): the board is
    // then loaded whole.
    struct Delta {
        std::string bytes;
        std::shared_ptr<const BoardIndexFile> base;
    };
    static std::optional<Delta> refreshed(const std::shared_ptr<const BoardIndexFile>& stale, const std::vector<uint32_t>& changedSources,
        const BoardIndexProject& project, int64_t loadStarted);
};

} // namespace tolvin
