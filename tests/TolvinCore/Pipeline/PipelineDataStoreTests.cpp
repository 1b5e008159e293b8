/*
 * Runs the data store against real folders below a temporary directory and checks both what it
 * returns and which files it leaves on disk. A test saves records through the store, then reads
 * them back through it or looks at the folder directly. Damaged files are often written by hand,
 * bypassing the store. The kind of failure matters: a missing or blocked path gives
 * FileSystemError, a name that leaves its folder gives PipelineError, and a damaged cached page
 * gives DecodingError.
 */
#include "Pipeline/PipelineDataStore.hpp"
#include "Pipeline/PipelineError.hpp"
#include "Platform/FileSystem.hpp"
#include "PipelineTestSupport.hpp"
#include "support/ScopedEnvironmentVariable.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace tolvin;
using namespace std::chrono_literals;
using tolvin::testing::jsonNode;
using tolvin::testing::testID;
namespace fs = std::filesystem;

namespace {

// The parse result is dereferenced unchecked, so callers must pass a well-formed date.
Date at(std::string_view iso)
{
    return *DateTime::parseISO8601(iso);
}

// One number drives the id, the name and the node: 2 gives "p2" with node 102. The creation date
// is fixed, so it cannot influence the sort order under test.
Pipeline pipelineUpdatedAt(unsigned n, Date updatedAt)
{
    return Pipeline { testID(n), "p" + std::to_string(n), std::nullopt, { jsonNode(100 + n) }, at("2024-01-01T00:00:00Z"), updatedAt };
}

// Content and dates are the same for all names, which leaves the name as the one thing to sort by.
SavedFile savedFile(std::string name)
{
    return { std::move(name), "c", SavedFile::FileType::text, DateTime::referenceDate, DateTime::referenceDate };
}

SavedResult result(unsigned n, Date createdAt)
{
    return { testID(n), "r", createdAt, {}, {}, {}, {}, "in", "out", true, {}, {}, {} };
}

Url url(std::string_view text)
{
    return *Url::parse(text);
}

// The page carries its own URL because loadCachedHTML compares that with the URL asked for.
NormalizedPayload page(std::string pageURL, std::string title)
{
    NormalizedPayload payload;
    payload.url = std::move(pageURL);
    payload.title = std::move(title);
    return payload;
}

// Lists direct entries, both files and folders. A set is used because directory iteration has no
// defined order; a missing folder throws.
std::set<std::string> entryNames(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The order the file system lists a folder in, which decides ties.
std::vector<std::string> listingOrder(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

class PipelineDataStoreTest : public ::testing::Test {
protected:
    // The order of these members matters: m_base is built from m_root, and m_store from m_base.
    // None of them creates m_base itself, which the tests for a missing folder rely on.
    TemporaryDirectory m_root;
    fs::path m_base = m_root.path() / "TolvinPlayground";
    PipelineDataStore m_store { m_base };
};

} // namespace

TEST_F(PipelineDataStoreTest, DefaultBaseIsInApplicationSupport)
{
    tolvin::testing::ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", m_root.path().string());
    EXPECT_EQ(PipelineDataStore::defaultBaseURL(), m_root.path() / "Tolvin" / "TolvinPlayground");
}

TEST_F(PipelineDataStoreTest, FirstLoadAllCreatesTheFolderLayout)
{
    // Constructing the store touches nothing on disk; the load that follows creates the folders.
    EXPECT_FALSE(fs::exists(m_base));
    EXPECT_TRUE(m_store.loadAllPipelines().empty());
    EXPECT_EQ(entryNames(m_base), (std::set<std::string> { "pipelines", "files", "results", "data" }));
    EXPECT_EQ(entryNames(m_base / "data"), (std::set<std::string> { "html", "workspace" }));
}

TEST_F(PipelineDataStoreTest, PipelinesRoundTripWithWholeSecondDates)
{
    // The extra 750 ms are cut off when saving, not rounded up, so the file and the loaded
    // pipeline both say 09:30:00.
    Pipeline pipeline = pipelineUpdatedAt(1, at("2024-05-01T09:30:00Z") + 750ms);
    m_store.savePipeline(pipeline);
    pipeline.name = "renamed";
    // The file is named after the id, so saving under a new name replaces the file and does not
    // add a second one.
    m_store.savePipeline(pipeline);

    EXPECT_EQ(entryNames(m_base / "pipelines"), (std::set<std::string> { "00000000-0000-4000-8000-000000000001.json" }));
    std::string text = FileSystem::readFile(m_base / "pipelines" / "00000000-0000-4000-8000-000000000001.json");
    EXPECT_TRUE(text.starts_with("{\n  \"createdAt\" : \"2024-01-01T00:00:00Z\",\n  \"id\" : ")) << text;
    EXPECT_NE(text.find("\"updatedAt\" : \"2024-05-01T09:30:00Z\""), std::string::npos);

    Pipeline loaded = m_store.loadPipeline(pipeline.id);
    EXPECT_EQ(loaded.name, "renamed");
    EXPECT_EQ(loaded.updatedAt, at("2024-05-01T09:30:00Z"));
    EXPECT_EQ(loaded.nodes, pipeline.nodes);

    m_store.deletePipeline(pipeline.id);
    EXPECT_TRUE(m_store.loadAllPipelines().empty());
}

TEST_F(PipelineDataStoreTest, MissingRecordsFailWithoutCreatingFolders)
{
    // Loading or deleting a record that is not there throws, while a cache miss and the listing of
    // an absent folder just come back empty. The last check shows that none of these calls creates
    // the base folder.
    EXPECT_THROW(m_store.loadPipeline(testID(9)), FileSystemError);
    EXPECT_THROW(m_store.deletePipeline(testID(9)), FileSystemError);
    EXPECT_THROW(m_store.loadResult(testID(9)), FileSystemError);
    EXPECT_THROW(m_store.deleteFile("nothing"), FileSystemError);
    EXPECT_FALSE(m_store.loadCachedHTML(url("https://example.com/never")));
    EXPECT_TRUE(m_store.listFiles("reports").empty());
    EXPECT_FALSE(fs::exists(m_base));
}

TEST_F(PipelineDataStoreTest, LoadAllSkipsFilesThatAreNotGoodRecords)
{
    m_store.saveFile(savedFile("good"));
    // Four bad neighbours for one good record: cut-off JSON, valid JSON that lacks fields, and two
    // exact copies of the good file under the endings .txt and .JSON. Had the ending been ignored
    // or matched without regard to case, more than one file would load.
    FileSystem::writeFileAtomically(m_base / "files" / "broken.json", "{\"name\":");
    FileSystem::writeFileAtomically(m_base / "files" / "other.json", "{\"name\":\"x\"}");
    FileSystem::writeFileAtomically(m_base / "files" / "note.txt", FileSystem::readFile(m_base / "files" / "good.json"));
    FileSystem::writeFileAtomically(m_base / "files" / "upper.JSON", FileSystem::readFile(m_base / "files" / "good.json"));
    auto files = m_store.loadAllFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, "good");
}

TEST_F(PipelineDataStoreTest, LoadAllSortOrders)
{
    for (const char* name : { "a", "C", "B" })
        m_store.saveFile(savedFile(name));
    std::vector<std::string> names;
    for (const auto& file : m_store.loadAllFiles())
        names.push_back(file.name);
    // Names sort by character code, so capitals come before small letters: B, C, then a.
    EXPECT_EQ(names, (std::vector<std::string> { "B", "C", "a" }));

    m_store.saveResult(result(1, at("2024-01-01T00:00:00Z")));
    m_store.saveResult(result(2, at("2024-03-01T00:00:00Z")));
    m_store.saveResult(result(3, at("2024-02-01T00:00:00Z")));
    std::vector<Uuid> ids;
    for (const auto& saved : m_store.loadAllResults())
        ids.push_back(saved.id);
    // Results come newest first: March (2), February (3), January (1).
    EXPECT_EQ(ids, (std::vector<Uuid> { testID(2), testID(3), testID(1) }));

    // Pipelines 1 and 3 share a date on purpose, so their order depends on how ties are handled.
    m_store.savePipeline(pipelineUpdatedAt(1, at("2024-01-01T00:00:00Z")));
    m_store.savePipeline(pipelineUpdatedAt(2, at("2024-06-01T00:00:00Z")));
    m_store.savePipeline(pipelineUpdatedAt(3, at("2024-01-01T00:00:00Z")));
    auto pipelines = m_store.loadAllPipelines();
    ASSERT_EQ(pipelines.size(), 3u);
    EXPECT_EQ(pipelines[0].id, testID(2));
    // Equal dates keep the order the folder lists them in.
    std::vector<std::string> tied;
    // Nothing is saved between the load and this listing. Pipeline 2 is skipped because its newer
    // date already puts it first, which leaves the two tied names.
    for (const auto& name : listingOrder(m_base / "pipelines")) {
        if (name != testID(2).uppercaseString() + ".json")
            tied.push_back(name);
    }
    EXPECT_EQ(pipelines[1].id.uppercaseString() + ".json", tied[0]);
    EXPECT_EQ(pipelines[2].id.uppercaseString() + ".json", tied[1]);
}

TEST_F(PipelineDataStoreTest, ExportsInOneSecondKeepSeparateFiles)
{
    // Export file names use local time, so the zone has to be fixed before the first save.
    tolvin::testing::ScopedEnvironmentVariable timeZone("TZ", "UTC");
    WorkspaceExport first { at("2024-05-01T09:30:00Z") + 100ms, {}, { "first" }, {} };
    WorkspaceExport second { at("2024-05-01T09:30:00Z") + 900ms, {}, { "second" }, {} };
    WorkspaceExport later { at("2024-05-02T00:00:01Z"), {}, { "later" }, {} };
    EXPECT_EQ(m_store.saveWorkspaceExport(first).filename(), "workspace_2024-05-01_093000.json");
    // 100 ms and 900 ms fall in the same second and would give the same name, so the second export
    // gets the suffix _2 and does not overwrite the first.
    EXPECT_EQ(m_store.saveWorkspaceExport(second).filename(), "workspace_2024-05-01_093000_2.json");
    m_store.saveWorkspaceExport(later);

    auto exports = m_store.loadAllWorkspaceExports();
    ASSERT_EQ(exports.size(), 3u);
    EXPECT_EQ(exports[0].poles, std::vector<std::string> { "later" });
    // The two exports from the same second are compared as a set, since their order is not part of
    // this check.
    std::set<std::string> rest { exports[1].poles[0], exports[2].poles[0] };
    EXPECT_EQ(rest, (std::set<std::string> { "first", "second" }));

    // In this notation JST-9 means nine hours ahead of UTC, so 09:30 becomes 18:30 in the name.
    // That name is still free and needs no suffix.
    tolvin::testing::ScopedEnvironmentVariable tokyo("TZ", "JST-9");
    EXPECT_EQ(m_store.saveWorkspaceExport(first).filename(), "workspace_2024-05-01_183000.json");
}

TEST_F(PipelineDataStoreTest, CachedPagesAreKeyedBySanitisedURLAndCheckedOnLoad)
{
    m_store.cacheHTML(page("https://h/p?q=1", "question"), url("https://h/p?q=1"));
    // Characters such as : / ? = turn into underscores, so different URLs can share one key.
    EXPECT_EQ(entryNames(m_base / "data" / "html"), (std::set<std::string> { "https___h_p_q_1.json" }));
    EXPECT_EQ(m_store.loadCachedHTML(url("https://h/p?q=1"))->title, "question");
    // Same key, other page: the file is not handed out for it.
    EXPECT_FALSE(m_store.loadCachedHTML(url("https://h/p#q=1")));

    // This page has the same key and replaces the file of the first one, which is why the ?q=1
    // page is a miss afterwards.
    m_store.cacheHTML(page("https://h/p#q=1", "fragment"), url("https://h/p#q=1"));
    EXPECT_EQ(m_store.loadCachedHTML(url("https://h/p#q=1"))->title, "fragment");
    EXPECT_FALSE(m_store.loadCachedHTML(url("https://h/p?q=1")));

    // The key is cut to 100 characters: 20 for "https___example.com_" and 80 of the 200 x. The
    // load still succeeds because the full URL is kept inside the page.
    std::string longURL = "https://example.com/" + std::string(200, 'x');
    m_store.cacheHTML(page(longURL, "long"), url(longURL));
    EXPECT_TRUE(fs::exists(m_base / "data" / "html" / ("https___example.com_" + std::string(80, 'x') + ".json")));
    EXPECT_EQ(m_store.loadCachedHTML(url(longURL))->title, "long");

    // A damaged cache file throws and is not treated as a miss, unlike the load-all calls, which
    // skip such files.
    FileSystem::writeFileAtomically(m_base / "data" / "html" / "https___bad.json", "{");
    EXPECT_THROW(m_store.loadCachedHTML(url("https://bad")), DecodingError);
}

TEST_F(PipelineDataStoreTest, RawDataFilesLiveBelowTheDataFolder)
{
    m_store.saveFile("bytes", "reports/2024", "x.bin");
    EXPECT_TRUE(fs::is_directory(m_base / "data" / "reports" / "2024"));
    EXPECT_EQ(m_store.loadFileAt("reports/2024/x.bin"), std::string("bytes"));
    // The length is given because a plain literal would end at the zero byte; the data must come
    // back with all three bytes.
    m_store.saveFile(std::string_view("a\0b", 3), "reports", "y.bin");
    EXPECT_EQ(m_store.loadFileAt("reports/y.bin"), std::string("a\0b", 3));
    auto listed = m_store.listFiles("reports");
    std::set<std::string> names;
    for (const auto& path : listed)
        names.insert(path.filename().string());
    // The listing goes one level deep: the folder 2024 appears, but not the x.bin inside it.
    EXPECT_EQ(names, (std::set<std::string> { "2024", "y.bin" }));
    EXPECT_THROW(m_store.loadFileAt("reports/none.bin"), FileSystemError);
}

TEST_F(PipelineDataStoreTest, NamesThatLeaveTheirFolderAreRefused)
{
    FileSystem::createDirectories(m_root.path() / "outside");
    // The target really exists, so the refusals below cannot be mistaken for a missing file.
    FileSystem::writeFileAtomically(m_root.path() / "outside" / "secret.json", "{}");
    EXPECT_THROW(m_store.saveFile(savedFile("../outside/secret")), PipelineError);
    // A record name must be a single path part, so even a name that would stay below the folder is
    // refused.
    EXPECT_THROW(m_store.saveFile(savedFile("a/b")), PipelineError);
    EXPECT_THROW(m_store.loadFile("../../outside/secret"), PipelineError);
    EXPECT_THROW(m_store.deleteFile("../../outside/secret"), PipelineError);
    EXPECT_THROW(m_store.saveFile("x", "../../outside", "f"), PipelineError);
    EXPECT_THROW(m_store.saveFile("x", "ok", "../f"), PipelineError);
    EXPECT_THROW(m_store.saveFile("x", "ok", ".."), PipelineError);
    EXPECT_THROW(m_store.loadFileAt((m_root.path() / "outside" / "secret.json").string()), PipelineError);
    // From the data folder, a/.. cancels out and the next two steps climb to the temporary root,
    // so this path would reach the outside file although it starts with an ordinary name.
    EXPECT_THROW(m_store.loadFileAt("a/../../../outside/secret.json"), PipelineError);
    EXPECT_THROW(m_store.listFiles("/etc"), PipelineError);
    // The outside folder still holds exactly its one file, so no refused call wrote or deleted
    // anything there before throwing.
    EXPECT_EQ(entryNames(m_root.path() / "outside"), (std::set<std::string> { "secret.json" }));
}

TEST_F(PipelineDataStoreTest, AFileInPlaceOfAFolder)
{
    FileSystem::createDirectories(m_base);
    FileSystem::writeFileAtomically(m_base / "results", "not a folder");
    // A file in the place of results does not make this call throw. The failure appears when
    // results are saved or loaded, and the other folders stay usable.
    m_store.ensureDirectoriesExist();
    EXPECT_THROW(m_store.saveResult(result(1, DateTime::referenceDate)), FileSystemError);
    EXPECT_THROW(m_store.loadAllResults(), FileSystemError);
    EXPECT_NO_THROW(m_store.saveFile(savedFile("fine")));

    TemporaryDirectory other;
    // Blocking data is more serious than blocking results, because html and workspace have to be
    // created inside it. Loading pipelines therefore throws, yet the files folder exists
    // afterwards.
    FileSystem::writeFileAtomically(other.path() / "data", "not a folder");
    PipelineDataStore blocked(other.path());
    EXPECT_THROW(blocked.loadAllPipelines(), FileSystemError);
    EXPECT_TRUE(fs::is_directory(other.path() / "files"));
}
