/*
 * Drives whole preparation runs, from a signed manifest to an interpreter that answers its
 * version, and checks the status, the log and the folders left behind. A run takes a runtime that
 * is already installed, or else one unpacked in the resources, or else it fetches, verifies and
 * unpacks the archive; the tests steer it by what they put on disk beforehand. Status is kept in a
 * file under the base folder, so a later manager on the same fixture sees the outcome of earlier
 * ones. The failure table, the manifest and archive locations, and the starting, waiting and
 * cancelling of runs follow.
 */
#include "Agent/Tools/PythonRuntime/PythonRuntimeError.hpp"
#include "Platform/FileLock.hpp"
#include "support/ExecutableFile.hpp"
#include "support/LogCapture.hpp"

#include "PythonRuntimeTestSupport.hpp"
#include "support/GoldenFile.hpp"
#include "support/LoopbackServer.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

using namespace testing;
using Trigger = PythonRuntimeManager::Trigger;
using State = PythonRuntimePreparationState;

const std::string runtimeVersion = "3.12.12+20260208-test";

// shipArchive is public because the failure table's lambdas, which are not members, call it. The
// fixture stays protected and is handed to them as a separate argument.
class Preparation : public ::testing::Test {
public:
    // The archive shipped in the resources as "managed-python.tar.gz", described by the
    // built-in manifest.
    PythonRuntimeArchiveDescriptor shipArchive(std::string_view version = "3.12.12")
    {
        const auto archive = makeRuntimeArchive(fixture.resources(), "managed-python.tar.gz", version);
        auto descriptor = describeArchive(archive, "bundle://managed-python.tar.gz");
        // The manifest describes the archive as it is at this moment. Tests that need a mismatch
        // alter the archive or the manifest after this call.
        fixture.embedManifest(manifestText(runtimeVersion, { descriptor }));
        return descriptor;
    }

protected:
    // The folder name joins version and architecture and turns the "+" of the version into "-":
    // "3.12.12+20260208-test" on x86_64 gives "3.12.12-20260208-test-x86_64".
    fs::path runtimeFolder() const { return fixture.base() / "runtimes" / "3.12.12-20260208-test-x86_64"; }

    // Runs on the calling thread, so the snapshot already holds the final state. Each call makes a
    // new manager, so a second call finds only what the first left on disk and picks up changes to
    // the fixture made in between.
    PythonRuntimeStatus prepare()
    {
        const auto manager = fixture.make();
        manager->prepareRuntime(Trigger::launch);
        return manager->statusSnapshot();
    }

    // A file's text with the temporary base folder (slashes escaped as JSON writes them)
    // replaced by "<base>".
    std::string withoutBase(const fs::path& file) const
    {
        auto text = FileSystem::readFile(file);
        std::string base;
        for (const char c : fixture.base().string())
            base += c == '/' ? std::string("\\/") : std::string(1, c);
        // Searching again from the start ends because "<base>" does not contain the folder's path,
        // so each replacement leaves one occurrence fewer.
        for (size_t at; (at = text.find(base)) != std::string::npos;)
            text.replace(at, base.size(), "<base>");
        return text;
    }

    // fs::is_empty throws for a path that does not exist, so a check through this also demands
    // that the run has created the folder.
    bool isEmptyFolder(const fs::path& folder) const { return fs::is_empty(folder); }

    ManagerFixture fixture;
    LogCapture logs;
};

