/*
 * Encrypts single blocks and checks them against a published vector, then checks that equal inputs
 * give equal blocks and different keys do not.
 */
#include <gtest/gtest.h>

#include "engine/platform/Aes128.h"
#include "engine/platform/Digest.h"

namespace Zelt::Engine {
namespace {

TEST(Aes128, EncryptsTheStandardTestBlock) {
    // FIPS-197, appendix C.1.
    const Aes128::Key key{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                          0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f};
    const Aes128::Block plain{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                              0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
    EXPECT_EQ(Digest::ToHex(Aes128::EncryptBlock(key, plain)), "69c4e0d86a7b0430d8cdb78070b4c55a");
}

TEST(Aes128, SameInputGivesSameBlockAndKeysDiffer) {
    const Aes128::Key a{};
    Aes128::Key b{};
    // The keys differ by one bit in the last byte, so an implementation that ignored the end of
    // the key would fail.
    b[15] = 1;
    const Aes128::Block block{};
    EXPECT_EQ(Aes128::EncryptBlock(a, block), Aes128::EncryptBlock(a, block));
    EXPECT_NE(Aes128::EncryptBlock(a, block), Aes128::EncryptBlock(b, block));
}

}  // namespace
}  // namespace Zelt::Engine
