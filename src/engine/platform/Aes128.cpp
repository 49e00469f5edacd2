/*
 * Encrypts a single block with AES-128 in ECB mode through OpenSSL, so equal keys and blocks give
 * equal output.
 */
#include "engine/platform/Aes128.h"

#include <openssl/evp.h>

#include <memory>

#include "engine/runtime/Errors.h"

namespace Zelt::Engine {

Aes128::Block Aes128::EncryptBlock(const Key& key, const Block& block) {
    // The smart pointer frees the context on every path, including the throws below.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                            &EVP_CIPHER_CTX_free);
    // One block with no chaining and no padding.
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_128_ecb(), nullptr, key.data(), nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1) {
        throw InvalidOperationError("The AES-128 cipher could not be initialised.");
    }
    Block out{};
    int written = 0;
    // A full block is written out by the update call itself, so no final call follows; written
    // must match the block size.
    if (EVP_EncryptUpdate(context.get(), out.data(), &written, block.data(),
                          static_cast<int>(block.size())) != 1 ||
        written != static_cast<int>(out.size())) {
        throw InvalidOperationError("The AES-128 block could not be encrypted.");
    }
    return out;
}

}  // namespace Zelt::Engine
