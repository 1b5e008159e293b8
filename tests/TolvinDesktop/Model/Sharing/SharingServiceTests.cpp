// The share client against a loopback share service: the request form, the media
// upload's parts and headers, publishing, listing and revoking, and the errors.
#include "Model/Services/Sharing/PublicShareService.hpp"
#include "Model/Services/Sharing/ShareMediaUploader.hpp"

#include "Model/Kit/Awaiters.hpp"
#include "SharingTestSupport.hpp"
#include "support/TestFolder.hpp"
#include "support/desktop/MainLoopPump.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tolvin;
using namespace tolvin::desktop;
using namespace tolvin::desktop::testing;
using tolvin::testing::TestFolder;
namespace fs = std::filesystem;

namespace {

// A board of one folder whose text cards name the given resource files.
struct Board {
    // Declared before the cards because addText needs the root's id as the parent of each card.
    SharedCanvasCard root = placed(folderCard("Trip"));
    CanvasCardList cards;

    void addText(const std::string& markdown) { cards.push_back(placed(textCard(markdown), root->id)); }
};

// The blob steps share one path and differ in a header, so they are shown by their action, such as
// "blob:create". A blob request without that header shows as "blob:", which makes the comparison
// fail visibly.
std::vector<std::string> paths(const std::vector<RecordedRequest>& requests)
{
    std::vector<std::string> result;
    for (const auto& request : requests)
        result.push_back(request.path == "/blob/mpu" ? "blob:" + request.header("x-mpu-action").value_or("") : request.path);
    return result;
}

// Approves after a second on the fake clock, noting what it was asked.
Task<bool> approveAfterASecond(std::vector<ShareFileApproval>* asked, std::vector<ShareFileApproval> files)
{
    *asked = std::move(files);
    // The list is stored before this wait, so a test can look at it while the publish is still
    // suspended. The vector behind the pointer has to outlive the task.
    co_await after(std::chrono::seconds(1));
    co_return true;
}

} // namespace

TEST(SharingService, WithoutATokenNothingIsSentAndTheDeviceIdIsNotRead)
{
    ShareClientHarness harness(std::nullopt);
    const TestFolder project;
    Board board;
    board.addText("![](resources/missing.png)");
    const std::string noSession = PublicShareError::noSession().what();
    // The four calls below cover every entry point that talks to the service, each of which has to
    // look for the token first.
    EXPECT_EQ(messageOf([&] { harness.client.listShares(); }), noSession);
    EXPECT_EQ(messageOf([&] { harness.client.revokeShare("share-1"); }), noSession);
    EXPECT_EQ(messageOf([&] { harness.client.activeShare(Uuid::random()); }), noSession);
    EXPECT_EQ(messageOf([&] { harness.client.publishShare(*board.root, board.cards, project.path()); }), noSession)
        << "before the bundle, whose missing file would fail it";
    // Reading the device id may create and store one, so a signed-out call must stop before it.
    EXPECT_EQ(harness.deviceIdReads, 0);
    EXPECT_TRUE(harness.server.requests().empty());
    // One read for each of the four calls: the token is fetched afresh and not kept by the client.
    EXPECT_EQ(harness.tokens->reads, 4);
}

