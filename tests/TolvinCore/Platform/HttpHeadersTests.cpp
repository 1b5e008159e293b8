/*
 * Checks the header list and what a response derives from it. Fields are kept in order, and
 * repeated names stay separate entries until they are read, when value joins them and values lists
 * them. Names match without regard to case but only in full. The response reads its MIME type and
 * text encoding from the Content-Type field, each of which can be absent on its own.
 */
#include "Platform/HttpHeaders.hpp"
#include "Platform/HttpResponse.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace tolvin;

namespace {

TEST(HttpHeaders, LookupIgnoresCaseAndCombinesRepeatedFields)
{
    const HttpHeaders headers { { "Accept", "text/html" }, { "Set-Cookie", "a=1" }, { "set-cookie", "b=2" } };
    EXPECT_EQ(headers.value("ACCEPT"), "text/html");
    EXPECT_EQ(headers.value("Set-Cookie"), "a=1, b=2");
    EXPECT_EQ(headers.values("SET-COOKIE"), (std::vector<std::string> { "a=1", "b=2" }));
    // A missing field gives no value at all, which keeps it apart from a field whose value is
    // empty.
    EXPECT_EQ(headers.value("Accept-Language"), std::nullopt);
    EXPECT_TRUE(headers.values("Accept-Language").empty());
    EXPECT_FALSE(headers.contains("Accep"));
}

TEST(HttpHeaders, SetReplacesEveryFieldOfTheNameInTheFirstOnesPlace)
{
    HttpHeaders headers { { "X-A", "1" }, { "Content-Type", "text/plain" }, { "X-B", "2" }, { "content-type", "text/html" } };
    // The second field takes the new value in its place, and the fourth, the same name in other
    // case, is dropped. X-C below is new and so goes to the end.
    headers.set("CONTENT-TYPE", "application/json");
    headers.set("X-C", "3");
    EXPECT_EQ(headers, (HttpHeaders { { "X-A", "1" }, { "CONTENT-TYPE", "application/json" }, { "X-B", "2" }, { "X-C", "3" } }));

    // The name is now present twice, in two spellings. One remove takes both, so the next finds
    // nothing and returns false.
    headers.add("x-a", "4");
    EXPECT_TRUE(headers.remove("X-A"));
    EXPECT_FALSE(headers.remove("X-A"));
    EXPECT_EQ(headers, (HttpHeaders { { "CONTENT-TYPE", "application/json" }, { "X-B", "2" }, { "X-C", "3" } }));
}

TEST(HttpResponse, MimeTypeAndTextEncodingComeFromContentType)
{
    struct Case {
        std::optional<std::string> contentType;
        std::optional<std::string> mimeType;
        std::optional<std::string> textEncodingName;
    };
    // Types and charset names come back in lower case. In the multipart case the first charset=
    // lies inside the quoted boundary, so a semicolon within quotes must not start a new
    // parameter; the result is utf-8, not x. An empty charset counts as none, and a missing type
    // does not keep the charset from being read.
    const Case cases[] = {
        { std::nullopt, std::nullopt, std::nullopt },
        { "application/json", "application/json", std::nullopt },
        { "Text/HTML; Charset=UTF-8", "text/html", "utf-8" },
        { "text/plain ;format=flowed; charset=\"ISO-8859-1\"", "text/plain", "iso-8859-1" },
        { "multipart/mixed; boundary=\"a;charset=x\"; charset=utf-8", "multipart/mixed", "utf-8" },
        { "text/plain; charset=\"\"", "text/plain", std::nullopt },
        { "; charset=utf-8", std::nullopt, "utf-8" },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.contentType.value_or("<none>"));
        HttpResponse response;
        // No value in the table means the response gets no Content-Type field, not an empty one.
        if (testCase.contentType)
            response.headers.add("content-type", *testCase.contentType);
        EXPECT_EQ(response.mimeType(), testCase.mimeType);
        EXPECT_EQ(response.textEncodingName(), testCase.textEncodingName);
    }
}

} // namespace
