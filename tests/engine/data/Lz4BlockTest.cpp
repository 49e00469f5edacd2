#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/data/Lz4Block.h"
#include "engine/runtime/Errors.h"

namespace Zelt::Engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return bytes;
}

Bytes Repetitive(std::size_t size) {
    const std::string pattern = "{\"m_id\":\"card_0001\",\"m_count\":3},";
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(pattern[i % pattern.size()]);
    return bytes;
}

TEST(Lz4BlockTest, RoundTrips) {
    const Bytes inputs[] = {{}, {'a'}, {'a', 'b', 'c'}, Repetitive(100000), RandomBytes(65536, 7), Bytes(1 << 20, 0)};
    for (const Bytes& input : inputs) {
        Bytes block = Lz4Block::Compress(input);
        EXPECT_EQ(Lz4Block::Decompress(block, input.size()), input) << input.size() << " bytes";
    }
    EXPECT_LT(Lz4Block::Compress(Repetitive(100000)).size(), 2000u);
}

// A raw block has no frame: this one is a single literal run.
TEST(Lz4BlockTest, DecodesAHandMadeBlock) {
    const Bytes block = {0x50, 'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(Lz4Block::Decompress(block, 5), (Bytes{'h', 'e', 'l', 'l', 'o'}));
    // Literal "ab", then a match of offset 2 and length 4 + 4, then the last five literals.
    const Bytes withMatch = {0x24, 'a', 'b', 0x02, 0x00, 0x50, 'a', 'b', 'a', 'b', 'a'};
    EXPECT_EQ(Lz4Block::Decompress(withMatch, 15),
              (Bytes{'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b', 'a'}));
}

TEST(Lz4BlockTest, SizeMismatchThrows) {
    Bytes input = Repetitive(1000);
    Bytes block = Lz4Block::Compress(input);
    EXPECT_THROW(Lz4Block::Decompress(block, 999), FormatError);
    EXPECT_THROW(Lz4Block::Decompress(block, 1001), FormatError);
    EXPECT_THROW(Lz4Block::Decompress(block, 0), FormatError);
    // A size no block of this length can reach is refused before anything is allocated.
    EXPECT_THROW(Lz4Block::Decompress(block, 2000000000), FormatError);
}

TEST(Lz4BlockTest, CorruptBlocksThrow) {
    Bytes input = Repetitive(5000);
    Bytes block = Lz4Block::Compress(input);
    for (std::size_t length = 0; length < block.size(); ++length) {
        Bytes cut(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(length));
        ASSERT_THROW(Lz4Block::Decompress(cut, input.size()), FormatError) << length;
    }
    // A match reaching before the start of the output.
    const Bytes badOffset = {0x14, 'a', 0x09, 0x00, 0x50, 'a', 'a', 'a', 'a', 'a'};
    EXPECT_THROW(Lz4Block::Decompress(badOffset, 14), FormatError);
    EXPECT_THROW(Lz4Block::Decompress(Bytes{}, 0), FormatError);
    for (unsigned seed = 0; seed < 50; ++seed) {
        Bytes garbage = RandomBytes(64, seed);
        try {
            Bytes out = Lz4Block::Decompress(garbage, 100);
            EXPECT_EQ(out.size(), 100u);
        } catch (const FormatError&) {
        }
    }
}

}  // namespace
}  // namespace Zelt::Engine
