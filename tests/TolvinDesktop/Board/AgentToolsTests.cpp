// The board tools agents run through the control channel, on a canvas model saving into
// a temporary project: the mutation checkpoint reporter's rules, delete_cards and
// resize_cards against the checkpoints on disk, and the HTML size lock.
#include "BoardTestSupport.hpp"

#include "Model/Agent/Tools/HTMLCardSizingContract.hpp"
#include "Model/Agent/Tools/WorkspaceDeleteCardsTool.hpp"
#include "Model/Agent/Tools/WorkspaceGroupCardsTool.hpp"
#include "Model/Agent/Tools/WorkspaceResizeCardsTool.hpp"

#include "Agent/AgentError.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tolvin::desktop::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using Reporter = WorkspaceMutationCheckpointReporter;
using ChangeType = WorkspaceProjectMutationCardDiff::ChangeType;
using Envelope = WorkspaceProjectMutationCheckpointEnvelope;

// Makes an available checkpoint whose changed ids and changed flag follow from the diffs, so the
// three cannot disagree. The default hashes differ on purpose: equal ones would add the reason
// "state_unchanged" to an applied outcome.
Envelope checkpointWith(std::vector<WorkspaceProjectMutationCardDiff> diffs, std::string beforeHash = "b", std::string afterHash = "a")
{
    WorkspaceProjectMutationCheckpoint checkpoint;
    checkpoint.checkpointID = "c1";
    checkpoint.command = "delete_cards";
    checkpoint.beforeStateHash = std::move(beforeHash);
    checkpoint.afterStateHash = std::move(afterHash);
    for (const auto& diff : diffs)
        checkpoint.changedCardIDs.push_back(diff.cardID);
    checkpoint.changedAny = !diffs.empty();
    // Moving the diffs has to come last, because the loop and the flag above still read them.
    checkpoint.cardDiffs = std::move(diffs);
    return Envelope::ok(std::move(checkpoint));
}

TEST(AgentToolsReporter, OutcomeStatusAndReasonsFollowTheCounts)
{
    struct Case {
        AgentMutationSummary summary;
        bool available;
        AgentMutationOutcomeStatus status;
        std::vector<std::string> reasons;
    };
    using S = AgentMutationOutcomeStatus;
    // The numbers are cards requested, succeeded, failed and changed, then whether anything
    // changed. Three successes without a change are no effect, one success out of three is
    // partial, and no success is a failure even when no failure was counted, as with 2, 0, 0, 0. A
    // request for nothing is no effect, not a failure.
    const Case cases[] = {
        { { 3, 3, 0, 3, true }, true, S::applied, {} },
        { { 3, 3, 0, 0, false }, true, S::noEffect, { "same_value" } },
        { { 3, 1, 2, 1, true }, true, S::partial, { "partial_failure" } },
        { { 3, 0, 3, 0, false }, true, S::failed, { "all_failed" } },
        { { 2, 0, 0, 0, false }, true, S::failed, { "all_failed" } },
        { { 0, 0, 0, 0, false }, true, S::noEffect, { "same_value" } },
        { { 3, 0, 3, 0, false }, false, S::failed, { "all_failed", "checkpoint_unavailable" } },
    };
    for (const auto& c : cases) {
        // An unavailable checkpoint does not alter the status. It adds its own reason after the
        // status's reason and leaves the state hash unset.
        const Envelope envelope = c.available ? checkpointWith({}) : Envelope::unavailable("Disk full.");
        const auto outcome = Reporter::mutationOutcome(c.summary, envelope, {}, {});
        EXPECT_EQ(outcome.status, c.status) << c.summary.toJSON().serialized();
        EXPECT_EQ(outcome.reasonCodes, c.reasons) << c.summary.toJSON().serialized();
        EXPECT_EQ(outcome.beforeStateHash.has_value(), c.available);
    }
    // The counts say that one card changed, but both hashes are equal, and that contradiction is
    // what the reason reports.
    const auto unchanged = Reporter::mutationOutcome({ 1, 1, 0, 1, true }, checkpointWith({}, "same", "same"), {}, {});
    EXPECT_THAT(unchanged.reasonCodes, ElementsAre("state_unchanged"));
}

