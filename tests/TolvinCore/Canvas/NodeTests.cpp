/*
 * Exercises Node, the tree of cards on a board, along with the guessing of a NodeType from a kind
 * name and the JSON and hue of Pole. One sample tree, boardOfEveryKind, serves the round trip, the
 * damaged records, the copying and the accessors. Children are held by shared pointers and point
 * back weakly, so decoding has to restore the parent links while copying must leave them out. The
 * accessors read and write through to the content variant, and several setters do nothing when the
 * content is of another kind.
 */
#include "Canvas/Node.hpp"
#include "Canvas/Pole.hpp"

#include "CanvasTestSupport.hpp"

#include <gtest/gtest.h>

#include <functional>

using namespace tolvin;
using tolvin::testing::valueAt;

namespace {

using namespace std::chrono_literals;

// Fixed and in whole seconds, so that a date format without fractions can carry it without loss.
const Date someTime = DateTime::referenceDate + 750000000s;

std::shared_ptr<Node> makeNode(std::string title, Node::Content content, std::vector<std::shared_ptr<Node>> children = {})
{
    Node::Parameters parameters;
    parameters.title = std::move(title);
    // Reads parameters.title, not title: the argument was moved from on the line above.
    parameters.summary = "About " + parameters.title;
    parameters.kind = "card";
    parameters.content = std::move(content);
    parameters.size = { 200, 300 };
    // A fraction and a negative number, so that rounding or a lost sign would show in the round
    // trip.
    parameters.position = { 10.5, -4 };
    parameters.children = std::move(children);
    parameters.createdAt = someTime;
    return Node::create(std::move(parameters));
}

Node::ChatContent chatWith(std::vector<std::pair<Node::ChatMessage::Role, std::string>> messages)
{
    Node::ChatContent chat;
    chat.updatedAt = someTime;
    // Messages were passed by value, so this loop binds to the function's own copies and may move
    // the text out of them.
    for (auto& [role, text] : messages) {
        Node::ChatMessage message;
        message.role = role;
        message.text = std::move(text);
        chat.messages.push_back(std::move(message));
    }
    return chat;
}

// A folder holding one node of each other kind, with a grandchild under the note.
std::shared_ptr<Node> boardOfEveryKind()
{
    // The link gets a preview, an aspect, a size and a chat, so that the round trip covers its
    // optional parts too.
    LinkPreview preview;
    preview.title = "Launch";
    preview.url = "https://example.com";
    preview.category = LPCategory::news;

    Node::LinkContent link;
    link.url = "https://example.com";
    link.preview = preview;
    link.mediaAspect = 1.5;
    link.setResolvedMediaSize(Size { 600, 400 });
    link.chat = chatWith({ { Node::ChatMessage::Role::user, "What is it?" } });

    Node::MediaContent media;
    media.kind = Node::MediaContent::MediaKind::video;
    media.localPath = "/media/clip.mp4";
    media.remoteURL = "https://example.com/clip.mp4";

    auto grandchild = makeNode("Deep", Node::DocumentContent { "body" });
    // The bytes 0 and 255 are not valid text, which shows that the data is carried as bytes.
    auto note = makeNode("Note", Node::NoteContent { "text", std::vector<uint8_t> { 0, 255, 7 } }, { grandchild });
    // These fields are not set by makeNode. Giving them unusual values, with px unlike x, lets the
    // round trip and the shallow copy reveal any field that falls back to its default.
    note->pole = "pole-1";
    note->isPoleAttractionEnabled = true;
    note->dragging = true;
    note->px = 99;

    // The order of the children matters. The accessor test finds them by index, from note at 0 to
    // chat at 5, and the damaged-grandchild case relies on the note, which alone has a child,
    // being first.
    return makeNode("Root", Node::FolderContent { "folder summary" },
        { note, makeNode("Link", link), makeNode("Media", media), makeNode("Embed", Node::EmbedContent { "https://v.example", "video" }),
            makeNode("Doc", Node::DocumentContent {}),
            makeNode("Chat", chatWith({ { Node::ChatMessage::Role::assistant, "Hello" }, { Node::ChatMessage::Role::user, "Hi" } })) });
}

// Compares two trees node by node. expectedParent is a node of the tree that was read, and null
// for its root, so links that point into the written tree would fail.
void expectSameTree(const Node& read, const Node& written, const Node* expectedParent)
{
    SCOPED_TRACE(written.title);
    EXPECT_NE(&read, &written);
    EXPECT_EQ(read.id, written.id);
    EXPECT_EQ(read.title, written.title);
    EXPECT_EQ(read.summary, written.summary);
    EXPECT_EQ(read.kind, written.kind);
    EXPECT_EQ(read.content, written.content);
    EXPECT_EQ(read.size, written.size);
    EXPECT_EQ(read.pole, written.pole);
    EXPECT_EQ(read.isPoleAttractionEnabled, written.isPoleAttractionEnabled);
    EXPECT_EQ(read.createdAt, written.createdAt);
    EXPECT_EQ(std::tie(read.x, read.y, read.px, read.py, read.dragging), std::tie(written.x, written.y, written.px, written.py, written.dragging));
    EXPECT_EQ(read.parent.lock().get(), expectedParent);
    // Stops this call before the loop can index past the shorter list. The ASSERT returns from
    // this level alone, so the callers carry on with the siblings.
    ASSERT_EQ(read.children.size(), written.children.size());
    // The node just checked becomes the expected parent of its children.
    for (size_t i = 0; i < read.children.size(); ++i)
        expectSameTree(*read.children[i], *written.children[i], &read);
}

TEST(Node, TreeOfEveryKindRoundTripsWithParentsRestored)
{
    const auto root = boardOfEveryKind();
    // The whole tree has to survive both ways of writing dates.
    for (auto strategy : { DateCodingStrategy::referenceDateSeconds, DateCodingStrategy::iso8601 }) {
        // Lives until the end of the loop body, so writing and reading use the same strategy.
        DateCodingScope scope(strategy);
        // Going through text, not just the value tree, also tests how numbers and strings are
        // printed and parsed.
        const auto text = root->toJSON().serialized();
        const auto read = Node::fromJSON(AnyCodableValue::parse(text));
        expectSameTree(*read, *root, nullptr);
        EXPECT_EQ(read->children[0]->children[0]->parentID(), read->children[0]->id);
    }
}

TEST(Node, JsonKeysComeInTheirOrderAndPoleOnlyWhenSet)
{
    const auto node = makeNode("Plain", Node::DocumentContent {});
    const auto json = node->toJSON();
    EXPECT_EQ(json.objectValue()->keys(), (std::vector<std::string> { "id", "title", "summary", "kind", "content", "sizeW", "sizeH",
                                              "isPoleAttractionEnabled", "createdAt", "x", "y", "px", "py", "dragging", "children" }));
    // A node without children still writes an empty list, whereas pole is left out when it is not
    // set.
    EXPECT_EQ(valueAt(json, { "children" }), AnyCodableValue(JsonArray {}));
    EXPECT_EQ(valueAt(json, { "content" }).objectValue()->keys().front(), "type");

    node->pole = "p";
    // Position 7 lies between sizeH and isPoleAttractionEnabled, so a pole pushes the later keys
    // back by one.
    EXPECT_EQ(node->toJSON().objectValue()->keys().at(7), "pole");
}

TEST(Node, MissingOptionalKeysTakeTheirDefaults)
{
    // Taken before decoding: a node without createdAt gets the current time, which cannot be
    // earlier than this.
    const auto before = std::chrono::system_clock::now();
    // Has no closing brace on purpose; each use appends either a brace or further keys that end
    // with one.
    const char* base = R"({"id":"0F2B6C9E-3D41-4A7B-9C15-7E2D8A4B6F10","title":"T","summary":"S","kind":"k",
        "content":{"type":"document","document":{}},"sizeW":10,"sizeH":20,"x":3,"y":4)";
    const auto node = Node::fromJSON(AnyCodableValue::parse(std::string(base) + "}"));
    // Without px and py in the record, the values of x and y are used.
    EXPECT_EQ(node->px, 3);
    EXPECT_EQ(node->py, 4);
    EXPECT_FALSE(node->dragging);
    EXPECT_TRUE(node->children.empty());
    EXPECT_EQ(node->pole, std::nullopt);
    EXPECT_FALSE(node->isPoleAttractionEnabled);
    EXPECT_GE(node->createdAt, before);
    EXPECT_EQ(node->parentID(), std::nullopt);

