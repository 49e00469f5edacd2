/*
 * Builds the licence text from a fixed table of notices. LinkedLicenseEntries turns the table into
 * entries marked for all platforms, and GetLicenseText joins the entries that fit the platform
 * asked for. The table itself is not filtered.
 */
#include "sound_settings/settings/LicenseNotices.h"

#include "engine/ui/FontAsset.h"

namespace Zelt::App::Settings {

std::string GetLicenseText(const std::vector<LicenseTextData>& entries, LicenseFlags current) {
    std::string text;
    for (const auto& entry : entries) {
        // The entry must cover all bits of current, not just one. An entry for Steam and Switch
        // has flags 3: for Steam, 3 & 1 is 1 and it is kept; for PS5, 3 & 4 is 0 and it is
        // skipped. A current of None matches every entry.
        if (!Matches(entry.activeFlags, current)) continue;
        text += entry.text;
        text += "\n\n";
    }
    return text;
}

const std::vector<LinkedLicense>& LinkedLicenses() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The fields are string views that own no text, so a new row needs strings that live as long,
    // such as literals. A library leaves the third field empty, a font the second.
    static const std::vector<LinkedLicense> list = {
        {"{fmt}", "fmt::fmt", "", "{fmt}: MIT License. Copyright (c) 2012 - present, Victor Zverovich and {fmt} contributors."},
        {"JSON for Modern C++", "nlohmann_json::nlohmann_json", "", "JSON for Modern C++: MIT License. Copyright (c) 2013-2022 Niels Lohmann."},
        {"LZ4", "PkgConfig::LZ4", "", "LZ4 library: BSD 2-Clause License. Copyright (c) 2011-2020, Yann Collet."},
        {"SQLite", "SQLite::SQLite3", "", "SQLite: public domain."},
        {"SDL2", "SDL2::SDL2", "", "Simple DirectMedia Layer: zlib License. Copyright (C) 1997-2024 Sam Lantinga."},
        {"SDL2_ttf", "SDL2_ttf::SDL2_ttf", "", "SDL_ttf: zlib License. Copyright (C) 2001-2024 Sam Lantinga. Uses FreeType (FreeType License)."},
        {"SDL2_mixer", "SDL2_mixer::SDL2_mixer", "", "SDL_mixer: zlib License. Copyright (C) 1997-2024 Sam Lantinga."},
        {"SDL2_image", "SDL2_image::SDL2_image", "", "SDL_image: zlib License. Copyright (C) 1997-2024 Sam Lantinga. Uses libpng (libpng License)."},
        {"OpenSSL libcrypto", "OpenSSL::Crypto", "", "OpenSSL: Apache License 2.0. Copyright (c) 1998-2024 The OpenSSL Project Authors."},
        {"libcurl", "CURL::libcurl", "", "curl: curl License (MIT/X derivative). Copyright (c) 1996 - 2024, Daniel Stenberg."},
        {"libzip", "PkgConfig::LIBZIP", "", "libzip: BSD 3-Clause License. Copyright (C) 1999-2024 Dieter Baron and Thomas Klausner."},
        {"Xlib", "X11::X11", "", "Xlib: MIT/X11 License. Copyright The Open Group and the X.Org Foundation."},
        {"Droid Sans Fallback", "", Engine::Ui::FontAsset::kDefaultFontPath,
         "Droid Sans Fallback: Apache License 2.0. Copyright (C) 2008 The Android Open Source Project."},
        {"DejaVu Sans", "", Engine::Ui::FontAsset::kFallbackFontPath,
         "DejaVu Sans: Bitstream Vera Fonts License with DejaVu changes in the public domain."},
    };
    return list;
}

std::vector<LicenseTextData> LinkedLicenseEntries() {
    std::vector<LicenseTextData> entries;
    // 1 | 2 | 4 gives 7, so the entries match each platform and each combination of them. A new
    // platform flag must be added here too, or its text would come out empty.
    const auto all = LicenseFlags::Steam | LicenseFlags::Switch | LicenseFlags::PS5;
    for (const auto& license : LinkedLicenses()) entries.push_back({all, std::string(license.notice)});
    return entries;
}

}  // namespace Zelt::App::Settings
