// The four read-only board tools (`search_cards`, `search_in_card`, `get_card_content`,
// `list_card_metadata`) and the rules they share: choosing cards by id, the answer frame,
// and lexical search over card chunks.
//
// The tools hold the board's cards as they were loaded when the host built its registry;
// they never read the project folder or the live canvas, and keep no state between calls.
#pragma once

#include "Agent/Tools/BoardRead/BoardGetCardContentTool.hpp"
#include "Agent/Tools/BoardRead/BoardListCardMetadataTool.hpp"
#include "Agent/Tools/BoardRead/BoardSearchCardsTool.hpp"
#include "Agent/Tools/BoardRead/BoardSearchInCardTool.hpp"
