/*
 * Runs each project check on small snapshots built in memory. The helpers make cards that raise no
 * complaint by default, so a test changes only what it is about. Most results are flattened by
 * described into short lines and compared as whole lists, which pins the number and order of
 * diagnostics as well as their codes. Message texts are checked separately, and the last test
 * covers how a card's payload decides who owns its diagnostics.
 */
#include "Agent/Workspace/Project/WorkspaceProjectChecks.hpp"
#include "WorkspaceProjectTestSupport.hpp"

#include <gtest/gtest.h>

#include <limits>

using namespace tolvin;
using namespace tolvin::testing;
using Snapshot = WorkspaceProjectSnapshot;
using CardRecord = Snapshot::CardRecord;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Maps a small number to a fixed id, so cards, parents and anchors can refer to each other by
// number. The dereference relies on testID giving a valid UUID text.
Uuid id(int number)
{
    return *Uuid::fromString(testID(number));
}

// Defaults to a rich text note with a finite position and a positive size. The parent number need
// not belong to any card, which is how the missing parent case is built.
CardRecord card(int number, std::string_view payload = R"({"richText":{}})", std::optional<int> parent = std::nullopt)
{
    return {
        .id = id(number),
        .parentID = parent ? std::optional(id(*parent)) : std::nullopt,
        .path = "card" + std::to_string(number) + ".md",
        .frame = { 0, 0, 100, 50 },
        .payload = AnyCodableValue::parse(payload),
    };
}

// Carries both the type text and the folder object, because the structure cases show that the type
// text alone does not make a card count as a folder.
CardRecord folder(int number, std::optional<int> parent = std::nullopt)
{
    return card(number, R"({"type":"folder","folder":{}})", parent);
}

// Cards are stored in the order given, duplicates included, and the only folder path is ".".
Snapshot snapshotOf(std::vector<CardRecord> cards)
{
    return { .folders = { { .path = "." } }, .cards = std::move(cards) };
}

// "code@N" per diagnostic (N the card's number), with " | hint" when there is one.
std::vector<std::string> described(const std::vector<WorkspaceCompileDiagnostic>& diagnostics)
{
    std::vector<std::string> lines;
    for (const auto& diagnostic : diagnostics) {
        // The number is read back from the last group of the UUID: the first 24 characters are
        // four groups and four dashes, and stoi turns the remaining 12 digits, such as
        // 000000000009, into 9. Those digits must therefore be decimal.
        std::string line = diagnostic.code;
        if (diagnostic.cardID)
            line += "@" + std::to_string(std::stoi(diagnostic.cardID->uppercaseString().substr(24)));
        if (diagnostic.hint)
            line += " | " + *diagnostic.hint;
        lines.push_back(line);
    }
    return lines;
}

using Lines = std::vector<std::string>;
const std::string P1 = testID(1);
const std::string P9 = testID(9);

TEST(WorkspaceProjectChecks, StructureReportsDuplicatesParentsAndCycles)
{
    struct Case {
        const char* name;
        std::vector<CardRecord> cards;
        Lines expected;
    };
    // Three cards with one id give two reports, one for each copy after the first. A parent that
    // is not a folder gives two codes, and a note that is its own parent gets the cycle code on
    // top. In the last case 1 points to 2, 2 to 3 and 3 back to 2: only 2 and 3 are reported,
    // since 1 leads into the cycle without being on it.
    const std::vector<Case> cases {
        { "three cards of one id", { card(1), card(1), card(1) }, { "structure.duplicate_id@1", "structure.duplicate_id@1" } },
        { "missing parent", { card(2, R"({"richText":{}})", 9) }, { "structure.parent_missing@2 | Missing parent id: " + P9 + "." } },
        { "parent is a table", { card(1, R"({"table":{}})"), card(2, R"({"richText":{}})", 1) },
            { "structure.parent_not_folder@2 | Parent id: " + P1 + ".", "structure.parent_folder_invalid@2 | Parent id: " + P1 + "." } },
        { "parent says folder only by its type", { card(1, R"({"type":"folder"})"), card(2, R"({"richText":{}})", 1) },
            { "structure.parent_not_folder@2 | Parent id: " + P1 + ".", "structure.parent_folder_invalid@2 | Parent id: " + P1 + "." } },
        { "folder under a folder", { folder(1), folder(2, 1) }, {} },
        { "folder is its own parent", { folder(1, 1) }, { "structure.parent_cycle@1" } },
        { "note is its own parent", { card(1, R"({"richText":{}})", 1) },
            { "structure.parent_not_folder@1 | Parent id: " + P1 + ".", "structure.parent_folder_invalid@1 | Parent id: " + P1 + ".",
                "structure.parent_cycle@1" } },
        { "a leads into a cycle of b and c", { folder(1, 2), folder(2, 3), folder(3, 2) }, { "structure.parent_cycle@2", "structure.parent_cycle@3" } },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(described(WorkspaceProjectChecks::validateStructure(snapshotOf(test.cards))), test.expected);
    }
}

