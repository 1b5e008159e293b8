/*
 * Checks how the runtime manager fetches data, downloads and unpacks archives, and limits
 * operations in time. A loopback HTTP server answers with chosen statuses, sizes and delays, so
 * the expected error texts can be compared word for word. The manager under test is built from a
 * fixture host whose clock some tests swap for a fake one, which lets time limits pass without
 * real waiting. Extraction cases run on archives made in temporary folders and look for the
 * interpreter in the staging folder afterwards.
 */
#include "Agent/Tools/PythonRuntime/PythonRuntimeError.hpp"
#include "support/ErrorText.hpp"
#include "support/ExecutableFile.hpp"

#include "PythonRuntimeTestSupport.hpp"
#include "support/LoopbackServer.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>

namespace tolvin {
namespace {

using namespace testing;

class RuntimeTransfers : public ::testing::Test {
protected:
    // The routes are registered while the server is being constructed. The handler for "/hold"
    // captures this and touches the server member only when a request arrives, which is after
    // construction has finished.
    RuntimeTransfers()
        : server([this](httplib::Server& routes) {
            routes.Get("/status/(\\d+)", [](const httplib::Request& request, httplib::Response& response) {
                response.status = std::stoi(request.matches[1]);
                // Closing the connection after each answer keeps one request of a test from
                // reusing the connection of an earlier one.
                response.set_header("Connection", "close");
                response.set_content("body", "text/plain");
            });
            routes.Get("/bytes/(\\d+)", [](const httplib::Request& request, httplib::Response& response) {
                response.set_header("Connection", "close");
                response.set_content(std::string(std::stoul(request.matches[1]), 'b'), "application/octet-stream");
            });
            // No announced length: the body arrives in chunks until 5000 bytes are sent.
            routes.Get("/chunked", [](const httplib::Request&, httplib::Response& response) {
                response.set_header("Connection", "close");
                // The provider is called again with the number of bytes sent so far. Each call
                // adds 500 bytes, so ten calls reach offset 5000 and the next one ends the body
                // with done().
                response.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                    if (offset >= 5000) {
                        sink.done();
                        return true;
                    }
                    const std::string chunk(500, 'c');
                    return sink.write(chunk.data(), chunk.size());
                });
            });
            // Never answers while the test runs.
            routes.Get("/hold", [this](const httplib::Request&, httplib::Response&) { server.holdUntilShutdown(); });
        })
    {
        manager = fixture.make();
    }

    Url url(std::string_view path) const { return *Url::parse(server.url(path)); }

    // Members are destroyed in reverse order: the manager goes first, then the server it talks to,
    // then the fixture it was made from. Keep this order when adding members.
    ManagerFixture fixture;
    LoopbackServer server;
    std::unique_ptr<PythonRuntimeManager> manager;
};

TEST_F(RuntimeTransfers, StatusOutsideTwoHundredsFails)
{
    // The last two arguments are the time limit in seconds and the largest accepted size in bytes.
    // The four bytes of "body" stay well under 100, so the status alone decides these cases.
    EXPECT_EQ(errorText([&] { manager->fetchData(url("/status/404"), 5, 100); }), "Download failed with HTTP status 404.");
    EXPECT_EQ(errorText([&] { manager->fetchData(url("/status/300"), 5, 100); }), "Download failed with HTTP status 300.");
    EXPECT_EQ(manager->fetchData(url("/status/203"), 5, 100), "body");
    // A time limit of 0 does not fail the transfer at once.
    EXPECT_EQ(manager->fetchData(url("/status/200"), 0, 100), "body");
}

TEST_F(RuntimeTransfers, ByteLimits)
{
    EXPECT_EQ(manager->fetchData(url("/bytes/1000"), 5, 1000).size(), 1000u);
    // The limit is inclusive: 1000 bytes passed above, and one byte more is refused.
    EXPECT_EQ(errorText([&] { manager->fetchData(url("/bytes/1001"), 5, 1000); }),
        "Managed Python archive exceeds allowed max download size (1000 bytes).");
    // Without an announced length the transfer stops once the bytes pass the limit.
    EXPECT_EQ(errorText([&] { manager->fetchData(url("/chunked"), 5, 1200); }),
        "Managed Python archive exceeds allowed max download size (1200 bytes).");
    // The same body passes when the limit equals its full length, so a missing length is not an
    // error in itself.
    EXPECT_EQ(manager->fetchData(url("/chunked"), 5, 5000).size(), 5000u);

    const TemporaryDirectory folder("tolvin-fetch");
    const auto file = folder.path() / "manifest.json";
    FileSystem::writeFileAtomically(file, std::string(1000, 'm'));
    // File URLs go through the same size check as HTTP ones, with the same inclusive limit and the
    // same message.
    EXPECT_EQ(manager->fetchData(Url::fromFilePath(file), 5, 1000).size(), 1000u);
    EXPECT_EQ(errorText([&] { manager->fetchData(Url::fromFilePath(file), 5, 999); }),
        "Managed Python archive exceeds allowed max download size (999 bytes).");
}

