// deckview: opens the deck window on a style's starting deck, so the window can be browsed with the
// keyboard, a gamepad or the mouse (or by a --script headless), without a run to reach it.
//   deckview [--style s0001] [the game's switches: --headless --frames N --screenshot F:PATH --script FILE]

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "../common/ViewerLoop.h"
#include "app/boot/TextLookups.h"
#include "core/input/AxisWithOneModifier.h"
#include "core/input/InputSystemManager.h"
#include "core/input/Vector2WithOneModifier.h"
#include "core/text/Language.h"
#include "engine/anim/Animation.h"
#include "engine/app/Application.h"
#include "engine/app/CommandLine.h"
#include "engine/app/HeadlessApplication.h"
#include "engine/app/WindowedApplication.h"
#include "engine/assets/Stowage.h"
#include "engine/input/ActionSet.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PlayerInput.h"
#include "engine/input/ScriptedInput.h"
#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/Task.h"
#include "engine/ui/UiSystem.h"
#include "master/records/MasterDataSource.h"
#include "master/records/MstMemoryManager.h"
#include "save/records/CardData.h"
#include "save/store/UserData.h"
#include "ui/common/TemplateLayout.h"
#include "ui/deck/DeckTemplates.h"
#include "ui/deck/DeckWindow.h"

using namespace Zelt::Engine;
namespace App = Zelt::App;

namespace {

// The built game files: <build>/assets, beside the tools folder.
std::filesystem::path AssetsRoot() {
    // The error_code overload reports a failed link read without throwing, and the path then falls
    // back to "assets" under the working directory. Otherwise two parent steps drop the program
    // name and its folder: /b/tools/deckview gives /b/assets.
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path("assets") : exe.parent_path().parent_path() / "assets";
}

// Ends the program when the window closes (or --frames ends it first).
Task<> ShowDeck(std::string style) {
    // These steps are awaited one after another because later code leans on them: the deck rows
    // below can be read only once SetupTask has filled the master tables.
    co_await Stowage::InitializeAsync();
    co_await App::Language::InitializeTask();
    co_await App::Mst::MstMemoryManager::Instance().SetupTask();
    App::Save::UserData::Instance().Initialize();

    auto deck = std::make_shared<App::Save::Parameter::DeckParameter>();
    // The style "s0001" looks for the rows of "deck_s0001". Each matching row adds one card, so a
    // card listed on two rows is in the deck twice.
    const std::string deckID = "deck_" + style;
    for (const auto& row : App::Mst::MstMemoryManager::Deck()->All())
        if (row->DeckID().Str() == deckID) deck->CardDataList().Add(std::make_shared<App::Save::Parameter::CardData>(row->CardID().Str()));
    // An unknown style is no reason to stop: the warning is logged and the window still opens, on
    // an empty deck.
    if (deck->CardDataList().Count() == 0) Log::Warning("deckview: the style '" + style + "' has no starting deck.");
    // The window gets no deck through OpenTask, so the deck is put in the user data before the
    // window is made.
    App::Save::UserData::Instance().Deck().SetData(deck);

    // The window is a UI template: it needs a rectangle to stretch over.
    auto& screen = App::UI::TemplateLayout::Stretch(SceneNode::CreateUi("DeckView"));
    auto node = co_await Stowage::InstantiateAsync(App::UI::DeckTemplates::k_deckWindowKey, &screen);
    auto* window = node->GetComponent<App::UI::DeckWindow>();
    auto open = window->OpenTask(App::UI::DeckWindowTitleType::MenuDeck, true);
    co_await open;
    Log::Info("deckview: " + std::to_string(window->CardUIList().size()) + " cards; Escape or the close button ends.");
    // The coroutine rests here until the window is asked to close. CloseTask is awaited before
    // Quit, so that closing finishes while frames still run.
    auto wait = window->WaitCloseTask();
    co_await wait;
    auto close = window->CloseTask();
    co_await close;
    Application::Quit();
}

}  // namespace

// Returns 1 when the switches are refused or the frame loop reports failure, 2 when the loop ran
// but an error was logged, and 0 otherwise, so a headless script can judge the run by its exit
// code.
int main(int argc, char** argv) {
    std::vector<std::string> args;
    std::string style = "s0001";
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A --style with no value after it fails this test and goes to ParseGameSwitches with the
        // other arguments.
        if (arg == "--style" && i + 1 < argc) {
            style = argv[++i];
        } else {
            args.push_back(arg);
        }
    }
    const auto parsed = Zelt::Tools::Viewer::ParseGameSwitches(args, "deckview");
    if (!parsed) return 1;
    const CommandLine& line = *parsed;
    TerminalSink terminal(stderr, false);
    Log::AddSink(&terminal);
    PreferenceStore::Instance().SetBackend(std::make_unique<MemoryPreferenceBackend>());
    // The asset root, the data source and the templates are all set before ShowDeck starts, since
    // it loads the catalogue, the master tables and the window through them.
    Stowage::SetRoot(AssetsRoot());
    Zelt::Tools::Viewer::InstallFrameServices();
    App::Mst::MstMemoryManager::Instance().SetDataSource(std::make_shared<App::Mst::StowageMasterDataSource>());
    App::InstallTextLookups();
    App::UI::DeckTemplates::Register();

    auto& input = SceneNode::Create("InputSystemManager");
    input.AddComponent<PlayerInput>(ActionSet::LoadFile((AssetsRoot() / "Input/actions.json").string()), "DeckUI");
    input.AddComponent<App::InputManagement::InputSystemManager>();
    Zelt::Tools::Viewer::ScriptFeed script(line);

    // ShowDeck takes the style by value, so the detached coroutine has its own copy. It advances
    // while RunFrames steps the frames, and its Quit ends that loop.
    ShowDeck(style).Forget();
    const int ran = Zelt::Tools::Viewer::RunFrames(line, "Zelt deck view", "deckview");
    if (ran < 0) return 1;
    Log::Info("Ran " + std::to_string(ran) + " frames.");
    Log::RemoveSink(&terminal);
    return Log::ErrorCount() > 0 ? 2 : 0;
}