TEST(WorkspaceProjectChecks, LayoutWantsPositiveFiniteSizesAndFinitePositions)
{
    auto withFrame = [](int number, Snapshot::Frame frame) {
        auto result = card(number);
        result.frame = frame;
        return result;
    };
    // Cards 1 to 3 have a zero, negative or NaN dimension, and card 4 an infinite x. Card 5 fails
    // both tests and gets two reports, size before position. Card 6 gets none: negative positions
    // and sizes below 1 are allowed.
    const auto diagnostics = WorkspaceProjectChecks::validateLayouts(snapshotOf({
        withFrame(1, { 0, 0, 0, 10 }),
        withFrame(2, { 0, 0, 10, -1 }),
        withFrame(3, { 0, 0, nan, 10 }),
        withFrame(4, { inf, 0, 10, 10 }),
        withFrame(5, { 0, nan, -1, 10 }),
        withFrame(6, { -5, -5, 0.5, 0.5 }),
    }));
    EXPECT_EQ(described(diagnostics), (Lines { "layout.invalid_size@1", "layout.invalid_size@2", "layout.invalid_size@3",
                                          "layout.invalid_position@4", "layout.invalid_size@5", "layout.invalid_position@5" }));
    EXPECT_EQ(diagnostics[0].message, "Card dimensions must be positive finite values.");
    EXPECT_EQ(diagnostics[3].message, "Card position must be finite.");
    EXPECT_EQ(diagnostics[0].path, "card1.md");
}

TEST(WorkspaceProjectChecks, ConstraintsReportOnlyTheFirstFailingTestPerSide)
{
    // The local offset is non-finite in every constraint built here, yet card 3 below gets no
    // report, so the check does not look at that field.
    auto snap = [](int anchor, std::string side, double gap = 8, double crossOffset = 0) {
        return Snapshot::SnapConstraint { .anchorId = id(anchor), .side = std::move(side), .crossOffset = crossOffset, .localOffset = { nan, inf }, .gap = gap };
    };
    auto constrained = [](int number, Snapshot::SnapConstraints constraints) {
        auto result = card(number);
        result.snapConstraints = constraints;
        return result;
    };
    // Card 2 has a missing anchor, a badly cased side and a NaN gap but reports only the anchor,
    // which shows that this test comes first. Card 3 is valid although its top constraint names
    // "left": the side need not match the slot. Card 5 reports once for each of its two
    // constraints, and the one anchored to itself does not count as missing an anchor.
    const auto diagnostics = WorkspaceProjectChecks::validateConstraints(snapshotOf({
        card(1),
        constrained(2, { .left = snap(9, "Left", nan) }),
        constrained(3, { .top = snap(1, "left") }),
        constrained(4, { .right = snap(1, "Left") }),
        constrained(5, { .left = snap(1, "left", inf), .bottom = snap(5, "bottom", 1, nan) }),
        constrained(6, {}),
    }));
    EXPECT_EQ(described(diagnostics), (Lines { "constraints.anchor_missing@2 | Missing anchor id: " + P9 + ".", "constraints.side_invalid@4",
                                          "constraints.value_invalid@5", "constraints.value_invalid@5" }));
    EXPECT_EQ(diagnostics[0].message, "snapConstraints anchor id does not exist.");
    EXPECT_EQ(diagnostics[1].message, "snapConstraints side is invalid.");
    EXPECT_EQ(diagnostics[2].message, "snapConstraints offsets must be finite numbers.");
}