TEST_F(RuntimeTransfers, DownloadsReplaceTheDestinationAndLeaveNothingOnFailure)
{
    const TemporaryDirectory folder("tolvin-download");
    const auto destination = folder.path() / "archive.tar.gz";
    // The old content proves that a successful download replaces an existing file instead of
    // failing or appending to it.
    FileSystem::writeFileAtomically(destination, "old");
    manager->downloadArchive(url("/bytes/3000"), destination, 5, 3000);
    EXPECT_EQ(FileSystem::readFile(destination), std::string(3000, 'b'));

    EXPECT_EQ(errorText([&] { manager->downloadArchive(url("/bytes/3001"), destination, 5, 3000); }),
        "Managed Python archive exceeds allowed max download size (3000 bytes).");
    // The 3000 bytes of the earlier successful download were still here before the call, so a
    // failed download also removes what the destination held.
    EXPECT_FALSE(fs::exists(destination));
    // 4999 is one byte less than the chunked body, so the excess shows up only in the tenth and
    // last chunk, after most of the data has arrived.
    EXPECT_EQ(errorText([&] { manager->downloadArchive(url("/chunked"), destination, 0, 4999); }),
        "Managed Python archive exceeds allowed max download size (4999 bytes).");
    EXPECT_FALSE(fs::exists(destination));
    EXPECT_EQ(errorText([&] { manager->downloadArchive(url("/status/500"), destination, 5, 3000); }),
        "Download failed with HTTP status 500.");
    EXPECT_FALSE(fs::exists(destination));

    const auto source = folder.path() / "source.tar.gz";
    FileSystem::writeFileAtomically(source, std::string(10, 's'));
    // This success puts a file back at the destination, so the failing copy below has something to
    // remove.
    manager->downloadArchive(Url::fromFilePath(source), destination, 5, 10);
    EXPECT_EQ(FileSystem::readFile(destination), std::string(10, 's'));
    EXPECT_EQ(errorText([&] { manager->downloadArchive(Url::fromFilePath(source), destination, 5, 9); }),
        "Managed Python archive exceeds allowed max download size (9 bytes).");
    EXPECT_FALSE(fs::exists(destination));
}

TEST(RuntimeTimedWaits, TimeLimitOnTheManagersClock)
{
    FakeClock clock;
    ManagerFixture fixture;
    fixture.host.clock = &clock;
    const auto manager = fixture.make();

    // The operation waits for its stop; the test moves the clock past the limit.
    std::latch started(1);
    // withTimeout blocks its caller until the operation ends, so it runs on a second thread while
    // this one drives the clock. The future is declared after everything the thread refers to, and
    // its destructor waits for the thread, so those objects outlive it.
    auto outcome = std::async(std::launch::async, [&] {
        return errorText([&] {
            manager->withTimeout(15, [&](std::stop_token stop) {
                // Without this signal the test could advance the clock before withTimeout had
                // entered the operation.
                started.count_down();
                std::mutex mutex;
                // The _any variant is needed because its wait accepts a stop token. The predicate
                // stays false, so only a requested stop ends the wait.
                std::condition_variable_any wake;
                std::unique_lock lock(mutex);
                wake.wait(lock, stop, [] { return false; });
                throw CancellationError();
            });
        });
    });
    started.wait();
    clock.advance(std::chrono::seconds(15));
    // The operation itself threw CancellationError, yet the caller sees a time-out, because the
    // stop came from the time limit.
    EXPECT_EQ(outcome.get(), "Managed Python runtime operation timed out: 15.0s");

    // An error of the operation's own passes through unchanged when the limit has not been
    // reached.
    EXPECT_EQ(errorText([&] { manager->withTimeout(0.5, [](std::stop_token) { throw PythonRuntimeError::badStatusCode(418); }); }),
        "Download failed with HTTP status 418.");
    int result = 0;
    manager->withTimeout(0.5, [&](std::stop_token) { result = 7; });
    EXPECT_EQ(result, 7);
    // A stop of the caller is a cancellation, not a time-out.
    std::stop_source caller;
    // The stop is requested before the call, so the token handed to the operation must already
    // report it. The operation throws on that basis, without any clock movement.
    caller.request_stop();
    EXPECT_THROW(manager->withTimeout(15, [](std::stop_token stop) { if (stop.stop_requested()) throw CancellationError(); }, caller.get_token()),
        CancellationError);
}