TEST(AgentToolsReporter, EffectsJoinTargetsEntriesAndDiffs)
{
    // The requested ids are trimmed, blanks dropped, repeats merged and the rest sorted, so " B",
    // "A", "B" and the blank become A, B. A has two entries, and one true is enough to mark it
    // changed. B has no entry and gets its change from its diff.
    const auto outcome = Reporter::mutationOutcome({ 2, 2, 0, 2, true },
        checkpointWith({ { "CHILD", ChangeType::removed, "h1", std::nullopt }, { "B", ChangeType::removed, "h2", std::nullopt } }),
        { " B", "A", "B", "" }, { { "A", false }, { "A", true } });
    EXPECT_EQ(outcome.targetCardIDs, (std::vector<std::string> { "A", "B" }));
    ASSERT_EQ(outcome.cardEffects.size(), 3u);
    // A has an entry but no diff, so its effect carries no change type and no earlier hash.
    EXPECT_EQ(outcome.cardEffects[0], (AgentMutationCardEffect { "A", true }));
    EXPECT_EQ(outcome.cardEffects[1], (AgentMutationCardEffect { "B", true, "removed", "h2" }));
    // CHILD was not requested, so it is missing from the targets and comes after them among the
    // effects.
    EXPECT_EQ(outcome.cardEffects[2], (AgentMutationCardEffect { "CHILD", true, "removed", "h1" })) << "a folder's child, from the diffs";
}

TEST(AgentToolsReporter, PersistenceIsVerifiedAgainstTheDiffsOfItsChangeTypeInAnyLetterCase)
{
    const std::string lower = "0000000a-0000-0000-0000-00000000000b";
    const std::string upper = "0000000A-0000-0000-0000-00000000000B";
    // The removed card is stored in capitals while the requests below use small letters, so a
    // plain string comparison would miss it.
    const Envelope envelope = checkpointWith({ { upper, ChangeType::removed }, { "U", ChangeType::updated } });
    const auto verified = Reporter::persistenceVerification({ lower }, ChangeType::removed, envelope);
    EXPECT_EQ(verified.status, "verified");
    // The answer keeps the caller's spelling, not the one in the checkpoint, so callers can match
    // it with the ids they sent.
    EXPECT_EQ(verified.verifiedCardIDs, (std::vector<std::string> { lower }));
    // One id of two is found among the removals, which makes the result partial. With U alone
    // nothing is found and the status is missing.
    const auto partial = Reporter::persistenceVerification({ lower, "U" }, ChangeType::removed, envelope);
    EXPECT_EQ(partial.status, "partial");
    EXPECT_EQ(partial.missingCardIDs, (std::vector<std::string> { "U" })) << "an update is no removal";
    EXPECT_EQ(Reporter::persistenceVerification({ "U" }, ChangeType::removed, envelope).status, "missing");
    // With no ids expected, nothing can be missing, so the result is verified.
    EXPECT_EQ(Reporter::persistenceVerification({}, ChangeType::removed, envelope), (Reporter::PersistenceVerification { "verified" }));
    const auto unverified = Reporter::persistenceVerification({ "X" }, ChangeType::removed, Envelope::unavailable("Disk full."));
    // Without a checkpoint the id is listed as expected and again as missing, none is verified,
    // and the checkpoint's message is passed on as the cause.
    EXPECT_EQ(unverified, (Reporter::PersistenceVerification { "unverified", { "X" }, {}, { "X" }, "Disk full." }));

    // An envelope that claims ok but holds no checkpoint is turned into an unavailable reference,
    // with a default message because it brought none.
    const auto reference = Reporter::checkpointRef(Envelope { Envelope::Status::ok, std::nullopt, std::nullopt });
    EXPECT_EQ(reference.status, Envelope::Status::unavailable);
    EXPECT_EQ(reference.message, "Project checkpoint unavailable.");
}

class AgentToolsBoard : public BoardModelTest {
protected:
    // Sets the measured size on the card directly, because the resize checks compare a request
    // with the size a card already has.
    CanvasCard sized(CardSpec spec, Size size)
    {
        CanvasCard card = makeCard(spec);
        card.actualWidth = size.width;
        card.actualHeight = size.height;
        return card;
    }

    // Takes the ids as plain text instead of Uuid values, so a test can send repeated, malformed
    // or differently cased ones.
    AnyCodableValue deleting(std::vector<std::string> ids)
    {
        JsonArray array;
        for (auto& id : ids)
            array.push_back(id);
        return JsonObject { { "card_ids", std::move(array) } };
    }

