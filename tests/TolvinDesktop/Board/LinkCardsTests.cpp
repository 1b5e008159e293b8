// Link cards on the canvas: templates, image lists, payload overrides, style matching, SVG
// images drawn with librsvg, and the completion of a link with a fake preview service on
// a private main loop with a fake clock.
#include "BoardTestSupport.hpp"
#include "Model/Kit/Awaiters.hpp"
#include "Model/Services/CanvasHistory/CanvasHistoryController.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/ImageCodec.hpp"
#include "Platform/SafeFs.hpp"
#include "Render/Media/SvgRasterizer.hpp"
#include "Render/Painters/FileExtensionBadgePainter.hpp"
#include "support/desktop/MainLoopPump.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <latch>
#include <mutex>
#include <regex>

namespace tolvin::desktop::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The default value lets a test that only looks at labels leave the content out.
CardRowItem keyValue(const std::string& label, const std::string& value = "v")
{
    return CardRowItem::keyValue(label, value);
}

// Keeps the order of the rows, so an ElementsAre on the result checks the sequence as well as the
// set of labels.
std::vector<std::string> labelsOf(const std::vector<CardRowItem>& rows)
{
    std::vector<std::string> labels;
    for (const auto& row : rows)
        labels.push_back(row.label);
    return labels;
}

// The card starts without rows, images or a note, so whatever a test later finds on it was put
// there by that test or by the code it calls.
CardData linkCard(const std::string& title = "Card", const std::string& link = "https://example.org/a")
{
    CardData::Parameters parameters;
    parameters.link = link;
    return CardData::create(CardKind::link, title, parameters);
}

// MARK: Templates

class LinkCardsTemplates : public LayoutBoardTest { };

TEST_F(LinkCardsTemplates, TheProjectionMatchesRowsByLabelAndKeepsTheSiblingsContent)
{
    CardData linkTemplate = linkCard("Template");
    CardRowItem rating = CardRowItem::rating("Rating", 4);
    // The template's own values, 10 and 4, must not reach the sibling; only which rows there are,
    // their order and what is hidden may.
    linkTemplate.setRowItems({ keyValue("Price", "10"), rating });
    linkTemplate.setHiddenRowItems({ keyValue("Notes") });
    linkTemplate.setIsTitleHidden(true);
    linkTemplate.setIsTemplate(true);

    CardData sibling = linkCard("Sibling", "https://shop.example/item");
    // Differs from the template's "Price" in case and by a trailing space. It must still match, so
    // labels are compared trimmed and without regard to case.
    const CardRowItem ownPrice = keyValue("price ", "25");
    sibling.setRowItems({ ownPrice, keyValue("Author", "Ann") });
    sibling.setHiddenRowItems({ keyValue("notes", "n") });
    sibling.setAvailableFields({ keyValue("Colour", "red") });
    sibling.setImages({ "https://example.org/i.png" });

    const CardData projected = CanvasViewModel::applyingLinkCardTemplate(linkTemplate, sibling);
    const auto rows = projected.rowItems();
    ASSERT_EQ(rows.size(), 2u);
    // The whole row is compared, so the sibling's own spelling and its value 25 survive the match.
    EXPECT_EQ(rows[0], ownPrice);
    EXPECT_EQ(rows[1].label, "Rating");
    // The sibling has no Rating, so it gets an empty row of the same kind: 0 instead of the
    // template's 4, flagged as a placeholder and with an id of its own.
    EXPECT_EQ(rows[1].content, (CardRowContent { CardRowContent::Rating { 0 } }));
    EXPECT_EQ(rows[1].missingValuePlaceholder, true);
    EXPECT_NE(rows[1].id, rating.id);
    // Hidden rows are matched in the same way and keep the sibling's spelling, here "notes" for
    // the template's "Notes".
    EXPECT_THAT(labelsOf(projected.hiddenRowItems()), ElementsAre("notes"));
    // Author was visible on the sibling but the template does not name it. It is not lost: it
    // moves to the available fields, ahead of Colour, which was there already.
    EXPECT_THAT(labelsOf(projected.availableFields()), ElementsAre("Author", "Colour"));
    EXPECT_TRUE(projected.isTitleHidden());
    // The sibling has an image, so its image area stays visible; this follows the sibling's
    // content.
    EXPECT_FALSE(projected.isImageHidden());
    // The mark itself is not projected, otherwise each sibling would become a template too.
    EXPECT_FALSE(projected.isTemplate());
    EXPECT_EQ(projected.title, "Sibling");
    EXPECT_EQ(projected.link(), "https://shop.example/item");

    // A placeholder row made by one pass keeps its id in the next; a card without images
    // has its image area hidden.
    const CardData again = CanvasViewModel::applyingLinkCardTemplate(linkTemplate, projected);
    // A fresh id on each pass would make the card differ every time, and a repeated
    // synchronisation would never come to rest.
    EXPECT_EQ(again.rowItems()[1].id, rows[1].id);
    EXPECT_TRUE(CanvasViewModel::applyingLinkCardTemplate(linkTemplate, linkCard()).isImageHidden());
    // Neither of another kind: unchanged.
    const CardData note = CardData::create(CardKind::richText, "Note");
    // The check is on the kind of the card, so a rich text card comes back equal to what went in.
    EXPECT_EQ(CanvasViewModel::applyingLinkCardTemplate(linkTemplate, note), note);
}