TEST_F(Preparation, InstalledRoad)
{
    shipArchive();
    // The archive is shipped as well, so the word "cached" in the message shows that the installed
    // copy was preferred to unpacking it again.
    writeExecutable(runtimeFolder() / "python" / "bin" / "python3", fakeInterpreterScript("3.12.12"));
    const auto status = prepare();
    EXPECT_EQ(status.state, State::ready);
    EXPECT_EQ(status.message, "Managed runtime ready (cached, Python 3.12.12).");
    EXPECT_EQ(status.runtimeVersion, runtimeVersion);
    EXPECT_EQ(status.architecture, "x86_64");
    EXPECT_EQ(status.interpreterPath, (runtimeFolder() / "python" / "bin" / "python3").string());
    EXPECT_TRUE(logs.contains("managed-runtime preparing trigger=launch"));
    EXPECT_TRUE(logs.contains("managed-runtime manifest-source=embedded"));
    EXPECT_TRUE(logs.contains("managed-runtime ready cached version=" + runtimeVersion + " arch=x86_64"));
    // The temporary folder differs between runs, so its path is replaced before the text can be
    // compared with a fixed file.
    expectMatchesGolden(withoutBase(fixture.base() / "runtime-status.json"), "PythonRuntime/runtime-status-cached.json");
    expectMatchesGolden(withoutBase(fixture.base() / "active-runtime.json"), "PythonRuntime/active-runtime-cached.json");
    // Group and others get no access to the base folder: the mode has to be exactly 0700.
    EXPECT_EQ(fs::status(fixture.base()).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(Preparation, BundledRoadUsesTheUnpackedRuntimeWhereItLies)
{
    shipArchive();
    const auto bundled = fixture.resources() / "managed-python" / "python" / "bin" / "python3";
    // The script answers 3.12.11 while the manifest speaks of 3.12.12. The message below must show
    // the former, because the version comes from running the interpreter.
    writeExecutable(bundled, fakeInterpreterScript("3.12.11"));
    const auto status = prepare();
    EXPECT_EQ(status.message, "Managed runtime ready (bundled, Python 3.12.11).");
    EXPECT_EQ(status.interpreterPath, bundled.string());
    EXPECT_TRUE(logs.contains("managed-runtime ready bundled version=" + runtimeVersion + " arch=x86_64"));
    // Nothing is copied: the bundled interpreter is used from the resources and the installation
    // folder stays empty.
    EXPECT_TRUE(isEmptyFolder(fixture.base() / "runtimes"));
}

TEST_F(Preparation, DownloadRoadFromTheResourcesArchive)
{
    // Only the packed archive is there, with neither an installed nor an unpacked runtime, which
    // leaves unpacking as the one way to succeed.
    shipArchive();
    // Leftovers of a run that was cut short are cleared first.
    FileSystem::createDirectories(fixture.base() / "runtimes" / ".staging-OLD" / "python");
    FileSystem::createDirectories(fixture.base() / "downloads");
    FileSystem::writeFileAtomically(fixture.base() / "downloads" / "OLD-managed-python.tar.gz", "partial");

    const auto status = prepare();
    EXPECT_EQ(status.message, "Managed runtime ready (Python 3.12.12).");
    EXPECT_EQ(status.interpreterPath, (runtimeFolder() / "python" / "bin" / "python3").string());
    EXPECT_TRUE(logs.contains("managed-runtime ready version=" + runtimeVersion + " arch=x86_64"));
    EXPECT_TRUE(isEmptyFolder(fixture.base() / "downloads"));
    // One entry means that the old staging folder is gone, that the run left none of its own, and
    // that the finished runtime is in place.
    EXPECT_EQ(std::distance(fs::directory_iterator(fixture.base() / "runtimes"), fs::directory_iterator()), 1);

    // The next run finds it installed.
    EXPECT_EQ(prepare().message, "Managed runtime ready (cached, Python 3.12.12).");
}

TEST_F(Preparation, DownloadRoadOverHTTP)
{
    const auto archive = makeRuntimeArchive(fixture.base(), "served.tar.gz");
    // The route's handler refers to this string and does not copy it. Declared before the server,
    // it outlives it.
    const auto bytes = FileSystem::readFile(archive);
    LoopbackServer server([&](httplib::Server& routes) {
        routes.Get("/runtime.tar.gz", [&](const httplib::Request&, httplib::Response& response) {
            response.set_header("Connection", "close");
            response.set_content(bytes, "application/gzip");
        });
    });
    fixture.embedManifest(manifestText(runtimeVersion, { describeArchive(archive, server.url("/runtime.tar.gz")) }));
    EXPECT_EQ(prepare().message, "Managed runtime ready (Python 3.12.12).");

    // One byte below the archive's real size is the tightest limit that must still refuse: an
    // archive of 1000 bytes would meet a limit of 999.
    fixture.config.maxDownloadBytes = static_cast<int64_t>(bytes.size()) - 1;
    // Without this the next run would find the installed runtime and never reach the download.
    fs::remove_all(runtimeFolder());
    EXPECT_EQ(prepare().message, "Managed Python archive exceeds allowed max download size (" + std::to_string(bytes.size() - 1) + " bytes).");
    EXPECT_TRUE(isEmptyFolder(fixture.base() / "downloads"));
}

TEST_F(Preparation, AnUnhealthyInstalledRuntimeIsReplaced)
{
    shipArchive();
    // The file exists and is executable, so it passes the path lookup; only running it shows that
    // it is broken.
    writeExecutable(runtimeFolder() / "python" / "bin" / "python3", "#!/bin/sh\necho broken >&2\nexit 1\n");
    EXPECT_EQ(prepare().message, "Managed runtime ready (Python 3.12.12).");
    EXPECT_TRUE(logs.contains("managed-runtime cached runtime unhealthy error=Managed Python runtime healthcheck failed: Interpreter launch failed at "));
    // A second run proves that the healthy runtime took the broken one's place, as it now passes
    // as the cached one.
    EXPECT_EQ(prepare().message, "Managed runtime ready (cached, Python 3.12.12).");
}

// Runs that fail: the status message, and that nothing is left behind.
struct FailureCase {
    // Also becomes the test's name, where GoogleTest accepts only letters, digits and underscores.
    const char* name;
    // Spoils one thing ahead of the run. It gets the test object for shipArchive and the fixture
    // for settings, both of which prepare() reads later.
    std::function<void(Preparation&, ManagerFixture&)> arrange;
    std::string message; // the status message starts with it
};

// Takes the fixture from Preparation, which is already a test class, so only the parameter
// interface is added; TestWithParam would bring in a second testing::Test base.
class PreparationFailure : public Preparation, public ::testing::WithParamInterface<FailureCase> { };

TEST_P(PreparationFailure, EndsWithTheErrorAsStatus)
{
    // A runtime that was ready before keeps its fields.
    FileSystem::createDirectories(fixture.base());
    // The version and path differ from anything a run here could produce, so finding them
    // afterwards shows that they were carried over.
    FileSystem::writeFileAtomically(fixture.base() / "runtime-status.json",
        R"({"state":"ready","runtimeVersion":"old","architecture":"x86_64","interpreterPath":"/old/python3","updatedAt":1})");
    // Has to come before prepare(), which builds the manager from the fixture as it then stands.
    GetParam().arrange(*this, fixture);
    const auto status = prepare();
    EXPECT_EQ(status.state, State::failed);
    ASSERT_TRUE(status.message);
    EXPECT_TRUE(status.message->starts_with(GetParam().message)) << *status.message;
    EXPECT_EQ(status.runtimeVersion, "old");
    EXPECT_EQ(status.interpreterPath, "/old/python3");
    EXPECT_TRUE(logs.contains("managed-runtime failed error=" + GetParam().message));
    // Holds for each case of the table, whether the run stops at the key or only while unpacking.
    EXPECT_TRUE(isEmptyFolder(fixture.base() / "downloads"));
    EXPECT_TRUE(isEmptyFolder(fixture.base() / "runtimes"));
}

INSTANTIATE_TEST_SUITE_P(Cases, PreparationFailure,
    ::testing::Values(
        FailureCase { "keyWithALineBreak",
            [](Preparation& test, ManagerFixture& fixture) {
                test.shipArchive();
                auto& key = fixture.config.manifestPublicKeyDERBase64;
                // The key is otherwise valid. A line break inside the base64 text is refused and
                // not skipped, unlike the one that ends a signature file in a later test.
                key.insert(40, "\n");
            },
            "Managed Python runtime misconfigured: Invalid manifest public key DER base64." },
        FailureCase { "flippedManifestByte",
            [](Preparation& test, ManagerFixture& fixture) {
                // Signing happens in here, so the byte changed on the next line no longer matches
                // the signature.
                test.shipArchive();
                (*fixture.host.embeddedManifest)[3] ^= 0x20;
            },
            "Signature verification failed: Manifest signature mismatch." },
        FailureCase { "manifestOfAnotherKey",
            [](Preparation& test, ManagerFixture& fixture) {
                test.shipArchive();
                // The manifest and its signature still belong together; just the key they are
                // checked against is a different one.
                fixture.config.manifestPublicKeyDERBase64 = TestSigningKey::other().publicKeyDERBase64();
            },
            "Signature verification failed: Manifest signature mismatch." },
        FailureCase { "noBuiltInManifest", [](Preparation&, ManagerFixture&) {},
            "Managed Python runtime misconfigured: Embedded managed runtime manifest is missing." },
        FailureCase { "archiveOneByteShort",
            [](Preparation& test, ManagerFixture& fixture) {
                test.shipArchive();
                const auto archive = fixture.resources() / "managed-python.tar.gz";
                const auto bytes = FileSystem::readFile(archive);
                // The manifest still gives the full size. For N bytes expected the file now has N
                // - 1, and the size mismatch is what gets reported.
                FileSystem::writeFileAtomically(archive, bytes.substr(0, bytes.size() - 1));
            },
            "Managed Python archive verification failed: size mismatch expected=" },
        FailureCase { "pythonPathEscapes",
            [](Preparation&, ManagerFixture& fixture) {
                const auto archive = makeRuntimeArchive(fixture.resources(), "escape.tar.gz");
                auto descriptor = describeArchive(archive, "bundle://escape.tar.gz");
                // Changed before the manifest is embedded, so the signature covers the escaping
                // path: a correctly signed manifest does not exempt a path from the check.
                descriptor.pythonPath = "../../bin/sh";
                fixture.embedManifest(manifestText(runtimeVersion, { descriptor }));
            },
            "Managed Python archive unpack failed: python_path escapes extraction directory." },
        FailureCase { "interpreterMissingInTheArchive",
            [](Preparation&, ManagerFixture& fixture) {
                const auto archive = makeRuntimeArchive(fixture.resources(), "other.tar.gz");
                auto descriptor = describeArchive(archive, "bundle://other.tar.gz");
                // This path stays inside the extracted tree but names nothing there, so the run
                // fails after unpacking and must clear away what it unpacked.
                descriptor.pythonPath = "python/bin/python3.99";
                fixture.embedManifest(manifestText(runtimeVersion, { descriptor }));
            },
            "Managed Python archive unpack failed: Interpreter missing or not executable at python/bin/python3.99." },
        FailureCase { "bundledModeWithoutTheUnpackedRuntime",
            [](Preparation& test, ManagerFixture& fixture) {
                test.shipArchive();
                // The shipped archive would do on the ordinary road. This mode rules out unpacking
                // it and insists on the runtime that already lies unpacked in the resources.
                fixture.config.requireBundledRuntime = true;
            },
            "Managed Python archive unpack failed: Bundled runtime interpreter is missing from app resources. "
            "Ensure the build phase 'Materialize bundled python runtime' extracts bundle://managed-python.tar.gz into the app bundle." },
        FailureCase { "bundledModeRefusesRemoteManifests",
            [](Preparation&, ManagerFixture& fixture) {
                fixture.config.requireBundledRuntime = true;
                // The message names the configuration and not a failed fetch: the address is
                // refused for being remote.
                fixture.config.manifestURL = Url::parse("http://127.0.0.1:9/manifest.json");
            },
            "Managed Python runtime misconfigured: Bundled runtime mode requires local manifest source. Remote manifest URLs are disabled." },
        FailureCase { "bundledModeRefusesRemoteArchives",
            [](Preparation&, ManagerFixture& fixture) {
                fixture.config.requireBundledRuntime = true;
                // The hash, size and signature fit no real archive. They play no part, since the
                // address is refused first.
                PythonRuntimeArchiveDescriptor descriptor { .arch = "x86_64", .url = "https://example.test/python.tar.gz",
                    .sha256 = "00", .size = 1, .minMacOS = "12", .archiveSignature = "AA==", .pythonPath = "python/bin/python3" };
                fixture.embedManifest(manifestText(runtimeVersion, { descriptor }));
            },
            "Managed Python runtime misconfigured: Bundled runtime mode requires archive URLs to reference app-bundled files." },
        FailureCase { "noArchiveForThisMachine",
            [](Preparation& test, ManagerFixture& fixture) {
                test.shipArchive();
                // The machine's name is replaced through the host, so the test gives the same
                // result on any machine.
                fixture.host.machineName = [] { return std::string("riscv64"); };
            },
            "No managed Python archive for architecture 'riscv64'." },
        FailureCase { "systemTooOld",
            [](Preparation& test, ManagerFixture& fixture) {
                test.shipArchive();
                // The shipped descriptor asks for version 12, so 11 is just too old.
                fixture.host.operatingSystemVersion = [] { return std::optional<std::string>("11"); };
            },
            "Managed Python archive requires OS version 12 or newer." }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Preparation, ConfiguredManifestLocationAndItsSignature)
{
    const auto descriptor = shipArchive();
    const auto manifest = manifestText(runtimeVersion, { descriptor });
    FileSystem::writeFileAtomically(fixture.base() / "python-manifest.json", manifest);
    // The signature file ends with a line break, which must not spoil the check.
    FileSystem::writeFileAtomically(fixture.base() / "python-manifest.sig", TestSigningKey::shared().signBase64(manifest) + "\n");
    // shipArchive has embedded a manifest as well; removing it leaves the configured location as
    // the only source.
    fixture.host.embeddedManifest.reset();
    fixture.config.manifestURL = Url::fromFilePath(fixture.base() / "python-manifest.json");
    // The bundled mode refuses remote manifests, but a file address counts as local and is
    // allowed, although the log line calls any configured location "remote".
    fixture.config.requireBundledRuntime = true;
    writeExecutable(fixture.resources() / "managed-python" / "python" / "bin" / "python3", fakeInterpreterScript("3.12.12"));
    EXPECT_EQ(prepare().message, "Managed runtime ready (bundled, Python 3.12.12).");
    EXPECT_TRUE(logs.contains("managed-runtime manifest-source=remote url=file://" + fixture.base().string() + "/python-manifest.json"));
}

TEST_F(Preparation, ManifestSourcesAndArchiveLocations)
{
    // With no signature address configured, it is derived from the manifest's address.
    fixture.config.manifestSignatureURL.reset();
    const auto manager = fixture.make();
    // A ".json" ending is exchanged for ".sig" and the query is kept.
    EXPECT_EQ(manager->resolveManifestSignatureURL(*Url::parse("https://h/p/python-manifest.json?x=1")).string(), "https://h/p/python-manifest.sig?x=1");
    // Without a ".json" ending, ".sig" is simply appended.
    EXPECT_EQ(manager->resolveManifestSignatureURL(*Url::parse("file:///srv/manifest")).string(), "file:///srv/manifest.sig");
    // A configured address wins over the derived one, whatever the manifest's own address is.
    fixture.config.manifestSignatureURL = Url::parse("https://h/s/detached");
    EXPECT_EQ(fixture.make()->resolveManifestSignatureURL(*Url::parse("file:///srv/manifest")).string(), "https://h/s/detached");

    // A plain absolute path is trimmed and turned into a file address.
    EXPECT_EQ(manager->archiveURL("  /tmp/a.tar.gz \n").string(), "file:///tmp/a.tar.gz");
    // The name is percent-decoded: "%20" becomes a space in the file name.
    EXPECT_EQ(manager->archiveURL("bundle://managed%20python.tar.gz").filePath(), fixture.resources() / "managed python.tar.gz");
    // With three slashes the host part is empty, and the path alone is taken relative to the
    // resources folder.
    EXPECT_EQ(manager->archiveURL("bundle:///nested/a.tar.gz").filePath(), fixture.resources() / "nested" / "a.tar.gz");
    EXPECT_EQ(manager->archiveURL("bundle:/x.tar.gz").string(), "bundle:/x.tar.gz");
    EXPECT_THROW(manager->archiveURL("bundle://"), PythonRuntimeError);
    try {
        manager->archiveURL(" not a url ");
        ADD_FAILURE();
    } catch (const PythonRuntimeError& error) {
        // The message quotes the text untrimmed, hence the two spaces after the colon and the one
        // at the end.
        EXPECT_STREQ(error.what(), "Invalid archive URL in manifest:  not a url ");
    }
    fixture.host.resourcesDirectory.reset();
    // A bundle address cannot be resolved without a resources folder, and that is an error, not an
    // empty answer.
    EXPECT_THROW(fixture.make()->archiveURL("bundle://a.tar.gz"), PythonRuntimeError);
}

// Starting runs, waiting for them, and the interpreter callers get.
class PreparationRuns : public Preparation {
protected:
    PreparationRuns()
        : server([this](httplib::Server& routes) {
            // The handler reaches the server through "this" when a request arrives, by which time
            // the member has been built. It must not be used while the routes are being set up.
            routes.Get("/hold", [this](const httplib::Request&, httplib::Response&) { server.holdUntilShutdown(); });
        })
    {
        // The manifest fetch never answers while the test runs.
        fixture.config.manifestURL = Url::parse(server.url("/hold"));
        // The tests below count on this value not ending the fetch early: a fetch that timed out
        // would finish the run they expect to find still going.
        fixture.config.manifestFetchTimeoutSeconds = 0;
    }

    // A run logs one "preparing" line, so counting those lines counts the runs begun.
    size_t runCount() const
    {
        const auto lines = logs.lines();
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(),
            [](const std::string& line) { return line.find("managed-runtime preparing") != std::string::npos; }));
    }

    LoopbackServer server;
};

TEST_F(PreparationRuns, OneRunAtATimeAndWaitsThatEndOnTime)
{
    const auto manager = fixture.make();
    manager->bootstrapOnLaunch();
    // Joins the run already under way. That is why the message below still names "launch" and only
    // one run is counted.
    manager->startPreparationIfNeeded(Trigger::onDemand);
    const auto task = manager->preparationTask();
    ASSERT_TRUE(task);
    // Waits end at their limit while the run goes on.
    EXPECT_FALSE(manager->managedInterpreter(0.2, true));
    // Reaching the limit just returns to the caller; it neither cancels the run nor throws.
    manager->waitForTask(*task, 0.1);
    EXPECT_FALSE(task->isFinished());
    EXPECT_EQ(manager->statusSnapshot().state, State::preparing);
    EXPECT_EQ(manager->statusSnapshot().message, "Preparing managed runtime (launch).");
    EXPECT_EQ(runCount(), 1u);
}

TEST_F(PreparationRuns, StoppingTheManagerCancelsItsRun)
{
    // The manager is a temporary that is destroyed at the end of this statement, while its run
    // still hangs in the manifest fetch.
    fixture.make()->startPreparationIfNeeded(Trigger::explicit_);
    // A new manager reads the status from disk. For the cancelled message to be there, destroying
    // the first one must have waited until its run had written it.
    EXPECT_EQ(fixture.make()->statusSnapshot().message, "Managed runtime preparation cancelled.");
    EXPECT_TRUE(logs.contains("managed-runtime cancelled"));
}

TEST_F(Preparation, SwitchedOffStartsNothing)
{
    fixture.environment()["TOLVIN_PYTHON_MANAGED_RUNTIME"] = "off";
    const auto manager = fixture.make();
    manager->bootstrapOnLaunch();
    // Asking for an interpreter, even with time to wait, must not start a run while the runtime is
    // switched off.
    EXPECT_FALSE(manager->managedInterpreter(5, true));
    EXPECT_FALSE(manager->preparationTask());
    EXPECT_FALSE(fs::exists(fixture.base() / "runtime-status.json"));
    EXPECT_TRUE(logs.lines().empty());
}

TEST_F(Preparation, CallersGetTheInterpreterOfTheRunTheyWaitFor)
{
    shipArchive();
    const auto interpreter = (runtimeFolder() / "python" / "bin" / "python3").string();
    const auto manager = fixture.make();
    // Nothing was started beforehand: the call starts the run itself and waits for it.
    EXPECT_EQ(manager->managedInterpreter(600, true), interpreter);

    // A run that has ended is not reused: the next start is a new run.
    manager->startPreparationIfNeeded(Trigger::onDemand);
    // A limit of 0 means waiting until the run has ended, not returning at once. The next line
    // depends on it, as the status would otherwise still say "preparing".
    manager->waitForTask(*manager->preparationTask(), 0);
    EXPECT_EQ(manager->statusSnapshot().message, "Managed runtime ready (cached, Python 3.12.12).");

    // After a restart the ready status answers at once, without a run.
    const auto restarted = fixture.make();
    EXPECT_EQ(restarted->managedInterpreter(0, false), interpreter);
    EXPECT_FALSE(restarted->preparationTask());

    // An override that names an executable wins, even with the runtime switched off; one
    // that names nothing usable is passed over.
    const auto other = fixture.base() / "other-python3";
    writeExecutable(other, fakeInterpreterScript("3.13.0"));
    fixture.environment()["TOLVIN_PYTHON_MANAGED_RUNTIME"] = "0";
    // The blanks and the line break around the path are trimmed before it is looked up.
    fixture.environment()["TOLVIN_PYTHON_MANAGED_RUNTIME_EXECUTABLE"] = " " + other.string() + "\n";
    EXPECT_EQ(fixture.make()->managedInterpreter(0, true), other.string());
    fixture.environment()["TOLVIN_PYTHON_MANAGED_RUNTIME_EXECUTABLE"] = (fixture.base() / "missing").string();
    // The switch is still off, yet the interpreter recorded as ready is returned: switching off
    // prevents new runs but does not withdraw a runtime that has been prepared.
    EXPECT_EQ(fixture.make()->managedInterpreter(0, true), interpreter);
}

TEST_F(Preparation, RunsTakeTurnsWithOtherProcesses)
{
    shipArchive();
    // The lock file lies in the base folder, which has to exist before the lock can be taken ahead
    // of any run.
    FileSystem::createDirectories(fixture.base());
    // Another process preparing holds the runtime lock.
    std::optional<FileLock> held = FileLock::acquire(fixture.base() / "runtime.lock", FileLock::Mode::exclusive);
    const auto manager = fixture.make();
    manager->startPreparationIfNeeded(Trigger::onDemand);
    const auto task = manager->preparationTask();
    ASSERT_TRUE(task);
    manager->waitForTask(*task, 0.3);
    EXPECT_FALSE(task->isFinished());
    // A run that is waiting for the lock already reports itself as preparing.
    EXPECT_EQ(manager->statusSnapshot().state, State::preparing);
    // Releasing the lock must come before the wait below, which has no limit and would otherwise
    // never return.
    held.reset();
    manager->waitForTask(*task, 0);
    EXPECT_EQ(manager->statusSnapshot().message, "Managed runtime ready (Python 3.12.12).");
}

} // namespace
} // namespace tolvin
