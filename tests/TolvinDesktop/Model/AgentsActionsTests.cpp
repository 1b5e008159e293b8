// Dedicated agents (handles, the agents of a board, routing and affinities), the board's
// agent guide, field visibility and copying, immediate actions' arguments and the card
// action catalogue, on a canvas model without a display.
#include "Model/Models/CardActionTexts.hpp"
#include "Model/ViewModels/CanvasImmediateActionSupport.hpp"
#include "Platform/JsonWriter.hpp"
#include "Platform/Substrings.hpp"
#include "TolvinDesktop/Board/BoardTestSupport.hpp"
#include "support/GoldenFile.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace tolvin::desktop::testing {
namespace {

// A canvas model with cards placed as a loaded board places them.
using AgentsActionsBoard = LayoutBoardTest;

// MARK: Handles

TEST(AgentsActionsHandles, LeadingTokens)
{
    // For an input without a token, typed is empty and only removed is checked. A typed value with
    // an empty normalized means a token was found but its handle is refused, so the two optionals
    // fail independently.
    struct Case {
        std::string text;
        std::optional<std::string> typed;
        std::optional<std::string> normalized;
        size_t location = 0;
        size_t length = 0;
        std::string remainder;
        std::string removed;
    };
    // In the first row three blanks precede "@ops", so location is 3 and length is 4 with the "@"
    // counted, and the remainder loses the blanks at both of its ends. In the tab and newline row
    // the token starts at 2 and spans the 9 units of "@Ops-Team". Only a token at the start
    // counts, after blanks at most: "hello @ops" has none.
    const std::vector<Case> cases {
        { "   @ops  rebuild the chart ", "ops", "ops", 3, 4, "rebuild the chart", "rebuild the chart" },
        { "@", "", std::nullopt, 0, 1, "", "" },
        // Ranges count UTF-16 units: the no-break space is one unit (two bytes), the emoji two.
        { " \u00A0@ops \U0001F600 now", "ops", "ops", 2, 4, "\U0001F600 now", "\U0001F600 now" },
        // A surrogate ends the token as a blank does.
        { "@ops\U0001F600go", "ops", "ops", 0, 4, "\U0001F600go", "\U0001F600go" },
        { "\t\n@Ops-Team\tgo", "Ops-Team", "ops-team", 2, 9, "go", "go" },
        { "@ops.team fix it", "ops.team", std::nullopt, 0, 9, "fix it", "fix it" },
        { "@ana, please", "ana,", std::nullopt, 0, 5, "please", "please" },
        { "hello @ops", std::nullopt, std::nullopt, 0, 0, "", "hello @ops" },
        { "\U0001F600@ops", std::nullopt, std::nullopt, 0, 0, "", "\U0001F600@ops" },
        { "   ", std::nullopt, std::nullopt, 0, 0, "", "   " },
        { "", std::nullopt, std::nullopt, 0, 0, "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto match = DedicatedAgentHandle::parseLeadingToken(c.text);
        // This is checked before the branch on typed so that it covers inputs without a token too.
        // Those come back unchanged, blanks included: "   " stays three blanks, while a matched
        // text is trimmed.
        EXPECT_EQ(DedicatedAgentHandle::textByRemovingLeadingToken(c.text), c.removed);
        // An input without a token must yield no match at all, not a match with empty fields. The
        // loop moves on here because there is nothing further to read.
        if (!c.typed) {
            EXPECT_EQ(match, std::nullopt);
            continue;
        }
        // The assertion ends the test before the optional is read. An EXPECT would go on and
        // dereference an empty match.
        ASSERT_TRUE(match);
        EXPECT_EQ(match->rawToken, "@" + *c.typed);
        // The typed handle keeps the user's case, as in "Ops-Team"; only the normalized one is
        // lower-cased. Code that compares handles has to use the normalized form.
        EXPECT_EQ(match->typedHandle, *c.typed);
        EXPECT_EQ(match->normalizedHandle, c.normalized);
        EXPECT_EQ(match->location, c.location);
        EXPECT_EQ(match->length, c.length);
        EXPECT_EQ(match->remainderText, c.remainder);
    }
}

TEST(AgentsActionsHandles, NormalisingCompletingAndTitles)
{
    // Outer blanks are trimmed and letters lower-cased, while digits, "-" and "_" pass through.
    EXPECT_EQ(DedicatedAgentHandle::normalized(" Research-Bot_2 "), "research-bot_2");
    // Normalising refuses rather than repairs: a leading "@", an inner blank, a dot, a letter
    // outside ASCII or nothing but blanks gives no handle. Callers must therefore strip the "@"
    // themselves.
    for (const char* refused : { "@ops", "two words", "ops.team", "", "   ", "caf\u00E9" })
        EXPECT_EQ(DedicatedAgentHandle::normalized(refused), std::nullopt) << refused;

    // The typed part is compared without regard to case and then cut off the candidate: "@Re"
    // covers two letters of "research", which leaves "search". The next check shows that the
    // candidate is lower-cased as well.
    EXPECT_EQ(DedicatedAgentHandle::inlineAutocompleteSuffix("@Re", "research"), "search");
    EXPECT_EQ(DedicatedAgentHandle::inlineAutocompleteSuffix("@Re", "Research"), "search");
    EXPECT_EQ(DedicatedAgentHandle::inlineAutocompleteSuffix("@research", "research"), "");
    // A blank after the token means the handle is finished, so nothing more is suggested even
    // though "re" is still a prefix.
    EXPECT_EQ(DedicatedAgentHandle::inlineAutocompleteSuffix("@re ", "research"), "");
    EXPECT_EQ(DedicatedAgentHandle::inlineAutocompleteSuffix("@re", std::nullopt), "");
    // A candidate that is no valid handle itself yields no suffix, and below a lone "@" does not
    // offer the whole handle either.
    EXPECT_EQ(DedicatedAgentHandle::inlineAutocompleteSuffix("@re", "re search"), "");
    EXPECT_EQ(DedicatedAgentHandle::inlineAutocompleteSuffix("@", "research"), "");

    // A display name made of blanks counts as missing, so the title falls back to the handle.
    DedicatedAgentDescriptor agent { .chatId = fixedId(1), .handle = "ana", .displayName = "   " };
    EXPECT_EQ(agent.title(), "ana");
    agent.displayName = " Ana ";
    // The descriptor hands out a usable name untrimmed. Trimming belongs to the creating and
    // renaming calls on the model, which are tested further down.
    EXPECT_EQ(agent.title(), " Ana ");
    DedicatedAgentDescriptor renamed = agent;
    renamed.displayName = "Ann";
    // Equality takes in the display name, so a renamed agent compares as changed although its chat
    // and handle are the same.
    EXPECT_NE(agent, renamed);
}

// MARK: The agents of a board

class AgentsActionsAgents : public BoardModelTest {
protected:
    Uuid agent(const std::string& handle, const std::optional<std::string>& displayName = std::nullopt)
    {
        // Agents made this way go through the model's own checks: the handle is normalised, an
        // accent is chosen and the chat is hidden from the canvas. Tests that need a selectable
        // agent must make the chat visible first.
        const auto id = model.createDedicatedAgentChat(handle, displayName, "claude_agent", { 500, 500 }, false, false, true, false);
        // EXPECT is used because ASSERT only compiles in functions returning void. After a failure
        // the tests carry on with a default Uuid.
        EXPECT_TRUE(id) << handle;
        return id.value_or(Uuid {});
    }

    // A chat card carrying `identity` as stored, whatever its handle.
    Uuid storedAgent(DedicatedAgentMetadata identity)
    {
        // Writing the identity straight onto a card skips the handle check, which is how handles
        // such as "bad handle" get onto the board. Unlike the chats made by agent(), this one is
        // visible.
        const Uuid chat = model.addChatCard({ 100, 100 }, false, false, true, false);
        model.updateCard(chat, [&](CardData& data) { data.setChatDedicatedAgent(identity); });
        return chat;
    }

    void setUpdatedAt(const Uuid& chat, int seconds)
    {
        // Times are counted in seconds from a default Date, so which agent was updated last does
        // not depend on the clock.
        model.updateCard(chat, [&](CardData& data) { data.setChatUpdatedAt(Date {} + std::chrono::seconds(seconds)); });
    }

    // The card must be on the board, because the lookup is dereferenced unchecked. The result is a
    // reference, so take a copy when the state before an edit is to be compared with the state
    // after it.
    const CardData& data(const Uuid& id) { return model.card(id)->card; }
};

TEST_F(AgentsActionsAgents, AutomaticHandles)
{
    // A board without agents starts numbering at 1.
    EXPECT_EQ(model.nextAutomaticDedicatedAgentHandle(), "agent-1");
    agent("agent-1");
    agent("agent-3");
    agent("agent-x");
    // The next number is the highest one in use plus one, so the gap at 2 is not filled. "agent-x"
    // carries no number and is ignored.
    EXPECT_EQ(model.nextAutomaticDedicatedAgentHandle(), "agent-4");

    // The numbers are read from the cards on the board, so emptying it starts the sequence over.
    model.setCards({});
    agent("agent-0");
    // Neither 0 nor the handle with the doubled hyphen lifts the sequence above its start, so the
    // next handle is still "agent-1".
    storedAgent({ .handle = "agent--2", .accentID = "blue" });
    EXPECT_EQ(model.nextAutomaticDedicatedAgentHandle(), "agent-1");
    // Leading zeros are read as part of the number: 007 is 7, and the next handle is written
    // without padding as "agent-8".
    agent("agent-007");
    EXPECT_EQ(model.nextAutomaticDedicatedAgentHandle(), "agent-8");

    // The largest number has no successor: it is passed over rather than overflowing.
    model.setCards({});
    agent("agent-9223372036854775807");
    // Twenty nines do not fit a signed 64-bit integer. The handle is valid for an agent but does
    // not count as a number, so the sequence still begins at 1.
    agent("agent-99999999999999999999");
    EXPECT_EQ(model.nextAutomaticDedicatedAgentHandle(), "agent-1");
    agent("agent-9223372036854775806");
    EXPECT_EQ(model.nextAutomaticDedicatedAgentHandle(), "agent-9223372036854775807");

    // An automatic agent is titled like its handle.
    model.setCards({});
    const auto automatic = model.createAutomaticDedicatedAgentChat("codex_agent", { 0, 0 }, false, false, true, false);
    ASSERT_TRUE(automatic);
    EXPECT_EQ(data(*automatic).title, "agent-1");
    EXPECT_EQ(data(*automatic).chatDedicatedAgent()->displayName, "agent-1");
}

TEST_F(AgentsActionsAgents, AccentsFollowThePreferenceOrder)
{
    std::vector<std::string> accents;
    // Creating the agents one after another matters: each accent depends on the agents already on
    // the board.
    for (int i = 0; i < 9; ++i)
        accents.push_back(*data(agent("a" + std::to_string(i))).dedicatedAgentAccentID());
    // There are eight presets, so the ninth agent starts again with blue.
    EXPECT_EQ(accents, (std::vector<std::string> { "blue", "orange", "mint", "purple", "yellow", "pink", "green", "lightBlue", "blue" }));

    // Turns are derived from the agents present, not from a running counter. Such a counter would
    // have reached 13 by the check below and given pink, while the four agents on the board lead
    // to yellow, the fifth in the order.
    model.setCards({});
    storedAgent({ .handle = "odd", .accentID = "sparkly" });
    agent("b1");
    agent("b2");
    agent("b3");
    // The unknown accent took purple's turn.
    EXPECT_EQ(model.nextDedicatedAgentAccentPreset(), DedicatedAgentAccentPreset::yellow);
}

TEST_F(AgentsActionsAgents, ListingAndLookups)
{
    const Uuid research = agent("res1", "Research");
    const Uuid agentOne = agent("agent-1");
    // This is the only agent in the test with both a usable handle and a visible chat, which is
    // what the listing without hidden chats has to single out.
    const Uuid visible = storedAgent({ .handle = "Zed", .accentID = "pink" });
    storedAgent({ .handle = "bad handle", .accentID = "pink" });

    std::vector<std::string> titles;
    for (const auto& listed : model.dedicatedAgentDescriptors(true))
        titles.push_back(listed.title());
    // The order follows the titles without regard to case; comparing bytes would put "Research"
    // and "Zed" before "agent-1". The card with the handle "bad handle" is left out of the list,
    // as it is from the set of chat ids below.
    EXPECT_EQ(titles, (std::vector<std::string> { "agent-1", "Research", "Zed" }));
    // Passing false leaves out agents whose chat is hidden. The assertion on the size protects the
    // index in the following line.
    ASSERT_EQ(model.dedicatedAgentDescriptors(false).size(), 1u);
    EXPECT_EQ(model.dedicatedAgentDescriptors(false)[0].chatId, visible);
    EXPECT_EQ(model.currentDedicatedAgentChatIds(), (std::set<Uuid> { research, agentOne, visible }));

    // The wanted and the stored handle are both normalised, so " ZED " finds the agent stored as
    // "Zed". The explicit optional picks the overload that takes a handle over the one that takes
    // a chat id.
    EXPECT_EQ(model.dedicatedAgentDescriptor(std::optional<std::string>(" ZED ")).value().chatId, visible);
    // Lookups expect a bare handle. With the "@" left on it does not normalise, and nothing is
    // found.
    EXPECT_EQ(model.dedicatedAgentDescriptor(std::optional<std::string>("@zed")), std::nullopt);
    EXPECT_EQ(model.dedicatedAgentDescriptor(std::optional(fixedId(77))), std::nullopt);

    // Reduces descriptors to their chat ids with the order kept, so the checks do not depend on
    // names or accents.
    const auto ids = [](const std::vector<DedicatedAgentDescriptor>& agents) {
        std::vector<Uuid> out;
        for (const auto& listed : agents)
            out.push_back(listed.chatId);
        return out;
    };
    // The prefix is trimmed and lower-cased before it is compared, so "AG " finds "agent-1".
    EXPECT_EQ(ids(model.dedicatedAgentPrefixMatches("AG ")), std::vector<Uuid> { agentOne });
    EXPECT_EQ(ids(model.dedicatedAgentPrefixMatches("res")), std::vector<Uuid> { research });
    // A blank or missing prefix is no filter: all three valid agents are listed.
    EXPECT_EQ(model.dedicatedAgentPrefixMatches("  ").size(), 3u);
    EXPECT_EQ(model.dedicatedAgentPrefixMatches(std::nullopt).size(), 3u);
}

TEST_F(AgentsActionsAgents, CreatingEnsuringAndRenaming)
{
    // The handle is lower-cased and the display name trimmed before either is stored.
    const Uuid ops = agent("Ops", "  Ops Team ");
    EXPECT_EQ(data(ops).title, "Ops Team");
    // The title is held twice, on the card and in its chat content. Creating and renaming have to
    // write both, or the two would disagree.
    EXPECT_EQ(data(ops).chat()->title, "Ops Team");
    EXPECT_TRUE(data(ops).isInvisibleChat());
    EXPECT_EQ(data(ops).chatDedicatedAgent(),
        (DedicatedAgentMetadata { .handle = "ops", .displayName = "Ops Team", .accentID = "blue", .inputModeRawValue = "claude_agent" }));

    const size_t count = model.cards().size();
    // A handle in use returns the existing agent's chat, compared after normalising, so "OPS"
    // finds "ops". An invalid handle returns nothing. The unchanged card count shows that neither
    // call leaves a card behind.
    EXPECT_EQ(model.createDedicatedAgentChat("OPS", std::nullopt, "codex_agent", {}, false, false, true, false), ops);
    EXPECT_EQ(model.createDedicatedAgentChat("o ps", std::nullopt, "codex_agent", {}, false, false, true, false), std::nullopt);
    EXPECT_EQ(model.cards().size(), count);

    // A running chat gets an identity once; one it has, even invalid, stays.
    const Uuid plain = model.addChatCard({ 0, 0 }, false, false, true, false);
    EXPECT_TRUE(model.ensureDedicatedAgentForRunningChat(plain, "codex_agent"));
    // "ops" has no number, so the automatic sequence begins at 1 here, while the accent is already
    // the second in the order.
    EXPECT_EQ(data(plain).chatDedicatedAgent()->handle, "agent-1");
    EXPECT_EQ(data(plain).chatDedicatedAgent()->accentID, "orange");
    // Giving a running chat an identity leaves its title alone, in contrast to a chat created as
    // an automatic agent, whose title is its handle.
    EXPECT_EQ(data(plain).title, "Chat");
    const Uuid invalid = storedAgent({ .handle = "not valid", .accentID = "pink" });
    // This is a copy of the whole card data, so any change by the next call would show up, not
    // only one to the identity.
    const CardData before = data(invalid);
    // The result says that the chat has an identity, not that one was written: it is true here
    // although nothing changes. A card that is no chat and an unknown id both give false.
    EXPECT_TRUE(model.ensureDedicatedAgentForRunningChat(invalid, "claude_agent"));
    EXPECT_EQ(data(invalid), before);
    const Uuid link = model.addCardData(CardData::create(CardKind::link, "Link"), Point { 0, 0 }, false, true);
    EXPECT_FALSE(model.ensureDedicatedAgentForRunningChat(link, "claude_agent"));
    EXPECT_FALSE(model.ensureDedicatedAgentForRunningChat(fixedId(99), "claude_agent"));

    // Renaming to blanks drops the name; the same name again changes nothing.
    setUpdatedAt(ops, 10);
    model.updateDedicatedAgentDisplayName(ops, "   ");
    EXPECT_EQ(data(ops).chatDedicatedAgent()->displayName, std::nullopt);
    // Without a display name both titles fall back to the handle, "ops".
    EXPECT_EQ(data(ops).title, "ops");
    EXPECT_EQ(data(ops).chat()->title, "ops");
    model.updateDedicatedAgentDisplayName(ops, " Night Shift ");
    // The stamp is planted before the version is noted, so that this edit is not mistaken for one
    // made by the repeated rename.
    setUpdatedAt(ops, 20);
    const int64_t version = model.cardsVersion();
    // The trailing blanks are trimmed before the comparison, so this is the stored name again.
    // Neither the version nor the time of the last update may move; the latter matters because it
    // decides between preferred agents.
    model.updateDedicatedAgentDisplayName(ops, "Night Shift  ");
    EXPECT_EQ(model.cardsVersion(), version);
    EXPECT_EQ(data(ops).chatUpdatedAt(), Date {} + std::chrono::seconds(20));

    model.updateDedicatedAgentInputMode(ops, "codex_agent");
    EXPECT_EQ(data(ops).dedicatedAgentInputModeRawValue(), "codex_agent");
}

TEST_F(AgentsActionsAgents, RunsAndResponsibleCardsFollowTheAgent)
{
    // The chat model reaches the agents through the board.
    EXPECT_EQ(model.dedicatedAgents(), static_cast<ChatDedicatedAgentPort*>(&model));

    const Uuid ops = agent("ops");
    const Uuid plain = model.addChatCard({ 0, 0 }, false, false, true, false);
    // Runs are identified by ids of their own, unrelated to the chats, so two made-up ids are
    // enough.
    const Uuid run = fixedId(500), otherRun = fixedId(501);
    model.registerDedicatedAgentRun(run, ops);
    model.registerDedicatedAgentRun(otherRun, plain);
    EXPECT_EQ(model.dedicatedAgentChatId(run), ops);
    // Looking up a run yields a chat only if that chat is an agent. The plain chat has no
    // identity, so its registered run gives nothing, the same answer as for no run at all.
    EXPECT_EQ(model.dedicatedAgentChatId(otherRun), std::nullopt);
    EXPECT_EQ(model.dedicatedAgentChatId(std::nullopt), std::nullopt);

    const Uuid link = model.addCardData(CardData::create(CardKind::link, "Link"), Point { 0, 0 }, false, true);
    // Three kinds of reference to the agent exist before it is deleted: this card's responsible
    // agent, the agent remembered for the board and the registered run.
    model.assignResponsibleAgent(ops, std::set<Uuid> { link });
    EXPECT_EQ(data(link).responsibleAgentChatId, ops);
    model.rememberDedicatedAgent(ops, "board");
    // Deleting the chat has to clear all three references. Otherwise cards, scopes and runs would
    // go on naming a chat that is gone.
    model.deleteChatPermanently(ops);
    EXPECT_EQ(data(link).responsibleAgentChatId, std::nullopt);
    EXPECT_TRUE(model.agentAffinityByScope().empty());
    EXPECT_EQ(model.dedicatedAgentChatId(run), std::nullopt);
}

TEST_F(AgentsActionsAgents, DraftsAreSavedWithoutUndoSteps)
{
    const Uuid chat = model.addChatCard({ 0, 0 }, false, false, true, false);
    // The counts are noted after the chat is added, because only the effect of the draft calls is
    // of interest.
    const size_t steps = model.history().undoStack().size();
    const int saves = savesScheduled;
    model.setChatDraft(chat, "half a thought", { "a.png", "b.png" });
    EXPECT_EQ(data(chat).chatDraftText(), "half a thought");
    EXPECT_EQ(model.history().undoStack().size(), steps);
    // A draft must reach the disk, so a save is scheduled, but typing must not fill the undo
    // history.
    EXPECT_GT(savesScheduled, saves);

    const int64_t version = model.cardsVersion();
    // Setting an identical draft is recognised and leaves the cards' version as it was.
    model.setChatDraft(chat, "half a thought", { "a.png", "b.png" });
    EXPECT_EQ(model.cardsVersion(), version);
    // The order of the files is part of the draft: the same two names swapped count as a change.
    model.setChatDraft(chat, "half a thought", { "b.png", "a.png" });
    EXPECT_GT(model.cardsVersion(), version);
    EXPECT_EQ(model.history().undoStack().size(), steps);
}

// MARK: Routing and affinity

class AgentsActionsRouting : public AgentsActionsAgents {
protected:
    // Returns the id of a new text card with a fixed id, so that scope keys can be written out in
    // the expectations.
    Uuid note(int n)
    {
        CanvasCard placed = makeCard({ .id = fixedId(n), .kind = CardKind::richText });
        // Cards are added by copying the present list, appending to it and setting it as a whole,
        // which keeps the cards that a test placed earlier.
        model.setCards([&] {
            auto list = model.cards();
            list.push_back(makeSharedCard(placed));
            return list;
        }());
        return placed.id;
    }

    // Works as note() does, but places a group, which has its own kind of scope key.
    Uuid groupCard(int n)
    {
        CanvasCard placed = makeCard({ .id = fixedId(n), .group = true });
        auto list = model.cards();
        list.push_back(makeSharedCard(placed));
        model.setCards(std::move(list));
        return placed.id;
    }

    // Chains the parser and the router as one step. A text without a token passes an empty match
    // on, and the router must answer that with no request.
    std::optional<DedicatedAgentRoutingRequest> route(const std::string& text)
    {
        return model.dedicatedAgentRoutingRequest(DedicatedAgentHandle::parseLeadingToken(text));
    }
};

TEST_F(AgentsActionsRouting, ScopeKeys)
{
    // The ids are handed out in the order 3, 1, 2 so that a key listing them in order of creation
    // would be noticed.
    const Uuid a = note(3), b = note(1), c = note(2), g = groupCard(4);
    // A Uuid in lower case without its last digit; each expectation appends the digit of the card
    // it means.
    const std::string lower = "00000000-0000-0000-0000-00000000000";
    // A single group gets the prefix "group:", any other single card "card:" and several cards
    // "selection:".
    EXPECT_EQ(model.dedicatedAgentScopeKey(std::set<Uuid> { g }, false), "group:" + lower + "4");
    EXPECT_EQ(model.dedicatedAgentScopeKey(std::set<Uuid> { a }, false), "card:" + lower + "3");
    const std::string three = "selection:" + lower + "1," + lower + "2," + lower + "3";
    EXPECT_EQ(model.dedicatedAgentScopeKey(std::set<Uuid> { c, a, b }, false), three);
    // The cards are selected in the order 2, 3, 1, yet the key lists them as 1, 2, 3. One set of
    // cards has one key however it was selected; otherwise a remembered agent would be lost when
    // the cards are clicked in another order.
    model.selectCard(c, false);
    model.selectCard(a, true);
    model.selectCard(b, true);
    // No ids at all means the current selection. The flag in the next check overrides it and gives
    // the board's key although three cards are still selected.
    EXPECT_EQ(model.dedicatedAgentScopeKey(std::nullopt, false), three);
    EXPECT_EQ(model.dedicatedAgentScopeKey(std::nullopt, true), "board");
    // An id without a card drops out, and with nothing left the scope is the board.
    EXPECT_EQ(model.dedicatedAgentScopeKey(std::set<Uuid> { fixedId(90) }, false), "board");
    // An empty set differs from no set: it means that no card is chosen, so the current selection
    // of three is not consulted.
    EXPECT_EQ(model.dedicatedAgentScopeKey(std::set<Uuid> {}, false), "board");
    // A hidden chat does not count as selected.
    EXPECT_EQ(model.dedicatedAgentScopeKey(std::set<Uuid> { agent("ops"), a }, false), "card:" + lower + "3");
}

TEST_F(AgentsActionsRouting, TokensRouteBeforeTheMode)
{
    const Uuid agentOne = agent("agent-1");
    // A prefix is enough to reach an existing agent: "ag" finds "agent-1".
    EXPECT_EQ(route("@ag fix the chart"), (std::optional<DedicatedAgentRoutingRequest>(agentOne)));
    EXPECT_EQ(route("@agent-1"), (std::optional<DedicatedAgentRoutingRequest>(agentOne)));
    // A valid handle that matches no agent becomes a request to create one, with the handle
    // already lower-cased, as the next check shows.
    EXPECT_EQ(route("@zz go"), (std::optional<DedicatedAgentRoutingRequest>(DedicatedAgentCreateRequest { "zz" })));
    EXPECT_EQ(route("@ZZ go"), (std::optional<DedicatedAgentRoutingRequest>(DedicatedAgentCreateRequest { "zz" })));
    // A lone "@", a handle with a dot and a text without a token all give no request, so none of
    // them can create an agent by accident.
    EXPECT_EQ(route("@ go"), std::nullopt);
    EXPECT_EQ(route("@z.z go"), std::nullopt);
    EXPECT_EQ(route("go"), std::nullopt);

    // A lone "@" leaves it to the mode: automatic with nothing preferred proposes a new agent.
    const Uuid a = note(1);
    model.setSelectedCardIds({ a });
    model.actionInputText = "@ tidy up";
    // "agent-1" is taken, so the next automatic handle is proposed. Nothing is created yet; the
    // result is only a request.
    EXPECT_EQ(model.actionInputDedicatedAgentRoutingRequest(), (std::optional<DedicatedAgentRoutingRequest>(DedicatedAgentCreateRequest { "agent-2" })));
    // The accent shown for the proposal is the one a new agent would get: blue belongs to
    // "agent-1", so orange is next.
    EXPECT_EQ(model.actionInputTokenAccentPreset(), DedicatedAgentAccentPreset::orange);
    model.actionInputDedicatedAgentSelectionMode = DedicatedAgentSelectionMode { DedicatedAgentSelectionMode::None {} };
    EXPECT_EQ(model.actionInputDedicatedAgentRoutingRequest(), std::nullopt);
    // The mode still says that no agent is wanted. A token with a handle takes precedence over it.
    model.actionInputText = "@agent-1 tidy up";
    EXPECT_EQ(model.actionInputDedicatedAgentRoutingRequest(), (std::optional<DedicatedAgentRoutingRequest>(agentOne)));
    EXPECT_EQ(model.actionInputResolvedDedicatedAgentDescriptor().value().chatId, agentOne);

    // A chosen chat that is no agent routes nowhere; deleting the chosen agent makes it automatic.
    const Uuid plain = model.addChatCard({ 0, 0 }, false, false, true, false);
    model.actionInputText = "tidy up";
    model.actionInputDedicatedAgentSelectionMode = DedicatedAgentSelectionMode { DedicatedAgentSelectionMode::Explicit { plain } };
    EXPECT_EQ(model.actionInputDedicatedAgentRoutingRequest(), std::nullopt);
    model.actionInputDedicatedAgentSelectionMode = DedicatedAgentSelectionMode { DedicatedAgentSelectionMode::Explicit { agentOne } };
    EXPECT_EQ(model.actionInputDedicatedAgentRoutingRequest(), (std::optional<DedicatedAgentRoutingRequest>(agentOne)));
    model.deleteChatPermanently(agentOne);
    // A default mode is the automatic one, so the composer does not keep pointing at the deleted
    // chat.
    EXPECT_EQ(model.actionInputDedicatedAgentSelectionMode.get(), DedicatedAgentSelectionMode {});

    // The composer's own choices: a new handle (normalised) and an agent, never a plain chat.
    model.setActionInputDedicatedAgentCreateCandidate(" New-One ");
    EXPECT_EQ(model.actionInputDedicatedAgentRoutingRequest(), (std::optional<DedicatedAgentRoutingRequest>(DedicatedAgentCreateRequest { "new-one" })));
    // Both calls here must leave the choice alone: "new one" does not normalise because of its
    // blank, and a plain chat cannot be selected as an agent. The mode set by the accepted handle
    // is what remains.
    model.setActionInputDedicatedAgentCreateCandidate("new one");
    model.selectActionInputDedicatedAgent(plain);
    EXPECT_EQ(model.actionInputDedicatedAgentSelectionMode.get(),
        (DedicatedAgentSelectionMode { DedicatedAgentSelectionMode::Create { "new-one" } }));

    // Completion: none without a token, else the rest of the first match's handle.
    agent("research");
    // Three outcomes are told apart: the missing letters for a match, an empty text for a token
    // without a match, and no value where there is no token to complete.
    EXPECT_EQ(model.actionInputDedicatedAgentInlineAutocompleteSuffix("@Re"), "search");
    EXPECT_EQ(model.actionInputDedicatedAgentInlineAutocompleteSuffix("@xy"), "");
    EXPECT_EQ(model.actionInputDedicatedAgentInlineAutocompleteSuffix("plain"), std::nullopt);
}

TEST_F(AgentsActionsRouting, PreferredAgentAndAccents)
{
    // Alpha is created first and so has blue, beta has orange. The checks on accents below rely on
    // that order.
    const Uuid a = agent("alpha");
    const Uuid b = agent("beta");
    const Uuid chatA = a;
    const Uuid n1 = note(1), n2 = note(2);
    // Beta is responsible for the first note, so selecting that note makes beta a candidate
    // without its chat being selected.
    model.updateCard(n1, [&](CardData& data) { data.responsibleAgentChatId = b; });
    // A hidden agent chat is not selectable: show A on the canvas to select it.
    model.updateCard(chatA, [](CardData& data) { data.setIsInvisibleChat(false); });
    // Beta's update is the later one, which decides between the two candidates in the check that
    // follows.
    setUpdatedAt(a, 100);
    setUpdatedAt(b, 200);
    // Alpha is remembered for exactly this selection to show that the memory does not decide while
    // selected or responsible agents exist.
    model.rememberDedicatedAgent(a, model.dedicatedAgentScopeKey(std::set<Uuid> { chatA, n1 }, false));
    // The candidates are alpha, whose chat is selected, and beta, responsible for the note. The
    // latest update wins: 200 beats 100. Once alpha is moved to 300 it wins instead.
    EXPECT_EQ(model.preferredDedicatedAgentForSelection(std::set<Uuid> { chatA, n1 }, false).value().chatId, b);
    setUpdatedAt(a, 300);
    EXPECT_EQ(model.preferredDedicatedAgentForSelection(std::set<Uuid> { chatA, n1 }, false).value().chatId, a);

    // Without selected or responsible agents, the remembered ones of the scope and the cards.
    EXPECT_EQ(model.preferredDedicatedAgentForSelection(std::set<Uuid> { n2 }, false), std::nullopt);
    // The key is spelled out by hand and must match the form that dedicatedAgentScopeKey builds,
    // with the id in lower case.
    model.rememberDedicatedAgent(b, "card:" + n2.lowercaseString());
    EXPECT_EQ(model.preferredDedicatedAgentForSelection(std::set<Uuid> { n2 }, false).value().chatId, b);
    model.rememberDedicatedAgent(a, "board");
    EXPECT_EQ(model.preferredDedicatedAgentForSelection(std::set<Uuid> {}, false).value().chatId, a);
    // The flag asks for the board's scope, so alpha, remembered for the board, is found although
    // beta is remembered for the selected note.
    EXPECT_EQ(model.preferredDedicatedAgentForSelection(std::set<Uuid> { n2 }, true).value().chatId, a);

    // The composer opened on the empty board routes to the board's agent.
    model.actionInputContext = ActionInputContext { ActionInputContext::Board { { 10, 10 } } };
    model.actionInputText = "make a chart";
    // No token is typed and the mode is still automatic, so the preferred agent of the composer's
    // context decides: alpha, remembered for the board.
    EXPECT_EQ(model.actionInputDedicatedAgentRoutingRequest(), (std::optional<DedicatedAgentRoutingRequest>(a)));

    // Selection borders: the agent remembered for the exact selection beats the responsible one.
    model.setSelectedCardIds({ n1 });
    // Nothing is remembered for this note alone yet, so the border takes the accent of beta, its
    // responsible agent.
    EXPECT_EQ(model.currentSelectionDedicatedAgentAccentPreset(), DedicatedAgentAccentPreset::orange);
    model.rememberDedicatedAgent(a, model.dedicatedAgentScopeKey(std::nullopt, false));
    // Here the memory comes first, in contrast to the preferred agent above, where selected and
    // responsible agents come before it. Clearing the entry brings beta's orange back.
    EXPECT_EQ(model.currentSelectionDedicatedAgentAccentPreset(), DedicatedAgentAccentPreset::blue);
    model.clearDedicatedAgentAffinity(model.dedicatedAgentScopeKey(std::nullopt, false));
    EXPECT_EQ(model.currentSelectionDedicatedAgentAccentPreset(), DedicatedAgentAccentPreset::orange);
    model.setSelectedCardIds({});
    // With nothing selected there is no accent, even though the board has a remembered agent.
    EXPECT_EQ(model.currentSelectionDedicatedAgentAccentPreset(), std::nullopt);

    // Forgetting: remembering a chat that is no agent does nothing; reloads keep only agents.
    const Uuid plain = model.addChatCard({ 0, 0 }, false, false, true, false);
    const auto before = model.agentAffinityByScope();
    // Neither a chat that is no agent nor a missing scope may change the map, so the comparison
    // with the copy covers both calls.
    model.rememberDedicatedAgent(plain, "board");
    model.rememberDedicatedAgent(a, std::nullopt);
    EXPECT_EQ(model.agentAffinityByScope(), before);
    // The second argument holds the chats that are agents. The entry for "card:x" points at a
    // plain chat and is dropped, while the board's entry stays.
    EXPECT_EQ(CanvasViewModel::normalizedDedicatedAgentAffinities({ { "board", a }, { "card:x", plain } }, { a }),
        (std::map<std::string, Uuid> { { "board", a } }));
    model.deleteCardsWithHistory({ n1 });
    model.deleteChatPermanently(b);
    // Beta was remembered for the second note above, so at least that entry had to go when its
    // chat was deleted.
    for (const auto& [scope, chat] : model.agentAffinityByScope())
        EXPECT_NE(chat, b) << scope;
}

// MARK: The board's agent guide

TEST_F(AgentsActionsRouting, BoardAgentGuide)
{
    const Uuid guide = note(1);
    const Uuid link = model.addCardData(CardData::create(CardKind::link, "Link"), Point { 0, 0 }, false, true);
    // Only a text card can become the guide. A link card and an unknown id are both ignored, and
    // the board stays without one.
    model.setBoardAgentGuide(link);
    EXPECT_EQ(model.boardAgentGuideCardId(), std::nullopt);
    model.setBoardAgentGuide(fixedId(99));
    EXPECT_FALSE(model.hasBoardAgentGuide());

    // The text holds nothing but blank-line markers and blanks. The card is the guide all the
    // same, but its markdown is absent rather than empty.
    model.updateCard(guide, [](CardData& data) { data.setRichText("<!--tolvin:blank-line:v1-->\n  \n<!--tolvin:blank-line:v1-->"); });
    model.setBoardAgentGuide(guide);
    EXPECT_TRUE(model.isBoardAgentGuideCard(guide));
    EXPECT_TRUE(model.hasBoardAgentGuide());
    EXPECT_EQ(model.boardAgentGuideMarkdown(), std::nullopt);
    model.updateCard(guide, [](CardData& data) { data.setRichText("\n Be brief.<!--tolvin:blank-line:v1-->Cite sources.\n"); });
    // Markers are removed without putting anything in their place, so the two sentences meet with
    // no blank between them, and the outer line breaks are trimmed.
    EXPECT_EQ(model.boardAgentGuideMarkdown(), "Be brief.Cite sources.");
    // New chats carry it.
    const Uuid chat = model.addChatCard({ 0, 0 }, false, false, true, false);
    EXPECT_EQ(model.card(chat)->card.chatAgentGuideMarkdown(), "Be brief.Cite sources.");

    model.deleteCardsWithHistory({ guide });
    EXPECT_FALSE(model.resolvedBoardAgentGuideCard());
    EXPECT_EQ(model.boardAgentGuideMarkdown(), std::nullopt);
    // The id of the guide outlives its card: the card cannot be resolved and there is no text, yet
    // the id still matches. Use resolvedBoardAgentGuideCard to learn whether a guide is really
    // there.
    EXPECT_TRUE(model.isBoardAgentGuideCard(guide));
}

// MARK: Field visibility and copying

CardRowItem row(int id, std::string label, CardRowContent::KeyValue value)
{
    // Builds a row of the key and value kind without its optional last part. The helper that
    // prints rows further down can read only this kind.
    return { fixedId(id), std::move(label), { std::move(value) }, std::nullopt };
}

CardData linkCard(int id, std::string title)
{
    // The row ids are derived from the card's id, for example 11, 12 and 13 for card 1, so that
    // cards with different small ids do not share rows.
    LinkCardContent link;
    link.url = "https://example.com/item-" + std::to_string(id);
    link.images = { "https://example.com/item-" + std::to_string(id) + ".png" };
    link.note = "Note " + std::to_string(id);
    link.rowItems = { row(id * 10 + 1, "Due Date", { "May" }), row(id * 10 + 2, "Price", { "12" }) };
    // A hidden row lives in a list of its own. Hiding and showing move it between the two lists
    // instead of setting a flag.
    link.hiddenRowItems = { row(id * 10 + 3, "Owner", { "Ada" }) };
    return CardData(fixedId(id), std::move(title), true, std::nullopt, link);
}

// Keeps the order of the actions, so comparing the keys also checks the order in which they are
// offered.
std::vector<std::string> keys(const std::vector<CardAction>& actions)
{
    std::vector<std::string> out;
    for (const auto& action : actions)
        out.push_back(action.semanticKey);
    return out;
}

TEST(AgentsActionsFields, OfferedPartActions)
{
    CardData table = CardData::create(CardKind::table, "");
    // Title and description can be hidden even while the title is empty. Copying, in contrast, is
    // offered only where there is something to copy, hence the empty list next.
    EXPECT_EQ(keys(CanvasViewModel::visibilityActions(table)), (std::vector<std::string> { "transform:hide-title", "transform:hide-description" }));
    EXPECT_TRUE(CanvasViewModel::copyActions(table).empty());
    table.title = " ";
    EXPECT_EQ(keys(CanvasViewModel::copyActions(table)), std::vector<std::string> { "transform:copy-title" });

    CardData image = CardData::create(CardKind::image, "");
    image.setImageURL("file:///board/resources/a.png");
    EXPECT_EQ(keys(CanvasViewModel::visibilityActions(image)).front(), "transform:hide-image");
    EXPECT_EQ(keys(CanvasViewModel::copyActions(image)), std::vector<std::string> { "transform:copy-image-url" });

    CardData link = linkCard(1, "Item");
    // Two parts start out hidden, so their actions turn from hiding to showing while the other
    // parts still offer to be hidden.
    link.setIsImageHidden(true);
    link.setIsTitleHidden(true);
    const auto visibility = CanvasViewModel::visibilityActions(link);
    // The order is fixed: image, title, description, link, then the visible rows and last the
    // hidden ones. The keys of rows use the label in lower case.
    EXPECT_EQ(keys(visibility),
        (std::vector<std::string> { "transform:show-image", "transform:show-title", "transform:hide-description", "transform:hide-link",
            "transform:hide-row:due date", "transform:hide-row:price", "transform:show-row:owner" }));
    // The name carries the label in lower case, while the description keeps it as the card writes
    // it.
    EXPECT_EQ(visibility[4].name, "hide due date");
    EXPECT_EQ(visibility[4].description, "Hide the visible Due Date row on the selected cards without deleting the local field value.");
    // The hidden image and title can still be copied, but the hidden row "Owner" is not offered.
    EXPECT_EQ(keys(CanvasViewModel::copyActions(link)),
        (std::vector<std::string> { "transform:copy-image-url", "transform:copy-title", "transform:copy-description", "transform:copy-link",
            "transform:copy-row:due date", "transform:copy-row:price" }));
    // Without images and address their actions disappear from both lists, so the title's action
    // moves to the front.
    link.setImages({});
    link.setLink("");
    EXPECT_EQ(keys(CanvasViewModel::copyActions(link)).front(), "transform:copy-title");
    EXPECT_EQ(keys(CanvasViewModel::visibilityActions(link)).front(), "transform:show-title");
}

TEST(AgentsActionsFields, FieldValues)
{
    using Target = CardActionFieldTarget;
    LinkCardContent content;
    content.url = " https://example.com ";
    content.images = { "https://example.com/a.png", "https://example.com/b.png" };
    // The second image is the current one, so the image's value has to be b.png and not the first
    // of the list.
    content.currentImageIndex = 1;
    // One row for each kind of content under test: a tick becomes "true", a rating its number and
    // a list one line per entry. The row with an empty value must give an empty text, which is not
    // the same as having no such row.
    content.rowItems = { CardRowItem { fixedId(1), "Done", { CardRowContent::Todo { true } }, std::nullopt },
        CardRowItem { fixedId(2), "Stars", { CardRowContent::Rating { 4 } }, std::nullopt },
        CardRowItem { fixedId(3), "Items", { CardRowContent::ExpandableList { { "a", "b" }, false } }, std::nullopt },
        CardRowItem { fixedId(4), "Empty", { CardRowContent::KeyValue { "" } }, std::nullopt } };
    content.hiddenRowItems = { CardRowItem { fixedId(5), "Secret", { CardRowContent::KeyValue { "x" } }, std::nullopt } };
    // A title of blanks counts as no value, so copying titles can skip this card.
    const CardData link(fixedId(9), "   ", true, std::nullopt, content);
    const CardData note = CardData::create(CardKind::richText, "Note");

    // The card is held by reference, so link and note have to be declared before the table and
    // outlive it.
    struct Case {
        Target target;
        const CardData& card;
        std::optional<std::string> value;
    };
    // A row target must already hold the lower-cased label: "done" finds the row "Done", but
    // "Done" finds nothing. Rows in the hidden list are not looked at, and the address comes back
    // trimmed.
    const std::vector<Case> cases {
        { { Target::Row { "done" } }, link, "true" },
        { { Target::Row { "stars" } }, link, "4" },
        { { Target::Row { "items" } }, link, "a\nb" },
        { { Target::Row { "empty" } }, link, "" },
        { { Target::Row { "Done" } }, link, std::nullopt },
        { { Target::Row { "secret" } }, link, std::nullopt },
        { { Target::Title {} }, link, std::nullopt },
        { { Target::Title {} }, note, "Note" },
        { { Target::Link {} }, link, "https://example.com" },
        { { Target::Image {} }, link, "https://example.com/b.png" },
        { { Target::Description {} }, link, std::nullopt },
        { { Target::Description {} }, note, std::nullopt },
        { { Target::Link {} }, note, std::nullopt },
        { { Target::Image {} }, note, std::nullopt },
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(CanvasViewModel::fieldValue(cases[i].target, cases[i].card), cases[i].value) << "case " << i;
}

class AgentsActionsFieldBoard : public AgentsActionsBoard {
protected:
    void SetUp() override
    {
        // Copied text lands in a member of the fixture, so the tests need no system pasteboard.
        model.hooks.writePlainTextToPasteboard = [this](const std::string& text) { pasteboard = text; };
    }

    // The visibility calls take positions in the model's card list rather than ids. The card must
    // exist, since the optional is dereferenced unchecked.
    size_t indexOf(const Uuid& id) { return *model.cardIndex(id); }
    const CardData& data(const Uuid& id) { return model.card(id)->card; }

    // Stays empty until something is copied, which keeps no copy apart from a copied empty text.
    std::optional<std::string> pasteboard;
};

TEST_F(AgentsActionsFieldBoard, HidingAndShowing)
{
    CardData card = linkCard(1, "Item");
    // Two rows share the label "Price" and differ only in value, so the result shows which of them
    // was moved.
    card.setRowItems({ row(11, "Price", { "1" }), row(12, "Size", { "M" }), row(13, "Price", { "2" }) });
    card.setHiddenRowItems({});
    card.setIsImageHidden(true);
    CanvasCard note = makeCard({ .id = fixedId(2), .kind = CardKind::richText });
    place({ CanvasCard(card, {}, std::nullopt, Date {}), note });
    const size_t link = indexOf(fixedId(1)), text = indexOf(fixedId(2));

    // The flag written stands for both the return value and a raised version; the two must agree.
    struct Case {
        std::string label;
        bool hide;
        size_t index;
        bool written;
    };
    // The rows run in order on the same board, and each starts from what the ones before it left
    // behind. The first finds the image already hidden, and the second shows it again, so
    // reordering them changes the expected results.
    const std::vector<Case> cases {
        { "image", true, link, false },  // already hidden
        { "images", false, link, true }, // the same flag
        { "Image", true, link, false },  // a row label, and no row has it
        { "Price", true, link, false },  // labels are matched lower-cased
        { "price", true, link, true },   // the first of the two
        { "title", true, text, true },   // rewritten, nothing to change
        { "title", false, text, false },
        { "price", true, text, false },
        { "title", true, 99, false },
    };
    for (const auto& c : cases) {
        // The version is noted anew for each row, so that an earlier write does not count for a
        // later one.
        const int64_t version = model.cardsVersion();
        EXPECT_EQ(model.applyVisibilityAction(c.label, c.hide, c.index), c.written) << c.label << " " << c.hide;
        EXPECT_EQ(model.cardsVersion() > version, c.written) << c.label;
    }
    EXPECT_FALSE(data(fixedId(1)).isImageHidden());
    // Writes rows as "label=value". A row of any other kind would make std::get throw.
    const auto labels = [](const std::vector<CardRowItem>& rows) {
        std::vector<std::string> out;
        for (const auto& item : rows)
            out.push_back(item.label + "=" + std::get<CardRowContent::KeyValue>(item.content.value).value);
        return out;
    };
    // The first "Price" moved to the hidden list; the second keeps its place after "Size".
    EXPECT_EQ(labels(data(fixedId(1)).rowItems()), (std::vector<std::string> { "Size=M", "Price=2" }));
    EXPECT_EQ(labels(data(fixedId(1)).hiddenRowItems()), std::vector<std::string> { "Price=1" });
    // The flag here means visible, the reverse of the hide flag of applyVisibilityAction. A row
    // shown again is appended at the end instead of returning to its old place, so "Price=1" now
    // comes last.
    EXPECT_TRUE(model.setFieldVisibility({ CardActionFieldTarget::Row { "price" } }, true, link));
    EXPECT_EQ(labels(data(fixedId(1)).rowItems()), (std::vector<std::string> { "Size=M", "Price=2", "Price=1" }));
    EXPECT_TRUE(model.setFieldVisibility({ CardActionFieldTarget::Link {} }, false, link));
    EXPECT_TRUE(data(fixedId(1)).isLinkHidden());
}

TEST_F(AgentsActionsFieldBoard, CopyingFromTheSelection)
{
    place({ CanvasCard(linkCard(1, "First"), {}, std::nullopt, Date {}), CanvasCard(linkCard(2, " "), {}, std::nullopt, Date {}),
        CanvasCard(linkCard(3, "Third"), {}, std::nullopt, Date {}) });
    // The selection runs against the order on the board, so the copied text reveals which of the
    // two orders is used.
    model.selectCard(fixedId(3), false);
    model.selectCard(fixedId(2), true);
    model.selectCard(fixedId(1), true);
    model.copyFieldValues({ CardActionFieldTarget::Title {} }, {});
    // Values are joined by line breaks in the order of selection. The second card's title is blank
    // and is skipped without leaving an empty line.
    EXPECT_EQ(pasteboard, "Third\nFirst");
    // The index names a single card, yet all three prices are copied: the selected cards decide,
    // not the index passed along.
    model.copyFieldValues({ CardActionFieldTarget::Row { "price" } }, { 0 });
    EXPECT_EQ(pasteboard, "12\n12\n12");

    // A known text is planted first, so a copy that finds no value cannot overwrite or clear the
    // pasteboard unnoticed.
    pasteboard = "kept";
    model.copyFieldValues({ CardActionFieldTarget::Row { "weight" } }, {});
    EXPECT_EQ(pasteboard, "kept");
}

// MARK: Immediate actions' arguments

std::vector<ActionComposerResolvedArgument> argument(std::string name, AnyCodableValue value)
{
    // Wraps a single named value into the list that the resolving functions take.
    return { ActionComposerResolvedArgument { .name = std::move(name), .value = std::move(value) } };
}

TEST(AgentsActionsArguments, ColoursAndSizes)
{
    using Support = CanvasImmediateActionSupport;
    const RawCardColor lightBlue = FolderColorPreset::lightBlue().color;
    // Case, blanks, hyphens, underscores and accents on letters are ignored when a colour's name
    // is matched.
    for (const char* value : { "Light Blue", "light-blue", "lightblue", "LIGHT_BLUE", "  LIGHTBLUE ", "Light Blu\u00E9" })
        EXPECT_EQ(Support::resolveFolderColor(argument("color", value), "color"), lightBlue) << value;
    // The argument's own name is matched without regard to case as well.
    EXPECT_EQ(Support::resolveFolderColor(argument("COLOR", "pink"), "color"), FolderColorPreset::pink().color);
    EXPECT_EQ(Support::resolveGroupColor(argument("Color", "warm gray"), "color"), GroupColorPreset::warmGray().color);
    // Only the names of presets are accepted: "grey" is no spelling of gray here, and a hex value,
    // blanks or a number give no colour.
    for (AnyCodableValue refused : { AnyCodableValue("grey"), AnyCodableValue("#5D87A0FF"), AnyCodableValue("   "), AnyCodableValue(3) })
        EXPECT_EQ(Support::resolveFolderColor(argument("color", refused), "color"), std::nullopt) << refused.jsonString().value_or("?");
    // The first argument has the right name but is a list and not a text. A usable value in a
    // second argument of the same name does not rescue it.
    auto twice = argument("color", AnyCodableValue::Array { AnyCodableValue("blue") });
    twice.push_back({ .name = "color", .value = "blue" });
    EXPECT_EQ(Support::resolveFolderColor(twice, "color"), std::nullopt);

    struct Size {
        AnyCodableValue value;
        std::optional<double> size;
    };
    // Sizes from 9 to 28 are accepted with both ends included, fractions too, as a number or as a
    // text with outer blanks. 8 and 28.5 fall outside. A text must be a number to its end, so
    // "12px" is refused, as are values that are not finite and a truth value.
    const std::vector<Size> sizes {
        { "12", 12 }, { 12, 12 }, { 12.5, 12.5 }, { " 9 ", 9 }, { 28, 28 }, { "8", std::nullopt }, { "28.5", std::nullopt },
        { "12px", std::nullopt }, { "nan", std::nullopt }, { "inf", std::nullopt }, { true, std::nullopt },
        { std::numeric_limits<double>::quiet_NaN(), std::nullopt },
    };
    // JSON has no form for a value that is not a number, so the trace message falls back to "nan".
    for (const auto& [value, size] : sizes)
        EXPECT_EQ(Support::resolveTableFontSize(argument("size", value), "size"), size) << value.jsonString().value_or("nan");
    // A whole number held as a double keeps its decimal part when it is turned into text.
    EXPECT_EQ(Support::stringArgumentValue("size", argument("size", 12.0)), "12.0");

    // The parameter is the group's present state, so true yields the action that turns the setting
    // off.
    const CardAction off = Support::groupDropboxAction(true);
    EXPECT_EQ(off.semanticKey, "group:dropbox:off");
    EXPECT_EQ(off.execution, CardActionExecution::builtin(BuiltinCardActionExecution { BuiltinCardActionExecution::SetGroupDropbox { false } }));
    const CardAction first = Support::groupColorAction(), second = Support::groupColorAction();
    // Each call makes a fresh id, so actions have to be compared by key or content and not by id.
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(first.argumentSpecs, second.argumentSpecs);
    EXPECT_EQ(first.argumentSpecs[0].valueOptions.size(), GroupColorPreset::all().size());
    EXPECT_EQ(Support::folderColorAction().argumentSpecs[0].valueOptions,
        (std::vector<std::string> { "blue", "pink", "green", "light blue", "gray" }));
}

// MARK: Targets and the catalogue

TEST_F(AgentsActionsFieldBoard, ActionTargets)
{
    place({ member(fixedId(1), std::nullopt, {}, { 100, 100 }), member(fixedId(2), std::nullopt, {}, { 100, 100 }),
        member(fixedId(3), std::nullopt, {}, { 100, 100 }), group(G, FolderLayout::grid) });
    model.selectCard(fixedId(3), false);
    model.selectCard(fixedId(1), true);
    model.selectCard(fixedId(2), true);
    // The cards are returned in the order of selection, 3, 1, 2, and not in their order on the
    // board.
    EXPECT_EQ(model.actionCardIdsForSelection(), (std::vector<Uuid> { fixedId(3), fixedId(1), fixedId(2) }));
    // Several selected cards count as no single card, so the lookup gives a null pointer instead
    // of the first one.
    EXPECT_EQ(model.selectedSingleCardIfAny(), nullptr);
    EXPECT_EQ(model.selectedGroupIdIfAny(), std::nullopt);
    model.selectCard(G, false);
    EXPECT_EQ(model.selectedGroupIdIfAny(), G);
    // The selection is untouched; only the role of the card changes. As a folder it is reported as
    // a single card and no longer as a group.
    model.updateCard(G, [](CardData& data) { data.setFolderNodeRole(FolderNodeRole::folder); });
    EXPECT_EQ(model.selectedSingleCardIfAny()->id, G);
    EXPECT_EQ(model.selectedGroupIdIfAny(), std::nullopt);
}

// Gives a field target a stable text for the goldens. The last branch takes whatever is left, so a
// new kind of part would be printed as "link" until it gets a branch of its own.
std::string describe(const CardActionFieldTarget& target)
{
    return std::visit(
        [](const auto& part) -> std::string {
            using Part = std::decay_t<decltype(part)>;
            if constexpr (std::is_same_v<Part, CardActionFieldTarget::Row>)
                return "row:" + part.label;
            else if constexpr (std::is_same_v<Part, CardActionFieldTarget::Image>)
                return "image";
            else if constexpr (std::is_same_v<Part, CardActionFieldTarget::Title>)
                return "title";
            else if constexpr (std::is_same_v<Part, CardActionFieldTarget::Description>)
                return "description";
            else
                return "link";
        },
        target.value);
}

// BuiltinCardActionExecution::Plain in declaration order.
constexpr std::array plainNames { "legacy", "revealMoreImages", "runDocument", "openInBrowser", "exportHTMLAsPDF", "exportGroupAsImage",
    "exportGroupAsPDF", "exportSelectedGroupsAsPDF", "openFolder", "rename", "ungroup", "showInFinder", "saveSelectionToCurrentFolder",
    "removeSelection", "rotateImageLeft", "rotateImageRight", "flipImageHorizontal", "flipImageVertical", "resetImageCrop",
    "resetImageAdjustments" };

std::string describe(const CardActionExecution& execution)
{
    using B = BuiltinCardActionExecution;
    // An execution is either a function of an HTML card or a builtin one. After this check
    // std::get relies on there being no third kind.
    if (const auto* function = std::get_if<CardActionExecution::HTMLPublicFunction>(&execution.value))
        return "htmlPublicFunction(" + function->functionID + ")";
    const B& builtin = std::get<CardActionExecution::Builtin>(execution.value).execution;
    // The number of columns is written only when it is set, so "grid, 3" and a plain "grid" stay
    // distinct in the goldens.
    const auto columns = [](const std::optional<int64_t>& count) { return count ? ", " + std::to_string(*count) : std::string(); };
    // Each builtin prints its name with its parameters. The plain ones are enumerators used as an
    // index into plainNames, 0 being "legacy", so that list must keep the order of the enum. The
    // last branch prints "color" for everything not named, which would also swallow a newly added
    // kind.
    return std::visit(
        [&](const auto& value) -> std::string {
            using V = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<V, B::SetBoardAgentGuide>)
                return std::string("setBoardAgentGuide(") + (value.enabled ? "true" : "false") + ")";
            else if constexpr (std::is_same_v<V, B::SetFieldVisibility>)
                return "setFieldVisibility(" + describe(value.target) + ", " + (value.visible ? "true" : "false") + ")";
            else if constexpr (std::is_same_v<V, B::CopyField>)
                return "copyField(" + describe(value.target) + ")";
            else if constexpr (std::is_same_v<V, B::CreateGroup>)
                return "createGroup(" + std::string(rawValue(value.layout)) + columns(value.gridColumnCount) + ")";
            else if constexpr (std::is_same_v<V, B::SetGroupPresentation>)
                return "setGroupPresentation(" + std::string(rawValue(value.mode)) + ")";
            else if constexpr (std::is_same_v<V, B::SetGroupLayout>)
                return "setGroupLayout(" + std::string(rawValue(value.layout)) + columns(value.gridColumnCount) + ")";
            else if constexpr (std::is_same_v<V, B::SortGroup>)
                return "sortGroup(" + std::string(rawValue(value.criterion)) + ")";
            else if constexpr (std::is_same_v<V, B::SetGroupDropbox>)
                return std::string("setGroupDropbox(") + (value.isDropbox ? "true" : "false") + ")";
            else if constexpr (std::is_same_v<V, B::SetLinkCardTemplate>)
                return std::string("setLinkCardTemplate(") + (value.isTemplate ? "true" : "false") + ")";
            else if constexpr (std::is_same_v<V, B::SetFolderColorFromArgument>)
                return "setFolderColorFromArgument(" + value.argumentName + ")";
            else if constexpr (std::is_same_v<V, B::SetGroupColorFromArgument>)
                return "setGroupColorFromArgument(" + value.argumentName + ")";
            else if constexpr (std::is_same_v<V, B::SetShadow>)
                return std::string("setShadow(") + (value.enabled ? "true" : "false") + ")";
            else if constexpr (std::is_same_v<V, B::SetImageAdjustment>)
                return "setImageAdjustment(" + value.property + ", " + value.argumentName + ")";
            else if constexpr (std::is_same_v<V, B::SetTableFontSizeFromArgument>)
                return "setTableFontSizeFromArgument(" + value.argumentName + ")";
            else if constexpr (std::is_same_v<V, B::Plain>)
                return std::string(plainNames[static_cast<size_t>(value)]);
            else
                return "color";
        },
        builtin.value);
}

AnyCodableValue strings(const std::vector<std::string>& values)
{
    AnyCodableValue::Array array;
    for (const auto& value : values)
        array.emplace_back(value);
    return array;
}

// The id is left out on purpose, since it differs with every call and would break the comparison
// with the golden.
AnyCodableValue actionJSON(const CardAction& action)
{
    AnyCodableValue::Object object;
    object["key"] = action.semanticKey;
    object["name"] = action.name;
    object["aliases"] = strings(action.aliases);
    object["description"] = action.description;
    object["type"] = std::string(rawValue(action.type));
    object["execution"] = describe(action.execution);
    AnyCodableValue::Array arguments;
    // An argument is written on one line as its name, its type and its options, which pins the
    // order of the options too.
    for (const auto& spec : action.argumentSpecs)
        arguments.emplace_back(spec.name + " " + std::string(rawValue(spec.type)) + ": " + substrings::joined(spec.valueOptions, ", "));
    // The field is left out for actions without arguments, so an absent field in the golden means
    // none.
    if (!arguments.empty())
        object["arguments"] = std::move(arguments);
    return object;
}

std::string prettyJSON(const AnyCodableValue& value)
{
    std::string text;
    writeJson(text, value, JsonWriteOptions::pretty());
    // The closing line break is part of the compared text.
    return text + "\n";
}

class AgentsActionsCatalogue : public AgentsActionsBoard {
protected:
    // Lists what the current selection offers, in the order offered, so the golden also notices a
    // mere reordering.
    AnyCodableValue offered()
    {
        AnyCodableValue::Array list;
        for (const auto& action : model.availableActionsForSelection())
            list.push_back(actionJSON(action));
        return list;
    }

    // Despite its name it places HTML and image cards as well.
    static CanvasCard placedLink(CardData data, std::optional<Uuid> parent = std::nullopt)
    {
        CanvasCard placed(std::move(data), {}, parent, Date {});
        // Sizes are set by hand because no view measures the cards in these tests.
        placed.actualWidth = 360;
        placed.actualHeight = 320;
        return placed;
    }
};

TEST_F(AgentsActionsCatalogue, EightSelectionsMatchTheirGolden)
{
    CardData waiting = linkCard(1, "Item");
    waiting.setAvailableImages({ "https://example.com/x.png", "https://example.com/y.png", "https://example.com/z.png" });
    waiting.setAvailableFields({ row(20, "Topic", { "Space" }), row(21, "Author", { "Ada" }) });
    CardData second = linkCard(2, "Other");
    // One label differs from the first card's "Price" only in case, and another is called like the
    // title part, so the golden for two cards covers both when rows are combined.
    second.setRowItems({ row(30, "price", { "3" }), row(31, "Title", { "x" }) });
    // The title is hidden on this card and visible on the other, a mixed state for the selection
    // of both.
    second.setIsTitleHidden(true);

    HTMLCardContent html;
    html.publicFunctions = { HTMLCardPublicFunction { .id = "Zoom_In", .name = "zoom in", .description = "Zoom in." } };
    ImageCardContent image;
    image.url = "file:///board/resources/photo.png";

    const Uuid grid = fixedId(40), vertical = fixedId(41), slider = fixedId(42);
    CanvasCard gridGroup = group(grid, FolderLayout::grid);
    CanvasCard verticalGroup = group(vertical, FolderLayout::vertical);
    // With the setting already on, this group covers the other form of the dropbox action than the
    // grid group does.
    verticalGroup.card.setIsDropbox(true);
    CanvasCard sliderGroup = group(slider, FolderLayout::horizontal, std::nullopt, true);
    place({ placedLink(waiting), placedLink(second), gridGroup, verticalGroup, sliderGroup,
        member(fixedId(50), grid, {}, { 100, 100 }), member(fixedId(51), grid, { 200, 0 }, { 100, 100 }),
        placedLink(CardData(fixedId(60), "Widget", true, std::nullopt, html)), placedLink(CardData(fixedId(61), "Photo", true, std::nullopt, image)) });

    const std::vector<std::pair<std::string, std::vector<Uuid>>> selections {
        { "nothing", {} },
        { "link card with three waiting images", { fixedId(1) } },
        { "two link cards", { fixedId(1), fixedId(2) } },
        { "grid group", { grid } },
        { "vertical group", { vertical } },
        { "slider group", { slider } },
        { "two groups", { grid, vertical } },
        { "html card with an image card", { fixedId(60), fixedId(61) } },
    };
    AnyCodableValue::Object golden;
    for (const auto& [name, ids] : selections) {
        model.deselectAll();
        // The first card replaces the selection and the following ones extend it.
        for (size_t i = 0; i < ids.size(); ++i)
            model.selectCard(ids[i], i > 0);
        golden[name] = offered();
    }
    // All selections go into one file under their names, so a change to one rule shows every
    // selection it touches.
    tolvin::testing::expectMatchesGolden(prettyJSON(std::move(golden)), "Desktop/ActionCatalogue/selections.json");
}

TEST_F(AgentsActionsCatalogue, EveryTextMatchesItsGolden)
{
    AnyCodableValue::Array table;
    for (const auto& text : CardActionTexts::table()) {
        AnyCodableValue::Object row;
        row["key"] = std::string(text.semanticKey);
        row["name"] = std::string(text.name);
        row["aliases"] = strings({ text.aliases.begin(), text.aliases.end() });
        row["description"] = std::string(text.description);
        row["type"] = std::string(rawValue(text.type));
        // Only texts that have a second description get the field, which keeps the other entries
        // free of empty values.
        if (!text.alternateDescription.empty())
            row["alternateDescription"] = std::string(text.alternateDescription);
        table.push_back(std::move(row));
    }
    // These actions are built from a parameter, such as a number of columns or a label, so they
    // are added to the fixed table with sample values.
    for (const auto& action : { CardActionTexts::createGridGroupAction(1), CardActionTexts::gridLayoutAction(3), CardActionTexts::hideRowAction("Due Date"),
             CardActionTexts::showRowAction("Due Date"), CardActionTexts::copyRowAction("Due Date"), CardAction::setBoardAgentGuideAction(true) })
        table.push_back(actionJSON(action));
    // The pairs cover one card with one image, one card with several images and several cards, as
    // the name depends on both counts. Only the first pair is spelled out, to fix the type of the
    // list.
    for (const auto& [cards, images] : { std::pair<size_t, size_t> { 1, 1 }, { 1, 3 }, { 2, 1 } })
        table.push_back(CardActionTexts::moreImagesName(cards, images));
    table.push_back(CardActionTexts::htmlPublicSemanticKey(" Zoom_In now "));
    for (const auto& action : CanvasViewModel::boardActionInventory())
        table.push_back(action.semanticKey);
    // The array mixes objects with plain texts, and the texts are told apart only by their
    // position, so a new entry in the middle shifts the rest of the golden.
    tolvin::testing::expectMatchesGolden(prettyJSON(std::move(table)), "Desktop/ActionCatalogue/texts.json");
}

TEST_F(AgentsActionsCatalogue, RulesTheGoldensDoNotShow)
{
    CanvasCard freeform = group(G, FolderLayout::freeform);
    CanvasCard grid7 = group(H, FolderLayout::grid);
    // The number is above what the layout actions count with, to show how a larger value is
    // treated.
    grid7.card.setGridColumnCount(7);
    CanvasCard slide = group(fixedId(70), FolderLayout::freeform);
    slide.card.setGroupKind(GroupKind::slide);
    CanvasCard text = makeCard({ .id = fixedId(71), .kind = CardKind::richText });
    HTMLCardContent html;
    // The two ids "Zoom_In" and "zoom in" are written differently on purpose but lead to the same
    // key, "html-public:zoom-in".
    html.publicFunctions = { HTMLCardPublicFunction { .id = "Zoom_In", .name = "zoom in" } };
    HTMLCardContent html2;
    html2.publicFunctions = { HTMLCardPublicFunction { .id = "zoom in", .name = "Zoom In" } };
    place({ freeform, grid7, slide, text, member(fixedId(72), G, {}, { 10, 10 }), member(fixedId(73), G, {}, { 10, 10 }),
        placedLink(CardData(fixedId(80), "A", true, std::nullopt, html)), placedLink(CardData(fixedId(81), "B", true, std::nullopt, html2)),
        placedLink(CardData(fixedId(82), "C", true, std::nullopt, HTMLCardContent {})) });
    // Starts from an empty selection each time, so the checks do not influence one another. The
    // board itself is shared, which is why the guide set further down stays in force.
    const auto offeredKeys = [&](std::vector<Uuid> ids) {
        model.deselectAll();
        for (size_t i = 0; i < ids.size(); ++i)
            model.selectCard(ids[i], i > 0);
        return keys(model.availableActionsForSelection());
    };
    const auto has = [](const std::vector<std::string>& list, const std::string& key) { return std::ranges::find(list, key) != list.end(); };

    const auto freeformKeys = offeredKeys({ G });
    EXPECT_FALSE(has(freeformKeys, "group:sort:name")) << "a freeform group is never sorted";
    const auto gridKeys = offeredKeys({ H });
    EXPECT_TRUE(has(gridKeys, "group:layout:grid:4"));
    // The layout a group already has is not offered again. Since 7 counts as 5, the entry for 5 is
    // missing while the one for 4 is there.
    EXPECT_FALSE(has(gridKeys, "group:layout:grid:5")) << "7 columns count as 5";
    // A slide among the selected groups rules out making a new group from them.
    EXPECT_FALSE(has(offeredKeys({ H, fixedId(70) }), "selection:create-group:horizontal"));

    EXPECT_TRUE(has(offeredKeys({ fixedId(71) }), "transform:set-board-agent-guide"));
    model.setBoardAgentGuide(fixedId(71));
    // Once the card is the guide, the same selection offers to clear it. Adding a second card to
    // the selection withdraws that offer.
    EXPECT_TRUE(has(offeredKeys({ fixedId(71) }), "transform:clear-board-agent-guide"));
    EXPECT_FALSE(has(offeredKeys({ fixedId(71), G }), "transform:clear-board-agent-guide"));

    // Keys that differ in case, "_" and blanks are one key; the first card's action stays.
    const auto shared = offeredKeys({ fixedId(80), fixedId(81) });
    EXPECT_EQ(std::ranges::count(shared, "html-public:zoom-in"), 1);
    // An action must be available on all selected HTML cards. The third one has no public
    // functions, so nothing is shared and the key disappears.
    EXPECT_FALSE(has(offeredKeys({ fixedId(80), fixedId(81), fixedId(82) }), "html-public:zoom-in"));
}

} // namespace
} // namespace tolvin::desktop::testing