TEST_F(LinkCardsTemplates, APassKeepsTheFirstMarkPerGroupAndLeavesFoldersAlone)
{
    const Uuid group = fixedId(1);
    const Uuid folderCard = fixedId(2);
    // The two flags set the template mark and a hidden title; the hidden title is the visible
    // trace by which the test follows which template won.
    auto child = [](const Uuid& id, const std::optional<Uuid>& parent, bool mark, bool hideTitle) {
        CanvasCard card = makeCard({ .id = id, .parent = parent });
        card.card.setIsTemplate(mark);
        card.card.setIsTitleHidden(hideTitle);
        return card;
    };
    CanvasCard folder = makeCard({ .id = folderCard, .kind = CardKind::folder });
    // In the group, 10 and 11 are both marked and 12 is not; 10 stands first and hides its title,
    // 11 does not. The folder holds the same pattern with 20 and 21 and has to stay as it is.
    place({ makeCard({ .id = group, .group = true }), folder, child(fixedId(10), group, true, true), child(fixedId(11), group, true, false),
        child(fixedId(12), group, false, false), child(fixedId(20), folderCard, true, true), child(fixedId(21), folderCard, false, false) });

    // The pass takes a card list and returns a new one with a report of what it touched, so it can
    // be checked without the scheduler or the history.
    const auto pass = CanvasViewModel::synchronizedLinkCardTemplateCards(model.cards());
    EXPECT_TRUE(pass.didChange);
    EXPECT_EQ(pass.affectedGroupIds, std::set<Uuid> { group });
    // Card 10 keeps its mark and its look, so it is not reported. Card 11 loses its mark and takes
    // the hidden title, and 12 takes the hidden title.
    EXPECT_EQ(pass.affectedCardIds, (std::set<Uuid> { fixedId(11), fixedId(12) }));
    // The search result is dereferenced unchecked, so ask only for ids placed above. The reference
    // points into a card held by pass.cards and is good as long as pass lives.
    const auto byId = [&](const Uuid& id) -> const CardData& {
        return (*std::ranges::find_if(pass.cards, [&](const SharedCanvasCard& c) { return c->id == id; }))->card;
    };
    EXPECT_TRUE(byId(fixedId(10)).isTemplate());
    EXPECT_FALSE(byId(fixedId(11)).isTemplate());
    EXPECT_TRUE(byId(fixedId(11)).isTitleHidden());
    EXPECT_TRUE(byId(fixedId(12)).isTitleHidden());
    // Card 20 is marked and hides its title, yet its neighbour 21 still shows its own: a folder
    // does not spread a template.
    EXPECT_FALSE(byId(fixedId(21)).isTitleHidden());

    // A second pass over its own result changes nothing.
    EXPECT_FALSE(CanvasViewModel::synchronizedLinkCardTemplateCards(pass.cards).didChange);
}

TEST_F(LinkCardsTemplates, WritesOfOneTurnSyncOnceAndAPassWithoutChangesRecordsNothing)
{
    const Uuid group = fixedId(1);
    CanvasCard marked = makeCard({ .id = fixedId(10), .parent = group });
    marked.card.setIsTemplate(true);
    marked.card.setIsNoteHidden(true);
    // Placing the cards already schedules a pass, which is what the check on the flag below sees
    // before the loop has run.
    place({ makeCard({ .id = group, .group = true }), marked, makeCard({ .id = fixedId(11), .parent = group }) });
    const size_t entries = model.history().undoStack().size();
    EXPECT_TRUE(model.isLinkCardTemplateSynchronizationScheduled());
    // Both renames happen before the loop turns, so they fall into the pass that is already
    // waiting instead of asking for one each.
    model.updateCard(fixedId(11), [](CardData& card) { card.title = "Renamed"; });
    model.updateCard(fixedId(11), [](CardData& card) { card.title = "Renamed again"; });
    // Read after both renames, so a higher version later can only come from what the loop runs.
    const int64_t version = model.cardsVersion();
    pump.runPending();
    // Card 11 never had its note hidden by the test; the flag came from the marked card 10.
    EXPECT_TRUE(model.card(fixedId(11))->card.isNoteHidden());
    EXPECT_FALSE(model.isLinkCardTemplateSynchronizationScheduled());
    ASSERT_GT(model.history().undoStack().size(), entries);
    // One synchronisation for both writes (the group's fit follows as a step of its own).
    const auto labels = undoLabels();
    // Counting the label, not the size of the stack, keeps the check independent of the other
    // steps recorded in the same turn.
    EXPECT_EQ(std::ranges::count(labels, std::string("Sync Link Card Templates")), 1);
    EXPECT_GT(model.cardsVersion(), version);

    // An unrelated change: one scan, no write and no undo entry.
    const size_t after = model.history().undoStack().size();
    // A title is content and is not projected to siblings, so renaming the template leaves the
    // group in step. The one new undo entry counted below is the rename itself.
    model.updateCard(fixedId(10), [](CardData& card) { card.title = "Template"; });
    const int64_t unrelated = model.cardsVersion();
    pump.runPending();
    EXPECT_EQ(model.cardsVersion(), unrelated);
    EXPECT_EQ(model.history().undoStack().size(), after + 1);

    // While a board loads nothing is scheduled.
    pump.runPending();
    // The loop was drained just before, so no pass is left over and the flag checked below speaks
    // for this update alone.
    model.isLoadingProject = true;
    model.updateCard(fixedId(10), [](CardData& card) { card.title = "Loading"; });
    EXPECT_FALSE(model.isLinkCardTemplateSynchronizationScheduled());
    model.isLoadingProject = false;
}