    // Without a stored flag, attraction is on exactly when there is a pole. An explicit true or
    // false wins over that rule, and null counts as missing for the flag, the pole, px and
    // children alike.
    const std::pair<const char*, bool> attraction[] = {
        { R"(,"pole":"p"})", true },
        { R"(,"pole":"p","isPoleAttractionEnabled":false})", false },
        { R"(,"pole":"p","isPoleAttractionEnabled":null})", true },
        { R"(,"isPoleAttractionEnabled":true})", true },
        { R"(,"pole":null,"px":null,"children":null})", false },
    };
    for (const auto& [tail, expected] : attraction)
        EXPECT_EQ(Node::fromJSON(AnyCodableValue::parse(std::string(base) + tail))->isPoleAttractionEnabled, expected) << tail;
}

TEST(Node, AnyBadPartFailsTheWholeTree)
{
    const auto good = boardOfEveryKind()->toJSON();
    struct Case {
        const char* name;
        // Edits the root object in place to bring in a single fault.
        std::function<void(JsonObject&)> damage;
        const char* path;
    };
    // The cases cover missing keys, wrong types and an id cut short. The last one removes kind two
    // levels down, and its path names both list positions, which shows that one bad descendant
    // fails the whole read.
    const Case cases[] = {
        { "no id", [](JsonObject& o) { o.erase("id"); }, "id" },
        { "no title", [](JsonObject& o) { o.erase("title"); }, "title" },
        { "no content", [](JsonObject& o) { o.erase("content"); }, "content" },
        { "no width", [](JsonObject& o) { o.erase("sizeW"); }, "sizeW" },
        { "no y", [](JsonObject& o) { o.erase("y"); }, "y" },
        { "text x", [](JsonObject& o) { o.set("x", "1"); }, "x" },
        { "bad id", [](JsonObject& o) { o.set("id", "0F2B6C9E"); }, "id" },
        { "children object", [](JsonObject& o) { o.set("children", JsonObject {}); }, "children" },
        { "bad grandchild", [](JsonObject& o) { (*o["children"].arrayValue())[0].objectValue()->find("children")->arrayValue()->at(0).objectValue()->erase("kind"); },
            "children.Index 0.children.Index 0.kind" },
    };
    for (const auto& c : cases) {
        // Each case damages its own copy, so the faults do not pile up.
        auto damaged = good;
        c.damage(*damaged.objectValue());
        try {
            Node::fromJSON(damaged);
            ADD_FAILURE() << "decoded " << c.name;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.codingPathText(), c.path) << c.name;
        }
    }
}