TEST(SharingService, RequestsAreJSONPostsCarryingTheTokenInTheBodyOnly)
{
    ShareClientHarness harness;
    const TestFolder project;
    Board board;
    board.addText("no files");
    const auto result = harness.client.publishShare(*board.root, board.cards, project.path());
    EXPECT_EQ(result, (SharePublishResult { "share-1", "https://tolvin.example/s/share-1", SharePublishAction::created }));
    EXPECT_EQ(harness.deviceIdReads, 1);

    const auto requests = harness.server.requests();
    ASSERT_EQ(requests.size(), 1u) << "a tree without media sends only the create request";
    const auto& create = requests[0];
    EXPECT_EQ(create.method, "POST");
    EXPECT_EQ(create.path, "/api/share/create");
    EXPECT_EQ(create.header("Content-Type"), "application/json");
    EXPECT_EQ(create.header("Authorization"), std::nullopt);
    // An Expect header would make the client wait for an interim answer before it sends the body.
    EXPECT_EQ(create.header("Expect"), std::nullopt);
    const auto body = create.json();
    // The keys are compared as a list, so their order in the body is checked along with their
    // names.
    EXPECT_EQ(body.objectValue()->keys(), (std::vector<std::string> { "token", "deviceId", "title", "rootCardId", "cards", "media" }));
    EXPECT_EQ(*body["token"], AnyCodableValue("secret-token"));
    EXPECT_EQ(*body["deviceId"], AnyCodableValue("device-1"));
    EXPECT_EQ(*body["title"], AnyCodableValue("Trip"));
    EXPECT_EQ(*body["rootCardId"], AnyCodableValue(board.root->id.uppercaseString()));
    // The root folder is sent as a card too: one folder and one text card make two.
    EXPECT_EQ(body["cards"]->arrayValue()->size(), 2u);
    // Without media the field is still sent, as an empty array.
    EXPECT_EQ(*body["media"], AnyCodableValue(JsonArray {}));

    harness.client.listShares();
    harness.client.revokeShare("share-1");
    const auto list = harness.server.requests("/api/share/list");
    ASSERT_EQ(list.size(), 1u);
    // Comparing the whole body also proves that no further field is sent.
    EXPECT_EQ(list[0].json(), AnyCodableValue(JsonObject { { "token", "secret-token" }, { "deviceId", "device-1" } }));
    const auto revoke = harness.server.requests("/api/share/revoke");
    ASSERT_EQ(revoke.size(), 1u);
    EXPECT_EQ(revoke[0].json(),
        AnyCodableValue(JsonObject { { "token", "secret-token" }, { "deviceId", "device-1" }, { "shareToken", "share-1" } }));
}

