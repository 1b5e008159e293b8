// The two sample boards: placeholder cards in three groups, each group scattered around
// its pole so that the physics loop visibly gathers them.
#include "Canvas/CanvasModel.hpp"

#include "Data/Model/LinkCardMeasure.hpp"

#include <algorithm>
#include <string_view>

namespace tolvin {

namespace {

// The centre of this many cards lies a random offset from its pole's centroid, drawn
// from [-x, x] and [-y, y] with both ends included.
struct Group {
    // Looked up among the board's poles by this id, so it has to match one passed to polesAt for
    // the same board.
    std::string_view pole;
    double spreadX;
    double spreadY;
};

// Used where a whole group shares kind, details and size, so that a row holds nothing but the text
// that differs.
struct CardText {
    std::string_view title;
    std::string_view summary;
};

// For groups whose rows differ in kind and details too. The kind also decides the card's type,
// since these cards are added without an explicit one.
struct MixedCard {
    std::string_view title;
    std::string_view summary;
    std::string_view kind;
    std::string_view details;
};

struct Folder {
    std::string_view title;
    std::string_view summary;
    std::string_view pole;
    // Fixed distance from the pole's centroid. Unlike a Group's spread it involves no random draw.
    Point offset;
};

// The base for the other two sizes, so a change here resizes folders and link cards as well.
Size cardSize()
{
    return LinkCardMeasure::computeSize(0.8);
}

Size folderSize()
{
    return cardSize();
}

Size linkCardSize()
{
    auto size = cardSize();
    // Only the height grows; the width stays that of an ordinary card.
    size.height += 168;
    return size;
}

// Photo and video cards are as tall as their media at the card's width (less the
// frame), plus the frame.
void fitMedia(Node& node, double photoAspect, double videoAspect)
{
    // The type is read back from the finished node because it follows from the content that
    // createWithDetails chose. Other types keep the size they were given.
    const auto type = node.type();
    if (type != NodeType::photo && type != NodeType::video)
        return;
    const double aspect = type == NodeType::photo ? photoAspect : videoAspect;
    // A card 324 wide with aspect 1.5 gets (324 - 24) / 1.5 + 24 = 224. The lower bound of 1.0
    // keeps the media height positive for a card no wider than the frame.
    node.size.height = std::max(node.size.width - 24, 1.0) / aspect + 24;
    node.setMediaAspect(aspect);
}

// Collects the cards in a list of its own and reads the board just for pole centroids, so the
// board's poles must be set before the first add call. The board and the random source are held by
// reference and must outlive the builder.
class DemoBuilder {
public:
    DemoBuilder(CanvasModel& board, RandomSource& random)
        : m_board(board)
        , m_random(random)
    {
    }

    void addCard(const Group& group, Node::DetailParameters parameters)
    {
        // A pole for which the board returns no centroid falls back to a default Point, and the
        // card is then scattered around that.
        const auto centre = m_board.centroid(std::string(group.pole), std::nullopt).value_or(Point {});
        // x first, then y.
        const double dx = m_random.closedRange(-group.spreadX, group.spreadX);
        // Every card takes two draws, so adding or removing one shifts the positions of the cards
        // after it for the same random sequence. With a centroid of (600, 600) and spreads 180 and
        // 120, x falls in 420 to 780 and y in 480 to 720.
        const double dy = m_random.closedRange(-group.spreadY, group.spreadY);
        parameters.pole = std::string(group.pole);
        parameters.position = { centre.x + dx, centre.y + dy };
        // The pole set above also switches pole attraction on, because createWithDetails derives
        // that from the pole's presence for cards that are not folders.
        m_cards.push_back(Node::createWithDetails(std::move(parameters)));
    }

    // Makes no random draw, so a folder can be added or moved in the sequence without changing
    // where the cards land.
    void addFolder(const Folder& folder)
    {
        const auto centre = m_board.centroid(std::string(folder.pole), std::nullopt).value_or(Point {});
        // With isFolder set, createWithDetails stores "folder" as the kind whatever is passed
        // here, and leaves pole attraction off even though a pole is given. The folder therefore
        // keeps its pole id without being drawn towards it.
        m_cards.push_back(Node::createWithDetails({
            .title = std::string(folder.title),
            .summary = std::string(folder.summary),
            .isFolder = true,
            .size = folderSize(),
            .pole = std::string(folder.pole),
            .position = { centre.x + folder.offset.x, centre.y + folder.offset.y },
            .kind = "note",
        }));
    }