TEST(Node, ParentIsWeakAndFieldsHaveNoSideEffects)
{
    auto child = makeNode("Child", Node::DocumentContent {});
    auto parent = makeNode("Parent", Node::FolderContent {}, { child });
    EXPECT_EQ(child->parentID(), parent->id);
    EXPECT_EQ(parent->childrenIDs(), std::vector<Uuid> { child->id });

    auto other = makeNode("Other", Node::FolderContent {});
    // Assigning children directly does not touch the child's parent, which remains the node it was
    // created under. Code that moves a node this way has to update both sides.
    other->children = { child };
    EXPECT_EQ(child->parentID(), parent->id);

    // Drops the last owner of the parent. The child stays alive through its own pointer and the
    // list in other, and its weak link now yields no id.
    parent.reset();
    EXPECT_EQ(child->parentID(), std::nullopt);
}

TEST(Node, ShallowCopyKeepsFieldsButNotLinks)
{
    const auto root = boardOfEveryKind();
    const auto& note = root->children[0];
    const auto copy = note->shallowCopy();
    // Compares pointers: the copy is a separate object even though it carries the same id as the
    // original.
    EXPECT_NE(copy, note);
    EXPECT_EQ(copy->id, note->id);
    EXPECT_EQ(copy->content, note->content);
    EXPECT_EQ(std::tie(copy->pole, copy->isPoleAttractionEnabled, copy->dragging, copy->px, copy->createdAt),
        std::tie(note->pole, note->isPoleAttractionEnabled, note->dragging, note->px, note->createdAt));
    // The copy starts with neither children nor parent, so the caller has to link it into a tree.
    EXPECT_TRUE(copy->children.empty());
    EXPECT_EQ(copy->parentID(), std::nullopt);
    // The original keeps its place: its child and its parent are still there after the copy.
    EXPECT_EQ(note->children.size(), 1u);
    EXPECT_EQ(note->parentID(), root->id);
}