    // Dereferences the lookup without a check, so the card must be on the board. Tests for a
    // removed card call model.card and compare with null.
    const CanvasCard& cardOf(const Uuid& id) { return *model.card(id); }
};

TEST_F(AgentToolsBoard, DeleteVerifiesLowerCaseIdsOnDiskAsOneUndoStep)
{
    const Uuid a = fixedId(10);
    const Uuid b = fixedId(11);
    const Uuid chat = fixedId(12);
    placeSaved({ makeCard({ .id = a }), makeCard({ .id = b, .position = { 400, 0 } }), makeCard({ .id = chat, .kind = CardKind::chat }) });
    // Taken after the cards are placed, so the later comparison counts only what the tool adds.
    const size_t undoBefore = model.history().undoStack().size();
    WorkspaceDeleteCardsTool tool(model);
    // The five entries are a card in small letters, the same card again, a chat in capitals, a
    // text that is no UUID, and a valid id that is on no card. Each gets a result in request
    // order, under the spelling it was sent with.
    const auto response = tool.execute(deleting({ a.lowercaseString(), a.lowercaseString(), chat.uppercaseString(), "nope", fixedId(99).uppercaseString() }));

    ASSERT_EQ(response.results.size(), 5u);
    EXPECT_EQ(response.results[0], (WorkspaceDeleteCardsTool::DeleteResult { a.lowercaseString(), "ok", "Deleted card." }));
    EXPECT_EQ(response.results[1], (WorkspaceDeleteCardsTool::DeleteResult { a.lowercaseString(), "error",
                                       "card_id repeats an earlier one of this request; the card is deleted once." }))
        << "one card is one deletion";
    EXPECT_EQ(response.results[2].status, "ok") << "a chat is hidden, which deletes it";
    EXPECT_EQ(response.results[3].message, "Invalid card_id.");
    EXPECT_EQ(response.results[4].message, "Card not found.");
    // Of 5 entries the card and the chat succeed. The repeat, the malformed id and the unknown id
    // make the 3 failures.
    EXPECT_EQ(response.mutation, (AgentMutationSummary { 5, 2, 3, 2, true }));
    // Verified although the request as a whole is partial: only the ids that were deleted have to
    // appear in the checkpoint.
    EXPECT_EQ(response.persistence.status, "verified");
    EXPECT_EQ(response.mutationOutcome.status, AgentMutationOutcomeStatus::partial);
    EXPECT_EQ(response.projectCheckpointRef.status, Envelope::Status::ok);
    EXPECT_EQ(model.card(a), nullptr);
    EXPECT_NE(model.card(b), nullptr);
    // The chat card is still in the model, marked invisible, while an ordinary card is gone. Code
    // that looks for deleted chats must not expect null.
    EXPECT_TRUE(cardOf(chat).card.isInvisibleChat());
    // Two cards were deleted, yet one undo step must bring both back.
    ASSERT_EQ(model.history().undoStack().size(), undoBefore + 1);
    EXPECT_EQ(model.history().undoStack().back().label, "Delete Cards");
    // The reply is the record's JSON, read back whole.
    EXPECT_EQ(WorkspaceDeleteCardsTool::Response::fromJSON(response.toJSON()).results, response.results);

    // An empty list is a well-formed request that asks for nothing, so the tool itself refuses it.
    // A missing key already fails in decoding, which gives the other error type.
    EXPECT_THROW(tool.execute(deleting({})), AgentError);
    EXPECT_THROW(tool.execute(JsonObject {}), DecodingError);
}