    // Mutable on purpose of use: callers adjust the card added last through back() and finally
    // move the whole list out, after which the builder should not be read again.
    CanvasModel::Nodes& cards() { return m_cards; }

private:
    CanvasModel& m_board;
    RandomSource& m_random;
    CanvasModel::Nodes m_cards;
};

// The ids are copied into owned strings, and the poles keep the order of the list.
std::vector<Pole> polesAt(std::initializer_list<std::pair<std::string_view, Point>> centroids)
{
    std::vector<Pole> poles;
    for (const auto& [id, centroid] : centroids)
        poles.emplace_back(std::string(id), centroid);
    return poles;
}

} // namespace

std::shared_ptr<CanvasModel> CanvasModel::makeDemo()
{
    return makeDemo(Environment {});
}

// The order matters: poles first, since placing cards reads them, then the cards, then the
// handover to the board, and start() last so that it finds the nodes in place.
std::shared_ptr<CanvasModel> CanvasModel::makeDemo(Environment environment)
{
    auto board = create(std::move(environment));
    board->poles = polesAt({ { "group-a", { 600, 600 } }, { "group-b", { 2200, 600 } }, { "group-c", { 1400, 1600 } } });
    // Positions are drawn from the board's own random source, so building the cards advances the
    // same sequence the board holds.
    DemoBuilder builder(*board, board->m_random);

    constexpr Group entities { "group-a", 180, 120 };
    constexpr CardText entityTexts[] {
        { "Entity A", "General-purpose item with notes." },
        { "Entity B", "Another item to organize and compare." },
        { "Entity C", "Contains references and annotations." },
        { "Entity D", "Useful resource with links." },
        { "Entity E", "Research artifact for grouping." },
        { "Entity F", "Candidate for further exploration." },
    };
    for (const auto& text : entityTexts) {
        // The explicit type means the kind "entity" is not consulted for the type. As it does not
        // contain "note", contentForType stores the details as a document body.
        builder.addCard(entities, {
            .title = std::string(text.title),
            .summary = std::string(text.summary),
            .details = "## Notes\n- Add your annotations here\n\n### Links\n- https://example.com",
            .size = cardSize(),
            .kind = "entity",
            .type = NodeType::document,
        });
    }

    constexpr Group resources { "group-b", 160, 120 };
    constexpr CardText resourceTexts[] {
        { "Resource 1", "Short summary for quick scanning." },
        { "Resource 2", "Key bullet points and takeaways." },
        { "Resource 3", "Relevant context for analysis." },
        { "Resource 4", "Tagged and grouped by patterns." },
        { "Resource 5", "Findings and highlights." },
    };
    for (const auto& text : resourceTexts) {
        builder.addCard(resources, {
            .title = std::string(text.title),
            .summary = std::string(text.summary),
            .details = "### Details\n- Rich text content\n- Inline links\n- Checklists",
            .size = cardSize(),
            .kind = "doc",
            .type = NodeType::document,
        });
    }

    constexpr Group mixed { "group-c", 160, 120 };
    constexpr std::string_view mixedDetails = "**Details**\n- Add structure as needed\n- This is placeholder content";
    constexpr MixedCard mixedCards[] {
        { "Media A", "Visual reference (placeholder)", "image", mixedDetails },
        { "Media B", "Media clip (placeholder)", "video", mixedDetails },
        { "Note A", "Short note about an idea.", "note", mixedDetails },
        { "Doc A", "Technique overview article.", "article", mixedDetails },
    };
    for (const auto& card : mixedCards) {
        // No type is given, so createWithDetails derives it from the kind of the row.
        builder.addCard(mixed, {
            .title = std::string(card.title),
            .summary = std::string(card.summary),
            .details = std::string(card.details),
            .size = cardSize(),
            .kind = std::string(card.kind),
        });
        // back() is the card just added. The height has to be fitted afterwards because the type
        // is not known until the node exists.
        fitMedia(*builder.cards().back(), 1.5, 1.77);
    }

    // Both folders start outside the range of their group's card centres. Folder 1 lies 260 left
    // of its pole where the cards spread at most 180, and Folder 2 lies 220 to the right where
    // they spread at most 160.
    builder.addFolder({ "Folder 1", "Grouped items.", "group-a", { -260, -200 } });
    builder.addFolder({ "Folder 2", "More grouped items.", "group-c", { 220, -120 } });

    // Empties the builder's list into the board, so this has to follow the last add call.
    board->replaceAllNodes(std::move(builder.cards()));
    board->start();
    return board;
}

std::shared_ptr<CanvasModel> CanvasModel::makeVideoDemo()
{
    return makeVideoDemo(Environment {});
}

// Follows the same sequence as makeDemo, with other poles and texts: poles, cards, folders,
// handover, start.
std::shared_ptr<CanvasModel> CanvasModel::makeVideoDemo(Environment environment)
{
    auto board = create(std::move(environment));
    board->poles = polesAt({ { "people", { 300, 600 } }, { "locations", { 2200, 600 } }, { "references", { 1400, 1800 } } });
    DemoBuilder builder(*board, board->m_random);

    constexpr Group people { "people", 180, 120 };
    constexpr CardText crew[] {
        { "Video Operator — Maya R.", "Owner-op; gimbal and dolly experience." },
        { "Makeup Artist — Jordan K.", "Editorial, music videos; fast on set." },
        { "Stylist — Priya S.", "Streetwear; boutique pulls." },
        { "Video Editor — Leo M.", "Music pacing; color-aware roughs." },
        { "1st AC — Sam T.", "Pulls at 85mm wide open." },
        { "Gaffer — Ava L.", "Small crew; tubes + practicals." },
    };
    for (const auto& text : crew) {
        // The explicit link type decides the content, while "person" is merely stored as the kind.
        // These cards take the taller link size.
        builder.addCard(people, {
            .title = std::string(text.title),
            .summary = std::string(text.summary),
            .details = "## Notes\n- Available nights/weekends\n- Has travel kit",
            .size = linkCardSize(),
            .kind = "person",
            .type = NodeType::link,
        });
    }

    constexpr Group locations { "locations", 160, 120 };
    constexpr CardText places[] {
        { "Abandoned Warehouse", "Textured walls, skylights, power available." },
        { "Riverside Bridge", "Golden hour reflections; light wind." },
        { "Downtown Rooftop", "360 skyline; elevator access." },
        { "Neon Alley", "Ambient neon signs; permit likely." },
        { "Studio A", "Cyclorama; quiet HVAC." },
    };
    for (const auto& text : places) {
        builder.addCard(locations, {
            .title = std::string(text.title),
            .summary = std::string(text.summary),
            .details = "### Permit\nLikely needed\n\n### Power\n20A circuits",
            .size = linkCardSize(),
            .kind = "location",
            .type = NodeType::link,
        });
    }

    constexpr Group references { "references", 160, 120 };
    constexpr MixedCard referenceCards[] {
        { "Video: Night Ride — MV", "Handheld neon; punchy cross-cuts.", "video", "**Key Takeaways**\n- Neon palette\n- Handheld energy" },
        { "Video: Alley Run — MV", "Tube lights as practicals.", "video", "**Lensing**\n- Tight shots\n- Fast movement" },
        { "Photo: Neon Portrait", "Edge-lit; negative fill.", "image", "**Lighting**\n- Edge light\n- Specular control" },
        { "Photo: Rooftop Silhouette", "Backlit rim; haze.", "image", "**Look**\n- Haze for volume" },
        { "Article: Light Painting Techniques", "Long exposure streaks.", "article", "# Technique\nUse long exposure for light trails." },
        { "Article: Fast Crew Blocking", "Run-and-gun footprints.", "article", "## Blocking\nSmall footprint diagrams" },
    };
    for (const auto& card : referenceCards) {
        builder.addCard(references, {
            .title = std::string(card.title),
            .summary = std::string(card.summary),
            .details = std::string(card.details),
            .size = cardSize(),
            .kind = std::string(card.kind),
        });
        // Videos use 16:9 here instead of 1.77. A card 344 wide gets 320 / (16 / 9) + 24 = 204 for
        // a video.
        fitMedia(*builder.cards().back(), 1.5, 16.0 / 9.0);
    }

    builder.addFolder({ "Shortlist", "Pinned team & locations.", "people", { -260, -200 } });
    builder.addFolder({ "References", "Selected videos/photos/articles.", "references", { 220, -120 } });

    // The board receives the nodes in the order they were added, folders last.
    board->replaceAllNodes(std::move(builder.cards()));
    board->start();
    return board;
}

} // namespace tolvin