TEST(Node, ConvenienceFactoryBuildsContentFromFlatFields)
{
    struct Case {
        const char* name;
        Node::DetailParameters parameters;
        NodeType type;
        Node::Content content;
        const char* kind;
    };
    // Fills the flat fields shared by the cases. Leaving type unset lets the factory derive it
    // from the kind.
    auto parameters = [](std::string kind, std::string details, std::optional<NodeType> type = std::nullopt) {
        Node::DetailParameters p;
        p.title = "Title";
        p.summary = "Summary";
        p.details = std::move(details);
        p.kind = std::move(kind);
        p.type = type;
        p.pole = "pole";
        return p;
    };
    // Kind and details ask for a note, but isFolder overrides them: the content takes the summary,
    // the kind becomes folder, and the type is reported as document.
    auto folder = parameters("note", "d");
    folder.isFolder = true;
    auto linked = parameters("link", "https://details.example", NodeType::link);
    // Differs from the details text, so the case shows which of the two ends up as the address.
    linked.linkURL = "https://url.example";
    linked.isLoading = true;
    linked.previewStage = Node::PreviewStage::loading;
    linked.mediaAspect = 2;
    Node::LinkContent expectedLink;
    expectedLink.url = "https://url.example";
    expectedLink.isLoading = true;
    expectedLink.previewStage = Node::PreviewStage::loading;
    expectedLink.mediaAspect = 2;
    // Keeps the default media kind, which stands for a photo here.
    Node::MediaContent photo;
    photo.localPath = "/p.png";
    Node::MediaContent video;
    video.kind = Node::MediaContent::MediaKind::video;
    video.localPath = "/v.mp4";

    // Notes are recognised in any letter case and within a longer kind, which is itself stored
    // unchanged. An empty details text gives a document without a body, not one with an empty
    // body. For clip the type is passed in and decides the content.
    const Case cases[] = {
        { "folder wins over kind", folder, NodeType::document, Node::FolderContent { "Summary" }, "folder" },
        { "notes", parameters("notes", "n"), NodeType::document, Node::NoteContent { "n", std::nullopt }, "notes" },
        { "notes in any case", parameters("Customer Interview Notes", "n"), NodeType::document, Node::NoteContent { "n", std::nullopt },
            "Customer Interview Notes" },
        { "empty document", parameters("rich_text", ""), NodeType::document, Node::DocumentContent {}, "rich_text" },
        { "document", parameters("rich_text", "body"), NodeType::document, Node::DocumentContent { "body" }, "rich_text" },
        { "link address from linkURL", linked, NodeType::link, expectedLink, "link" },
        { "photo", parameters("image", "/p.png"), NodeType::photo, photo, "image" },
        { "video by type", parameters("clip", "/v.mp4", NodeType::video), NodeType::video, video, "clip" },
        { "embed", parameters("youtube", "https://y.example", NodeType::embed), NodeType::embed, Node::EmbedContent { "https://y.example", "youtube" },
            "youtube" },
    };
    for (const auto& c : cases) {
        const auto node = Node::createWithDetails(c.parameters);
        EXPECT_EQ(node->type(), c.type) << c.name;
        EXPECT_EQ(node->content, c.content) << c.name;
        EXPECT_EQ(node->kind, c.kind) << c.name;
        // Folders are the exception here: they alone are created with attraction off.
        EXPECT_EQ(node->isPoleAttractionEnabled, !c.parameters.isFolder) << c.name;
        EXPECT_EQ(node->summary, "Summary") << c.name;
    }

    // A chat takes its title from the node and starts without messages; the details text is not
    // turned into one.
    const auto chat = Node::createWithDetails(parameters("chat", "ignored"));
    ASSERT_TRUE(chat->chatPayload());
    EXPECT_EQ(chat->chatPayload()->title, "Title");
    EXPECT_TRUE(chat->chatPayload()->messages.empty());
}