// With the control folder, or the mutation checkpoints' folder inside it, a symbolic link
// to a folder of other files, a board tool still does its work and saves the board; its
// checkpoint is unavailable (so it cannot verify the change), and nothing there is
// written or removed.
TEST_F(AgentToolsBoard, ALinkedCheckpointFolderLeavesWhatItNamesAlone)
{
    for (const std::string link : { ".tolvin-control", ".tolvin-control/mutation-checkpoints" }) {
        SCOPED_TRACE(link);
        tolvin::testing::TestFolder outside;
        // Forty files make the folder look full, so a clean-up that followed the link would lower
        // the count, and a checkpoint written through it would raise it.
        for (int i = 0; i < 40; ++i)
            outside.write("data/" + std::to_string(1700000000000 + i) + "-" + fixedId(i).lowercaseString() + ".json", "{}");
        const auto before = std::distance(fs::directory_iterator(outside.path() / "data"), fs::directory_iterator());
        // Clears what the fixture or the previous round left, since the link can only be created
        // where nothing stands. remove_all deletes a link itself and does not enter its target.
        fs::remove_all(folder.path() / ".tolvin-control");
        // For the first link the parent is the project folder. For the second it is a real control
        // folder, so only the inner folder is a link.
        fs::create_directories((folder.path() / link).parent_path());
        fs::create_symlink(outside.path() / "data", folder.path() / link);

        const Uuid a = fixedId(10);
        placeSaved({ makeCard({ .id = a }), makeCard({ .id = fixedId(11), .position = { 400, 0 } }) });
        const auto response = WorkspaceDeleteCardsTool(model).execute(deleting({ a.uppercaseString() }));
        EXPECT_EQ(response.results.at(0).status, "ok");
        EXPECT_EQ(response.projectCheckpointRef.status, Envelope::Status::unavailable);
        // Without its checkpoint the deletion cannot be verified, and says so.
        EXPECT_EQ(response.persistence.status, "unverified");
        EXPECT_TRUE(response.persistence.message->starts_with("Failed to capture project checkpoint diff: ")) << *response.persistence.message;
        EXPECT_EQ(model.card(a), nullptr);
        // The board's own save must not depend on the checkpoint: the deletion is on disk although
        // the checkpoint could not be captured.
        EXPECT_FALSE(model.hasUnsavedChanges());
        EXPECT_EQ(std::distance(fs::directory_iterator(outside.path() / "data"), fs::directory_iterator()), before);
        // Removes only the link, so the next round can set up the control folder anew.
        fs::remove(folder.path() / link);
    }
}

TEST_F(AgentToolsBoard, ResizeKeepsAspectRatiosRefusesGroupsAndLocksHTMLSizes)
{
    const Uuid image = fixedId(20);
    const Uuid group = fixedId(21);
    const Uuid html = fixedId(22);
    const Uuid text = fixedId(23);
    // The sizes matter for the requests below: the image has a ratio of 2 to 1, and the text card
    // already has the 300 by 200 that its last request asks for.
    placeSaved({ sized({ .id = image, .kind = CardKind::image }, { 400, 200 }), sized({ .id = group, .position = { 0, 600 }, .group = true }, { 300, 300 }),
        sized({ .id = html, .kind = CardKind::html, .position = { 600, 0 } }, { 200, 100 }),
        sized({ .id = text, .kind = CardKind::richText, .position = { 900, 0 } }, { 300, 200 }) });
    // The card gets a rule of its own, so the check on its CSS shows that the size lock is added
    // after the user's text and does not replace it.
    model.updateCard(html, [](CardData& card) { card.setHtmlCSS("body { color: red; }"); });

    // The five requests cover a locked ratio, a group, a free resize with a fraction, a zero width
    // and a size the card already has.
    const AnyCodableValue input = JsonObject { { "resizes",
        JsonArray {
            JsonObject { { "card_id", image.lowercaseString() }, { "width", 300 }, { "height", 300 } },
            JsonObject { { "card_id", group.uppercaseString() }, { "width", 500 }, { "height", 500 } },
            JsonObject { { "card_id", html.uppercaseString() }, { "width", 640.5 }, { "height", 420 } },
            JsonObject { { "card_id", text.uppercaseString() }, { "width", 0 }, { "height", 10 } },
            JsonObject { { "card_id", text.uppercaseString() }, { "width", 300 }, { "height", 200 } },
        } } };
    const auto response = WorkspaceResizeCardsTool(model).execute(input);
    ASSERT_EQ(response.results.size(), 5u);
    // Keeping the ratio of 2, a width of 300 needs a height of 150, and a height of 300 would need
    // a width of 600. The first misses the request by 150 and the second by 300, and the result is
    // 300 by 150.
    EXPECT_EQ(response.results[0], (WorkspaceResizeCardsTool::ResizeResult { image.lowercaseString(), "ok", "Resized card.", true, "image", "aspect_locked", 300, 150 }));
    // A refused card reports the size it still has, 300 by 300, and not the 500 by 500 requested.
    EXPECT_EQ(response.results[1], (WorkspaceResizeCardsTool::ResizeResult { group.uppercaseString(), "error", "Card type is not resizable.", false, "folder", "none", 300, 300 }));
    EXPECT_EQ(response.results[2].appliedWidth, 640.5);
    EXPECT_EQ(response.results[3].message, "width and height must be finite numbers > 0.");
    EXPECT_EQ(response.results[4].message, "No size change required.");
    // A request that needs no change counts as a success but not as a change. Image, HTML and the
    // second text request make 3 successes, the group and the zero width 2 failures, and only
    // image and HTML changed.
    EXPECT_EQ(response.mutation, (AgentMutationSummary { 5, 3, 2, 2, true }));
    EXPECT_EQ(response.projectCheckpointRef.status, Envelope::Status::ok);
    // One blank line separates the user's rule from the block, and the fraction 640.5 must survive
    // both the writing here and the reading back below.
    EXPECT_EQ(cardOf(html).card.htmlCSS(), "body { color: red; }\n\n" + HTMLCardSizingContract::sizeLockCSS({ 640.5, 420 }));
    EXPECT_EQ(HTMLCardSizingContract::lockedSize(cardOf(html).card.htmlCSS()), (Size { 640.5, 420 }));

    // The current ratio is 1, so keeping the width gives 500 by 500 and keeping the height gives
    // 400 by 400. Each is 100 away from the request.
    EXPECT_EQ(WorkspaceResizeCardsTool::aspectLockedSize({ 500, 400 }, { 100, 100 }), (Size { 500, 500 })) << "a tie keeps the width";
    // The current ratio is 10 / 1000 = 0.01 and is raised to 0.1, so a width of 100 goes with a
    // height of 1000. Unraised, it would call for a height of 10000.
    EXPECT_EQ(WorkspaceResizeCardsTool::aspectLockedSize({ 100, 1000 }, { 10, 1000 }), (Size { 100, 1000 })) << "the ratio is at least 0.1";
    EXPECT_THROW(WorkspaceResizeCardsTool(model).execute(JsonObject { { "resizes", JsonArray {} } }), AgentError);
}

