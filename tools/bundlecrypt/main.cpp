// bundlecrypt: packs a directory into an asset bundle, or takes a plain bundle, and writes it
// encrypted for the bundle provider. The bundle name (the salt) is the output's file name without
// directory and extension, so rename an encrypted bundle only by re-encrypting it.
//
//   bundlecrypt pack <directory> <out.bundle> [options]
//   bundlecrypt encrypt <plain.bundle> <out.bundle> [options]
// Options: --password TEXT (default: the built-in default password), --iterations N, --counter-start N.
// Prints the SHA-256 of the written file ("<hex>  <path>"): the digest the catalogue must list for the
// bundle ("sha256" of its entry, or of its location), on every route; a bundle listed without one is
// refused.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "core/assets/AssetBundle.h"
#include "core/assets/BundleEncryptor.h"
#include "core/assets/Stream.h"
#include "engine/platform/Digest.h"
#include "engine/text/NumberParse.h"

namespace {

int Usage() {
    std::cerr << "usage: bundlecrypt pack <directory> <out.bundle> [--password TEXT] [--iterations N] "
                 "[--counter-start N]\n"
                 "       bundlecrypt encrypt <plain.bundle> <out.bundle> [same options]\n";
    return 2;
}

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    using namespace ZeltKit;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 3) return Usage();
    const std::string mode = args[0];
    const std::filesystem::path input = args[1];
    const std::filesystem::path output = args[2];
    BundleCryptoSettings settings = BundleCryptoSettings::Current();
    std::string password = settings.defaultPassword;
    for (std::size_t i = 3; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return Usage();
        const std::string& value = args[i + 1];
        if (args[i] == "--password") {
            password = value;
        } else if (args[i] == "--iterations") {
            if (!Zelt::Engine::TryParseInt32(value, settings.iterations) || settings.iterations < 1)
                return Usage();
        } else if (args[i] == "--counter-start") {
            std::int64_t start = 0;
            if (!Zelt::Engine::TryParseInt64(value, start) || start < 0) return Usage();
            settings.counterStart = static_cast<std::uint64_t>(start);
        } else {
            return Usage();
        }
    }
    try {
        std::vector<std::uint8_t> plain;
        if (mode == "pack") {
            plain = AssetBundle::Build(CollectDirectory(input));
        } else if (mode == "encrypt") {
            plain = ReadAll(input);
            if (!AssetBundle::Open(std::make_unique<MemoryStream>(plain), input.stem().string())) {
                std::cerr << "bundlecrypt: " << input << " is no plain asset bundle\n";
                return 1;
            }
        } else {
            return Usage();
        }
        const auto encrypted = EncryptBundleBytes(plain, BundleNameOf(output.string()), password, settings);
        const auto temporary = output.string() + ".part";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(encrypted.data()),
                      static_cast<std::streamsize>(encrypted.size()));
            if (!out) throw std::runtime_error("cannot write " + temporary);
        }
        std::filesystem::rename(temporary, output);
        std::cout << Zelt::Engine::Digest::ToHex(Zelt::Engine::Digest::Sha256(encrypted)) << "  "
                  << output.string() << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "bundlecrypt: " << e.what() << "\n";
        return 1;
    }
}
