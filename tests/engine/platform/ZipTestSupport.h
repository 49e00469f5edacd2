/*
 * Gives tests the files they work on: archives written from a list of specs, small binary-exact
 * text files, and a folder whose path is derived from the running test's name. The pieces meet at
 * the path: a ScratchFolder yields it, and WriteZip, WriteText and ReadText take it. WriteZip
 * reports problems as fatal gtest failures, which end only the helper, so a caller carries on
 * unless it checks for them.
 */
#pragma once
// Builds zip archives for tests with libzip, and a scratch folder that is removed afterwards.

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace Zelt::Engine::ZipTesting {

struct ZipSpec {
    std::string name;
    std::string content;
    bool directory = false;
};

// Entries in the given order; names are stored exactly as given.
inline void WriteZip(const std::filesystem::path& path, const std::vector<ZipSpec>& entries) {
    if (entries.empty()) {
        // libzip writes no file for an empty archive: just the end-of-central-directory record.
        const std::string eocd = std::string("PK\x05\x06") + std::string(18, '\0');
        std::ofstream(path, std::ios::binary) << eocd;
        return;
    }
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(archive, nullptr) << "zip_open failed: " << code;
    for (const auto& entry : entries) {
        if (entry.directory) {
            ASSERT_GE(zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8), 0) << zip_strerror(archive);
            continue;
        }
        // The last argument 0 leaves the buffer with the caller, and libzip reads it only in
        // zip_close. The loop variable must therefore stay a reference into entries; a
        // per-iteration copy would be gone by then.
        zip_source_t* source = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
        ASSERT_NE(source, nullptr);
        ASSERT_GE(zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8), 0)
            << zip_strerror(archive);
    }
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A fresh folder per test under the system temp folder.
class ScratchFolder {
public:
    ScratchFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("zelt-") + info->test_suite_name() + "-" + info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        m_path = std::filesystem::temp_directory_path() / name;
        // The path is the same on each run, so leftovers of an interrupted run are cleared first.
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~ScratchFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& rel) const { return m_path / rel; }

private:
    std::filesystem::path m_path;
};

}  // namespace Zelt::Engine::ZipTesting