// MARK: group_cards

TEST_F(AgentToolsBoard, GroupCardsMakesAndChangesGroupsAndAnswersWithTheGroupAsItStands)
{
    // Cards a, b and c stand loose in a row from left to right, while x and y start inside the
    // freeform group, x above y. The order checks below depend on these positions.
    const Uuid a = fixedId(30), b = fixedId(31), c = fixedId(32), freeform = fixedId(33), x = fixedId(34), y = fixedId(35);
    placeSaved({ sized({ .id = a, .position = { 0, 0 } }, { 100, 100 }), sized({ .id = b, .position = { 300, 0 } }, { 100, 100 }),
        sized({ .id = c, .position = { 600, 0 } }, { 100, 100 }), sized({ .id = freeform, .position = { 0, 900 }, .group = true }, { 300, 300 }),
        sized({ .id = x, .position = { 50, 1000 }, .parent = freeform }, { 100, 100 }),
        sized({ .id = y, .position = { 50, 1200 }, .parent = freeform }, { 100, 100 }) });
    // Each request gets a new tool, so what one request leaves for the next is carried by the
    // model alone.
    const auto run = [&](JsonObject request) { return WorkspaceGroupCardsTool(model).execute(AnyCodableValue(std::move(request))); };

    // Ids padded and in lower case, the layout in capitals, nine columns asked for.
    const auto created = run({ { "operation", "create_group" }, { "card_ids", JsonArray { " " + c.lowercaseString() + "\n", a.uppercaseString(), b.uppercaseString() } },
        { "layout", " Grid " }, { "grid_columns", 9 }, { "title", "  " } });
    // The answer gives the new group's id as text. It must parse here, because the later check on
    // the title dereferences it.
    const auto groupId = Uuid::fromString(created.groupId);
    ASSERT_TRUE(groupId);
    EXPECT_EQ(created.message, "Created group.");
    EXPECT_EQ(created.layout, "grid");
    // Nine columns were asked for, but the answer states the 5 applied, so a caller can see that
    // the number was reduced.
    EXPECT_EQ(created.gridColumnCount, 5);
    // On the board the cards run a, b, c from left to right. Getting c, a, b shows that the
    // request's order decides, not the positions.
    EXPECT_THAT(created.orderedChildIds, ElementsAre(c.uppercaseString(), a.uppercaseString(), b.uppercaseString())) << "the order requested";
    EXPECT_EQ(created.childCount, 3);
    // Four cards count as changed: the three that were grouped and the new group itself.
    EXPECT_EQ(created.mutation, (AgentMutationSummary { 4, 4, 0, 4, true }));
    EXPECT_EQ(created.mutationOutcome.status, AgentMutationOutcomeStatus::applied);
    // The title sent was blank, so the group gets the default name instead of an invisible one.
    EXPECT_EQ(cardOf(*groupId).card.title, "Group");
    EXPECT_EQ(undoLabels().back(), "Create Group");

    // Back to a column: no column count in the answer.
    const auto column = run({ { "operation", "set_layout" }, { "group_id", created.groupId }, { "layout", "vertical" }, { "card_ids", JsonArray { "junk" } } });
    // The request also carried a card id that is no UUID. Changing the layout does not use the
    // card ids, so it must not fail on them.
    EXPECT_EQ(column.layout, "vertical");
    EXPECT_FALSE(column.gridColumnCount);
    // The key is left out of the JSON altogether, not written as null.
    EXPECT_FALSE(column.toJSON().objectValue()->contains("grid_column_count"));

    // Cards already inside: nothing added; a display mode that changes counts the group.
    const JsonObject again { { "operation", "add_to_group" }, { "group_id", created.groupId }, { "card_ids", JsonArray { a.uppercaseString() } } };
    const auto unchanged = run(again);
    EXPECT_EQ(unchanged.message, "No cards were added because they already belong to the group.");
    // Cards that already belong to the group are not counted as requested either. With every count
    // at zero the outcome is no effect, not a failure.
    EXPECT_EQ(unchanged.mutation, (AgentMutationSummary { 0, 0, 0, 0, false }));
    EXPECT_EQ(unchanged.mutationOutcome.status, AgentMutationOutcomeStatus::noEffect);
    JsonObject slider = again;
    // The display mode is accepted in capitals and answered in small letters. The card list is the
    // same as before, so the one change counted is the group's own.
    slider["display_mode"] = "SLIDER";
    const auto switched = run(slider);
    EXPECT_EQ(switched.displayMode, "slider");
    EXPECT_EQ(switched.mutation.changedCount, 1);

    // A freeform group lists its members by position.
    const auto added = run({ { "operation", "add_to_group" }, { "group_id", freeform.uppercaseString() }, { "card_ids", JsonArray { a.uppercaseString() } } });
    // Card a still sits in the group created above, and being in another group does not prevent
    // adding it here.
    EXPECT_EQ(added.message, "Added cards to group.");
    EXPECT_EQ(added.layout, "freeform");
    // x stands at 1000 and y at 1200, so x comes first, and the card just added is placed after
    // both.
    EXPECT_THAT(added.orderedChildIds, ElementsAre(x.uppercaseString(), y.uppercaseString(), a.uppercaseString()));
}

