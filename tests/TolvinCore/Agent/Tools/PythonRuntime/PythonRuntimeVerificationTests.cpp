/*
 * Checks the steps that decide whether a runtime manifest and archive are accepted: signature
 * checks, hex decoding, manifest validation, archive choice and the final file check. Test keys
 * sign the data, and a second key stands for a signer that must be refused. Archive choice is
 * driven by a fixture host that reports any machine name and system version a case needs. Most
 * failures are compared by message, because the order in which problems are reported is part of
 * what the tests pin down.
 */
#include "Agent/Tools/PythonRuntime/HexEncodedData.hpp"
#include "Agent/Tools/PythonRuntime/PythonRuntimeError.hpp"
#include "Agent/Tools/PythonRuntime/PythonRuntimeVerifier.hpp"
#include "support/ErrorText.hpp"

#include "Platform/Unicode.hpp"
#include "PythonRuntimeTestSupport.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

using namespace testing;

TEST(PythonRuntimeVerifier, ManifestSignatures)
{
    const auto& key = TestSigningKey::shared();
    const PythonRuntimeVerifier verifier(key.publicKeyDERBase64());
    const std::string manifest = R"({"runtime_version":"3.12.12","archives":[]})";
    const auto signature = key.signDER(manifest);

    // The signature is accepted both as raw DER bytes and, on the next line, as base64 text with a
    // trailing newline.
    EXPECT_NO_THROW(verifier.verifyManifest(manifest, signature));
    EXPECT_NO_THROW(verifier.verifyManifest(manifest, base64(signature) + "\n"));

    auto flipped = manifest;
    // Index 5 is the "t" of "runtime_version"; flipping its lowest bit makes it "u". The length
    // stays the same, so only the signature can reveal the change.
    flipped[5] ^= 0x01;
    EXPECT_EQ(errorText([&] { verifier.verifyManifest(flipped, signature); }), "Signature verification failed: Manifest signature mismatch.");
    // The signature covers the exact bytes. A trailing space leaves the JSON's meaning alone but
    // still breaks the match, so a manifest must be verified as received, before any reformatting.
    EXPECT_EQ(errorText([&] { verifier.verifyManifest(manifest + " ", signature); }), "Signature verification failed: Manifest signature mismatch.");
    EXPECT_EQ(errorText([&] { verifier.verifyManifest(manifest, TestSigningKey::other().signDER(manifest)); }),
        "Signature verification failed: Manifest signature mismatch.");
    // Text that cannot be read as a signature in either form raises CryptoError, unlike a
    // well-formed signature that does not match.
    EXPECT_THROW(verifier.verifyManifest(manifest, "not a signature"), CryptoError);
}

TEST(PythonRuntimeVerifier, PublicKeys)
{
    const auto& key = TestSigningKey::shared().publicKeyDERBase64();
    // The key's base64 must be unbroken: a line break after 64 characters, as PEM files have, is
    // refused, and so is a leading space. Signatures are read less strictly.
    const auto withLineBreak = key.substr(0, 64) + "\n" + key.substr(64);
    // The variable needs a name here: PythonRuntimeVerifier(withLineBreak); would declare a new
    // variable called withLineBreak instead of passing the key.
    EXPECT_EQ(errorText([&] { PythonRuntimeVerifier verifier(withLineBreak); }),
        "Managed Python runtime misconfigured: Invalid manifest public key DER base64.");
    EXPECT_EQ(errorText([&] { PythonRuntimeVerifier verifier(" " + key); }),
        "Managed Python runtime misconfigured: Invalid manifest public key DER base64.");
    // Valid base64 whose bytes are no key gets past the base64 check and fails later, with a
    // different exception type.
    EXPECT_THROW(PythonRuntimeVerifier(base64("not a key at all")), CryptoError);
    // 124 characters also guarantee that the split at 64 above falls inside the key, leaving 60
    // characters after the break.
    EXPECT_EQ(key.size(), 124u);
}