TEST(Node, DerivedAccessorsReadAndWriteTheContent)
{
    const auto root = boardOfEveryKind();
    // These references point at the nodes of the tree itself, so each setter below changes what
    // later lines read. The order of the steps matters.
    const auto& children = root->children;
    const auto& note = children[0];
    const auto& link = children[1];
    const auto& media = children[2];
    const auto& embed = children[3];
    const auto& document = children[4];
    const auto& chat = children[5];

    // For a folder, details is the node's own summary, not the text stored in its folder content,
    // which reads folder summary.
    EXPECT_EQ(root->details(), "About Root");
    EXPECT_EQ(note->details(), "text");
    EXPECT_EQ(link->details(), "https://example.com");
    EXPECT_EQ(media->details(), "/media/clip.mp4");
    EXPECT_EQ(document->details(), "");
    // The reply by the assistant is what a chat shows as its details, not the user's message.
    EXPECT_EQ(chat->details(), "Hello");
    EXPECT_EQ(media->type(), NodeType::video);
    EXPECT_TRUE(root->isFolder());

    // A link or an embed cannot do without an address, so clearing it is ignored and the old one
    // stays.
    link->setLinkURL(std::nullopt);
    embed->setLinkURL(std::nullopt);
    EXPECT_EQ(link->linkURL(), "https://example.com");
    EXPECT_EQ(embed->linkURL(), "https://v.example");
    EXPECT_EQ(media->linkURL(), "https://example.com/clip.mp4");
    // Media does accept the clearing: its remote address goes, and linkURL then falls back to the
    // local path.
    media->setLinkURL(std::nullopt);
    EXPECT_EQ(media->linkURL(), "/media/clip.mp4");
    EXPECT_EQ(note->linkURL(), std::nullopt);

    // A chat payload set on a note is ignored; the note must not turn into a chat.
    note->setChatPayload(chatWith({}));
    EXPECT_EQ(note->content, (Node::Content(Node::NoteContent { "text", std::vector<uint8_t> { 0, 255, 7 } })));
    // Setting no payload on a chat is ignored too, so its messages remain.
    chat->setChatPayload(std::nullopt);
    EXPECT_EQ(chat->details(), "Hello");
    // With no message from the assistant, details falls back to the summary.
    chat->setChatPayload(chatWith({ { Node::ChatMessage::Role::user, "only me" } }));
    EXPECT_EQ(chat->details(), "About Chat");
    // Details of a chat are written to the summary, leaving the messages alone.
    chat->setDetails("new summary");
    EXPECT_EQ(chat->summary, "new summary");

    document->setDetails("words");
    EXPECT_EQ(document->details(), "words");
    // Empty text removes the body instead of storing an empty one, as the factory does.
    document->setDetails("");
    EXPECT_EQ(std::get<Node::DocumentContent>(document->content).body, std::nullopt);

    note->setNoteRTFData(std::nullopt);
    EXPECT_EQ(note->noteRTFData(), std::nullopt);
    note->setDetails("edited");
    EXPECT_EQ(note->details(), "edited");

    // For media the details text is the local path, not the remote address.
    media->setDetails("/other.mp4");
    EXPECT_EQ(std::get<Node::MediaContent>(media->content).remoteURL, std::nullopt);
    EXPECT_EQ(media->details(), "/other.mp4");
    media->setMediaSize(Size { 4, 3 });
    EXPECT_EQ(media->mediaSize(), (Size { 4, 3 }));

    EXPECT_EQ(link->previewStage(), Node::PreviewStage::generated);
    // Sets stage and loading and clears each optional part, so the content has to equal a link
    // built afresh with nothing but an address, a stage and the loading flag.
    link->setPreviewStage(Node::PreviewStage::loading);
    link->setIsLoading(true);
    link->setLinkPreview(std::nullopt);
    link->setLinkChat(std::nullopt);
    link->setMediaAspect(std::nullopt);
    link->setMediaSize(std::nullopt);
    Node::LinkContent expected;
    expected.url = "https://example.com";
    expected.previewStage = Node::PreviewStage::loading;
    expected.isLoading = true;
    EXPECT_EQ(link->content, Node::Content(expected));

    // Link-only setters leave other kinds alone.
    const auto before = document->content;
    document->setPreviewStage(Node::PreviewStage::loading);
    document->setIsLoading(true);
    document->setMediaAspect(2);
    document->setLinkChat(chatWith({}));
    EXPECT_EQ(document->content, before);
    // Read on a document, the link-only getters give plain defaults: generated, not loading and no
    // aspect.
    EXPECT_EQ(document->previewStage(), Node::PreviewStage::generated);
    EXPECT_FALSE(document->isLoading());
    EXPECT_EQ(document->mediaAspect(), std::nullopt);
}

