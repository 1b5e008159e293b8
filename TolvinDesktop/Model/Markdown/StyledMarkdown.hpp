// Markdown styled in place: the source exactly as styled, the runs of attributes over it
// (UTF-16 ranges of the source, each naming one of a few attribute sets), the tables to
// draw over their hidden source lines, and the attributes text typed at the selection
// takes. What the live view, the snapshot painter and the height measurer all lay out.
#pragma once

#include "Model/Kit/AttributedText.hpp"
#include "Model/Kit/TextAttributes.hpp"
#include "Model/Markdown/MarkdownTableOverlayModel.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace tolvin::desktop {

struct StyledMarkdown {
    // The styled text: the view's text, with any ill-formed UTF-8 or NUL as U+FFFD (which a
    // text view could not hold either).
    std::string source;
    // The source's length in UTF-16 code units.
    size_t length = 0;
    // Cover the source from 0 to `length`, in order; none for an empty source.
    std::vector<TextRun> runs;
    // The attributes of the runs, by `TextRun::attributeSet`.
    std::vector<TextAttributes> attributeSets;
    std::vector<MarkdownTableOverlayModel> tableOverlays;
    TextAttributes typingAttributes;

    const TextAttributes& attributes(const TextRun& run) const { return attributeSets[run.attributeSet]; }

    // One line per run, overlay and the typing attributes, for reviewing and comparing.
    std::string runDump() const;
};

} // namespace tolvin::desktop