TEST(PythonRuntimeVerifier, ArchiveDigestSignatures)
{
    const auto& key = TestSigningKey::shared();
    const PythonRuntimeVerifier verifier(key.publicKeyDERBase64());
    const auto hex = sha256Hex("archive bytes");
    const auto digest = sha256("archive bytes");
    // The same SHA-256 digest as hex, but as its 32 raw bytes. The signature has to cover this
    // form, not the 64-character text.
    const std::string binary(reinterpret_cast<const char*>(digest.data()), digest.size());

    EXPECT_NO_THROW(verifier.verifyArchiveDigest(hex, key.signBase64(binary)));
    // Whitespace around the digest and around the signature is tolerated, unlike whitespace around
    // the public key.
    EXPECT_NO_THROW(verifier.verifyArchiveDigest(" " + hex + "\n", " " + key.signBase64(binary) + "\n"));
    // A signature made over the hex text is valid for that text but not for the raw digest, so it
    // must fail as a mismatch.
    EXPECT_EQ(errorText([&] { verifier.verifyArchiveDigest(hex, key.signBase64(hex)); }),
        "Signature verification failed: Archive signature mismatch.");
    EXPECT_EQ(errorText([&] { verifier.verifyArchiveDigest("xyz", key.signBase64(binary)); }),
        "Managed Python archive verification failed: Invalid sha256 hex format in manifest.");
    EXPECT_EQ(errorText([&] { verifier.verifyArchiveDigest(hex, "***"); }),
        "Managed Python archive verification failed: Invalid archive signature base64.");
}

TEST(HexEncodedData, DecodesLeniently)
{
    // The lengths are given explicitly so that the expected strings are built by byte count.
    // Whitespace between pairs is skipped and letter case does not matter.
    EXPECT_EQ(dataFromHex("AB cd 01"), std::string("\xAB\xCD\x01", 3));
    EXPECT_EQ(dataFromHex(" \n0a\t"), std::string("\x0A", 1));
    // Empty input decodes to an empty string, which differs from the missing result given for bad
    // input below.
    EXPECT_EQ(dataFromHex(""), std::string());
    // Three digits leave half a byte over. The cases below have an even length but contain
    // characters that are not hex digits, so a "0x" prefix is refused too.
    EXPECT_FALSE(dataFromHex("abc"));
    EXPECT_FALSE(dataFromHex("zz"));
    EXPECT_FALSE(dataFromHex("0x"));
}

struct ManifestCase {
    const char* name;
    std::string json;
    std::string error; // empty: decodes
};

class ManifestDecoding : public ::testing::TestWithParam<ManifestCase> { };

// A descriptor with every required field. Its digest "00" and its signature are far too short to
// be real, and the "valid" case still decodes: decoding checks the fields' presence and types, not
// whether they verify.
const std::string archive = R"({"arch":"x86_64","url":"bundle://a.tar.gz","sha256":"00","size":1,"min_macos":"12","archive_signature":"AA==","python_path":"python/bin/python3"})";

TEST_P(ManifestDecoding, ValidatesItsFields)
{
    const auto& testCase = GetParam();
    const auto outcome = errorText([&] { PythonRuntimeManager::decodeManifest(testCase.json); });
    if (testCase.error.empty())
        EXPECT_EQ(outcome, nothingThrown);
    else
        EXPECT_TRUE(outcome.starts_with(testCase.error)) << outcome;
}

// When both the version and the archive list are bad, the version is reported. The cases with a
// missing field, a size given as text and broken JSON compare just the common prefix, since the
// rest comes from the decoder.
INSTANTIATE_TEST_SUITE_P(Cases, ManifestDecoding,
    ::testing::Values(
        ManifestCase { "valid", R"({"runtime_version":"3.12","archives":[)" + archive + "]}", "" },
        ManifestCase { "extraKeysIgnored", R"({"runtime_version":"3.12","notes":"x","archives":[)" + archive + "]}", "" },
        ManifestCase { "blankVersion", R"({"runtime_version":"  \n","archives":[)" + archive + "]}",
            "Invalid python-manifest.json: runtime_version must be non-empty." },
        ManifestCase { "noArchives", R"({"runtime_version":"3.12","archives":[]})",
            "Invalid python-manifest.json: archives must be non-empty." },
        ManifestCase { "blankVersionIsReportedFirst", R"({"runtime_version":"","archives":[]})",
            "Invalid python-manifest.json: runtime_version must be non-empty." },
        ManifestCase { "missingPythonPath", R"({"runtime_version":"3.12","archives":[{"arch":"x86_64","url":"u","sha256":"00","size":1,"min_macos":"12","archive_signature":"AA=="}]})",
            "Invalid python-manifest.json: " },
        ManifestCase { "sizeAsText", R"({"runtime_version":"3.12","archives":[{"arch":"x86_64","url":"u","sha256":"00","size":"1","min_macos":"12","archive_signature":"AA==","python_path":"p"}]})",
            "Invalid python-manifest.json: " },
        ManifestCase { "notJSON", "{", "Invalid python-manifest.json: " }),
    [](const auto& info) { return std::string(info.param.name); });

