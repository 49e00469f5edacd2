/*
 * Checks that PlatformWordUtil names the kind of controller used last, appends that word to an id,
 * and looks up the result, for example "Guide_PC". The lookup is either passed with the call or
 * installed beforehand, here over master glossary rows. An id without an entry comes back
 * unchanged and an error is logged. The tests change the controller by pressing a key or button
 * and stepping one frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "core/input/CoreInputFixture.h"
#include "core/text/Language.h"
#include "core/text/PlatformWordUtil.h"
#include "master/records/RecordTestSupport.h"

namespace Zelt::App::InputManagement::Testing {
namespace {

using PlatformWord::PlatformWordUtil;

TEST(PlatformWordTest, WordsOfEachControllerKind) {
    using CT = InputSystemManager::ControllerType;
    // Invalid and the out-of-range value 42 share the word "PC" with keyboard and mouse, so an
    // unknown controller still gets a usable word.
    const std::pair<CT, const char*> words[] = {
        {CT::DualShockController, "PS5"}, {CT::XInput, "Xbox"},         {CT::SwitchController, "Switch"},
        {CT::KeyboardAndMouse, "PC"},     {CT::SteamDeck, "SteamDeck"}, {CT::Invalid, "PC"},
        {static_cast<CT>(42), "PC"}};
    for (const auto& [type, word] : words) EXPECT_EQ(PlatformWordUtil::WordOf(type), word);
}

TEST(PlatformWordTest, NeedsTheInputManager) {
    Engine::Test::TestApp app{{.seed = 7}};
    // Only a TestApp exists here and no input manager has been made, so there is no controller to
    // ask about and the call throws.
    EXPECT_THROW(PlatformWordUtil::GetWord("Guide"), InvalidOperationError);
}

class PlatformWordLookupTest : public CoreInputFixture {
protected:
    InputSystemManager& manager = MakeManager("Home");
    std::vector<std::string> asked;
    // Records each id it is asked for before answering. It has no entry for Xbox, which gives the
    // test a miss to provoke.
    PlatformWordUtil::GlossaryLookup glossary = [this](const std::string& id) -> std::optional<std::string> {
        asked.push_back(id);
        if (id == "Guide_PS5") return "Press ×";
        if (id == "Guide_PC") return "Press Enter";
        return std::nullopt;
    };
};

TEST_F(PlatformWordLookupTest, LooksUpTheWordOfTheLatestController) {
    // Before any input the controller counts as a DualShock, hence the PS5 entry.
    EXPECT_EQ(PlatformWordUtil::GetWord("Guide", glossary), "Press ×");  // before any input
    input.Press("Keyboard/Enter");
    app.StepFrames(1);
    EXPECT_EQ(PlatformWordUtil::GetWord("Guide", glossary), "Press Enter");
    input.Press("Gamepad/South");
    app.StepFrames(1);
    EXPECT_EQ(PlatformWordUtil::GetWord("Guide", glossary), "Guide");
    // One question per call: after the miss for Xbox, neither the bare id nor another platform's
    // entry is tried.
    EXPECT_EQ(asked, (std::vector<std::string>{"Guide_PS5", "Guide_PC", "Guide_Xbox"}));
    EXPECT_EQ(app.Log().Lines(LogLevel::Error), (std::vector<std::string>{"Guide_Xboxが定義されていません"}));
}

// The master glossary installed as the lookup, read in Language's current language.
class PlatformWordGlossaryTest : public PlatformWordLookupTest {
protected:
    PlatformWordGlossaryTest() {
        using namespace Mst;
        auto g = [](const char* id, const char* master, const char* lang, const char* text) {
            return std::make_shared<const Class::Glossary>(
                Class::Glossary::Fields{id, master, lang, {}, text, {}});
        };
        auto slots = Mst::Testing::EmptyTableSlots();
        // The other tables stay empty. "Decide_PC" has a Japanese and an English row under one
        // master id, so the current language must choose between them, and there is no row for
        // Xbox.
        slots[*TableSlot("Glossary")] = std::make_shared<const Tables::GlossaryTable>(std::vector{
            g("g1", "Decide_PC", "ja", "Enterで決定"), g("g2", "Decide_PC", "en_US", "Enter to decide"),
            g("g3", "Decide_PS5", "ja", "○で決定")});
        MasterLanguage::SetProvider(&Language::CurrentLanguageName);
        MstMemoryManager::Instance().SetDatabase(std::make_shared<const MemoryDatabase>(std::move(slots)));
        PlatformWordUtil::SetGlossaryLookup([](const std::string& id) -> std::optional<std::string> {
            std::shared_ptr<const Mst::Class::Glossary> row;
            if (!Mst::MstMemoryManager::Glossary()->TryFindByMasterID(id, row)) return std::nullopt;
            // Copied into a string because the row's shared pointer is released on return, and a
            // view could outlive the text it refers to.
            return std::string(row->Text().View());
        });
        Language::ResetForTests();
    }
    // The lookup, the language provider and the database are shared by the whole process, so they
    // are taken out again to keep later tests from reading this fixture's rows.
    ~PlatformWordGlossaryTest() override {
        PlatformWordUtil::SetGlossaryLookup(nullptr);
        Mst::MasterLanguage::ResetProvider();
        Mst::MstMemoryManager::Instance().SetDatabase(nullptr);
        Language::ResetForTests();
    }
};

TEST_F(PlatformWordGlossaryTest, TheGlossaryRowFollowsControllerAndLanguage) {
    EXPECT_EQ(PlatformWordUtil::GetWord("Decide"), "○で決定");
    input.Press("Keyboard/Enter");
    app.StepFrames(1);
    EXPECT_EQ(PlatformWordUtil::GetWord("Decide"), "Enterで決定");
    // The glossary follows the language as soon as a switch begins, before the string tables load.
    auto task = Language::ChangeLanguage("en_US");
    // No frame has been stepped since the switch began, so the English row can only come from the
    // language type, which changes at once.
    EXPECT_EQ(PlatformWordUtil::GetWord("Decide"), "Enter to decide");
    // The rest of the test needs no string tables, so the switch is let go without waiting for it.
    task.Forget();
    input.Press("Gamepad/South");
    app.StepFrames(1);
    EXPECT_EQ(PlatformWordUtil::GetWord("Decide"), "Decide");
    EXPECT_TRUE(app.Log().Contains("Decide_Xboxが定義されていません"));
}

}  // namespace
}  // namespace Zelt::App::InputManagement::Testing