TEST(SharingService, FilesAreSentInPartsOfEightMebibytesWithTheBlobHeaders)
{
    struct Case {
        size_t size;
        std::vector<size_t> parts;
    };
    constexpr size_t mib = 1024 * 1024;
    // The sizes sit on the edges of the split. An empty file still needs one part, of zero bytes.
    // Exactly 8 MiB is one part with no empty one after it, and one byte more opens a second part
    // holding that byte. 20 MiB leaves a last part of 4 MiB.
    for (const auto& [size, expectedParts] : std::vector<Case> {
             { 0, { 0 } },
             { 8 * mib, { 8 * mib } },
             { 8 * mib + 1, { 8 * mib, 1 } },
             { 20 * mib, { 8 * mib, 8 * mib, 4 * mib } },
         }) {
        SCOPED_TRACE(size);
        ShareClientHarness harness;
        const TestFolder project;
        std::string bytes(size, '\0');
        // The letters repeat every 26 bytes, and 8 MiB is not a multiple of 26. The first part
        // starts with "a" and the second with "o", so parts that are swapped or sent twice show up
        // when they are joined.
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>('a' + (i * 7919) % 26);
        project.write("resources/f.bin", bytes);
        Board board;
        // A bare path in the text is enough for the file to be found; it needs no Markdown link.
        board.addText("resources/f.bin");
        harness.client.publishShare(*board.root, board.cards, project.path());

        // For 20 MiB this comes to seven requests: the grant, the blob create, three uploads, the
        // complete and last the share's create request.
        std::vector<std::string> expectedSteps { "/api/share/media-token", "blob:create" };
        expectedSteps.insert(expectedSteps.end(), expectedParts.size(), "blob:upload");
        expectedSteps.insert(expectedSteps.end(), { "blob:complete", "/api/share/create" });
        const auto requests = harness.server.requests();
        // Must stop the test on a mismatch, since the code below picks requests by position and
        // reads the action header without checking it.
        ASSERT_EQ(paths(requests), expectedSteps);

        const auto grant = requests[0].json();
        EXPECT_EQ(grant.objectValue()->keys(),
            (std::vector<std::string> { "token", "deviceId", "rootCardId", "mediaId", "originalPath", "contentType", "sizeBytes" }));
        EXPECT_EQ(*grant["rootCardId"], AnyCodableValue(board.root->id.uppercaseString()));
        EXPECT_EQ(*grant["mediaId"], AnyCodableValue("media-0"));
        EXPECT_EQ(*grant["sizeBytes"], AnyCodableValue(static_cast<int64_t>(size)));
        // The grant is asked for with the session token in the body; the bearer header belongs to
        // the blob steps and carries the client token from the grant.
        EXPECT_EQ(requests[0].header("Authorization"), std::nullopt);

        std::string received;
        // Leaves out the grant at the front and the create request at the end. Index 1 is the blob
        // create, so the uploads start at index 2.
        for (size_t i = 1; i + 1 < requests.size(); ++i) {
            const auto& step = requests[i];
            EXPECT_EQ(step.query, (std::multimap<std::string, std::string> { { "pathname", "shares/resources/f.bin" } }));
            EXPECT_EQ(step.header("Authorization"), "Bearer client-media-0");
            EXPECT_EQ(step.header("x-api-version"), "12");
            EXPECT_EQ(step.header("x-vercel-blob-access"), "public");
            EXPECT_EQ(step.header("x-content-type"), "application/octet-stream");
            EXPECT_EQ(step.header("Expect"), std::nullopt);
            // The session token is meant for the share service and must not travel on to the blob
            // storage.
            EXPECT_EQ(step.header("token"), std::nullopt);
            const std::string action = *step.header("x-mpu-action");
            if (action == "create") {
                EXPECT_TRUE(step.body.empty());
                // The key and the upload id are handed out in the answer to this step, so there is
                // nothing to send yet.
                EXPECT_EQ(step.header("x-mpu-key"), std::nullopt);
            } else {
                // Sent as shares%2Fa%20key%2F%2541%2Fshares…: the "%" of the key was encoded.
                EXPECT_EQ(step.header("x-mpu-key"), "shares/a key/%41/shares/resources/f.bin");
                EXPECT_EQ(step.header("x-mpu-upload-id"), "upload-1");
            }
            if (action == "upload") {
                // Part numbers start at 1: the first upload, at index 2, is part 1 and matches
                // expectedParts[0].
                const size_t part = i - 1;
                EXPECT_EQ(step.header("x-mpu-part-number"), std::to_string(part));
                EXPECT_EQ(step.header("Content-Type"), std::nullopt) << "the type travels in x-content-type";
                EXPECT_EQ(step.body.size(), expectedParts[part - 1]);
                received += step.body;
            }
            if (action == "complete") {
                EXPECT_EQ(step.header("Content-Type"), "application/json");
                JsonArray listed;
                // The complete step returns each upload's etag with its number, in ascending
                // order. The quotation marks belong to the etag and have to come back unchanged.
                for (size_t part = 1; part <= expectedParts.size(); ++part)
                    listed.push_back(JsonObject { { "etag", "\"etag-" + std::to_string(part) + "\"" }, { "partNumber", static_cast<int64_t>(part) } });
                EXPECT_EQ(step.json(), AnyCodableValue(listed));
            }
        }
        // Compared as a plain bool so that a failure doesn't print megabytes of text.
        EXPECT_TRUE(received == bytes) << "the parts joined are the file";

        const auto create = requests.back().json();
        // The id from the grant request returns here and in the placeholder address, which ties
        // the uploaded blob to the file it came from.
        EXPECT_EQ(*create["media"],
            AnyCodableValue(JsonArray { JsonObject {
                { "id", "media-0" },
                { "placeholderUrl", "tolvin-share-media://media/media-0" },
                { "originalPath", "resources/f.bin" },
                { "contentType", "application/octet-stream" },
                { "sizeBytes", static_cast<int64_t>(size) },
                { "blobUrl", "https://blob.example/shares/resources/f.bin" },
            } }));
    }
}