TEST(WorkspaceProjectChecks, GroupStacksAreReportedOnTheFolder)
{
    auto stacked = [](CardRecord folderCard, std::vector<Snapshot::GroupStack> stacks) {
        folderCard.groupStacks = std::move(stacks);
        return folderCard;
    };
    // The anchor is not added to the ordered ids, so the two can disagree.
    auto stack = [](int anchor, std::vector<int> ids) {
        Snapshot::GroupStack result { .axis = "vertical", .anchorId = id(anchor) };
        for (int number : ids)
            result.orderedIds.push_back(id(number));
        return result;
    };
    const std::string C2 = testID(2), C9 = testID(9), C1 = testID(1);
    const auto diagnostics = WorkspaceProjectChecks::validateGroups(snapshotOf({
        stacked(folder(1), { stack(2, { 2, 2, 2 }), stack(9, { 2, 3 }), stack(2, { 9, 9 }), stack(2, { 1 }) }),
        card(2, R"({"richText":{}})", 1),
        card(3, R"({"richText":{}})", 1),
        stacked(card(4), { stack(9, { 9 }) }), // not a folder: not checked
        stacked(folder(5), {}),
    }));
    // Traced by stack: { 2, 2, 2 } gives two duplicates, one per extra copy. Anchor 9 is both
    // missing and not a child, hence two lines. { 9, 9 } gives one duplicate but a single
    // mismatch, as a repeated id is not reported twice. In the last stack, 1 is the folder itself,
    // which is not its own child.
    EXPECT_EQ(described(diagnostics), (Lines {
                                          "group.ordered_id_duplicate@1",
                                          "group.ordered_id_duplicate@1",
                                          "group.anchor_missing@1 | Missing anchor id: " + C9 + ".",
                                          "group.child_mismatch@1 | Card id: " + C9 + ".",
                                          "group.ordered_id_duplicate@1",
                                          "group.child_mismatch@1 | Card id: " + C9 + ".",
                                          "group.child_mismatch@1 | Card id: " + C1 + ".",
                                      }));
    EXPECT_EQ(diagnostics[0].message, "groupStacks orderedIds contains duplicates.");
    EXPECT_EQ(diagnostics[2].message, "groupStacks anchor card is missing.");
    EXPECT_EQ(diagnostics[3].message, "groupStacks references a card not owned by this folder.");
}