TEST_F(LinkCardsTemplates, MarkingUnmarkingAndMovedTemplates)
{
    const Uuid group = fixedId(1);
    CanvasCard first = makeCard({ .id = fixedId(10), .parent = group });
    // A hidden link is the trace followed through this test: it shows which cards have taken over
    // the look of card 10.
    first.card.setIsLinkHidden(true);
    place({ makeCard({ .id = group, .group = true }), first, makeCard({ .id = fixedId(11), .parent = group }),
        makeCard({ .id = fixedId(12) }) });

    // Marking projects onto the siblings at once. Card 11 hides its link below although the loop
    // has not run.
    EXPECT_TRUE(model.setLinkCardTemplate(fixedId(10), true));
    EXPECT_EQ(model.history().undoStack().back().label, "Use Link Card as Template");
    EXPECT_TRUE(model.card(fixedId(11))->card.isLinkHidden());
    EXPECT_FALSE(model.setLinkCardTemplate(fixedId(10), true)); // already in step
    // A second card of the group takes the mark over in the same step.
    EXPECT_TRUE(model.setLinkCardTemplate(fixedId(11), true));
    EXPECT_FALSE(model.card(fixedId(10))->card.isTemplate());
    EXPECT_TRUE(model.card(fixedId(11))->card.isTemplate());
    EXPECT_EQ(model.linkCardTemplateGroupId(fixedId(11)), group);
    // The second argument names a card to leave out. Card 11 now holds the only mark of the group,
    // so the search finds it without an exclusion and finds nothing when 11 is excluded.
    EXPECT_EQ(model.linkCardTemplateCard(group, std::nullopt)->id, fixedId(11));
    EXPECT_FALSE(model.linkCardTemplateCard(group, fixedId(11)).has_value());
    // Unmarking keeps the siblings as they are.
    EXPECT_TRUE(model.setLinkCardTemplate(fixedId(11), false));
    EXPECT_EQ(model.history().undoStack().back().label, "Remove Link Card Template");
    // The hidden link stays although no card in the group is marked any more: removing a template
    // does not restore an earlier look.
    EXPECT_TRUE(model.card(fixedId(10))->card.isLinkHidden());
    EXPECT_FALSE(model.setLinkCardTemplate(fixedId(1), true)); // a group is no link card

    // A marked card moved into a group that has a template loses its mark.
    model.setLinkCardTemplate(fixedId(10), true);
    model.setLinkCardTemplate(fixedId(12), true);
    model.updateCard(fixedId(12), [](CardData&) { });
    // The edit changes only the parent, so for a moment the group holds two marked cards, 10 and
    // 12. The next call settles that, and it has to come after the move and name the group the
    // card went to.
    model.mutateCards(std::nullopt, [&](MutationScope& scope) { scope.edit(fixedId(12))->parentID = group; });
    model.clearConflictingTemplates({ fixedId(12) }, group);
    EXPECT_FALSE(model.card(fixedId(12))->card.isTemplate());
    // The mark is cleared at once, but the look of card 10 reaches the newcomer only when the
    // scheduled pass runs.
    pump.runPending();
    EXPECT_TRUE(model.card(fixedId(12))->card.isLinkHidden());
}

// MARK: Image lists

TEST(LinkCardsImages, RepeatsGoAndExpandingRearrangesTheCardsOwnImages)
{
    // Entries are trimmed and blanks dropped, and the first of equal ones keeps its place. Case
    // counts: " a " repeats "a", but "b" and "B" both stay, since addresses may differ by case
    // alone.
    EXPECT_THAT(CanvasViewModel::deduplicatedImageURLsPreservingOrder({ "a", " a ", "b", "B", "  ", "a", "c" }), ElementsAre("a", "b", "B", "c"));

    struct Case {
        bool expanded;
        std::vector<std::string> images, available;
        int64_t index;
        std::vector<std::string> wantImages, wantAvailable;
        int64_t wantIndex;
        bool changed;
    };
    // Expanding puts the card's own images first and adds the available ones without repeats: {a}
    // with {b, a, c} gives {a, b, c}, and index 5 is cut to the last one, 2. Collapsing at index 2
    // keeps the first image, not the one on show, and resets the index to 0. A card already in the
    // wanted state reports no change, while an empty one still takes the flag and has its index
    // set to 0.
    const Case cases[] {
        { true, { "a" }, { "b", "a", "c" }, 5, { "a", "b", "c" }, {}, 2, true },
        { false, { "a", "b", "c" }, {}, 2, { "a" }, { "b", "c" }, 0, true },
        { false, { "a" }, { "b" }, 0, { "a" }, { "b" }, 0, false },
        { true, {}, {}, 3, {}, {}, 0, true },
    };
    for (const auto& c : cases) {
        CardData card = linkCard();
        card.setImages(c.images);
        card.setAvailableImages(c.available);
        card.setCurrentImageIndex(c.index);
        // The return value says whether the card was altered, so the third case must give false
        // and leave both lists as they were.
        EXPECT_EQ(CanvasViewModel::setLinkCardExpandedImages(c.expanded, card), c.changed);
        EXPECT_EQ(card.images(), c.wantImages);
        EXPECT_EQ(card.availableImages(), c.wantAvailable);
        EXPECT_EQ(card.currentImageIndex(), c.wantIndex);
        EXPECT_EQ(card.showsExpandedImages(), c.expanded);
    }
    // Cards of another kind have no such image list and are refused.
    CardData note = CardData::create(CardKind::richText, "Note");
    EXPECT_FALSE(CanvasViewModel::setLinkCardExpandedImages(true, note));

    CardData provisional = linkCard();
    // The extension is matched without regard to case. The current image is the one that goes, so
    // index 1 has to fall back to 0 to stay inside the list of one.
    provisional.setImages({ "https://e.org/a.png", "https://e.org/b.SVG" });
    provisional.setCurrentImageIndex(1);
    CanvasViewModel::removeSVGImageURLs(provisional);
    EXPECT_THAT(provisional.images(), ElementsAre("https://e.org/a.png"));
    EXPECT_EQ(provisional.currentImageIndex(), 0);
    // The first address has a .png path but carries .svg in its query, and it goes too, so the
    // path alone does not decide. The compressed form .svgz counts as SVG as well.
    provisional.setImages({ "https://e.org/p.png?x=.svg?y", "https://e.org/c.svgz" });
    CanvasViewModel::removeSVGImageURLs(provisional);
    EXPECT_THAT(provisional.images(), IsEmpty());
    // With its last image gone the card hides the image area instead of showing an empty one.
    EXPECT_TRUE(provisional.isImageHidden());
}