TEST(NodeType, GuessedFromKindNames)
{
    // A part of the name is enough, in any letter case, and chat is preferred when a name fits
    // both chat and video. A name that matches nothing, the empty one included, is a document.
    const std::pair<const char*, NodeType> cases[] = {
        { "image", NodeType::photo }, { "PHOTO_ALBUM", NodeType::photo }, { "video_chat", NodeType::chat }, { "videos", NodeType::video },
        { "news_article", NodeType::link }, { "people", NodeType::link }, { "placeholder", NodeType::link }, { "rich_text", NodeType::document },
        { "", NodeType::document },
    };
    for (const auto& [kind, type] : cases)
        EXPECT_EQ(nodeTypeFromKind(kind), type) << kind;
}

TEST(Pole, HueIsStableWithinARunAndStoredHuesAreKept)
{
    const auto folder = Uuid::fromString("0F2B6C9E-3D41-4A7B-9C15-7E2D8A4B6F10");
    // The two records differ just in the letter case of the folder id. It must parse to the same
    // folder and so give the same hue.
    const auto a = Pole::fromJSON(AnyCodableValue::parse(R"({"id":"p1","centroid":[1,2],"folderID":"0f2b6c9e-3d41-4a7b-9c15-7e2d8a4b6f10"})"));
    const auto b = Pole::fromJSON(AnyCodableValue::parse(R"({"id":"p1","centroid":[1,2],"folderID":"0F2B6C9E-3D41-4A7B-9C15-7E2D8A4B6F10"})"));
    EXPECT_EQ(a.folderID, folder);
    EXPECT_EQ(a.colorHue, b.colorHue);
    // A record without colorHue gets the hue computed from pole id and folder. The expected value
    // is computed too, never written as a number, so the test holds whatever the hue turns out to
    // be.
    EXPECT_EQ(a.colorHue, Pole::hue("p1", folder));
    for (const char* id : { "", "p1", "p2", "a much longer pole identifier" }) {
        const double hue = Pole::hue(id, std::nullopt);
        // The range includes 0 and excludes 1, for the empty id as well.
        EXPECT_GE(hue, 0) << id;
        EXPECT_LT(hue, 1) << id;
    }

    // An explicit hue is kept and not recomputed, and a missing folderID is left out of the JSON.
    const Pole stored("p1", { 5, 6 }, std::nullopt, 0.25);
    EXPECT_EQ(stored.colorHue, 0.25);
    EXPECT_EQ(stored.toJSON().serialized(), R"({"id":"p1","centroid":[5,6],"colorHue":0.25})");
    EXPECT_EQ(Pole::fromJSON(stored.toJSON()), stored);
    EXPECT_EQ(hashValue(Pole::fromJSON(stored.toJSON())), hashValue(stored));
    // Same id, centroid and hue: the folder alone makes these two poles differ.
    EXPECT_NE(Pole("p1", { 5, 6 }, folder, 0.25), stored);
}

TEST(Pole, CentroidMustBeTwoNumbers)
{
    // One number, three numbers, an object and a text in place of a number are all refused as a
    // centroid. The last two records lack the centroid and the id, and neither has a default.
    for (const char* json : { R"({"id":"p","centroid":[1]})", R"({"id":"p","centroid":[1,2,3]})", R"({"id":"p","centroid":{"x":1,"y":2}})",
             R"({"id":"p","centroid":[1,"2"]})", R"({"id":"p"})", R"({"centroid":[1,2]})" })
        EXPECT_THROW(Pole::fromJSON(AnyCodableValue::parse(json)), DecodingError) << json;
}

} // namespace
