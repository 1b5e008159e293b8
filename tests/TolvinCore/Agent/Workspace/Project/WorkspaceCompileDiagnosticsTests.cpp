/*
 * Checks how compile requests, diagnostics and results travel to and from JSON. Expected texts are
 * compared through canonical, so key order is fixed, and values are decoded again to prove that
 * nothing is lost. Requests are lenient about absent keys, while diagnostics and results insist on
 * their required ones.
 */
#include "Agent/Workspace/Project/WorkspaceCompileDiagnostics.hpp"
#include "TolvinCore/Agent/Workspace/Cards/CardStorageTestSupport.hpp"
#include "Platform/JsonCoding.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using tolvin::testing::canonical;

namespace {

TEST(WorkspaceCompileRequest, MissingAndNullKeysTakeTheDefaults)
{
    // The second text names each key with null, so absent and null must lead to the same default
    // object.
    for (const char* text : { "{}", R"({"mode":null,"include_warnings":null,"max_diagnostics":null,"project_path":null,"changed_paths":null})" }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(decodeJSON<WorkspaceCompileRequest>(text), WorkspaceCompileRequest {});
    }
    const WorkspaceCompileRequest defaults;
    EXPECT_EQ(defaults.mode, WorkspaceCompileRequest::Mode::incremental);
    EXPECT_TRUE(defaults.includeWarnings);
    EXPECT_EQ(defaults.maxDiagnostics, 200);
    // The unset project path and changed paths are omitted, not written as null.
    EXPECT_EQ(canonical(defaults.toJSON()), R"({"include_warnings":true,"max_diagnostics":200,"mode":"incremental"})");

    // Decoding does not clamp: a negative limit arrives as given.
    EXPECT_EQ(decodeJSON<WorkspaceCompileRequest>(R"({"max_diagnostics":-3})").maxDiagnostics, -3);
    // The unknown key is ignored.
    const auto full = decodeJSON<WorkspaceCompileRequest>(R"({"mode":"full","project_path":"/p","changed_paths":["a.md"],"unknown":1})");
    EXPECT_EQ(full.mode, WorkspaceCompileRequest::Mode::full);
    EXPECT_EQ(WorkspaceCompileRequest::fromJSON(full.toJSON()), full);

    // Nothing is coerced: enum texts are case-sensitive, "yes" is no boolean, 1.5 is not cut to 1,
    // and a lone string does not become a list.
    for (const char* bad : { R"({"mode":"Full"})", R"({"include_warnings":"yes"})", R"({"max_diagnostics":1.5})", R"({"changed_paths":"a"})" }) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(decodeJSON<WorkspaceCompileRequest>(bad), DecodingError);
    }
}

TEST(WorkspaceCompileDiagnostic, LeavesCardAndHintOutWhenUnsetAndReadsOnlyRawEnumTexts)
{
    // Only three fields are set; error, user and fixable in the expected text come from the member
    // defaults.
    const WorkspaceCompileDiagnostic plain { .code = "layout.invalid_size", .message = "m.", .path = "a.md" };
    EXPECT_EQ(canonical(plain.toJSON()),
        R"({"actionability":"fixable","code":"layout.invalid_size","message":"m.","owner":"user","path":"a.md","severity":"error"})");
    EXPECT_EQ(WorkspaceCompileDiagnostic::fromJSON(plain.toJSON()), plain);

    auto hinted = plain;
    hinted.hint = "h";
    EXPECT_NE(hinted, plain);
    // Parsed from lower case but written in upper case, as the expected text shows.
    hinted.cardID = Uuid::fromString("2f1c3b7a-8e4d-4c21-9a6b-0d5e7f9a1b2c");
    hinted.owner = WorkspaceCompileDiagnosticOwner::runtime;
    hinted.actionability = WorkspaceCompileDiagnosticActionability::reportOnly;
    EXPECT_EQ(canonical(hinted.toJSON()),
        R"({"actionability":"report_only","card_id":"2F1C3B7A-8E4D-4C21-9A6B-0D5E7F9A1B2C","code":"layout.invalid_size",)"
        R"("hint":"h","message":"m.","owner":"runtime","path":"a.md","severity":"error"})");

    auto json = hinted.toJSON();
    // This is the enumerator's name, not its JSON text report_only, so it must be refused.
    json.objectValue()->set("actionability", "reportOnly");
    EXPECT_THROW(WorkspaceCompileDiagnostic::fromJSON(json), DecodingError);
    // Restored first, or the decodes below would throw for this key instead of testing the nulls.
    json.objectValue()->set("actionability", "report_only");
    json.objectValue()->set("card_id", AnyCodableValue::null());
    json.objectValue()->set("hint", AnyCodableValue::null());
    EXPECT_FALSE(WorkspaceCompileDiagnostic::fromJSON(json).cardID);
    EXPECT_FALSE(WorkspaceCompileDiagnostic::fromJSON(json).hint);
    json.objectValue()->erase("path");
    EXPECT_THROW(WorkspaceCompileDiagnostic::fromJSON(json), DecodingError);
}

TEST(WorkspaceCompileResult, AlwaysWritesAllKeysAndAnEmptyDiagnosticList)
{
    const WorkspaceCompileResult result { .status = WorkspaceCompileResult::Status::ok, .compileToken = "t" };
    EXPECT_EQ(canonical(result.toJSON()),
        R"({"compile_token":"t","diagnostics":[],"status":"ok","summary":{"card_count":0,"checked_files":0,)"
        R"("elapsed_ms":0,"error_count":0,"warning_count":0}})");
    EXPECT_EQ(WorkspaceCompileResult::fromJSON(result.toJSON()), result);

    auto json = result.toJSON();
    // Unlike a request, a result does not fill in a missing summary count with 0.
    json.objectValue()->find("summary")->objectValue()->erase("elapsed_ms");
    EXPECT_THROW(WorkspaceCompileResult::fromJSON(json), DecodingError);
}

} // namespace
