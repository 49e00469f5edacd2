/*
 * Computes digests from memory and from streams and compares them with published values, then
 * checks where stream hashing starts and stops and how bytes are written as hex. Each known value
 * goes through both the span and the stream overload, so the two must agree.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/platform/Digest.h"
#include "engine/platform/IoError.h"

namespace Zelt::Engine {
namespace {

// The span only points into the string, so the string must outlive every use of the result.
std::span<const std::uint8_t> TextSpan(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

struct KnownDigest {
    DigestKind kind;
    const char* input;
    const char* hex;
};

class DigestKnownValues : public ::testing::TestWithParam<KnownDigest> {};

TEST_P(DigestKnownValues, MatchesTheStandardTestVectors) {
    const std::string input = GetParam().input;
    EXPECT_EQ(Digest::ToHex(Digest::Compute(GetParam().kind, TextSpan(input))), GetParam().hex);
    std::istringstream stream(input);
    EXPECT_EQ(Digest::ToHex(Digest::Compute(GetParam().kind, stream)), GetParam().hex);
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, DigestKnownValues,
    ::testing::Values(KnownDigest{DigestKind::Md5, "", "d41d8cd98f00b204e9800998ecf8427e"},
                      KnownDigest{DigestKind::Md5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
                      KnownDigest{DigestKind::Sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
                      KnownDigest{DigestKind::Sha256, "abc",
                                  "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
                      KnownDigest{DigestKind::Sha256, "",
                                  "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
                      KnownDigest{DigestKind::Sha512, "",
                                  "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce"
                                  "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e"}));

TEST(Digest, StreamIsReadFromItsPositionAndLeftAtItsEnd) {
    std::istringstream stream("xxabc");
    // Hashing starts at offset 2, so the "xx" is left out and the result is the digest of "abc".
    stream.seekg(2);
    EXPECT_EQ(Digest::ToHex(Digest::Md5(stream)), "900150983cd24fb0d6963f7d28e17f72");
    // Reading up to the end normally sets the stream's end and fail flags. They must be cleared
    // again, or tellg would return -1 instead of 5.
    EXPECT_TRUE(stream.good());
    EXPECT_EQ(stream.tellg(), std::streampos(5));
    // Hashed again without rewinding: what remains is empty.
    EXPECT_EQ(Digest::ToHex(Digest::Md5(stream)), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Digest, LargeStreamMatchesTheDigestOfItsBytes) {
    std::string big(200'000, '\0');
    // Adding 31 each time modulo 256 passes through all 256 byte values, including zero bytes and
    // those above 0x7f.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 + 7);
    std::istringstream stream(big);
    EXPECT_EQ(Digest::Sha256(stream), Digest::Sha256(TextSpan(big)));
}

TEST(Digest, FailedStreamIsRefusedRatherThanHashedAsEmpty) {
    // The open fails and sets the fail flag. Without a check, the stream would look like one with
    // no bytes and give a valid-looking digest.
    std::ifstream missing("/nonexistent/zelt/file.bin", std::ios::binary);
    EXPECT_THROW(Digest::Md5(missing), IoError);
}

TEST(Digest, ToHexIsLowerCaseTwoDigitsPerByte) {
    // 0x00 and 0x0f need a leading zero digit, which unpadded output would drop.
    const std::uint8_t bytes[] = {0x00, 0x0f, 0xa0, 0xff};
    EXPECT_EQ(Digest::ToHex(bytes), "000fa0ff");
    EXPECT_EQ(Digest::ToHex({}), "");
}

}  // namespace
}  // namespace Zelt::Engine
