/*
 * Gives asset tests a fresh folder on disk and a reset Stowage that reads from its content
 * subfolder. A test writes files and a catalogue, calls Initialize, then starts loads and passes
 * their tasks to Await, which steps frames until they end. Files written beside content lie
 * outside the assets root, which the path tests rely on.
 */
#pragma once
// A scratch assets root per test, removed afterwards.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/Stowage.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::Engine::Test {

class AssetRootFixture : public ::testing::Test {
protected:
    // The process id and the test's name keep parallel runs apart; a leftover folder of the same
    // name is cleared first.
    AssetRootFixture() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_root = std::filesystem::temp_directory_path() / ("zelt-assets-" + std::to_string(::getpid()) + "-" +
                                                           info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root / "content");
        Stowage::Reset();
        Stowage::SetRoot(m_root / "content");
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~AssetRootFixture() override {
        Stowage::Reset();
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

    // The path is relative to m_root, not to content. An existing file is replaced, and the stream
    // closes with the statement, so the bytes are on disk for the next call.
    void Write(const std::string& relative, const std::string& text) {
        const auto path = m_root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Takes comma-separated JSON objects without the brackets; an empty text gives a valid, empty
    // list.
    void WriteCatalogue(const std::string& entries) {
        Write("content/catalogue.json", "{\"entries\":[" + entries + "]}");
    }
    // Initialises the catalogue and expects success.
    void Initialize() {
        auto task = Stowage::InitializeAsync();
        ASSERT_TRUE(app.StepUntil([&] { return task.IsDone(); }, 3));
        // Rethrows the fault of a failed initialisation.
        task.Result();
    }
    template <class T>
    T Await(Task<T>& task, int frames = 3) {
        // Running out of frames throws a plain runtime_error, so an EXPECT_THROW waiting for an
        // engine error fails instead of passing on a timeout.
        if (!app.StepUntil([&] { return task.IsDone(); }, frames))
            throw std::runtime_error("task did not end");
        return task.Result();
    }

    TestApp app;
    std::filesystem::path m_root;
};

}  // namespace Zelt::Engine::Test