TEST_F(AgentToolsBoard, GroupCardsRefusesBadRequestsWithTheirMessages)
{
    const Uuid a = fixedId(40), b = fixedId(41), freeform = fixedId(42);
    placeSaved({ sized({ .id = a }, { 100, 100 }), sized({ .id = b, .position = { 300, 0 } }, { 100, 100 }),
        sized({ .id = freeform, .position = { 0, 900 }, .group = true }, { 300, 300 }) });
    // These names hold valid ids. The quoted "B" in one case below is a different thing, a text
    // that is no UUID.
    const std::string A = a.uppercaseString(), B = b.uppercaseString(), F = freeform.uppercaseString();
    struct Case {
        JsonObject request;
        std::string message;
    };
    // Some requests break several rules, and the message shows which check comes first. The one
    // with the malformed card id has no layout either, yet the id is reported, and a bad display
    // mode is reported before the title that add_to_group does not accept. The id in capitals and
    // again in small letters counts as one card, which is below the two a new group needs. The
    // last request is well formed, but its group is freeform and has no children.
    const Case cases[] = {
        { { { "operation", "create_group" }, { "layout", "grid" } }, "card_ids is required for group_cards.create_group." },
        { { { "operation", "create_group" }, { "card_ids", JsonArray { A, a.lowercaseString() } }, { "layout", "grid" } },
            "group_cards.create_group requires at least 2 unique card_ids." },
        { { { "operation", "create_group" }, { "card_ids", JsonArray { A, "B" } } }, "card_ids must contain only valid UUID strings." },
        { { { "operation", "create_group" }, { "card_ids", JsonArray { A, B } } }, "layout is required and must be one of: freeform, horizontal, vertical, grid." },
        { { { "operation", "create_group" }, { "card_ids", JsonArray { A, B } }, { "layout", "stack" } }, "layout must be one of: freeform, horizontal, vertical, grid." },
        { { { "operation", "create_group" }, { "card_ids", JsonArray { A, B } }, { "layout", "horizontal" }, { "grid_columns", 2 } },
            "grid_columns is only valid when layout=grid." },
        { { { "operation", "create_group" }, { "card_ids", JsonArray { A, fixedId(99).uppercaseString() } }, { "layout", "freeform" } },
            "Failed to create group for the provided card_ids." },
        { { { "operation", "add_to_group" }, { "group_id", "nope" }, { "card_ids", JsonArray { A } } }, "group_id must be a valid UUID." },
        { { { "operation", "add_to_group" }, { "group_id", F }, { "card_ids", JsonArray {} } }, "group_cards.add_to_group requires at least 1 unique card_id." },
        { { { "operation", "add_to_group" }, { "group_id", F }, { "card_ids", JsonArray { A } }, { "display_mode", "deck" }, { "title", "T" } },
            "display_mode must be one of: all_cards, slider." },
        { { { "operation", "add_to_group" }, { "group_id", F }, { "card_ids", JsonArray { A } }, { "sort_by", "name" } },
            "group_cards.add_to_group accepts group_id, card_ids, and optional display_mode only." },
        { { { "operation", "add_to_group" }, { "group_id", A }, { "card_ids", JsonArray { B } } }, "group_id must reference an existing visual group." },
        { { { "operation", "set_layout" }, { "group_id", F }, { "layout", "grid" }, { "title", "" } },
            "group_cards.set_layout does not accept title. Use edit_cards to rename an existing group." },
        { { { "operation", "sort" }, { "group_id", F }, { "layout", "grid" } }, "group_cards.sort does not accept title, layout, or grid_columns." },
        { { { "operation", "sort" }, { "group_id", F } }, "sort_by is required and must be one of: name, date." },
        { { { "operation", "sort" }, { "group_id", F }, { "sort_by", "size" } }, "sort_by must be one of: name, date." },
        { { { "operation", "sort" }, { "group_id", F }, { "sort_by", "name" } },
            "group_id must reference an existing auto-layout group with at least 2 children." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            WorkspaceGroupCardsTool(model).execute(AnyCodableValue(c.request));
            // Does not end the loop, so one request accepted by mistake leaves the others tested.
            ADD_FAILURE() << "accepted";
        } catch (const AgentError& error) {
            // The whole text is compared, so rewording a message in the tool means changing it
            // here too.
            EXPECT_EQ(error.message(), c.message);
        }
    }
    // The scope holds card a alone. The card to add is inside it, but the target group must be in
    // scope as well.
    EXPECT_THROW(WorkspaceGroupCardsTool(model, std::set { a }).execute(JsonObject { { "operation", "add_to_group" }, { "group_id", F }, { "card_ids", JsonArray { A } } }),
        AgentError) << "the group is outside the scope";
    // Layouts and display modes are accepted in any letter case, operations are not. Any exception
    // will do, as the type is not part of this check.
    EXPECT_ANY_THROW(WorkspaceGroupCardsTool(model).execute(JsonObject { { "operation", "Sort" }, { "group_id", F } })) << "the operation is exact";
    // After all the refusals card a still has no parent, so a refused request has not moved it
    // part of the way.
    EXPECT_EQ(model.card(a)->parentID, std::nullopt);
}