TEST(SharingService, UploadGrantsAreTakenOnlyWhenCompleteAndSafe)
{
    const TestFolder project;
    project.write("resources/a.png", "a");
    struct Case {
        int status;
        // "{blob}" stands for the loopback storage's address.
        std::string body;
        std::string error; // empty: accepted
    };
    // A grant needs status 200, an ok flag, a path name and an address that is either secure or on
    // this machine. A message from the service wins over the general text. The last body lacks the
    // ok flag, so it can't be read as an answer at all and is quoted instead.
    const std::vector<Case> cases {
        { 200, R"({"ok":true,"clientToken":"c","pathname":"p","blobApiBaseUrl":"{blob}","blobApiVersion":11})", "" },
        { 200, R"({"ok":true,"clientToken":"c","blobApiBaseUrl":"{blob}"})", "Failed to prepare media upload." },
        { 200, R"({"ok":false,"error":{"code":"quota","message":"Storage is full."}})", "Storage is full." },
        { 200, R"({"ok":false,"error":{"code":"quota"}})", "Failed to prepare media upload." },
        { 403, R"({"ok":true,"clientToken":"c","pathname":"p","blobApiBaseUrl":"{blob}"})", "Failed to prepare media upload." },
        { 200, R"({"ok":true,"clientToken":"c","pathname":"p","blobApiBaseUrl":"not a url"})", "Failed to prepare media upload." },
        { 200, R"({"ok":true,"clientToken":"c","pathname":"p","blobApiBaseUrl":"http://blob.example"})", "Failed to prepare media upload." },
        { 200, R"({"clientToken":"c"})", "Unexpected server response (200). Response: {\"clientToken\":\"c\"}" },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.body);
        ShareClientHarness harness;
        std::string body = entry.body;
        // The 6 is the length of "{blob}". The loopback port differs for each harness, so the
        // address can be filled in only once the server exists.
        if (const size_t at = body.find("{blob}"); at != std::string::npos)
            body.replace(at, 6, harness.server.baseURL() + "/blob");
        harness.server.setResponder([&](const RecordedRequest& request, size_t) -> std::optional<ScriptedAnswer> {
            if (request.path == "/api/share/media-token")
                return ScriptedAnswer { entry.status, body };
            // No scripted answer leaves the request to the harness's normal one, so an accepted
            // grant can run through to the end.
            return std::nullopt;
        });
        Board board;
        board.addText("resources/a.png");
        const std::string message = messageOf([&] { harness.client.publishShare(*board.root, board.cards, project.path()); });
        if (entry.error.empty()) {
            // The text messageOf gives when the call returns normally.
            EXPECT_EQ(message, "(nothing thrown)");
            const auto blob = harness.server.requests("/blob/mpu");
            // The file of one byte needs a create, a single upload and a complete.
            ASSERT_EQ(blob.size(), 3u);
            // The number in the grant decides the version header, so the service can move clients
            // to another storage version.
            EXPECT_EQ(blob[0].header("x-api-version"), "11");
            EXPECT_EQ(blob[0].header("Authorization"), "Bearer c");
        } else {
            EXPECT_EQ(message, entry.error);
            EXPECT_EQ(paths(harness.server.requests()), (std::vector<std::string> { "/api/share/media-token" })) << "no blob step, no create";
        }
    }
}

TEST(SharingService, AFailedFileStopsThePublishBeforeTheNextFileAndTheCreateRequest)
{
    ShareClientHarness harness;
    const TestFolder project;
    Board board;
    for (const char* name : { "one", "two", "three" }) {
        // Each file's content is its own name, which lets the responder below recognize the second
        // file by its upload body.
        project.write(std::string("resources/") + name + ".txt", name);
        board.addText(std::string("resources/") + name + ".txt");
    }
    harness.server.setResponder([](const RecordedRequest& request, size_t) -> std::optional<ScriptedAnswer> {
        // The blanks around the 1000 letters check that the excerpt is trimmed before it is cut to
        // 300 characters.
        if (request.header("x-mpu-action") == "upload" && request.body == "two")
            return ScriptedAnswer { 500, "  " + std::string(1000, 'x') + "\n" };
        return std::nullopt;
    });
    EXPECT_EQ(messageOf([&] { harness.client.publishShare(*board.root, board.cards, project.path()); }),
        "Blob upload failed (500). Response: " + std::string(300, 'x'));
    // Files go up one after another: the first one completes, the second ends at its upload. Its
    // complete step, the third file's grant and the create request are not sent.
    EXPECT_EQ(paths(harness.server.requests()),
        (std::vector<std::string> { "/api/share/media-token", "blob:create", "blob:upload", "blob:complete", "/api/share/media-token",
            "blob:create", "blob:upload" }));
    // The cache is written after the create request succeeds, so a publish that broke off leaves
    // no link behind.
    EXPECT_TRUE(harness.client.cachedPublishedShareURLsByRootCardId().empty());

    // A blob answer of 200 that is not the expected record fails with its status; a body
    // of white space adds nothing.
    ShareClientHarness other;
    other.server.setResponder([](const RecordedRequest& request, size_t) -> std::optional<ScriptedAnswer> {
        if (request.header("x-mpu-action") == "create")
            return ScriptedAnswer { 200, " \n " };
        return std::nullopt;
    });
    EXPECT_EQ(messageOf([&] { other.client.publishShare(*board.root, board.cards, project.path()); }), "Blob upload failed (200).");
}