PythonRuntimeArchiveDescriptor descriptor(std::string arch, std::string minimum)
{
    // The url is built from minimum before minimum is moved away; a braced list is evaluated in
    // order, so these two fields must not swap places. The url then tells a test which descriptor
    // was chosen.
    return { .arch = std::move(arch), .url = "bundle://" + minimum, .minMacOS = std::move(minimum) };
}

class ArchiveSelection : public ::testing::Test {
protected:
    // The chosen archive's "url", or the error's description.
    std::string select(std::string machine, std::string system, std::vector<PythonRuntimeArchiveDescriptor> archives)
    {
        // The lambdas copy their strings, so the fixture's host can still answer after select has
        // returned. They replace whatever an earlier call had set.
        fixture.host.machineName = [machine] { return machine; };
        fixture.host.operatingSystemVersion = [system] { return std::optional<std::string>(system); };
        const auto manager = fixture.make();
        // Only the runtime's own errors become text. Any other exception leaves the function and
        // fails the test.
        try {
            return manager->selectArchive({ "3.12", std::move(archives) }).url;
        } catch (const PythonRuntimeError& error) {
            return error.what();
        }
    }

    ManagerFixture fixture;
};

TEST_F(ArchiveSelection, ManifestOrderDecidesAndCaseDoesNot)
{
    auto other = descriptor("x86_64", "1");
    auto universal = descriptor("UNIVERSAL", "2");
    auto exact = descriptor("ARM64", "3");
    // The universal archive wins although an exact match follows it, since the first usable entry
    // is taken. System version 14 meets both minimums, 2 and 3, so it plays no part.
    EXPECT_EQ(select("arm64", "14", { other, universal, exact }), "bundle://2");
    EXPECT_EQ(select("riscv64", "14", { other, exact }), "No managed Python archive for architecture 'riscv64'.");
}

TEST_F(ArchiveSelection, SystemVersionMinimums)
{
    // Every archive here matches the machine, so the minimums alone decide.
    const auto pick = [&](std::vector<std::string> minimums, std::string system = "14.0.0") {
        std::vector<PythonRuntimeArchiveDescriptor> archives;
        for (auto& minimum : minimums)
            archives.push_back(descriptor("arm64", minimum));
        return select("arm64", system, archives);
    };
    EXPECT_EQ(pick({ "14" }), "bundle://14");
    EXPECT_EQ(pick({ "13.9.9" }), "bundle://13.9.9");
    // A minimum without digits parses as 0.0.0, which any system meets.
    EXPECT_EQ(pick({ "abc" }), "bundle://abc");
    // 14.0.1 and 15.0 are newer than 14.0.0, and "." parses to no version at all. Each is passed
    // over until 13.0 fits.
    EXPECT_EQ(pick({ "14.0.1", "15.0", "", ".", "13.0" }), "bundle://13.0");
    // When nothing fits, the lowest minimum is named rather than the first one listed.
    EXPECT_EQ(pick({ "15.0", "14.1" }), "Managed Python archive requires OS version 14.1 or newer.");
    // Versions compare as numbers. As text "100.0" would sort before "27.0", and in the next case
    // "13.10" before "13.9".
    EXPECT_EQ(pick({ "27.0", "100.0" }), "Managed Python archive requires OS version 27.0 or newer.");
    EXPECT_EQ(pick({ "13.10", "13.9" }, "12"), "Managed Python archive requires OS version 13.9 or newer.");
    // A system that names no version meets only minimums of zero.
    fixture.host.operatingSystemVersion = [] { return std::optional<std::string>(); };
    const auto manager = fixture.make();
    EXPECT_TRUE(manager->isCurrentOSCompatible("0"));
    EXPECT_FALSE(manager->isCurrentOSCompatible("1"));
}