TEST(AgentToolsSizeLock, TheBlocksBytesAndItsPixels)
{
    // The text is compared byte for byte, including the missing line feed after the end marker.
    // Any change to spacing or property order shows up here.
    EXPECT_EQ(HTMLCardSizingContract::sizeLockCSS({ 640, 420 }),
        "/* tolvin-html-size-lock:start */\n"
        "html, body {\n"
        "    width: 640px !important;\n"
        "    min-width: 640px !important;\n"
        "    max-width: 640px !important;\n"
        "    height: 420px !important;\n"
        "    min-height: 420px !important;\n"
        "    max-height: 420px !important;\n"
        "    margin: 0 !important;\n"
        "    padding: 0 !important;\n"
        "    box-sizing: border-box !important;\n"
        "    overflow: hidden !important;\n"
        "}\n"
        "/* tolvin-html-size-lock:end */");
    // Whole numbers print as 64-bit integers; beyond that range, and off a whole number by
    // 0.001 or more, with two decimals.
    for (const auto& [value, text] : std::vector<std::pair<double, std::string>> { { 640, "640" }, { 640.5, "640.50" }, { 99.9996, "100" },
             { 640.002, "640.00" }, { 400.002, "400.00" }, { 399.9995, "400" }, { 12.5, "12.50" }, { 0.1, "0.10" }, { -0.0004, "0" },
             { 9007199254740992.0, "9007199254740992" }, { 1e19, "10000000000000000000.00" }, { -1e19, "-10000000000000000000.00" } })
        EXPECT_EQ(HTMLCardSizingContract::cssPixel(value), text) << value;
    // Blank CSS counts as none, so the block stands alone without the blank line that would
    // separate it from a rule.
    EXPECT_EQ(HTMLCardSizingContract::appendingSizeLock(" \n", { 1, 2 }), HTMLCardSizingContract::sizeLockCSS({ 1, 2 }));
    // Blanks around the user's CSS are trimmed before joining, so the three trailing line feeds
    // shrink to the two that make one blank line.
    EXPECT_EQ(HTMLCardSizingContract::appendingSizeLock("  body { color: red; }\n\n\n", { 1600, 900 }),
        "body { color: red; }\n\n" + HTMLCardSizingContract::sizeLockCSS({ 1600, 900 }))
        << "a blank line before the block, no line feed after it";
    // The size is read from the written text, not kept beside it: 99.9996 is written as 100px and
    // comes back as 100, while 0.5 is written as 0.50px and comes back unchanged.
    EXPECT_EQ(HTMLCardSizingContract::lockedSize(HTMLCardSizingContract::appendingSizeLock("a{}", { 99.9996, 0.5 })), (Size { 100, 0.5 }));
}