TEST_F(RuntimeTransfers, TransfersStopAtTheirTimeLimit)
{
    FakeClock clock;
    fixture.host.clock = &clock;
    const auto timed = fixture.make();
    // The request is held open by the server, so the error has to come from the time limit. As
    // above, the future is declared last, so the thread ends before the manager and clock are
    // destroyed.
    auto outcome = std::async(std::launch::async, [&] {
        return errorText([&] { timed->fetchData(url("/hold"), 180, 100); });
    });
    // Move the clock until the transfer's timer has been scheduled and fires.
    while (outcome.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        clock.advance(std::chrono::seconds(180));
    EXPECT_EQ(outcome.get(), "Managed Python runtime operation timed out: 180.0s");
}

// One archive to unpack. With makeTar set, a real runtime archive is built under archiveName;
// otherwise a plain text file gets that name.
struct ExtractCase {
    const char* name;
    const char* archiveName;
    bool makeTar;
    std::string error; // empty: unpacks
};

class Extraction : public RuntimeTransfers, public ::testing::WithParamInterface<ExtractCase> { };

TEST_P(Extraction, PicksTheToolByTheEnding)
{
    const auto& testCase = GetParam();
    const TemporaryDirectory folder("tolvin-extract");
    fs::path archive = folder.path() / testCase.archiveName;
    if (testCase.makeTar)
        archive = makeRuntimeArchive(folder.path(), testCase.archiveName);
    else
        FileSystem::writeFileAtomically(archive, "not an archive");
    const auto destination = folder.path() / "staging";
    // The staging folder is created before the call; extraction into a missing folder is not
    // covered here.
    fs::create_directory(destination);
    const auto outcome = errorText([&] { manager->extractArchive(archive, destination, 30); });
    if (testCase.error.empty()) {
        EXPECT_EQ(outcome, nothingThrown);
        EXPECT_TRUE(fs::exists(destination / "python" / "bin" / "python3"));
    } else {
        // Only the start is compared, because the broken archives' messages go on with details
        // that these cases leave open.
        EXPECT_TRUE(outcome.starts_with(testCase.error)) << outcome;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Extraction,
    ::testing::Values(
        ExtractCase { "tarGz", "runtime.tar.gz", true, "" },
        ExtractCase { "capitalTgz", "RUNTIME.TGZ", true, "" },
        ExtractCase { "sevenZip", "runtime.7z", false, "Managed Python archive unpack failed: Unsupported archive format for runtime.7z" },
        ExtractCase { "brokenTar", "broken.tar", false, "Managed Python archive unpack failed: " },
        ExtractCase { "brokenZip", "broken.zip", false, "Managed Python archive unpack failed: " }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RuntimeTransfers, ZipArchivesUnpackWithUnzip)
{
    const TemporaryDirectory folder("tolvin-zip");
    writeExecutable(folder.path() / "tree" / "python" / "bin" / "python3", fakeInterpreterScript("3.12.12"));
    const auto archive = folder.path() / "runtime.zip";
    // make_archive adds ".zip" to the base name itself, so it is given "runtime" and writes
    // runtime.zip. Its root is the tree folder, so entries begin with "python/", as the check
    // below expects.
    runTool("/usr/bin/python3", { "-c", "import shutil, sys; shutil.make_archive(sys.argv[1], 'zip', sys.argv[2])",
        (folder.path() / "runtime").string(), (folder.path() / "tree").string() });
    const auto destination = folder.path() / "staging";
    fs::create_directory(destination);
    manager->extractArchive(archive, destination, 30);
    EXPECT_TRUE(fs::exists(destination / "python" / "bin" / "python3"));
}

} // namespace
} // namespace tolvin
