// The "grep_cards" tool: modes, limits, card selection, ordering and UTF-16 snippet windows.
#include "CLITestSupport.hpp"

#include "Agent/AgentError.hpp"
#include "TolvinCLI/BoardGrepRecords.hpp"

namespace tolvin::testing {
namespace {

// Runs the card search tool in process against small hand-built boards and compares its decoded
// replies, or the text of its errors, with expected values. Each test builds cards with note and
// sends JSON input through grep, which makes a new tool for each call, so nothing carries over
// from one search to the next. Refusals take the same path: invalidPlanMessage calls grep and
// turns the exception into a string that can be compared.
WorkspaceCard note(int number, std::string title, std::string markdown)
{
    // Room for the 36 characters of a UUID and the terminator: a 24-character prefix plus the
    // number padded to 12 digits, so 7 ends in 000000000007.
    char id[37];
    std::snprintf(id, sizeof id, "6A1B2C3D-4E5F-4A6B-8C7D-%012d", number);
    // The parsed id is dereferenced unchecked, so number must not be negative: a minus sign would
    // spoil the last group.
    return WorkspaceCard {
        .id = *Uuid::fromString(id),
        .title = std::move(title),
        .type = WorkspaceCardType::richText,
        .payload = WorkspaceRichTextPayload { .markdown = std::move(markdown) },
    };
}

BoardGrepResponse grep(const std::vector<WorkspaceCard>& cards, AnyCodableValue input)
{
    const auto tool = TolvinCLI::makeBoardGrepTool(cards);
    return BoardGrepResponse::fromJSON(tool->run(input, AgentToolContext::forIsolatedCall(), {}));
}

std::string invalidPlanMessage(const std::vector<WorkspaceCard>& cards, AnyCodableValue input)
{
    // Only AgentError becomes text here; exceptions of unrelated types pass through and fail the
    // calling test.
    try {
        grep(cards, std::move(input));
    } catch (const AgentError& error) {
        return error.what();
    }
    return "no error";
}

TEST(BoardGrep, ModesMatchAsTheirNamesSay)
{
    const std::vector<WorkspaceCard> cards {
        note(1, "Plan", "Ship the CLI.\n\nrelease-2 ships Friday"),
        note(2, "Release", "  release  "),
        note(3, "Other", "prerelease and releases"),
    };
    struct Case {
        JsonObject input;
        // Pairs stand in reply order, so comparing the vectors checks the ranking as well as the
        // counts.
        std::vector<std::pair<std::string, int64_t>> titlesAndCounts;
    };
    // Counts add up title and paragraphs: for "release", the card "Release" scores one in each,
    // and "Other" scores two inside longer words, which word mode drops. The tie at 2 is ordered
    // by title. Mode names ignore case, and an unknown mode such as "fuzzy" raises no error but
    // does not treat \d as a pattern.
    const std::vector<Case> cases {
        { { { "query", "release" } }, { { "Other", 2 }, { "Release", 2 }, { "Plan", 1 } } },
        { { { "query", "release" }, { "mode", "WORD" } }, { { "Release", 2 }, { "Plan", 1 } } },
        { { { "query", "RELEASE" }, { "mode", "equals" } }, { { "Release", 2 } } },
        { { { "query", "RELEASE" }, { "mode", "equals" }, { "case_sensitive", true } }, {} },
        { { { "query", "release-\\d" }, { "mode", "regex" } }, { { "Plan", 1 } } },
        { { { "query", "release-\\d" }, { "mode", "fuzzy" } }, {} },
        { { { "query", "release-2" }, { "mode", "word" } }, { { "Plan", 1 } } },
        { { { "query", "Ship" }, { "case_sensitive", true } }, { { "Plan", 1 } } },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(AnyCodableValue(test.input).serialized());
        const auto response = grep(cards, test.input);
        std::vector<std::pair<std::string, int64_t>> found;
        for (const auto& item : response.results)
            found.emplace_back(item.title, item.matchCount);
        EXPECT_EQ(found, test.titlesAndCounts);
        // The total covers the whole board, even when no card matches.
        EXPECT_EQ(response.totalCards, 3);
    }
    // "equals" matches whole chunks: the title and the paragraph, not the other cards' text.
    const auto equals = grep(cards, JsonObject { { "query", " release\n" }, { "mode", "equals" } });
    // Stops the test here if the result is missing, since the next lines index into it.
    ASSERT_EQ(equals.results.size(), 1u);
    EXPECT_EQ(equals.results[0].snippets[0].label, "Title");
    // The match is quoted as the card spells it, not as the query does.
    EXPECT_EQ(equals.results[0].snippets[0].match, "Release");
}

TEST(BoardGrep, LimitsAreClampedNotRefused)
{
    // 205 cards exceed the top_k ceiling of 200, and the twelve x's in the first paragraph exceed
    // the snippet ceiling of 10, so both caps show.
    std::vector<WorkspaceCard> cards;
    for (int i = 1; i <= 205; ++i)
        cards.push_back(note(i, "Card " + std::to_string(i), "x x x x x x x x x x x x\n\nx"));
    // Calling front() is sound because every card contains "x" and even a top_k of 0 or less
    // yields one result.
    const auto count = [&](JsonObject input) {
        input.set("query", "x");
        const auto response = grep(cards, input);
        return std::pair { response.results.size(), response.results.front().snippets.size() };
    };
    EXPECT_EQ(count({}), (std::pair<size_t, size_t>(20, 3)));
    EXPECT_EQ(count({ { "top_k", 0 }, { "max_snippets_per_card", 0 } }), (std::pair<size_t, size_t>(1, 1)));
    EXPECT_EQ(count({ { "top_k", -5 }, { "max_snippets_per_card", -5 } }), (std::pair<size_t, size_t>(1, 1)));
    EXPECT_EQ(count({ { "top_k", 1000 }, { "max_snippets_per_card", 50 } }), (std::pair<size_t, size_t>(200, 10)));
    // The extremes of int64_t must land on the same bounds, without wrapping on the way.
    EXPECT_EQ(count({ { "top_k", std::numeric_limits<int64_t>::max() }, { "max_snippets_per_card", std::numeric_limits<int64_t>::min() } }),
        (std::pair<size_t, size_t>(200, 1)));
    // Matches count up to the snippet limit per chunk: 10 in the first paragraph, 1 in the second.
    const auto response = grep(cards, JsonObject { { "query", "x" }, { "max_snippets_per_card", 10 } });
    EXPECT_EQ(response.results.front().matchCount, 11);
}

TEST(BoardGrep, CardIdsNarrowTheSearchAndReportMissingOnes)
{
    const std::vector<WorkspaceCard> cards { note(1, "Beta", "target"), note(2, "alpha", "target"), note(3, "Gamma", "other") };
    // Same prefix as the ids from note, but ending in 99, which no card here has; lower case shows
    // that ids are parsed, not compared as text.
    const std::string missing = "6a1b2c3d-4e5f-4a6b-8c7d-000000000099";
    const auto response = grep(cards, JsonObject {
        { "query", "target" },
        { "card_ids", JsonArray { missing, "not-a-uuid", cards[0].id.lowercaseString(), missing, cards[1].id.uppercaseString() } },
    });
    // A missing id is reported once for each time it was asked for, in upper case, while text that
    // is no UUID is dropped silently.
    EXPECT_EQ(response.notFound, (std::vector<std::string> { Uuid::fromString(missing)->uppercaseString(), Uuid::fromString(missing)->uppercaseString() }));
    ASSERT_EQ(response.results.size(), 2u);
    EXPECT_EQ(response.results[0].title, "alpha") << "equal counts order by title, ignoring case";
    EXPECT_EQ(response.results[0].cardId, cards[1].id.uppercaseString());
    EXPECT_EQ(response.results[0].type, "richText");
    EXPECT_EQ(response.totalCards, 3);

    // A list holding only malformed ids selects no cards, whereas the empty list below searches
    // the whole board.
    const auto onlyBadIds = grep(cards, JsonObject { { "query", "target" }, { "card_ids", JsonArray { "nope" } } });
    EXPECT_TRUE(onlyBadIds.results.empty());
    EXPECT_TRUE(onlyBadIds.notFound.empty());
    EXPECT_EQ(grep(cards, JsonObject { { "query", "target" }, { "card_ids", JsonArray {} } }).results.size(), 2u);
}

TEST(BoardGrep, SnippetWindowsCountUTF16UnitsAndMarkCuts)
{
    // 90 units before the match: no leading mark; 91: a mark. Each emoji is two units.
    const std::string ninety = std::string(44, 'a') + std::string(23, ' ') + "\U0001F600\U0001F600" + std::string(19, 'b');
    ASSERT_EQ(unicode::utf16Length(ninety), 90u);
    const std::vector<WorkspaceCard> cards {
        note(1, "At 90", ninety + "NEEDLE"),
        note(2, "At 91", "c" + ninety + "NEEDLE" + std::string(91, 'd')),
        note(3, "Two lines", "first line\nsecond"),
    };
    // Takes the card's last snippet; a card not found gives an empty snippet, so the comparison
    // fails rather than the lookup.
    const auto snippetFor = [&](const std::string& query, const std::string& title) {
        for (const auto& item : grep(cards, JsonObject { { "query", query } }).results) {
            if (item.title == title)
                return item.snippets.back();
        }
        return BoardGrepResultSnippet {};
    };
    const auto at90 = snippetFor("needle", "At 90");
    EXPECT_EQ(at90.label, "Paragraph 1");
    EXPECT_EQ(at90.match, "NEEDLE");
    EXPECT_EQ(at90.text, ninety + "NEEDLE");
    const auto at91 = snippetFor("needle", "At 91");
    // With 91 units on each side, the "c" and the last "d" fall outside the window, and each cut
    // gets its mark.
    EXPECT_EQ(at91.text, "…" + ninety + "NEEDLE" + std::string(90, 'd') + "…");
    // The line break inside the paragraph comes out as a space.
    EXPECT_EQ(snippetFor("second", "Two lines").text, "first line second");

    // A window edge that falls inside a surrogate pair leaves a replacement character.
    const auto split = grep({ note(1, "Emoji", "\U0001F600" + std::string(89, 'e') + "NEEDLE") }, JsonObject { { "query", "needle" } });
    // The emoji's two units and 89 letters make 91, so the 90-unit window starts at the emoji's
    // second half.
    EXPECT_EQ(split.results[0].snippets[0].text, "…\uFFFD" + std::string(89, 'e') + "NEEDLE");

    // Pairs are offset and length in UTF-16 units: the first emoji fills 0 and 1, so "ab" starts
    // at 2, and again at 6.
    EXPECT_EQ(TolvinCLI::boardGrepRegexMatches(u"\U0001F600ab\U0001F600ab", u"ab", true, 5),
        (std::vector<std::pair<size_t, size_t>> { { 2, 2 }, { 6, 2 } }));
}

TEST(BoardGrep, BadInputIsRefused)
{
    const std::vector<WorkspaceCard> cards { note(1, "Plan", "text") };
    EXPECT_EQ(invalidPlanMessage(cards, JsonObject { { "query", " \n " } }), "Invalid plan: grep_cards query must be non-empty.");
    EXPECT_EQ(invalidPlanMessage(cards, JsonObject { { "query", "(" }, { "mode", "regex" } }),
        "Invalid plan: grep_cards regex is invalid: The value \u201C(\u201D is invalid.");
    EXPECT_TRUE(grep({ note(1, "", "") }, JsonObject { { "query", "(" }, { "mode", "regex" } }).results.empty())
        << "without any text the pattern is never compiled";
    // A number is not converted to a query string.
    EXPECT_THROW(grep(cards, JsonObject { { "query", 3 } }), DecodingError);
    EXPECT_THROW(grep(cards, JsonObject {}), DecodingError);
    EXPECT_THROW(grep(cards, JsonArray {}), DecodingError);
}

TEST(BoardGrep, PatternsThatBacktrackWithoutEndAreRefused)
{
    // Unbounded, this search takes about 15 s and doubles with each further "a".
    const std::vector<WorkspaceCard> cards { note(1, "Fine", "nothing to see"), note(2, "Trap", std::string(28, 'a') + "!") };
    // "$" cannot match before the "!", so the engine tries every way of splitting the run of a's.
    // One such card refuses the whole call, although "Fine" is harmless.
    EXPECT_EQ(invalidPlanMessage(cards, JsonObject { { "query", "(a+)+$" }, { "mode", "regex" } }),
        "Invalid plan: grep_cards regex is too expensive: The value \u201C(a+)+$\u201D took too long to match.");
    // Here the greedy group takes all 28 a's and "!" follows at once, so no backtracking is
    // needed.
    EXPECT_EQ(grep(cards, JsonObject { { "query", "(a+)+!" }, { "mode", "regex" } }).results.size(), 1u)
        << "a pattern that finds its match early is fine";
}

} // namespace
} // namespace tolvin::testing
