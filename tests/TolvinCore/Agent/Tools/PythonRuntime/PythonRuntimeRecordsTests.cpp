/*
 * Pins the stored form and the wording of the managed runtime's records. The status tests turn a
 * PythonRuntimeStatus into text and back, while the manager test puts runtime-status.json into the
 * fixture's base folder and builds a fresh manager for each check. Dates come from fixedDate() or
 * from literal numbers, so neither golden files nor comparisons depend on the clock.
 */
#include "Agent/Tools/PythonRuntime/PythonRuntimeError.hpp"
#include "Agent/Tools/PythonRuntime/PythonRuntimeStatus.hpp"

#include "PythonRuntimeTestSupport.hpp"
#include "support/GoldenFile.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

using namespace testing;

TEST(PythonRuntimeStatus, StatusFileText)
{
    const PythonRuntimeStatus status {
        .state = PythonRuntimePreparationState::ready,
        .runtimeVersion = "3.11.2+system-venv-pillow9.4.0",
        .architecture = "x86_64",
        .interpreterPath = "/data/python/runtimes/3.11.2-system-venv-pillow9.4.0-x86_64/python/bin/python3",
        .message = "Managed runtime ready (cached, Python 3.11.2).",
        .updatedAt = fixedDate(),
    };
    expectMatchesGolden(status.fileText(), "PythonRuntime/runtime-status-ready.json");
    // The golden file covers writing only; reading the text back and comparing whole statuses also
    // covers decoding, including the half second in fixedDate().
    EXPECT_EQ(PythonRuntimeStatus::fromFileText(status.fileText()), status);
    expectMatchesGolden(PythonRuntimeStatus::initial(fixedDate()).fileText(), "PythonRuntime/runtime-status-idle.json");
}

TEST(PythonRuntimeStatus, FilesThatDoNotDecode)
{
    // Each text breaks one rule, in this order: no updatedAt, no state, an unknown state, a date
    // that is not a number, a message that is not text, an array at the top level, and no JSON at
    // all.
    for (const auto* text : {
             R"({"state":"ready","interpreterPath":"/usr/bin/python3"})",
             R"({"updatedAt":1})",
             R"({"state":"warming","updatedAt":1})",
             R"({"state":"ready","updatedAt":"yesterday"})",
             R"({"state":"ready","updatedAt":1,"message":7})",
             R"(["ready"])",
             "not json",
         })
        EXPECT_FALSE(PythonRuntimeStatus::fromFileText(text)) << text;
    // Null counts as an absent message, whereas the 7 above makes the whole text fail; unknown
    // keys are ignored and 0 is a valid date.
    const auto withExtras = PythonRuntimeStatus::fromFileText(R"({"state":"failed","updatedAt":0,"message":null,"other":[1]})");
    ASSERT_TRUE(withExtras);
    EXPECT_EQ(withExtras->state, PythonRuntimePreparationState::failed);
    EXPECT_FALSE(withExtras->message);
}

TEST(PythonRuntimeManagerStatus, StartsFromTheStatusFileOrIdle)
{
    ManagerFixture fixture;
    EXPECT_EQ(fixture.make()->statusSnapshot(), PythonRuntimeStatus::initial(fixedDate()));

    // Without updatedAt this text does not decode, so the manager starts idle instead of failing
    // or keeping the half that is readable.
    FileSystem::writeFileAtomically(fixture.base() / "runtime-status.json", R"({"state":"ready","interpreterPath":"/gone/python3"})");
    EXPECT_EQ(fixture.make()->statusSnapshot().message, "Runtime idle.");

    // A ready status is taken unchanged, whether or not its interpreter still exists.
    FileSystem::writeFileAtomically(fixture.base() / "runtime-status.json",
        R"({"state":"ready","interpreterPath":"/gone/python3","updatedAt":5,"message":"Managed runtime ready (Python 3.12.12)."})");
    const auto status = fixture.make()->statusSnapshot();
    EXPECT_EQ(status.state, PythonRuntimePreparationState::ready);
    EXPECT_EQ(status.interpreterPath, "/gone/python3");
    EXPECT_EQ(status.updatedAt, DateTime::fromTimeIntervalSinceReferenceDate(5));
}

TEST(PythonRuntimeError, Descriptions)
{
    // what() returns a C string, so EXPECT_STREQ is needed to compare characters; EXPECT_EQ would
    // compare pointers.
    EXPECT_STREQ(PythonRuntimeError::misconfigured("Invalid manifest public key DER base64.").what(),
        "Managed Python runtime misconfigured: Invalid manifest public key DER base64.");
    EXPECT_STREQ(PythonRuntimeError::unsupportedArchitecture("riscv64").what(), "No managed Python archive for architecture 'riscv64'.");
    EXPECT_STREQ(PythonRuntimeError::unsupportedMacOS("14.1").what(), "Managed Python archive requires OS version 14.1 or newer.");
    EXPECT_STREQ(PythonRuntimeError::downloadTooLarge(1000).what(), "Managed Python archive exceeds allowed max download size (1000 bytes).");
    EXPECT_STREQ(PythonRuntimeError::badStatusCode(404).what(), "Download failed with HTTP status 404.");
    EXPECT_STREQ(PythonRuntimeError::timeout("15.0s").what(), "Managed Python runtime operation timed out: 15.0s");
    EXPECT_STREQ(PythonRuntimeError::disabled().what(), "Managed Python runtime is disabled.");
}

} // namespace
} // namespace tolvin