TEST(SharingService, CreateAnswersAreAcceptedOnlyWithAShareTokenAndALink)
{
    struct Case {
        int status;
        std::string body;
        std::string outcome; // the action accepted, or the error text
        // Rows that leave this out are refusals, for which the outcome holds the error text.
        bool accepted = false;
    };
    // Held in a variable because the row using it needs the text twice, as the answer and as the
    // excerpt quoted in the error.
    const std::string badAction = R"({"ok":true,"shareToken":"t","url":"https://x/s/t","action":"deleted"})";
    // Status 201 is as good as 200, and a missing action counts as created. An empty token or link
    // is treated like a missing one. A refusal with a message shows the message, one without shows
    // the status. An unknown action makes the whole answer unreadable, as does a blank body, which
    // leaves no excerpt.
    const std::vector<Case> cases {
        { 201, R"({"ok":true,"shareToken":"t","url":"https://x/s/t","action":"updated"})", "updated", true },
        { 200, R"({"ok":true,"shareToken":"t","url":"https://x/s/t"})", "created", true },
        { 200, R"({"ok":true,"shareToken":"t"})", "Server returned status 200" },
        { 200, R"({"ok":true,"shareToken":"t","url":""})", "Server returned status 200" },
        { 200, R"({"ok":true,"shareToken":"","url":"https://x/s/"})", "Server returned status 200" },
        { 500, R"({"ok":false,"error":{"code":"e","message":"Share limit reached."}})", "Share limit reached." },
        { 500, R"({"ok":false,"error":{"code":"e"}})", "Server returned status 500" },
        { 200, badAction, "Unexpected server response (200). Response: " + badAction },
        { 502, " \n", "Unexpected server response (502)." },
    };
    const TestFolder project;
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.body);
        ShareClientHarness harness;
        harness.server.setResponder([&](const RecordedRequest&, size_t) { return std::optional(ScriptedAnswer { entry.status, entry.body }); });
        // With no text cards there is no media, so the create request is the only one and the
        // responder can answer without looking at the path.
        Board board;
        std::string outcome;
        try {
            // The action and the error text go into the same variable, so one comparison serves
            // both kinds of row. An exception of another type is not caught and fails the test.
            outcome = std::string(rawValue(harness.client.publishShare(*board.root, board.cards, project.path()).action));
        } catch (const PublicShareError& error) {
            outcome = error.what();
        }
        EXPECT_EQ(outcome, entry.outcome);
        EXPECT_EQ(harness.client.cachedPublishedShareURLsByRootCardId().size(), entry.accepted ? 1u : 0u)
            << "only an accepted publish is remembered";
    }
}

TEST(SharingService, ErrorExcerptsCountCharactersNotBytes)
{
    // Each "é" written as e and a combining accent is one character of three bytes.
    std::string body;
    // That makes 1200 bytes. The limit of 300 characters falls at byte 900; counting bytes would
    // keep 100 letters, and counting code points 150.
    for (int i = 0; i < 400; ++i)
        body += "e\xCC\x81";
    const std::string excerpt = ShareServiceTransport::responseExcerpt(body);
    EXPECT_EQ(excerpt, " Response: " + body.substr(0, 900));
    // Bytes that are not valid UTF-8 give no excerpt at all, so the error message stays readable
    // text.
    EXPECT_EQ(ShareServiceTransport::responseExcerpt("\xFF\xFE not text"), "");
    // The marks after the "c" are the ones encodeURIComponent leaves alone. Slash and space are
    // escaped, and the accented letter becomes two escapes, one for each of its UTF-8 bytes.
    EXPECT_EQ(ShareMediaUploader::percentEncodeURIComponent("a/b c-_.!~*'()é"), "a%2Fb%20c-_.!~*'()%C3%A9");
}

TEST(SharingService, ListsAndRevokesJudgeTheirAnswers)
{
    struct Case {
        int status;
        std::string body;
        std::string outcome;
    };
    // A missing list reads as no shares. Unknown fields are ignored, and the date is taken as
    // text, so "yesterday" passes. A status outside the accepted ones fails even if the body says
    // ok, and one item with missing fields makes the whole answer unreadable instead of being
    // skipped.
    for (const auto& entry : std::vector<Case> {
             { 200, R"({"ok":true})", "0 shares" },
             { 200, R"({"ok":true,"shares":[{"id":"1","shareToken":"t","title":"T","rootCardId":"r","cardCount":2,"viewCount":5,"createdAt":"yesterday","status":"active","extra":1}]})", "1 shares" },
             { 401, R"({"ok":true,"shares":[]})", "Server returned status 401" },
             { 200, R"({"ok":false})", "Server returned status 200" },
             { 200, R"({"ok":true,"shares":[{"id":"1"}]})", "Unexpected server response (200). Response: {\"ok\":true,\"shares\":[{\"id\":\"1\"}]}" },
             { 302, R"({"ok":true,"shares":[]})", "Server returned status 302" },
         }) {
        SCOPED_TRACE(entry.body);
        ShareClientHarness harness;
        harness.server.setResponder([&](const RecordedRequest&, size_t) { return std::optional(ScriptedAnswer { entry.status, entry.body }); });
        std::string outcome;
        try {
            outcome = std::to_string(harness.client.listShares().size()) + " shares";
        } catch (const PublicShareError& error) {
            outcome = error.what();
        }
        EXPECT_EQ(outcome, entry.outcome);
        // A single request per call matters here because a second attempt would get the same
        // scripted answer and go unnoticed in the outcome.
        EXPECT_EQ(harness.server.requests().size(), 1u) << "nothing retried, no redirect followed";
    }

    ShareClientHarness harness;
    harness.server.setResponder([](const RecordedRequest& request, size_t) -> std::optional<ScriptedAnswer> {
        // Reads the token without checking that it is there, which holds because this harness
        // receives nothing but revoke requests.
        if (request.json()["shareToken"]->stringValue()->starts_with("gone"))
            return ScriptedAnswer { 404, R"({"ok":true})" };
        return ScriptedAnswer { 200, R"({"ok":false})" };
    });
    EXPECT_NO_THROW(harness.client.revokeShare("gone-1")) << "a 404 whose body says ok counts as success";
    // Here the status is fine and the flag is not. Revoking goes by the flag alone, where listing
    // goes by both.
    EXPECT_EQ(messageOf([&] { harness.client.revokeShare("kept"); }), "Failed to revoke share");

    // A service that cannot be reached: a network error for a list, the transfer's own
    // error for a revoke.
    ShareClientHarness unreachable;
    // Borrows the harness's client, tokens and settings but points at a loopback port where
    // nothing is expected to listen, so the connection is refused.
    ShareServiceClient closed(ShareServiceConfiguration { .baseURL = "http://127.0.0.1:9", .publicShareBaseURL = "https://tolvin.example" },
        unreachable.http, unreachable.tokens, [] { return std::string("device-1"); }, unreachable.defaults);
    // Only the start is compared, since more text may follow the message.
    EXPECT_THAT(messageOf([&] { closed.listShares(); }), ::testing::StartsWith("Network error: Could not connect to the server."));
    EXPECT_THAT(messageOf([&] { closed.revokeShare("t"); }), ::testing::StartsWith("Could not connect to the server."));
}

TEST(SharingService, PublicLinksFallBackToThePublicBaseURL)
{
    ShareClientHarness harness;
    // An empty link, not a missing one: the fallback has to cover both, and it appends "/s/" and
    // the token to the public base URL.
    ShareListItem item { .id = "1", .shareToken = "abc", .url = "" };
    EXPECT_EQ(harness.client.publishedURL(item), "https://tolvin.example/s/abc");
    item.url = "https://elsewhere.example/x";
    EXPECT_EQ(harness.client.publishedURL(item), "https://elsewhere.example/x");
}

TEST(SharingService, TheSettingsNameTheServiceAndTheDeviceIdIsKept)
{
    const TemporaryDirectory folder;
    UserDefaults defaults(folder.path() / "settings.json");
    SecretsFile secrets(folder.path() / "secrets.json");
    const HttpClient http;
    EXPECT_EQ(PublicShareService::clientFromSettings(defaults, secrets, http), nullptr) << "no URLs configured";
    defaults.set(ShareServiceConfiguration::baseURLKey, "http://share.example");
    defaults.set(ShareServiceConfiguration::publicShareBaseURLKey, "https://tolvin.example");
    EXPECT_EQ(PublicShareService::clientFromSettings(defaults, secrets, http), nullptr) << "plain http only to this machine";
    defaults.set(ShareServiceConfiguration::baseURLKey, "http://127.0.0.1:8080");
    // The same scheme is accepted once the host is the loopback address.
    EXPECT_NE(PublicShareService::clientFromSettings(defaults, secrets, http), nullptr);

    // The first call finds nothing stored, so it makes a new id and saves it. The calls after it
    // must return that same id, or the service would see a new device each time.
    const std::string id = ShareServiceConfiguration::deviceIdentifier(defaults);
    EXPECT_TRUE(Uuid::fromString(id));
    EXPECT_EQ(ShareServiceConfiguration::deviceIdentifier(defaults), id);
    EXPECT_EQ(defaults.string(ShareServiceConfiguration::deviceIdKey), id);

    SecretsFileShareTokenSource tokens(secrets);
    EXPECT_EQ(tokens.readToken(), std::nullopt);
    secrets.setSecret(SecretsFileShareTokenSource::secretName, "abc");
    // The token source was made before the secret was set and still finds it, so it looks the
    // secret up at each read.
    EXPECT_EQ(tokens.readToken(), "abc");
    // The mask keeps the nine permission bits. What remains must be read and write for the owner,
    // with nothing for the group or others.
    EXPECT_EQ(fs::status(secrets.file()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(SharingService, ThePublishRunsOnWorkersAndAsksBeforeUploadingOutsideFiles)
{
    MainLoopPump pump;
    ShareClientHarness harness;
    const TestFolder project;
    const TestFolder outside;
    const fs::path photo = outside.write("photo.png", "photo");
    Board board;
    board.addText("![](file://" + photo.string() + ")");
    // A shared pointer with an empty owner: it points at the harness's client without owning it
    // and deletes nothing. The harness must therefore outlive both services below.
    auto client = std::shared_ptr<const ShareServiceClient>(std::shared_ptr<void>(), &harness.client);

    struct Outcome {
        std::optional<SharePublishResult> result;
        std::string error;
        bool done = false;
    };
    // Starts a publish and returns its outcome, which may not be settled yet. The callbacks share
    // ownership of it because they can run after this helper has returned.
    const auto start = [&](PublicShareService& service) {
        auto outcome = std::make_shared<Outcome>();
        pump.scheduler().start(
            service.publishShare(*board.root, board.cards, project.path()),
            [outcome](SharePublishResult result) {
                outcome->result = result;
                outcome->done = true;
            },
            [outcome](std::exception_ptr error) {
                try {
                    // An exception pointer can't be read directly; rethrowing it is the way to get
                    // at its text.
                    std::rethrow_exception(error);
                } catch (const std::exception& caught) {
                    outcome->error = caught.what();
                }
                outcome->done = true;
            });
        // Runs what is ready without moving the fake clock, so a publish waiting on a timer stays
        // unfinished.
        pump.runWorkersAndPending();
        return outcome;
    };

    // Made without an approval function, so nobody can be asked and a file outside the project is
    // refused.
    PublicShareService refusing(client);
    const auto refused = start(refusing);
    ASSERT_TRUE(refused->done);
    EXPECT_EQ(refused->error, ShareExportError::unapprovedLocalFiles().what());
    // The refusal comes before the first grant, so the service has heard nothing of the file.
    EXPECT_TRUE(harness.server.requests().empty());

    std::vector<ShareFileApproval> asked;
    // Keeps a reference to the list above, which is therefore declared first and outlives the
    // service.
    PublicShareService approving(client, [&asked](std::vector<ShareFileApproval> files) { return approveAfterASecond(&asked, std::move(files)); });
    const auto outcome = start(approving);
    EXPECT_FALSE(outcome->done) << "waiting for the answer";
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].file, photo);
    // While the question is open, not even the file's name has been sent.
    EXPECT_TRUE(harness.server.requests().empty());
    // Moving the clock ends the wait in the approval. The workers then have to run again, because
    // the upload starts only after the answer.
    pump.advance(std::chrono::seconds(1));
    pump.runWorkersAndPending();
    ASSERT_TRUE(outcome->done);
    ASSERT_TRUE(outcome->result);
    EXPECT_EQ(outcome->result->shareToken, "share-1");
    // Index 1 is the upload, between the blob create and the complete, so its body is the content
    // of the approved file.
    EXPECT_EQ(harness.server.requests("/blob/mpu")[1].body, "photo");
}