// MARK: Payload overrides and the metadata rule

TEST(LinkCardsPayload, CapturedAddressesAndSelectionNotes)
{
    struct Case {
        std::optional<std::string> captured;
        std::optional<std::string> selection;
        std::string note;
        std::string wantLink;
        std::string wantNote;
    };
    // Every card in the table starts from this link, so a case that expects it back is one where
    // the captured address was refused.
    const std::string link = "https://example.org/a";
    // Only web addresses replace the link; file, mailto, plain text and an empty string leave it
    // alone. The selection goes above an existing note with a blank line between, as in
    // "Sel\n\nOld". It is not added twice when the note already equals it, and an empty selection
    // changes nothing.
    const Case cases[] {
        { "https://example.org/a?ref=1", std::nullopt, "Old", "https://example.org/a?ref=1", "Old" },
        { "HTTPS://example.org/b", "", "Old", "https://example.org/b", "Old" },
        { "file:///etc/passwd", "Sel", "", link, "Sel" },
        { "mailto:a@b.c", "Sel", "Sel", link, "Sel" },
        { "not a url", "Sel", "Old", link, "Sel\n\nOld" },
        { "", std::nullopt, "Old", link, "Old" },
    };
    for (const auto& c : cases) {
        CardData card = linkCard("T", link);
        card.setNote(c.note);
        CanvasViewModel::applyLinkPayloadOverrides(card, c.captured, c.selection);
        // Compared in lower case because the test leaves open whether the scheme keeps the
        // capitals of "HTTPS".
        EXPECT_EQ(unicode::lowercased(card.link()), unicode::lowercased(c.wantLink)) << c.captured.value_or("-");
        EXPECT_EQ(card.note(), c.wantNote) << c.captured.value_or("-");
    }
    CardData table = CardData::create(CardKind::table, "T");
    // A copy taken before the call, since the function changes the card in place; a table has to
    // come out equal to it.
    const CardData before = table;
    CanvasViewModel::applyLinkPayloadOverrides(table, "https://x.org", "Sel");
    EXPECT_EQ(table, before);
}