TEST(AgentToolsSizeLock, ReplacingTakesOnlyWholeBlocksSoAStrayMarkerKeepsTheUsersCSS)
{
    const std::string block = HTMLCardSizingContract::sizeLockCSS({ 10, 10 });
    // A start marker with no end of its own, followed by a rule the user wrote. Pairing it with
    // the next end marker would take that rule away too.
    const std::string stray = "/* tolvin-html-size-lock:start */ .mine { color: red; }\n";
    // The stray start marker and the user's rule after it stay; the real block goes.
    EXPECT_EQ(HTMLCardSizingContract::appendingSizeLock(stray + block + "\n.after {}", { 20, 30 }),
        stray + ".after {}\n\n" + HTMLCardSizingContract::sizeLockCSS({ 20, 30 }));
    // Two blocks, one in capitals without blanks: both go, and only one comes back.
    const std::string shouting = "/*TOLVIN-HTML-SIZE-LOCK:START*/ x /*TOLVIN-HTML-SIZE-LOCK:END*/";
    // This block does not count as a size lock and yields no size, yet the replacement below still
    // removes it. Finding a lock and clearing away old blocks follow different rules.
    EXPECT_FALSE(HTMLCardSizingContract::containsSizeLock(shouting));
    EXPECT_EQ(HTMLCardSizingContract::lockedSize(shouting), std::nullopt);
    // Both old blocks go together with the line feeds around them, so the result has a{}, one
    // blank line and a single new block, with no gap left in between.
    EXPECT_EQ(HTMLCardSizingContract::appendingSizeLock("a{}\n" + shouting + "\n" + block, { 5, 6 }), "a{}\n\n" + HTMLCardSizingContract::sizeLockCSS({ 5, 6 }));
    // A start marker without an end stays.
    EXPECT_EQ(HTMLCardSizingContract::appendingSizeLock(stray, { 5, 6 }), stray.substr(0, stray.size() - 1) + "\n\n" + HTMLCardSizingContract::sizeLockCSS({ 5, 6 }));
    // The end marker comes before any start marker, and although a whole block follows, the text
    // is not taken as marked.
    const std::string reversed = "/* tolvin-html-size-lock:end */ " + block;
    EXPECT_FALSE(HTMLCardSizingContract::containsMarkedSizeLock(reversed));
    // Both markers and a valid height are present, but a negative width makes the whole size
    // unreadable; no partial size is returned.
    EXPECT_EQ(HTMLCardSizingContract::lockedSize("/* tolvin-html-size-lock:start */ width: -5px !important; height: 5px !important /* tolvin-html-size-lock:end */"), std::nullopt);
}

} // namespace
} // namespace tolvin::desktop::testing
