// A generated board file of mixed cards (notes, links and tables, every body inside the
// board file), as the command-line tool meets a large project.
#pragma once

#include <string>

namespace tolvin::bench {

// The pretty-printed `.tolvin/workspace.json` text of `cardCount` cards.
std::string generatedBoardText(int cardCount);

} // namespace tolvin::bench