TEST(WorkspaceProjectChecks, QualityWarningsForTablesAddressesAndOrphanFolders)
{
    struct Case {
        const char* payload;
        Lines expected;
    };
    // Rows are compared by cell count, with entries that are not arrays skipped, and a table gets
    // one warning however many rows differ. A URL that is blank or not a string is passed over.
    // The hint repeats the URL as stored, so the last case keeps its leading space. That case also
    // shows the table warning coming before the URL warning.
    const std::vector<Case> cases {
        { R"({"table":{"rows":[["a","b"],["c"]]}})", { "quality.table_row_shape@1" } },
        { R"({"table":{"rows":[["a","b"],"skip",["c","d"]]}})", {} },
        { R"({"table":{"rows":[["a"],["a","b"],["a","b","c"]]}})", { "quality.table_row_shape@1" } },
        { R"({"table":{"rows":[]}})", {} },
        { R"({"table":{"rows":{"0":["a"]}}})", {} },
        { R"({"table":"rows"})", {} },
        { R"({"link":{"url":"   "}})", {} },
        { R"({"link":{"url":"http://[::1"}})", { "quality.url_malformed@1 | http://[::1" } },
        { R"({"link":{"url":"https://example.com/a?b=c#d"}})", {} },
        { R"({"link":{"url":12}})", {} },
        { R"({"link":{"url":true}})", {} },
        { R"({"link":{"url":null}})", {} },
        { R"({"link":{"url":"https://ok.example"},"image":{"url":"http://[bad"}})", { "quality.url_malformed@1 | http://[bad" } },
        { R"({"table":{"rows":[[1],[]]},"link":{"url":" has space"}})", { "quality.table_row_shape@1", "quality.url_malformed@1 |  has space" } },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.payload);
        EXPECT_EQ(described(WorkspaceProjectChecks::validateWarnings(snapshotOf({ card(1, test.payload) }))), test.expected);
    }
    // Link and image cards share one code, so the message is what tells them apart.
    const auto link = WorkspaceProjectChecks::validateWarnings(snapshotOf({ card(1, R"({"link":{"url":"http://[::1"}})") }));
    EXPECT_EQ(link[0].message, "Item card URL appears malformed.");
    EXPECT_EQ(link[0].severity, WorkspaceCompileSeverity::warning);
    const auto image = WorkspaceProjectChecks::validateWarnings(snapshotOf({ card(1, R"({"image":{"url":"http://[::1"}})") }));
    EXPECT_EQ(image[0].message, "Image card URL appears malformed.");

    // Only the last part of a path is matched against folder card ids. "." and "/" are ignored and
    // boards/ plus id 1 matches, which leaves "stale" twice and the path ending in id 2, for which
    // there is no card: three warnings in all, with the repeated path reported each time.
    auto withFolders = snapshotOf({ folder(1) });
    for (const std::string& path : std::vector<std::string> { ".", "boards/" + testID(1), "/", "stale", "stale", "x/" + testID(2) })
        withFolders.folders.push_back({ .path = path });
    // Still matches folder 1 despite the lower case and the trailing slash, so it adds no warning.
    withFolders.folders.push_back({ .path = "nested/" + unicode::lowercased(testID(1)) + "/" });
    const auto orphans = WorkspaceProjectChecks::validateWarnings(withFolders);
    EXPECT_EQ(described(orphans), (Lines { "folder.orphan_directory | Directory name should match a folder card UUID.",
                                      "folder.orphan_directory | Directory name should match a folder card UUID.",
                                      "folder.orphan_directory | Directory name should match a folder card UUID." }));
    EXPECT_EQ(orphans[0].message, "Folder directory exists but no matching folder card id was found.");
    // An orphan directory has no card to point to, so the id stays unset.
    EXPECT_FALSE(orphans[0].cardID);
}

TEST(WorkspaceProjectChecks, HiddenChatCardsBelongToTheRuntime)
{
    struct Case {
        const char* payload;
        bool isRuntimeManaged;
    };
    // A boolean inside chat decides and overrides the outer flag, as the second row shows. The
    // outer flag counts only when chat is an object whose own flag is absent or not a boolean. A
    // payload that also holds an image is not a hidden chat, and a type text of "chat" without a
    // chat object is not enough.
    const Case cases[] = {
        { R"({"chat":{"isInvisible":true}})", true },
        { R"({"chat":{"isInvisible":false},"isInvisible":true})", false },
        { R"({"chat":{},"isInvisible":true})", true },
        { R"({"chat":{"isInvisible":"yes"},"isInvisible":true})", true },
        { R"({"chat":"hidden","isInvisible":true})", false },
        { R"({"image":{},"chat":{"isInvisible":true}})", false },
        { R"({"type":"chat","isInvisible":true})", false },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.payload);
        const auto chat = card(1, test.payload);
        EXPECT_EQ(WorkspaceProjectChecks::isRuntimeManaged(chat), test.isRuntimeManaged);
        // Owner and actionability are not passed in: they follow from the card, and runtime
        // ownership goes together with report-only.
        const auto diagnostic = WorkspaceProjectChecks::makeDiagnostic(chat, WorkspaceCompileSeverity::error, "c", "m.");
        EXPECT_EQ(diagnostic.owner, test.isRuntimeManaged ? WorkspaceCompileDiagnosticOwner::runtime : WorkspaceCompileDiagnosticOwner::user);
        EXPECT_EQ(diagnostic.actionability,
            test.isRuntimeManaged ? WorkspaceCompileDiagnosticActionability::reportOnly : WorkspaceCompileDiagnosticActionability::fixable);
    }

    // With both keys present link wins, even though its value is not an object.
    EXPECT_EQ(WorkspaceProjectChecks::cardType(AnyCodableValue::parse(R"({"richText":{},"link":1})")), "link");
    // The key alone is enough; its null value does not matter.
    EXPECT_EQ(WorkspaceProjectChecks::cardType(AnyCodableValue::parse(R"({"richText":null})")), "rich_text");
    // The type text does not help here: an unrecognized key beside it still gives unknown.
    EXPECT_EQ(WorkspaceProjectChecks::cardType(AnyCodableValue::parse(R"({"video":{},"type":"folder"})")), "unknown");
    // The payload itself is a string, so there are no keys to read.
    EXPECT_EQ(WorkspaceProjectChecks::cardType(AnyCodableValue("folder")), "unknown");
}

} // namespace