TEST(PythonRuntimeOSVersion, Parsing)
{
    using Version = PythonRuntimeManager::OSVersion;
    EXPECT_EQ(PythonRuntimeManager::parseOSVersion("13"), (Version { 13, 0, 0 }));
    EXPECT_EQ(PythonRuntimeManager::parseOSVersion(" 13.4.1\n"), (Version { 13, 4, 1 }));
    EXPECT_EQ(PythonRuntimeManager::parseOSVersion("14.x"), (Version { 14, 0, 0 }));
    EXPECT_EQ(PythonRuntimeManager::parseOSVersion("abc"), (Version { 0, 0, 0 }));
    EXPECT_EQ(PythonRuntimeManager::parseOSVersion("13..0"), (Version { 13, 0, 0 }));
    EXPECT_EQ(PythonRuntimeManager::parseOSVersion("22.04.1.7"), (Version { 22, 4, 1 }));
    EXPECT_FALSE(PythonRuntimeManager::parseOSVersion("."));
    EXPECT_FALSE(PythonRuntimeManager::parseOSVersion(" "));
    EXPECT_LT(PythonRuntimeManager::compareOSVersion({ 13, 9, 9 }, { 13, 10, 0 }), 0);
    EXPECT_EQ(PythonRuntimeManager::compareOSVersion({ 14, 0, 0 }, { 14, 0, 0 }), 0);
}

TEST(PythonRuntimeArchiveVerification, SizeDigestAndSignature)
{
    const TemporaryDirectory folder("tolvin-archive");
    const auto archivePath = makeRuntimeArchive(folder.path(), "runtime.tar.gz");
    const auto described = describeArchive(archivePath, "bundle://runtime.tar.gz");
    const PythonRuntimeVerifier verifier(TestSigningKey::shared().publicKeyDERBase64());

    EXPECT_NO_THROW(PythonRuntimeManager::verifyArchive(archivePath, described, verifier));
    // The digest is compared without regard to letter case, so manifests may use either.
    auto upperCase = described;
    upperCase.sha256 = unicode::uppercased(described.sha256);
    EXPECT_NO_THROW(PythonRuntimeManager::verifyArchive(archivePath, upperCase, verifier));

    const auto bytes = FileSystem::readFile(archivePath);
    const auto shortened = folder.path() / "short.tar.gz";
    // One byte less breaks both size and digest, but the size is reported, so it is checked first.
    FileSystem::writeFileAtomically(shortened, bytes.substr(0, bytes.size() - 1));
    EXPECT_EQ(errorText([&] { PythonRuntimeManager::verifyArchive(shortened, described, verifier); }),
        "Managed Python archive verification failed: size mismatch expected=" + std::to_string(bytes.size())
            + " actual=" + std::to_string(bytes.size() - 1));

    auto changed = bytes;
    // Flipping a bit keeps the length, so the size check passes and the digest has to catch the
    // change.
    changed.back() ^= 0x01;
    const auto tampered = folder.path() / "tampered.tar.gz";
    FileSystem::writeFileAtomically(tampered, changed);
    EXPECT_EQ(errorText([&] { PythonRuntimeManager::verifyArchive(tampered, described, verifier); }),
        "Managed Python archive verification failed: sha256 mismatch expected=" + described.sha256 + " actual=" + sha256Hex(changed));

    auto foreign = described;
    // The same file described with the other key: size and digest still match, which leaves the
    // signature as the only thing wrong.
    foreign.archiveSignature = describeArchive(archivePath, "", TestSigningKey::other()).archiveSignature;
    EXPECT_EQ(errorText([&] { PythonRuntimeManager::verifyArchive(archivePath, foreign, verifier); }),
        "Signature verification failed: Archive signature mismatch.");
    // An unreadable path surfaces as a file system error, not as a failed verification.
    EXPECT_THROW(PythonRuntimeManager::verifyArchive(folder.path() / "missing.tar.gz", described, verifier), FileSystemError);
    EXPECT_EQ(PythonRuntimeManager::sha256Hex(archivePath), sha256Hex(bytes));
}

} // namespace
} // namespace tolvin