TEST(LinkCardsPayload, EarlyMetadataIsShownOnlyWhenItSaysMoreThanTheAddress)
{
    // The host has www and a capital letter, so the cases below show that both are ignored when a
    // title is compared with it.
    const Url url = *Url::parse("https://www.Example.org/page");
    struct Case {
        std::string title;
        std::optional<std::string> summary;
        bool hasImage;
        bool want;
    };
    // An image is enough by itself. A title counts only if, once trimmed, it differs from the
    // host, with or without www, and from the full address. A summary that is blank or repeats the
    // host adds nothing, but it does not spoil a good title either.
    const Case cases[] {
        { "", std::nullopt, true, true },
        { "EXAMPLE.org", std::nullopt, false, false },
        { " www.example.org\n", std::nullopt, false, false },
        { "https://www.example.org/page", std::nullopt, false, false },
        { "Example Shop", std::nullopt, false, true },
        { "example.org", "example.org", false, false },
        { "Example Shop", "example.org", false, true },
        { "", "  \n", false, false },
        { "", "A page about things", false, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CanvasViewModel::shouldDisplayMetadataPreview(c.title, c.summary, c.hasImage, url), c.want) << c.title;
    // A file address has no host to compare with, so a title that equals the file's name still
    // counts as saying something.
    EXPECT_TRUE(CanvasViewModel::shouldDisplayMetadataPreview("notes", std::nullopt, false, Url::fromFilePath("/tmp/notes")));
}

TEST(LinkCardsPayload, ImageBaseNames)
{
    const Url hostless = Url::fromFilePath("/tmp/x");
    EXPECT_EQ(CanvasViewModel::linkImageBaseName(" \n ", hostless), "link-image");
    // The title is not blank but has no usable character. The fixed name is used then, and not the
    // host e.org, which stands in only for a blank title.
    EXPECT_EQ(CanvasViewModel::linkImageBaseName("!!! ,", *Url::parse("https://e.org")), "link-image");
    // Letters go to lower case and each run of other characters becomes one hyphen, so ", " and "!
    // " give one each and none is left at the ends.
    EXPECT_EQ(CanvasViewModel::linkImageBaseName("Hello, World! 2024", hostless), "hello-world-2024");
    // A blank title falls back to the host, here with www kept and its dots turned into hyphens.
    EXPECT_EQ(CanvasViewModel::linkImageBaseName("", *Url::parse("https://www.e.org/x")), "www-e-org");
}

// MARK: Style matching

class FakeSearch final : public SimilarCardSearch {
public:
    // Returned as it stands whatever the query is, so a test fixes both the candidates and their
    // order.
    std::vector<StyleMatchCandidate> answer;
    std::vector<std::string> reasons;
    // Matching a style must not load the model just to index cards; the expectation here fails the
    // test if a caller asks for that.
    void indexCards(const CanvasCardList&, std::string_view reason, bool loadModelIfNeeded) override
    {
        EXPECT_FALSE(loadModelIfNeeded);
        reasons.emplace_back(reason);
    }
    // Pins the limit of 5 and the minimum score of 0.1 that the view model has to ask for.
    std::vector<StyleMatchCandidate> findSimilarCardIds(std::string_view, int limit, float minScore) override
    {
        EXPECT_EQ(limit, 5);
        EXPECT_FLOAT_EQ(minScore, 0.1F);
        return answer;
    }
};

class LinkCardsStyle : public LayoutBoardTest { };

TEST_F(LinkCardsStyle, SemanticCandidatesThenTheSameDomainNeverTheCardItself)
{
    // Cards 1 to 3 are a loading card, one with a placeholder title and a rich text note. Card 4
    // shares the domain used below, and card 5, on the same domain, is the card being styled.
    CanvasCard loading = makeCard({ .id = fixedId(1) });
    loading.card.setIsLoading(true);
    CanvasCard placeholder = makeCard({ .id = fixedId(2) });
    placeholder.card.title = "Saved from Chrome";
    CanvasCard noteCard = makeCard({ .id = fixedId(3), .kind = CardKind::richText });
    CanvasCard shop = makeCard({ .id = fixedId(4) });
    shop.card.setLink("https://shop.example/item");
    shop.card.setRowItems({ keyValue("Price") });
    shop.card.setAvailableFields({ keyValue("Rating") });
    CanvasCard self = makeCard({ .id = fixedId(5) });
    self.card.setLink("https://shop.example/other");
    place({ loading, placeholder, noteCard, shop, self });

    // No search: nothing, even with a card of the same domain.
    EXPECT_TRUE(model.matchStyleExample("text", Url::parse("https://www.shop.example/x"), fixedId(5)).isEmpty());

    // Shared, so the test can go on changing the answer and reading the recorded reasons after the
    // model has taken it.
    auto search = std::make_shared<FakeSearch>();
    model.openQuicklyViewModel = search;
    // The list runs from best to worst. The card itself, the loading card and the one with the
    // placeholder title are passed over, so the note wins with the lowest score, 0.6.
    search->answer = { { fixedId(5), 0.9F }, { fixedId(1), 0.8F }, { fixedId(2), 0.7F }, { fixedId(3), 0.6F } };
    const auto semantic = model.matchStyleExample("text", Url::parse("https://www.shop.example/x"), fixedId(5));
    EXPECT_EQ(semantic.similarAnchorId, fixedId(3));
    // The note has no rows, so the example is found but names no fields.
    EXPECT_THAT(semantic.styleExample->visibleFields, IsEmpty());
    EXPECT_THAT(search->reasons, ElementsAre("style_match_prewarm"));

    search->answer.clear();
    const auto byDomain = model.matchStyleExample("text", Url::parse("https://www.shop.example/x"), fixedId(5));
    EXPECT_EQ(byDomain.similarAnchorId, fixedId(4));
    // A match by domain has no measured similarity and carries a fixed score of 0.5.
    EXPECT_FLOAT_EQ(byDomain.styleExample->similarityScore, 0.5F);
    EXPECT_THAT(byDomain.styleExample->visibleFields, ElementsAre("Price"));
    // The visible labels come first, then the available ones, so a reader of the example can tell
    // shown fields from merely possible ones.
    EXPECT_THAT(byDomain.styleExample->allFields, ElementsAre("Price", "Rating"));
    // A file address has no host, so the fallback by domain has nothing to compare and the result
    // is empty.
    EXPECT_TRUE(model.matchStyleExample("text", Url::fromFilePath("/tmp/a"), std::nullopt).isEmpty());
}

TEST_F(LinkCardsStyle, SearchTextsAndApplyingAMatch)
{
    const Url url = *Url::parse("https://e.org/p");
    // Without a payload the host alone is the search text.
    EXPECT_EQ(CanvasViewModel::buildSearchContentFromPayload(std::nullopt, url), "e.org");
    // Long pages are cut: 20000 characters in, 8000 out.
    EXPECT_EQ(CanvasViewModel::buildSearchContentFromSanitizedHTML(std::string(20000, 'x'), url).size(), 8000u);
    // With neither a page nor a host the whole address is used, so the text is not empty.
    EXPECT_EQ(CanvasViewModel::buildSearchContentFromSanitizedHTML(std::nullopt, Url::fromFilePath("/tmp/a")), "file:///tmp/a");
    BrowserIngestionPayload payload;
    payload.url = " https://e.org/p ";
    payload.title = " Title ";
    payload.taskPrompt = "";
    // Each part is trimmed and empty ones, like the task prompt here, are left out, so no blank
    // line appears between title and address.
    EXPECT_EQ(CanvasViewModel::buildSearchContentFromPayload(payload, url), "Title\nhttps://e.org/p");
    CardData card = linkCard("T", "https://e.org/p");
    card.setNote("N");
    card.setRowItems({ keyValue("Price", "5") });
    card.setHiddenRowItems({ CardRowItem::todo(true) });
    EXPECT_EQ(CanvasViewModel::buildSearchContentFromCard(card, url), "T\nN\nhttps://e.org/p\nPrice: 5\nTodo: completed");

    CardData similar = linkCard("S");
    // The second "price" repeats the first apart from case and must not produce another row.
    similar.setRowItems({ keyValue("Price"), keyValue("Rating"), keyValue("price") });
    similar.setHiddenRowItems({ keyValue("Author") });
    similar.setIsImageHidden(true);
    similar.setIsNoteHidden(true);
    CardData fresh = linkCard("F");
    fresh.setRowItems({ keyValue("author", "A") });
    // The wanted fields wait here in another order and spelling, with a duplicate of PRICE at the
    // end.
    fresh.setAvailableFields({ keyValue("rating", "4"), keyValue("Colour"), keyValue("PRICE", "9"), keyValue("price", "dup") });
    CanvasViewModel::applyStyleMatch(fresh, similar, false);
    // The order comes from the similar card and the spelling from the fresh one. The first match,
    // PRICE, is taken; the later "price" ends up neither among the rows nor among the available
    // fields.
    EXPECT_THAT(labelsOf(fresh.rowItems()), ElementsAre("PRICE", "rating"));
    EXPECT_THAT(labelsOf(fresh.availableFields()), ElementsAre("Colour"));
    // Author was visible on the fresh card and is hidden on the similar one, so it moves across
    // with its content.
    EXPECT_THAT(labelsOf(fresh.hiddenRowItems()), ElementsAre("author"));
    // Without a browser payload both hidden flags are copied from the similar card.
    EXPECT_TRUE(fresh.isImageHidden());
    EXPECT_TRUE(fresh.isNoteHidden());
    // With a browser payload the image is hidden exactly when there is none.
    fresh.setImages({ "https://e.org/i.png" });
    CanvasViewModel::applyStyleMatch(fresh, similar, true);
    EXPECT_FALSE(fresh.isImageHidden());
}

// MARK: Completing links and SVG images

// A preview service the test scripts; it records what it was made with.
struct FakePreviews {
    using Script = std::function<std::optional<LinkPreview>(const std::string& url, LinkCardServices::StyleExampleProvider,
        LinkCardServices::MetadataHandler)>;
    // Guards configs and lastHandler, because a fetch runs on another thread than the test. The
    // script is not covered, so set it before adding the link that uses it.
    std::mutex mutex;
    std::vector<LinkPreviewService::Config> configs;
    // By default a fetch ends without a preview.
    Script script = [](const std::string&, auto, auto) { return std::optional<LinkPreview>(); };
    // Kept beyond the end of the fetch so a test can deliver a snapshot too late.
    LinkCardServices::MetadataHandler lastHandler;

    LinkCardServices::PreviewFetch make(const LinkPreviewService::Config& config)
    {
        std::lock_guard lock(mutex);
        configs.push_back(config);
        // The closure holds a plain pointer to this object, so the previews have to outlive every
        // fetch started from it.
        return [this](const std::string& url, const std::optional<BrowserIngestionPayload>&, LinkCardServices::StyleExampleProvider provider,
                   LinkCardServices::MetadataHandler handler) {
            {
                std::lock_guard lock(mutex);
                // Copied, because the handler itself is moved on into the script below.
                lastHandler = handler;
            }
            // Called after the lock is released: a script may block on a latch, and holding the
            // mutex meanwhile would stall any other fetch or new service.
            return script(url, std::move(provider), std::move(handler));
        };
    }
};

LinkPreview previewTitled(const std::string& title, const std::string& url)
{
    LinkPreview preview;
    preview.title = title;
    preview.url = url;
    return preview;
}

class LinkCardsCompletion : public ::testing::Test {
protected:
    LinkCardsCompletion()
    {
        // Reads the member at each call, so a test can switch the LLM on and off between two
        // links.
        model.hooks.hasLLMAccessForLinkPreview = [this] { return hasLLM; };
        model.makeFileExtensionThumbnailPNG = FileExtensionBadgePainter::makeFileExtensionThumbnailPNG;
    }

    CanvasViewModelServices services()
    {
        // The model gets addresses of the fixture's own pump and notification centre, and closures
        // over this, so these have to live as long as the model.
        CanvasViewModelServices services { .clock = &pump.clock(), .mainExecutor = &pump.executor(), .notificationCenter = &center };
        services.taskScheduler = &pump.scheduler();
        services.linkCards.makePreviewService = [this](const LinkPreviewService::Config& config) { return previews.make(config); };
        // Stands in for the network check: every address is accepted unless it ends in "bad.png",
        // and the order is kept.
        services.linkCards.validateImages = [](const std::vector<Url>& urls) {
            std::vector<Url> accepted;
            for (const auto& url : urls) {
                if (!url.string().ends_with("bad.png"))
                    accepted.push_back(url);
            }
            return accepted;
        };
        // The real rasterizer is used here, so the sizes checked in the SVG test are those of
        // pictures actually drawn.
        services.linkCards.rasterizeSVG = SvgRasterizer::renderPNG;
        return services;
    }

    Uuid addLink(const std::string& address, bool useLLM, Point point = { 100, 100 }, bool placeAtCenter = false)
    {
        model.addCard(*Url::parse(address), point, useLLM, placeAtCenter, false);
        // The new card is appended before addCard returns, still loading, so the last card is the
        // one just added.
        return model.cards().back()->id;
    }

    void finishCompletions()
    {
        // With no completions the condition holds at once. Otherwise the loop has to turn, because
        // a completion needs it to write its result to the model.
        pump.runUntil([&] {
            return std::ranges::all_of(model.linkCardCompletions(), [](const TaskHandle& handle) { return handle.isDone(); });
        });
    }

    // Runs a coroutine to its end from ordinary test code. The scheduler hands the value to the
    // callback while the loop turns; the optional spares T a default constructor and must be
    // filled by the time the handle is done.
    template<typename T>
    T run(Task<T> task)
    {
        std::optional<T> result;
        const TaskHandle handle = pump.scheduler().start(std::move(task), [&](T value) { result = std::move(value); });
        pump.runUntil([&] { return handle.isDone(); });
        return std::move(*result);
    }

    // Oldest first, since the newest entry sits at the back of the stack.
    std::vector<std::string> undoLabels() const
    {
        std::vector<std::string> labels;
        for (const auto& entry : model.history().undoStack())
            labels.push_back(entry.label);
        return labels;
    }

    fs::path writeFile(const fs::path& path, const std::string& bytes)
    {
        fs::create_directories(path.parent_path());
        // Binary mode keeps the bytes as given. The stream is a temporary, so the file is flushed
        // and closed before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    MainLoopPump pump;
    NotificationCenter center { pump.executor() };
    tolvin::testing::TestFolder folder;
    tolvin::testing::TestFolder outside;
    FakePreviews previews;
    bool hasLLM = true;
    // Declared last on purpose of order: services() hands out the pump, the centre and the
    // previews, which must exist by then, and members are destroyed in reverse, so the model goes
    // before them.
    CanvasViewModel model { std::make_unique<ProjectStore>(folder.path()), services() };
};

TEST_F(LinkCardsCompletion, RoutesSocialRichAndPlain)
{
    previews.script = [](const std::string& url, auto, auto) { return std::optional(previewTitled("A post", url)); };
    // A social link is fetched even without the LLM, with a service of its own.
    const Uuid social = addLink("https://x.com/someone/status/1", false);
    finishCompletions();
    EXPECT_EQ(model.card(social)->card.title, "A post");
    EXPECT_FALSE(model.card(social)->card.isLoading());
    // The finished card takes over the id of the loading card, so anything that refers to the link
    // by id still finds it.
    EXPECT_EQ(model.card(social)->card.id, social);
    ASSERT_EQ(previews.configs.size(), 1u);
    EXPECT_EQ(previews.configs[0].preflightTimeout, 7.0);
    EXPECT_EQ(previews.configs[0].renderTimeout, 12.0);
    EXPECT_EQ(previews.configs[0].llmTimeout, 60.0);
    EXPECT_FALSE(previews.configs[0].usePreflight);
    EXPECT_EQ(previews.configs[0].maxConcurrentRenders, 3);
    EXPECT_FALSE(model.isLoadingURLCard.get());

    // No usable LLM: the fallback card, no fetch.
    hasLLM = false;
    const Uuid plain = addLink("https://www.example.org/page", true);
    finishCompletions();
    // Still the one service from the social link, so none was made for this address.
    EXPECT_EQ(previews.configs.size(), 1u);
    // The fallback builds the card from the address alone: the host, with www, as the title and
    // the full address as the note.
    EXPECT_EQ(model.card(plain)->card.title, "www.example.org");
    EXPECT_EQ(model.card(plain)->card.note(), "https://www.example.org/page");

    // With it: the rich route.
    hasLLM = true;
    const Uuid rich = addLink("https://example.org/shop", true);
    finishCompletions();
    EXPECT_EQ(previews.configs.size(), 2u);
    EXPECT_EQ(model.card(rich)->card.title, "A post");
}

TEST_F(LinkCardsCompletion, OnlyTheFirstQualifyingSnapshotShowsAndNoneAfterTheFetch)
{
    // Holds the fetch open until the test has seen the early card; otherwise the final title could
    // replace it first.
    std::latch shown(1);
    previews.script = [&](const std::string& url, auto, LinkCardServices::MetadataHandler handler) {
        LinkPreviewService::MetadataSnapshot first { previewTitled("example.org", url), std::nullopt, std::nullopt };
        handler(first); // only the host: not shown
        // The first snapshot that says more than the host. It also brings HTML, which the final
        // preview lacks.
        handler({ previewTitled("First Title", url), std::nullopt, std::string("<p>early</p>") });
        handler({ previewTitled("Second Title", url), std::nullopt, std::nullopt });
        // Blocks the thread of the fetch, not the main loop, which has to keep turning to show the
        // early card and release the latch.
        shown.wait();
        return std::optional(previewTitled("Final", url));
    };
    const Uuid id = addLink("https://example.org/item", true);
    pump.runUntil([&] { return model.card(id)->card.title == "First Title"; });
    // The early card already counts as loaded although the fetch is still running.
    EXPECT_FALSE(model.card(id)->card.isLoading());
    EXPECT_EQ(model.card(id)->card.id, id);
    shown.count_down();
    finishCompletions();
    EXPECT_EQ(model.card(id)->card.title, "Final");
    // The final preview carries no HTML of its own, so the HTML from the early snapshot is kept on
    // the finished card.
    EXPECT_EQ(model.card(id)->card.sanitizedHTML(), "<p>early</p>");

    // A snapshot after the fetch returned changes nothing.
    const int64_t version = model.cardsVersion();
    // The fetch is over and nothing else touches the handler now, so it can be called here without
    // the lock.
    previews.lastHandler({ previewTitled("Late Title", "https://example.org/item"), std::nullopt, std::nullopt });
    pump.runPending();
    EXPECT_EQ(model.cardsVersion(), version);
    EXPECT_EQ(model.card(id)->card.title, "Final");

    // However many writes, undo takes the link away in one "Add Link" step.
    EXPECT_THAT(undoLabels(), ElementsAre("Add Link"));
    model.undo();
    EXPECT_THAT(model.cards(), IsEmpty());
}

TEST_F(LinkCardsCompletion, ALoadingCardDeletedMeanwhileStaysGone)
{
    // Keeps the fetch waiting until the card has been deleted, so the result is certain to arrive
    // after the deletion.
    std::latch release(1);
    previews.script = [&](const std::string& url, auto, auto) {
        release.wait();
        return std::optional(previewTitled("Late", url));
    };
    const Uuid id = addLink("https://x.com/a/status/2", false);
    pump.runPending();
    model.deleteCardsWithHistory({ id });
    release.count_down();
    finishCompletions();
    // The completion finds no card with this id and must not bring one back, but it still has to
    // clear the loading flag checked next.
    EXPECT_EQ(model.card(id), nullptr);
    EXPECT_FALSE(model.isLoadingURLCard.get());
}

TEST_F(LinkCardsCompletion, ACentredLinkLandsOnThePoint)
{
    hasLLM = false;
    const Uuid id = addLink("https://example.org", false, { 500, 400 }, true);
    // The point is the centre and position the corner: 500 - 320 = 180 and 400 - 240 = 160, the
    // halves of a 360 × 320 card.
    EXPECT_EQ(model.card(id)->position, (Point { 320, 240 }));
    // The wanted centre is remembered under the card's id beyond the first placement.
    EXPECT_EQ(model.pendingCenterById.at(id), (Point { 500, 400 }));
    finishCompletions();
}

TEST_F(LinkCardsCompletion, SVGImagesBecomeProjectPNGsWithTheirCacheAndPlaceholder)
{
    const auto svg = [](int width, int height) {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height)
            + "\"><rect width=\"100%\" height=\"100%\" fill=\"red\"/></svg>";
    };
    // Both wide and thin lie inside the project folder; foreign holds the same drawing as wide but
    // lies outside it, so only its place can make the result differ.
    const std::string wide = Url::fromFilePath(writeFile(folder.path() / "pages" / "wide.svg", svg(100, 50))).string();
    const std::string thin = Url::fromFilePath(writeFile(folder.path() / "pages" / "thin.svg", svg(2000, 1))).string();
    const std::string foreign = Url::fromFilePath(writeFile(outside.path() / "x.svg", svg(100, 50))).string();
    const std::regex named("b-image-1-[0-9a-f]{8}\\.png", std::regex::icase);

    // The last argument asks for a placeholder when an SVG cannot be drawn; with false such an
    // image is dropped from the list.
    auto images = run(model.normalizeLinkCardSVGImagesIfNeeded({ "https://e.org/a.png", wide }, "b-image", true));
    ASSERT_EQ(images.size(), 2u);
    // An image that is no SVG passes through untouched and keeps its position.
    EXPECT_EQ(images[0], "https://e.org/a.png");
    const fs::path png = *Url::parse(images[1])->filePath();
    EXPECT_TRUE(std::regex_match(png.filename().string(), named)) << png;
    EXPECT_TRUE(fs::equivalent(png.parent_path(), folder.path() / "resources"));
    const auto decoded = ImageCodec::decodeFirstFrame(SafeFs::readRegularFile(png, 64 << 20));
    ASSERT_TRUE(decoded);
    // The 100 × 50 drawing is scaled up to 1400 × 700 and drawn with two pixels per unit, which
    // gives 2800 × 1400.
    EXPECT_EQ(decoded->width, 2800u);
    EXPECT_EQ(decoded->height, 1400u);

    // A second card hits the cache; once the file is gone it is drawn anew.
    EXPECT_EQ(run(model.rasterizedSVGImageURLIfNeeded(wide, "c")), images[1]);
    // The cache still has its entry for this source, so a hit has to be checked against the file
    // on disk before it is used.
    fs::remove(png);
    const auto redrawn = run(model.rasterizedSVGImageURLIfNeeded(wide, "c"));
    ASSERT_TRUE(redrawn);
    // The new picture gets a new name, so the old address is not reused for it.
    EXPECT_NE(*redrawn, images[1]);
    EXPECT_TRUE(fs::exists(*Url::parse(*redrawn)->filePath()));

    // 2000 × 1 fits to 1400 × 1 and is not drawn; a file outside the project is not read.
    for (const auto& source : { thin, foreign }) {
        const auto replaced = run(model.normalizeLinkCardSVGImagesIfNeeded({ source }, "b-image", true));
        ASSERT_EQ(replaced.size(), 1u) << source;
        const auto picture = ImageCodec::decodeFirstFrame(SafeFs::readRegularFile(*Url::parse(replaced[0])->filePath(), 64 << 20));
        ASSERT_TRUE(picture);
        // The width tells the two apart: had the foreign file been read, its picture would be 2800
        // wide like that of wide.
        EXPECT_EQ(picture->width, 1200u) << "the SVG placeholder";
        EXPECT_THAT(run(model.normalizeLinkCardSVGImagesIfNeeded({ source }, "b-image", false)), IsEmpty());
    }
    // A placeholder is not recorded as the drawing of its source, so a later request does not
    // mistake it for a finished picture.
    EXPECT_FALSE(model.rasterizedSVGResourceURLBySourceURL.contains(thin));

    // Preparing a card: repeats go, refused images go, a card left without any hides it.
    CardData card = linkCard();
    card.setImages({ "https://e.org/bad.png", "https://e.org/ok.png", "https://e.org/ok.png" });
    // The fake check refuses only names ending in "bad.png", so it is the model that drops this
    // local file.
    card.setAvailableImages({ "file:///etc/hosts" });
    const CardData prepared = run(model.prepareLinkCardImagesForDisplay(card, "b"));
    EXPECT_THAT(prepared.images(), ElementsAre("https://e.org/ok.png"));
    EXPECT_THAT(prepared.availableImages(), IsEmpty());
    CardData bare = linkCard();
    // The only image is refused, so the list ends up empty and the image area is hidden.
    bare.setImages({ "https://e.org/bad.png" });
    EXPECT_TRUE(run(model.prepareLinkCardImagesForDisplay(bare, "b")).isImageHidden());
}

} // namespace
} // namespace tolvin::desktop::testing
