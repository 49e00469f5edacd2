/*
 * Checks the bundle cipher from the key up to whole encrypted bundles. Expected values are rebuilt
 * here from plain SHA-1 and single AES blocks, so derivation and key stream are compared with
 * their definition and not only with a round trip. Password and bundle name together make the key,
 * so both must be the same when encrypting and decrypting. AssetBundle sits on top and reads its
 * entries through the decrypting stream. Random data comes from fixed seeds, which makes a failure
 * repeatable.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "core/assets/AssetBundle.h"
#include "core/assets/BundleEncryptor.h"
#include "core/assets/SeekableAesStream.h"
#include "engine/platform/Aes128.h"
#include "engine/platform/Digest.h"
#include "engine/runtime/Errors.h"

namespace ZeltKit {
namespace {

using Zelt::Engine::Aes128;
using Zelt::Engine::Digest;

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// The standard fixes the output of mt19937, so a seed gives the same bytes on every platform. The
// cast keeps the low eight bits of each number.
std::vector<std::uint8_t> RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<std::uint8_t> out(n);
    for (auto& b : out) b = static_cast<std::uint8_t>(gen());
    return out;
}

// The stream owns the memory stream, which owns the bytes. The vector is taken by value, so a test
// can pass the same ciphertext again for another password or name.
std::unique_ptr<SeekableAesStream> Decrypting(std::vector<std::uint8_t> encrypted, std::string_view password,
                                              std::string_view name) {
    return std::make_unique<SeekableAesStream>(std::make_unique<MemoryStream>(std::move(encrypted)), password,
                                               Bytes(name));
}

TEST(BundleKeyTest, IsPbkdf1OverSha1TruncatedToSixteenBytes) {
    const auto salt = Bytes("Ui");
    // One iteration hashes the password with the salt directly behind it. Later rounds hash only
    // the previous digest, so three iterations are this hash plus two more.
    auto once = Digest::Sha1(Bytes("lanternsUi"));
    auto thrice = Digest::Sha1(Digest::Sha1(once));
    const auto k1 = DeriveBundleKey("lanterns", salt, 1);
    const auto k3 = DeriveBundleKey("lanterns", salt, 3);
    // The key is shorter than the 20-byte digest. Comparing over the key's range checks it against
    // the leading bytes.
    EXPECT_TRUE(std::equal(k1.begin(), k1.end(), once.begin()));
    EXPECT_TRUE(std::equal(k3.begin(), k3.end(), thrice.begin()));
    EXPECT_NE(DeriveBundleKey("lanterns", Bytes("Battle"), 3), k3);
    EXPECT_THROW(DeriveBundleKey("lanterns", salt, 0), Zelt::Engine::ArgumentOutOfRangeError);
}

TEST(BundleKeyTest, TheSaltIsTheFileNameWithoutDirectoryOrExtension) {
    // Query and fragment go before the extension is cut, and only the last dot of the last path
    // part counts: "dir.v1/Title" keeps its whole name, while "Title.tar.bundle" loses just
    // ".bundle".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"bundles/ui/Title.bundle", "Title"},
        {"other/Title.bundle", "Title"},
        {"Title", "Title"},
        {"https://cdn.example/b/Title.bundle?v=3#x", "Title"},
        {"dir.v1/Title", "Title"},
        {"a/Title.tar.bundle", "Title.tar"},
    };
    for (const auto& [location, name] : cases) EXPECT_EQ(BundleNameOf(location), name) << location;
}

TEST(SeekableAesStreamTest, EachByteIsXoredWithTheCounterBlockKeyStream) {
    BundleCryptoSettings settings;
    // 45 bytes make two full blocks and 13 bytes of a third, so the counter moves on twice and the
    // last block is used in part.
    const auto plain = RandomBytes(45, 1);
    const auto encrypted = EncryptBundleBytes(plain, "Ui", "pw", settings);
    ASSERT_EQ(encrypted.size(), plain.size());
    const auto key = DeriveBundleKey("pw", Bytes("Ui"), settings.iterations);
    for (std::size_t p = 0; p < plain.size(); ++p) {
        Aes128::Block counter{};
        // Byte 17 lies in block 1, so it uses counter value counterStart + 1 and byte 1 of that
        // key block.
        const std::uint64_t n = p / 16 + settings.counterStart;
        // The number fills the low eight bytes with the least significant first: 258 is stored as
        // 02 01 00 and so on. The bytes from index 8 come from the settings and stay the same for
        // all blocks.
        for (int b = 0; b < 8; ++b) counter[b] = static_cast<std::uint8_t>(n >> (8 * b));
        std::copy(settings.counterHigh.begin(), settings.counterHigh.end(), counter.begin() + 8);
        const auto keyBlock = Aes128::EncryptBlock(key, counter);
        ASSERT_EQ(encrypted[p], plain[p] ^ keyBlock[p % 16]) << "byte " << p;
    }
}

TEST(SeekableAesStreamTest, ReadsAtAnyPositionAndLengthRoundTrip) {
    const auto plain = RandomBytes(16 * 40 + 7, 2);  // not a multiple of 16
    const auto encrypted = EncryptBundleBytes(plain, "Battle", "pw");
    auto stream = Decrypting(encrypted, "pw", "Battle");

    // Asks for ten bytes more than exist. The read must stop short and report 647, not fail.
    std::vector<std::uint8_t> whole(plain.size() + 10);
    EXPECT_EQ(stream->Read(whole, 0, whole.size()), plain.size());
    whole.resize(plain.size());
    EXPECT_EQ(whole, plain);
    std::vector<std::uint8_t> none(4, 0xAA);
    EXPECT_EQ(stream->Read(none, 0, 4), 0u);  // at the end
    EXPECT_EQ(none, std::vector<std::uint8_t>(4, 0xAA));

    std::mt19937 gen(3);
    for (int i = 0; i < 200; ++i) {
        // Positions run from 0 to 646 and lengths from 1 to 37, so a piece can start inside a
        // block and touch up to four. Position 640 with length 20 gives only the last 7 bytes.
        const std::size_t pos = gen() % plain.size();
        const std::size_t len = 1 + gen() % 37;
        std::vector<std::uint8_t> piece(len + 3, 0);
        stream->Seek(static_cast<std::int64_t>(pos), SeekOrigin::Begin);
        const auto n = stream->Read(piece, 3, len);
        ASSERT_EQ(n, std::min(len, plain.size() - pos));
        ASSERT_TRUE(std::equal(piece.begin() + 3, piece.begin() + 3 + static_cast<std::ptrdiff_t>(n),
                               plain.begin() + static_cast<std::ptrdiff_t>(pos)))
            << "at " << pos << " length " << len;
    }
    // Offset 2 plus count 3 needs five bytes in a buffer of four.
    std::vector<std::uint8_t> small(4);
    EXPECT_THROW(stream->Read(small, 2, 3), Zelt::Engine::ArgumentOutOfRangeError);
}

TEST(SeekableAesStreamTest, WritingEncryptsTheCallersBufferAndReadsBackThroughAnotherStream) {
    auto memory = std::make_unique<MemoryStream>();
    // Valid until the end of the test, because the writer keeps the memory stream alive.
    MemoryStream* file = memory.get();
    SeekableAesStream writer(std::move(memory), "pw", Bytes("Ui"));
    auto first = Bytes("hello, ");
    // The first write is 7 bytes long, so this one starts inside block 0 and must go on with key
    // stream byte 7.
    auto second = Bytes("bundle world!");
    // Write encrypts in place, so the plain text has to be copied before the call.
    const auto secondPlain = second;
    writer.Write(std::span<std::uint8_t>(first), 0, first.size());
    writer.Write(std::span<std::uint8_t>(second), 0, second.size());
    EXPECT_NE(second, secondPlain);  // left encrypted
    EXPECT_EQ(std::vector<std::uint8_t>(file->Bytes().begin() + 7, file->Bytes().end()), second);

    auto reader = Decrypting(file->Bytes(), "pw", "Ui");
    std::vector<std::uint8_t> back(20);
    ASSERT_EQ(reader->Read(back, 0, 20), 20u);
    EXPECT_EQ(back, Bytes("hello, bundle world!"));

    // A wrong salt raises no error at this level; the read just yields other bytes.
    auto otherSalt = Decrypting(file->Bytes(), "pw", "Ui2");
    std::vector<std::uint8_t> wrong(20);
    otherSalt->Read(wrong, 0, 20);
    EXPECT_NE(wrong, back);
}

TEST(AssetBundleTest, BuildsAndOpensAndReadsOnDemandThroughTheCipher) {
    const AssetBundle::Contents contents = {
        {"Prefabs/Card.json", Bytes("{\"a\":1}")},
        {"Textures/empty.bin", {}},
        {"Timelines/Win.json", RandomBytes(300, 4)},
    };
    const auto encrypted = EncryptBundleBytes(AssetBundle::Build(contents), "Battle", "pw");
    auto bundle = AssetBundle::Open(Decrypting(encrypted, "pw", "Battle"), "Battle");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->AssetNames(),
              (std::vector<std::string>{"Prefabs/Card.json", "Textures/empty.bin", "Timelines/Win.json"}));
    EXPECT_EQ(bundle->LoadBytes("Timelines/Win.json"), contents[2].second);
    EXPECT_EQ(bundle->LoadBytes("Prefabs/Card.json"), contents[0].second);
    EXPECT_TRUE(bundle->LoadBytes("Textures/empty.bin").empty());
    EXPECT_THROW(bundle->LoadBytes("Nope"), Zelt::Engine::KeyNotFoundError);
    bundle->Unload();
    EXPECT_THROW(bundle->LoadBytes("Prefabs/Card.json"), Zelt::Engine::InvalidOperationError);

    std::string error;
    // The wrong password turns the header into noise. Open reports that with an empty result and a
    // message, not with an exception.
    EXPECT_FALSE(AssetBundle::Open(Decrypting(encrypted, "other", "Battle"), "Battle", &error));
    EXPECT_FALSE(error.empty());
}

TEST(AssetBundleTest, RefusesDamagedHeadersAndHostileNames) {
    auto plain = AssetBundle::Build({{"a", Bytes("xyz")}});
    struct Case {
        std::string what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    // 8 bytes, the 4-byte count and the 2-byte name length make 14, so the data ends where the
    // first name would begin.
    cases.push_back({"cut in the header", {plain.begin(), plain.begin() + 14}});
    auto huge = plain;
    huge[8] = 0xFF;  // entry count far past the file
    cases.push_back({"huge count", huge});
    auto outside = plain;
    outside[8 + 4 + 2 + 1 + 8] = 0x10;  // size of "a" past the data
    cases.push_back({"entry outside", outside});
    // Build refuses such names itself, as checked below, so the name is patched into finished
    // bytes. Its length stays two, which leaves the other fields valid.
    auto badName = AssetBundle::Build({{"a.", Bytes("xyz")}});
    badName[8 + 4 + 2] = '.';  // "a." -> ".." after the fact
    badName[8 + 4 + 3] = '.';
    cases.push_back({"dot-dot name", badName});
    for (const auto& c : cases) {
        EXPECT_FALSE(AssetBundle::Open(std::make_unique<MemoryStream>(c.bytes), "x")) << c.what;
    }
    EXPECT_THROW(AssetBundle::Build({{"../up", {}}}), Zelt::Engine::InvalidKeyError);
    EXPECT_THROW(AssetBundle::Build({{"a", {}}, {"a", {}}}), Zelt::Engine::DuplicateKeyError);
}

TEST(BundleEncryptorTest, CollectsFilesByRelativeNameInOrdinalOrderSkippingLinks) {
    // The process id keeps parallel runs apart, and the removal clears what an earlier run with
    // the same id left.
    const auto dir = std::filesystem::temp_directory_path() / ("zelt-collect-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "Prefabs");
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the directory is collected.
    std::ofstream(dir / "b.txt") << "b";
    std::ofstream(dir / "Prefabs" / "Card.json") << "{}";
    std::filesystem::create_symlink("/etc/hostname", dir / "link.txt");
    const auto contents = CollectDirectory(dir);
    // The contents are already in memory, so the directory can go before an assertion ends the
    // test early.
    std::filesystem::remove_all(dir);
    ASSERT_EQ(contents.size(), 2u);
    // Ordinal order compares byte values, which puts 'P' (0x50) before 'b' (0x62).
    EXPECT_EQ(contents[0].first, "Prefabs/Card.json");
    EXPECT_EQ(contents[1].first, "b.txt");
    EXPECT_EQ(contents[1].second, Bytes("b"));
}

}  // namespace
}  // namespace ZeltKit
