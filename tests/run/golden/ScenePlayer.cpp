#include "run/golden/ScenePlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <string_view>
#include <utility>

#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneShellServices.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleResultAction.h"
#include "battle/flow/CardMenuActions.h"
#include "battle/input/PlayerThinkingHandAction.h"
#include "battle/input/ScriptedPlayer.h"
#include "battle/scene/BattleProc.h"
#include "engine/app/Application.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteCache.h"
#include "engine/ui/EventSystem.h"
#include "ui/dialog/DialogManager.h"
#include "ui/dialog/DialogWindowBase.h"
#include "ui/dialog/SystemDialog.h"
#include "engine/runtime/Time.h"
#include "engine/ui/RectMath.h"
#include "engine/rx/MessageBroker.h"
#include "engine/runtime/Time.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Scenes.h"
#include "event/scene/SelectArea.h"
#include "event/tutorial/TutorialManager.h"
#include "master/records/MstMemoryManager.h"
#include "progress/achievement/AchievementManager.h"
#include "progress/commission/CommissionManager.h"
#include "home/hub/HomeScene.h"
#include "home/hub/HomeViews.h"
#include "run/map/scene/MapNodes.h"
#include "run/map/scene/MapProc.h"
#include "run/menu/DungeonMenu.h"
#include "run/reward/panel/RewardGetPanel.h"
#include "save/records/PlayRecordParameter.h"
#include "save/store/UserData.h"
#include "sound_settings/settings/SettingMenu.h"
#include "ui/deck/DeckWindow.h"
#include "ui/focus/SelectableUIGroup.h"

namespace Zelt::Tests::RunPlay {
namespace {

using App::SceneManagement::SceneName;
using App::SceneManagement::SceneTransitionManager;
using NodeType = App::Save::Parameter::MapParameter::NodeType;

constexpr const char* k_submit = "Keyboard/Enter";
// Steps without a battle decision before the player presses keys in the battle.
constexpr int k_battleStallSteps = 40;
constexpr const char* k_up = "Keyboard/UpArrow";
constexpr const char* k_down = "Keyboard/DownArrow";
constexpr const char* k_right = "Keyboard/RightArrow";
// The random player's moves: the presses the scenes of a run take (Cancel closes a window, passes a
// reward by or leaves a shop), none that opens the in-run menu or leaves for the title.
constexpr const char* k_cancel = "Keyboard/Escape";
constexpr const char* k_directions[] = {"Keyboard/UpArrow", "Keyboard/DownArrow", "Keyboard/LeftArrow", "Keyboard/RightArrow"};
// The tour's stops: the in-run menu's windows in order, then its close button; the home's books and
// its settings (the history window's buttons, the menu row's).
constexpr const char* k_menuWindows[] = {"MENU_BUTTON_DECK", "MENU_BUTTON_CHARM", "MENU_BUTTON_MAP", "MENU_BUTTON_COMMISSION",
                                         "MENU_BUTTON_CONFIG"};
constexpr const char* k_menuClose = "MENU_BUTTON_CLOSE";
constexpr const char* k_homeStops[] = {"Home_History_Story", "Home_History_PlayRecord", "Home_History_CardBook",
                                       "Home_History_CharmBook", "Home_History_CharaBook", "Button_Home_Setting"};
// Presses in a window (or book, or the settings) before the tour closes it.
constexpr int k_lookPresses = 5;
// Steps a tour's stop may wait for the screen it asked for.
constexpr int k_tourPatience = 60;
constexpr const char* k_randomPresses[] = {k_submit, k_submit, k_submit, k_up, k_down, "Keyboard/LeftArrow", "Keyboard/RightArrow", "Keyboard/Escape"};

const char* NodeName(NodeType type) {
    switch (type) {
        case NodeType::Default: return "Default";
        case NodeType::Start: return "Start";
        case NodeType::Battle: return "Battle";
        case NodeType::EliteBattle: return "EliteBattle";
        case NodeType::BossBattle: return "BossBattle";
        case NodeType::Event: return "Event";
        case NodeType::Treasure: return "Treasure";
        case NodeType::Shop: return "Shop";
        case NodeType::Rest: return "Rest";
        case NodeType::Clear: return "Clear";
        case NodeType::Failed: return "Failed";
    }
    return "?";
}

const char* ReasonName(App::Save::Parameter::PlayRecordData::ReasonID reason) {
    using Reason = App::Save::Parameter::PlayRecordData::ReasonID;
    switch (reason) {
        case Reason::Default: return "Default";
        case Reason::ClearChapter: return "ClearChapter";
        case Reason::ClearCircuit: return "ClearCircuit";
        case Reason::DefeatByEnemy: return "DefeatByEnemy";
        case Reason::Defeat: return "Defeat";
        case Reason::Retire: return "Retire";
    }
    return "?";
}

// The scenes that end a run.
bool IsRunEnd(const std::string& scene) {
    return scene == SceneName::k_MapClear || scene == SceneName::k_MapFailed || scene == SceneName::k_Ending;
}

// The log's text without its colour tags.
std::string Plain(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 7, "<color=") == 0 || text.compare(i, 8, "</color>") == 0) {
            const auto close = text.find('>', i);
            if (close != std::string_view::npos) {
                i = close;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// "[Tag]kind: [id]" → id, when the line starts with prefix.
bool Bracketed(const std::string& line, std::string_view prefix, std::string& id) {
    if (line.compare(0, prefix.size(), prefix) != 0) return false;
    const auto open = line.find('[', prefix.size());
    const auto close = line.rfind(']');
    if (open == std::string::npos || close == std::string::npos || close <= open) return false;
    id = line.substr(open + 1, close - open - 1);
    return true;
}

std::string Join(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : ",") + item;
    return out;
}

// A window of the battle's views may wait for a press: the battle takes input (a layer is up) and no
// decision of the battle player's is pending. Between the battle's steps no layer is up, and a press
// there would land on the next turn's hand.
bool ViewMayWaitForPresses(const App::Battle::BattleDecisions& moves) {
    if (moves.Pending() != App::Battle::DecisionKind::None || !moves.Thinking()) return false;
    return moves.Thinking()->BattleInputData().CurrentLayerType().has_value();
}

App::Map::MapProc* FindMap() {
    auto scene = Engine::Scenes::FindLoaded(SceneName::k_Map);
    if (!scene.IsValid()) return nullptr;
    for (auto* root : scene.Roots()) {
        if (auto* proc = root->GetComponent<App::Map::MapProc>()) return proc;
        if (auto* proc = root->GetComponentInChildren<App::Map::MapProc>()) return proc;
    }
    return nullptr;
}

}  // namespace

class ScenePlayer::Sink final : public Engine::ILogSink {
public:
    explicit Sink(ScenePlayer& player) : m_player(player) {}
    void Write(const Engine::LogMessage& message) override { m_player.OnLog(message); }

private:
    ScenePlayer& m_player;
};

ScenePlayer::ScenePlayer(PlayerOptions options) : m_options(std::move(options)) {
    m_random.SetState(Engine::RandomStreams::DeriveState(m_options.seed, "scene-player"));
}

ScenePlayer::~ScenePlayer() {
    if (m_battleSubscriptions) m_battleSubscriptions->Dispose();
    m_subscriptions.Dispose();
}

int ScenePlayer::Play(const std::vector<std::string>& switches) {
    std::vector<std::string> args = {"zelt"};
    args.insert(args.end(), switches.begin(), switches.end());
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    // A game played before in this process leaves its scenes, store and progress: this one boots as
    // in a new process.
    static bool played = false;
    if (std::exchange(played, true)) ResetProcess();
    m_sink = std::make_unique<Sink>(*this);
    Engine::Log::AddSink(m_sink.get());
    m_subscriptions.Add(Engine::MessageBroker::Default()
                            .Receive<SceneTransitionManager::StartSceneChangeNotice>()
                            .Subscribe([this](const SceneTransitionManager::StartSceneChangeNotice& notice) {
                                OnSceneChange(notice.From, notice.To);
                            }));
    App::Battle::BattleProc::SetContextHook([this](App::Battle::BattleActionContext& context) { OnBattle(context); });
    Engine::InputSystem::AddSource(*this);
    int code = ZeltGameMain(static_cast<int>(args.size()), argv.data());
    Engine::InputSystem::RemoveSource(*this);
    while (m_rebootPending && code == 0) {
        Reboot();
        Engine::InputSystem::AddSource(*this);
        code = ZeltGameMain(static_cast<int>(args.size()), argv.data());
        Engine::InputSystem::RemoveSource(*this);
    }
    App::Battle::BattleProc::SetContextHook({});
    if (m_battleSubscriptions) m_battleSubscriptions->Dispose();
    m_subscriptions.Dispose();
    Engine::Log::RemoveSink(m_sink.get());
    if (!m_finished && m_failures.empty()) Fail("the game stopped before the run's end was back home (in " + m_scene + ")");
    return code;
}

void ScenePlayer::Poll() {
    // The game wires no tutorials headless: the player asking for them puts them in before the title.
    if (m_options.tutorials && !App::SceneManagement::SceneShellServices::Tutorial()) App::Tutorial::TutorialManager::Install();
    // Pictures load in the background: start the loads of what is up so the shots show them.
    if (m_sprites) m_sprites->Prefetch();
    const int frame = Engine::Time::FrameCount();
    if (frame >= m_nextAct) {
        m_nextAct = frame + m_options.cadence;
        Act();
    }
    m_keys.Poll();
}

int ScenePlayer::IdleFrames() const {
    const int untilAct = std::max(0, m_nextAct - Engine::Time::FrameCount() - 1);
    const int keys = m_keys.IdleFrames();
    return std::min(untilAct, keys);
}

void ScenePlayer::Press(const std::string& control) {
    // The screen before the first presses of a scene visit: its panels and windows as they come up.
    if (!m_options.shotDir.empty() && !m_scene.empty() && m_scene != SceneName::k_Map && m_scenePresses++ < 3) Shoot(m_scene);
    if (control == k_submit) {
        // A button named only "Button" goes by the item it is part of (a shop's product).
        auto* selected = Engine::Ui::EventSystem::Instance().CurrentSelected();
        std::string name = selected ? selected->Name() : std::string("-");
        if (selected && name == "Button" && selected->Parent()) name = selected->Parent()->Name() + ">" + name;
        ++m_pressedKinds[m_scene + "/" + name];
    }
    m_keys.Tap(control, 2);
}

void ScenePlayer::Shoot(const std::string& what) {
    if (!m_shots) {
        m_sprites = std::make_shared<Engine::SpriteCache>();
        m_sprites->Prefetch();
        m_shots = std::make_unique<Engine::SoftwareRenderer>(m_sprites);
    }
    char number[16];
    std::snprintf(number, sizeof number, "%03d-", ++m_shotCount);
    std::string error;
    m_shots->Draw();
    if (!m_shots->SavePng(m_options.shotDir + "/" + number + what + ".png", error)) Fail("cannot write a screenshot: " + error);
}

void ScenePlayer::Fail(std::string why) {
    if (m_failures.size() < 20) m_failures.push_back(std::move(why));
}

void ScenePlayer::Act() {
    if (m_finished) return;
    auto* manager = SceneTransitionManager::TryInstance();
    if (!manager) return;
    if (m_rebootPending) return;
    if (++m_steps > m_options.maxSteps) {
        Fail("no end within " + std::to_string(m_options.maxSteps) + " steps (in " + manager->CurrentSceneName() + ")");
        m_finished = true;
        Engine::Application::Quit();
        return;
    }
    if (manager->IsLoading()) return;
    const std::string& scene = manager->CurrentSceneName();
    // A moment after the scene is up (its fade-in and first pictures).
    if (!m_options.shotDir.empty() && m_settleSteps >= 0 && ++m_settleSteps > 4) {
        m_settleSteps = -1;
        Shoot(scene);
    }
    if (ActOnSettings() || ActOnTutorial() || QuitOnceChoiceSaved() || ActOnRunMenu() || ActOnHomeTour() || ActOnBook()) return;
    if (scene == SceneName::k_Map && ActOnMap()) return;
    if (scene == SceneName::k_Home && ActOnStyleChoice()) return;
    if (scene == SceneName::k_Event && (ActOnEventChoice() || ActOnEventRewards())) return;
    // The battle's own player plays the turns until the battle is decided; a window of the battle's
    // views that waits for the player (a deck search's card list) gets the presses once the battle
    // has made no decision for a while; never while the battle runs its steps or waits on the battle
    // player, where a press would play the focused card behind its back.
    if (scene == SceneName::k_Battle && m_battleLive) {
        const auto player = m_battlePlayer.lock();
        const long long decisions = player ? player->Decisions() : 0;
        if (decisions != m_battleDecisions) {
            if (m_battleDecisions == 0 && !m_options.shotDir.empty()) Shoot(scene + "-decision");
            m_battleDecisions = decisions;
            m_battleStall = 0;
            return;
        }
        if (++m_battleStall < k_battleStallSteps) return;
        const auto* moves = player ? player->Moves() : nullptr;
        if (moves && !ViewMayWaitForPresses(*moves)) return;
        if (ActOnDeckSearch()) return;
    }
    if (m_options.mode == PlayerOptions::Mode::Random && m_inRun && !m_runEnded) {
        // A reward's skip is seldom reached by chance: aimed at while one is offered, until the run has
        // pressed one.
        if (m_options.tour && m_goals.empty() && !PressedAnywhere("/SkipButton") && Offered("SkipButton"))
            m_goals.emplace_back("SkipButton");
        if (ActOnGoals()) return;
        Press(k_randomPresses[m_random.Range(0, static_cast<int>(std::size(k_randomPresses)))]);
        return;
    }
    if (auto presses = m_options.scenePresses.find(scene); presses != m_options.scenePresses.end() && !presses->second.empty()) {
        // A question that takes keys only once it has shown is read first: a scripted press meant for
        // it is kept until then, not spent on nothing.
        if (QuestionStillShowing()) return;
        int& next = m_scenePressIndex[scene];
        Press(presses->second[static_cast<std::size_t>(next++) % presses->second.size()]);
        return;
    }
    Press(k_submit);
}

// A system dialog that has waited for its answer for less than the moment a question shows before it
// takes keys (with its opening): a key now would reach nothing.
bool ScenePlayer::QuestionStillShowing() {
    auto* dialogs = App::Dialog::DialogManager::TryInstance();
    if (!dialogs) {
        m_questionsSince.clear();
        return false;
    }
    const double now = Engine::Time::UnscaledTime();
    constexpr double k_opening = 0.15;
    bool showing = false;
    for (auto* dialog : dialogs->GetNode().GetComponentsInChildren<App::Dialog::SystemDialog>(Engine::IncludeInactive::Yes)) {
        if (!dialog->IsWaiting()) {
            m_questionsSince.erase(dialog);
            continue;
        }
        const double since = m_questionsSince.try_emplace(dialog, now).first->second;
        if (now - since < App::Dialog::DialogWindowBase::k_questionKeysAfterSec + k_opening) showing = true;
    }
    return showing;
}

// True while the settings are open. The settings a new player meets at the title are closed at once,
// keeping what they show; the tour looks through them first (its presses change what they show).
bool ScenePlayer::ActOnSettings() {
    auto* settings = App::Settings::SettingMenu::TryInstance();
    if (!settings || !settings->IsOpened()) {
        m_settingsPresses = 0;
        // A question the settings leave after they close (a screen change to keep) is answered yes.
        auto* focus = Engine::Ui::EventSystem::Instance().CurrentSelected();
        if (settings && focus && focus->GetComponentInParent<App::Settings::SettingMenu>()) {
            Press(k_submit);
            return true;
        }
        return false;
    }
    if (m_settingsFromTour) m_settingsWereOpen = true;
    if (m_menuPhase == MenuPhase::Window) m_windowSeen = m_menuSettingsSeen = true;
    const bool touring = m_settingsFromTour || m_menuPhase == MenuPhase::Window;
    if (touring && !settings->IsConfirming() && m_settingsPresses++ < k_lookPresses)
        Press(RandomDirection());
    else
        Press(settings->IsConfirming() ? k_submit : k_cancel);
    return true;
}

const char* ScenePlayer::RandomDirection() {
    return k_directions[m_random.Range(0, static_cast<int>(std::size(k_directions)))];
}

// Where the focus stands against the named button of the focused group, moved one step toward it by
// the arrow keys as a keyboard moves it (down the list or up; right or left across a row).
ScenePlayer::Aim ScenePlayer::StepToward(const std::string& name, bool across) {
    auto* selected = Engine::Ui::EventSystem::Instance().CurrentSelected();
    if (!selected) return Aim::Missing;
    if (selected->Name() == name) return Aim::OnIt;
    auto* group = selected->GetComponentInParent<App::UI::SelectableUIGroup>();
    const auto list = group ? group->ControlUIList() : std::vector<App::UI::SelectableUIBase*>();
    int from = -1, to = -1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) continue;
        if (&list[i]->GetNode() == selected) from = static_cast<int>(i);
        if (list[i]->GetNode().Name() == name) to = static_cast<int>(i);
    }
    if (from < 0 || to < 0) return Aim::Missing;
    Press(to > from ? (across ? k_right : k_down) : (across ? "Keyboard/LeftArrow" : k_up));
    return Aim::Moved;
}

bool ScenePlayer::PressedAnywhere(const std::string& kind) const {
    for (const auto& [key, count] : m_pressedKinds)
        if (key.find(kind) != std::string::npos) return true;
    return false;
}

// A button named only "Button" goes by the item it is part of.
static bool NamedButton(const Engine::SceneNode& node, const std::string& name) {
    return node.Name() == name || (node.Name() == "Button" && node.Parent() && node.Parent()->Name() == name);
}

// The usable button of the name in the nearest window around the focus that has one (its last, when
// there are several), or none.
static const Engine::SceneNode* ButtonNearFocus(const std::string& name) {
    auto* selected = Engine::Ui::EventSystem::Instance().CurrentSelected();
    const Engine::SceneNode* target = nullptr;
    for (Engine::SceneNode* around = selected ? selected->Parent() : nullptr; around && !target; around = around->Parent())
        for (auto* button : around->GetComponentsInChildren<App::UI::SelectableUIBase>(Engine::IncludeInactive::No))
            if (button && NamedButton(button->GetNode(), name) && button->Interactable()) target = &button->GetNode();
    return target;
}

bool ScenePlayer::Offered(const std::string& name) const { return ButtonNearFocus(name) != nullptr; }

// Whether the focus is on a node under the named one.
static bool FocusInside(const std::string& name) {
    for (auto* node = Engine::Ui::EventSystem::Instance().CurrentSelected(); node; node = node->Parent())
        if (node->Name() == name) return true;
    return false;
}

// Where the focus stands against the named button near it (under the focus's window), moved one arrow
// key toward it on the screen as a player steers it.
ScenePlayer::Aim ScenePlayer::SteerToward(const std::string& name) {
    auto* selected = Engine::Ui::EventSystem::Instance().CurrentSelected();
    if (!selected) return Aim::Missing;
    if (NamedButton(*selected, name)) return Aim::OnIt;
    const Engine::SceneNode* target = ButtonNearFocus(name);
    if (!target || !target->GetRectTransform() || !selected->GetRectTransform()) return Aim::Missing;
    const Engine::Vector2 to = Engine::Ui::RectMath::ScreenRect(*target->GetRectTransform()).Center();
    const Engine::Vector2 from = Engine::Ui::RectMath::ScreenRect(*selected->GetRectTransform()).Center();
    const float dx = to.x - from.x, dy = to.y - from.y;
    if (std::abs(dx) >= std::abs(dy)) Press(dx > 0 ? k_right : "Keyboard/LeftArrow");
    else Press(dy > 0 ? k_up : k_down);
    return Aim::Moved;
}

// True when a goal of the scene took this step: the focus is steered to the goal's button and
// Submit pressed on it; random presses follow (its questions answered at random) before the next.
bool ScenePlayer::ActOnGoals() {
    if (m_goals.empty()) return false;
    if (m_goalRest > 0) {
        --m_goalRest;
        return false;
    }
    switch (SteerToward(m_goals.front())) {
        case Aim::OnIt:
            Press(k_submit);
            m_goals.erase(m_goals.begin());
            m_goalRest = k_lookPresses;
            m_goalMisses = 0;
            return true;
        case Aim::Moved:
            // Steering that goes round in circles gives the goal up.
            if (++m_goalMisses > k_tourPatience) m_goals.erase(m_goals.begin()), m_goalMisses = 0;
            return true;
        case Aim::Missing:
            // Out of reach (sold out, too dear, not offered): given up after a while.
            if (++m_goalMisses > k_lookPresses * 2) m_goals.erase(m_goals.begin()), m_goalMisses = 0;
            return false;
    }
    return false;
}

// True when the tour's visit of the in-run menu took this step: the menu opened from the map, each of
// its windows opened, looked through and closed, then the menu closed by its button.
bool ScenePlayer::ActOnRunMenu() {
    if (!m_menuWanted) return false;
    auto* menu = App::DungeonMenu::DungeonMenu::Find();
    auto* map = m_scene == SceneName::k_Map ? FindMap() : nullptr;
    auto* selected = Engine::Ui::EventSystem::Instance().CurrentSelected();
    const bool onPage = selected && selected->GetComponent<App::DungeonMenu::DungeonMenuSelectableButton>();
    auto stuck = [this](const char* where) {
        if (++m_menuWait < k_tourPatience) return false;
        auto* focus = Engine::Ui::EventSystem::Instance().CurrentSelected();
        Fail(std::string("the in-run menu's tour is stuck ") + where + " (in " + m_scene + ", focus on " + (focus ? focus->Name() : "nothing") + ")");
        m_menuWanted = false;
        m_menuPhase = MenuPhase::None;
        return true;
    };
    switch (m_menuPhase) {
        case MenuPhase::Reopening:
            // The map comes back to its choice first.
            if (m_scene == SceneName::k_Map && menu && !menu->IsOpened() && (!map || !map->IsWaitingInput())) return !stuck("reopening");
            [[fallthrough]];
        case MenuPhase::None:
            if (!menu || menu->IsOpened() || !map || !map->IsWaitingInput()) return false;
            Press("Keyboard/Tab");
            if (m_menuPhase == MenuPhase::Reopening) {
                m_menuPhase = MenuPhase::Opening;
                return true;
            }
            m_menuTarget = 0;
            m_menuPhase = MenuPhase::Opening;
            m_menuWait = 0;
            return true;
        case MenuPhase::Opening:
            if (menu && menu->IsOpened() && onPage) {
                m_menuPhase = MenuPhase::Page;
                m_menuWait = 0;
            }
            stuck("opening");
            return true;
        case MenuPhase::Page: {
            const bool last = m_menuTarget >= std::size(k_menuWindows);
            switch (StepToward(last ? k_menuClose : k_menuWindows[m_menuTarget])) {
                case Aim::OnIt:
                    Press(k_submit);
                    m_menuPhase = last ? MenuPhase::Closing : MenuPhase::Window;
                    m_windowPresses = 0;
                    m_windowSeen = false;
                    m_menuWait = 0;
                    break;
                case Aim::Moved: break;
                case Aim::Missing: stuck("on its page"); break;
            }
            return true;
        }
        case MenuPhase::Window:
            if (!onPage) m_windowSeen = true;
            // Back on the page once the window has closed.
            if (onPage && m_windowSeen) {
                if (std::string(k_menuWindows[m_menuTarget]) == "MENU_BUTTON_CONFIG" && !m_menuSettingsSeen)
                    Fail("the in-run menu's settings button opened no settings");
                m_menuSettingsSeen = false;
                ++m_menuTarget;
                m_menuPhase = MenuPhase::Page;
                m_menuWait = 0;
                m_windowSeen = false;
                return true;
            }
            // A window that closed the menu with it: the menu opens again for the next one.
            if (menu && !menu->IsOpened()) {
                ++m_menuTarget;
                m_menuPhase = MenuPhase::Reopening;
                m_menuWait = 0;
                return false;
            }
            // A window that takes no focus is closed with Cancel after a while, like one looked through.
            if (!m_windowSeen) {
                if (++m_menuWait > k_lookPresses * 2) Press(k_cancel), m_windowSeen = true;
                return true;
            }
            // Looked through, then closed with Cancel.
            Press(m_windowPresses++ < k_lookPresses ? RandomDirection() : k_cancel);
            if (m_windowPresses > k_tourPatience) stuck("in a window");
            return true;
        case MenuPhase::Closing:
            if (menu && !menu->IsOpened()) {
                // Back to the run: the map takes its choice again.
                if (!map || !map->IsWaitingInput()) {
                    if (!stuck("on the way back to the map")) return true;
                    return false;
                }
                m_menuPhase = MenuPhase::None;
                m_menuWanted = false;
                ++m_menuVisits;
                return false;
            }
            // Its close button pressed while the menu was still coming back from a window: Cancel.
            if (m_menuWait > k_lookPresses * 2 && m_menuWait % k_lookPresses == 0) Press(k_cancel);
            stuck("closing");
            return true;
    }
    return false;
}

// True when the tour at the home after the run took this step: each book by the history window, then
// the settings; done, the game quits.
bool ScenePlayer::ActOnHomeTour() {
    if (!m_touringHome || m_scene != SceneName::k_Home) return false;
    if (m_homeTarget >= std::size(k_homeStops)) {
        m_touringHome = false;
        m_finished = true;
        Engine::Application::Quit();
        return true;
    }
    if (m_settingsFromTour) {
        // The settings were opened, looked through and closed (else they are still to come up).
        if (m_settingsWereOpen || ++m_homeWait > k_tourPatience) {
            if (!m_settingsWereOpen) Fail("the home's settings did not open");
            m_settingsFromTour = m_settingsWereOpen = false;
            ++m_homeTarget;
        }
        return true;
    }
    const std::string stop = k_homeStops[m_homeTarget];
    const bool book = stop.rfind("Home_History_", 0) == 0;
    Aim aim = StepToward(stop, true);
    // A book is behind the history button of the menu row.
    if (aim == Aim::Missing && book) aim = StepToward("Button_Home_History", true);
    // The home brings a player back from a book to the history window: Cancel closes it.
    if (aim == Aim::Missing && !book && FocusInside("HistoryWindow")) {
        Press(k_cancel);
        return true;
    }
    else if (aim == Aim::OnIt && !book) m_settingsFromTour = true;
    if (aim == Aim::OnIt) {
        Press(k_submit);
        m_homeWait = 0;
        m_homeMoves = 0;
    } else if (aim == Aim::Moved && ++m_homeMoves > k_tourPatience) {
        // Steering that goes round in circles: the button is there but locked (a run that ended early
        // has not opened it yet). The tour goes on to its next stop.
        m_trace.push_back("home tour: " + stop + " is not open");
        m_homeMoves = 0;
        ++m_homeTarget;
    } else if (aim == Aim::Missing && ++m_homeWait % k_lookPresses == 0 && m_homeWait <= k_tourPatience) {
        // No focus to aim from: an arrow key gives the menu row its focus back, as it does a player's.
        Press(k_right);
    } else if (aim == Aim::Missing && m_homeWait > k_tourPatience) {
        auto* focus = Engine::Ui::EventSystem::Instance().CurrentSelected();
        std::string chain;
        for (auto* n = focus; n; n = n->Parent()) chain += "<" + n->Name();
        Fail("the home's tour finds no " + stop + " (focus on " + (focus ? chain : std::string("nothing")) + ")");
        m_homeTarget = std::size(k_homeStops);
    }
    return true;
}

// True when a book of the tour took this step: looked through, then left with Cancel.
bool ScenePlayer::ActOnBook() {
    if (!m_touringHome) return false;
    const bool book = m_scene == SceneName::k_StoryGallery || m_scene == SceneName::k_PlayRecord || m_scene == SceneName::k_CardBook ||
                      m_scene == SceneName::k_CharmBook || m_scene == SceneName::k_CharaBook;
    if (!book) return false;
    Press(m_bookPresses++ < k_lookPresses ? RandomDirection() : k_cancel);
    return true;
}

// True while a tutorial is up: Submit pages it on and closes it after its last page.
bool ScenePlayer::ActOnTutorial() {
    if (!m_options.tutorials) return false;
    const auto tutorial = std::dynamic_pointer_cast<App::Tutorial::TutorialManager>(App::SceneManagement::SceneShellServices::Tutorial());
    if (!tutorial || !tutorial->Running()) return false;
    Press(k_submit);
    return true;
}

// True when an event's choice took this step: the focus moves to the scripted option among the usable
// ones, then Submit takes it (the trace names it).
bool ScenePlayer::ActOnEventChoice() {
    App::Event::SelectArea* area = nullptr;
    for (auto* found : SceneTransitionManager::GetComponentsInScene<App::Event::SelectArea>(Engine::Scenes::FindLoaded(SceneName::k_Event), false))
        if (found->IsOpen() && found->Group()) area = found;
    if (!area) return false;
    std::vector<App::Event::SelectAreaButton*> usable;
    int shown = 0;
    for (std::size_t i = 0; i < App::Event::SelectArea::k_buttonCount; ++i) {
        auto* button = area->Button(i);
        if (!button || !button->GetNode().ActiveSelf()) continue;
        ++shown;
        if (button->Interactable()) usable.push_back(button);
    }
    App::Event::SelectAreaButton* focused = nullptr;
    if (usable.empty() || !area->Group()->TryGetCurrentUI(focused) || !focused) return false;
    if (m_options.mode == PlayerOptions::Mode::Random) return false;
    int target = 0;
    if (!m_options.eventChoices.empty())
        target = m_options.eventChoices[std::min<std::size_t>(static_cast<std::size_t>(m_eventChoicesMade), m_options.eventChoices.size() - 1)];
    auto* wanted = usable[static_cast<std::size_t>(std::clamp(target, 0, static_cast<int>(usable.size()) - 1))];
    if (focused->Index() < wanted->Index()) {
        Press(k_down);
        return true;
    }
    if (focused->Index() > wanted->Index()) {
        Press(k_up);
        return true;
    }
    ++m_eventChoicesMade;
    const auto* text = wanted->Text();
    m_trace.push_back("event choice " + std::to_string(wanted->Index()) + " of " + std::to_string(shown) + " (" +
                      std::to_string(usable.size()) + " usable): " + (text ? text->GetText() : std::string()));
    if (m_eventChoicesMade == m_options.quitAtEventChoice && !m_rebooting) m_quitOnceSaved = true;
    Press(k_submit);
    return true;
}

// True when the game quits here: the choice to quit at is in the run's resume point (the event's
// recorded branches), as the event saved it.
bool ScenePlayer::QuitOnceChoiceSaved() {
    if (!m_quitOnceSaved) return false;
    const auto& map = App::Save::UserData::Instance().Map().Data();
    const auto& point = map ? map->GetSceneTransitionData() : nullptr;
    if (!point || point->SceneName() != SceneName::k_Event || point->ArgsJson().find("m_commandIndex") == std::string::npos)
        return true;
    m_quitOnceSaved = false;
    m_rebootPending = true;
    m_trace.push_back(k_rebootMarker);
    Engine::Application::Quit();
    return true;
}

// Everything of the game's process goes as in a new process (its scenes, persistent objects and flows,
// the save store read again from storage, the commission board and achievement hub), and the player
// stands where it was in the run.
void ScenePlayer::Reboot() {
    m_rebootPending = false;
    m_rebooting = true;
    if (m_battleSubscriptions) m_battleSubscriptions->Dispose();
    m_battleLive = false;
    ResetProcess();
    m_nextAct = 0;
}

void ScenePlayer::ResetProcess() {
    Engine::FrameLoop::Reset();
    App::Save::UserData::ResetInstance();
    App::Commission::CommissionManager::ResetInstance();
    App::Achievement::AchievementManager::ResetInstance();
}

// True when an event's reward panel took this step: a reward that cannot be taken (a copy of a charm
// the run holds) is passed for the next button, as runsim's panel passes it.
bool ScenePlayer::ActOnEventRewards() {
    auto scene = Engine::Scenes::FindLoaded(SceneName::k_Event);
    if (!scene.IsValid()) return false;
    for (auto* root : scene.Roots()) {
        auto* panel = root->GetComponentInChildren<App::Reward::RewardGetPanel>();
        if (!panel || !panel->IsWaiting() || !panel->Group()) continue;
        App::Reward::RewardGetButton* focused = nullptr;
        if (!panel->Group()->TryGetCurrentUI(focused) || !focused) return false;
        const auto& rewards = panel->Model().Rewards();
        const auto index = static_cast<std::size_t>(focused->Index());
        if (index >= rewards.size() || panel->Model().CanTake(rewards[index])) return false;
        Press(k_right);
        return true;
    }
    return false;
}

// True when the map took this step.
bool ScenePlayer::ActOnMap() {
    auto* map = FindMap();
    if (!map) return false;
    if (!map->IsWaitingInput()) {
        // Submit skips the area-start demo.
        if (map->IsDemoRunning()) Press(k_submit);
        return true;
    }
    if (!m_options.shotDir.empty() && !m_mapShot) {
        m_mapShot = true;
        Shoot("Map-choice");
    }
    if (m_options.mode == PlayerOptions::Mode::Random) return false;
    const int count = static_cast<int>(map->NextSelectableNodes().size());
    if (count == 0) return true;
    int target = 0;
    if (!m_options.nodeChoices.empty())
        target = m_options.nodeChoices[std::min<std::size_t>(static_cast<std::size_t>(m_mapDecisions), m_options.nodeChoices.size() - 1)];
    target = std::clamp(target, 0, count - 1);
    if (map->SelectedIndex() < target) Press(k_down);
    else if (map->SelectedIndex() > target) Press(k_up);
    else Press(k_submit);
    return true;
}

// True when the deck search's view took this step: the player points at the next card of the battle
// player's pick (as a pointer resting on it would) and submits it, so that the search takes through its
// view what a battle without views takes from the battle player.
bool ScenePlayer::ActOnDeckSearch() {
    const auto player = m_battlePlayer.lock();
    auto* moves = player ? player->Moves() : nullptr;
    auto* search = moves ? moves->OpenSearch() : nullptr;
    if (!search || !search->IsSearching()) return false;
    // A search is planned once: another search (other candidates) is planned anew.
    std::vector<const void*> candidates;
    for (const auto& card : search->Candidates()) candidates.push_back(card.get());
    if (candidates != m_searchCandidates) {
        m_searchCandidates = std::move(candidates);
        m_searchWanted.clear();
        for (const auto& card : player->PolicySearchPick(*search))
            if (card) m_searchWanted.push_back(card->CardData().get());
    }
    auto& events = Engine::Ui::EventSystem::Instance();
    auto* selected = events.CurrentSelected();
    auto* window = selected ? selected->GetComponentInParent<App::UI::DeckWindow>() : nullptr;
    if (!window) return false;
    // The first card of the pick the view has not ticked yet (a card of the same owned card is ticked once).
    App::UI::DeckCardUI* next = nullptr;
    std::vector<const void*> wanted = m_searchWanted;
    for (auto* card : window->CardUIList()) {
        auto it = card ? std::find(wanted.begin(), wanted.end(), card->CardData().get()) : wanted.end();
        if (it == wanted.end()) continue;
        wanted.erase(it);
        if (!card->CheckMark()) {
            next = card;
            break;
        }
    }
    if (!next) return false;
    if (selected != &next->GetNode()) {
        // The window's focus group moves to it, as a pointer resting on the card moves it.
        auto* group = next->GetNode().GetComponentInParent<App::UI::SelectableUIGroup>();
        const auto list = group ? group->ControlUIList() : std::vector<App::UI::SelectableUIBase*>();
        const auto at = std::find(list.begin(), list.end(), next);
        if (at == list.end()) return false;
        group->Selected(static_cast<int>(at - list.begin()));
        return true;
    }
    Press(k_submit);
    return true;
}

void ScenePlayer::PrepareNewPlayer() {
    auto player = App::Save::UserData::Instance().Player().Data();
    if (!player) return;
    if (m_options.difficulty != App::Mst::Class::DifficultyType::Default) player->SetDifficulty(m_options.difficulty);
    if (!m_options.style.empty() && !player->HasStyle(m_options.style)) player->StyleDataList().emplace_back(m_options.style);
}

// True when the home's preparation window has the focus on the diviner while the player's style is the
// magician: the press moves it there.
bool ScenePlayer::ActOnStyleChoice() {
    if (m_inRun || m_options.style != App::Home::k_magicianStyleID) return false;
    auto* selected = Engine::Ui::EventSystem::Instance().CurrentSelected();
    auto* button = selected ? selected->GetComponentInParent<App::Home::HomeButton>() : nullptr;
    if (!button || button->Code != static_cast<int>(App::Home::ChallengePreparationResultType::DivinerStyle)) return false;
    // Codes are per window: the button must be the preparation window's.
    const Engine::SceneNode* node = &button->GetNode();
    while (node && node->Name() != "PreparationWindow") node = node->Parent();
    if (!node) return false;
    Press(k_right);
    return true;
}

void ScenePlayer::OnBattle(App::Battle::BattleActionContext& context) {
    using App::Battle::ScriptedPlayer;
    if (m_battleSubscriptions) m_battleSubscriptions->Dispose();
    m_battleSubscriptions = std::make_unique<Engine::CompositeDisposable>();
    const bool random = m_options.battles == PlayerOptions::Battles::ByMode ? m_options.mode == PlayerOptions::Mode::Random
                                                                            : m_options.battles == PlayerOptions::Battles::Random;
    const auto policy = random ? ScriptedPlayer::Policy::Random : ScriptedPlayer::Policy::Greedy;
    auto player = std::make_shared<ScriptedPlayer>(context, m_random, policy);
    ScriptedPlayer::Install(player);
    m_battlePlayer = player;
    m_battleLive = true;
    m_battleStage.clear();
    if (auto* manager = SceneTransitionManager::TryInstance())
        if (auto args = manager->Args().Get<App::SceneManagement::BattleArgs>(SceneName::k_Battle)) m_battleStage = args->BattleStageID();
    m_battleDecisions = 0;
    m_battleStall = 0;
    if (auto* result = context.GetAction<App::Battle::BattleResultAction>()) {
        m_battleSubscriptions->Add(result->OnBeforeResultAsObservable().Subscribe([this](const App::Battle::BattleResultDataPtr& data) {
            m_battleLive = false;
            const bool win = data && data->BattleResultStatus == App::Battle::BattleResultStatus::GameClear;
            const auto player = m_battlePlayer.lock();
            m_trace.push_back("battle " + m_battleStage + (win ? " Win" : " Lose") + " decisions " +
                              std::to_string(player ? player->Decisions() : 0) + " hp " +
                              std::to_string(data ? data->CurrentHealthValue : 0) + "/" +
                              std::to_string(data ? data->MaxHealthValue : 0));
        }));
    }
}

LogLine ReadLogLine(const Engine::LogMessage& message) {
    if (message.level == Engine::LogLevel::Error || message.level == Engine::LogLevel::Exception)
        return {LogLine::Kind::Failure, "error logged: " + Plain(message.text), {}};
    // Cheap tests first: most lines are none of these.
    const std::string_view text = message.text;
    if (text.find("[Reward]") == std::string_view::npos && text.find("[Shop]") == std::string_view::npos &&
        text.find("[Deck]") == std::string_view::npos && text.find("Placeholder scene") == std::string_view::npos &&
        text.find("Tutorial:") == std::string_view::npos && text.find("[Event]</color> resumed:") == std::string_view::npos)
        return {};
    for (const auto& [prefix, state] : {std::pair<std::string_view, const char*>{"Begin Tutorial:", " shown"}, {"End Tutorial:", " completed"}})
        if (text.substr(0, prefix.size()) == prefix) return {LogLine::Kind::Note, "tutorial " + std::string(text.substr(prefix.size())) + state, {}};
    std::string line = Plain(text);
    if (line.rfind("Placeholder scene", 0) == 0) return {LogLine::Kind::Failure, std::move(line), {}};
    LogLine read;
    if (Bracketed(line, "[Reward]card:", read.id) || Bracketed(line, "[Shop]card:", read.id)) read.kind = LogLine::Kind::Gain;
    else if (Bracketed(line, "[Deck]removed:", read.id)) read.kind = LogLine::Kind::Removal;
    else if (line.rfind("[Reward]", 0) == 0 || line.rfind("[Shop]", 0) == 0 || line.rfind("[Deck]", 0) == 0 ||
             line.rfind("[Event] resumed:", 0) == 0)
        read.kind = LogLine::Kind::Note;
    else return {};
    read.text = std::move(line);
    return read;
}

void ScenePlayer::OnLog(const Engine::LogMessage& message) {
    if (m_finished) return;
    LogLine read = ReadLogLine(message);
    switch (read.kind) {
        case LogLine::Kind::None: return;
        case LogLine::Kind::Failure: Fail(std::move(read.text)); return;
        case LogLine::Kind::Gain: m_gains.push_back(read.id); break;
        case LogLine::Kind::Removal: m_removals.push_back(read.id); break;
        case LogLine::Kind::Note: break;
    }
    m_trace.push_back("log " + read.text);
}

RunState ScenePlayer::Snapshot() {
    RunState state;
    auto& user = App::Save::UserData::Instance();
    const auto& map = user.Map().Data();
    const auto& deck = user.Deck().Data();
    if (!map || !deck) return state;
    state.valid = true;
    state.hp = map->HP();
    state.maxHp = map->MaxHP();
    state.money = map->Money();
    for (const auto& card : deck->CardDataList())
        if (card) state.deck.push_back(card->CardID() + (card->Level() > 1 ? "+" + std::to_string(card->Level() - 1) : ""));
    for (const auto& charm : map->CharmList())
        if (charm) state.charms.push_back(charm->CharmID());
    for (const auto& special : deck->SpecialCardList())
        if (special) state.special.push_back(special->SpecialCardID());
    return state;
}

void ScenePlayer::EndNode(const std::string& next) {
    const RunState after = Snapshot();
    ++m_nodesPassed;
    std::ostringstream line;
    line << "node end " << m_nodeKind << ": hp " << after.hp << "/" << after.maxHp << " money " << after.money << " deck "
         << Join(after.deck) << " charms " << Join(after.charms) << " special " << Join(after.special);
    m_trace.push_back(line.str());
    if (m_nodeKind == NodeName(NodeType::Event) && m_before.valid && after.valid) m_trace.push_back("event effect: " + RunChange(m_before, after));
    NodeOutcome outcome{m_before.deck, after.deck, m_gains, m_removals, after.hp, after.maxHp, next == SceneName::k_Map};
    if (m_before.valid && after.valid)
        for (auto& reason : CheckNode(outcome))
            Fail("after node " + std::to_string(m_nodesPassed) + " (" + m_nodeKind + "): " + reason);
    m_before = after;
    m_gains.clear();
    m_removals.clear();
    m_nodeKind.clear();
    if (m_options.stopAfterNodes > 0 && m_nodesPassed >= m_options.stopAfterNodes && !m_finished) {
        m_finished = true;
        Engine::Application::Quit();
    }
}

void ScenePlayer::OnSceneChange(const std::string& from, const std::string& to) {
    // Stopped: what the game does on its way out is no part of the run.
    if (m_finished) return;
    if (from == SceneName::k_Battle) m_battleLive = false;
    if (from == SceneName::k_Map && to != SceneName::k_Map && m_inRun) {
        if (auto* map = FindMap(); map && !map->NextSelectableNodes().empty()) {
            const auto& nodes = map->NextSelectableNodes();
            const int selected = std::clamp(map->SelectedIndex(), 0, static_cast<int>(nodes.size()) - 1);
            m_nodeKind = NodeName(nodes[static_cast<std::size_t>(selected)]->GetNodeType());
            m_trace.push_back("choose node " + std::to_string(selected) + " of " + std::to_string(nodes.size()) + ": " + m_nodeKind);
            ++m_pressedKinds["Map/node:" + m_nodeKind];
            ++m_mapDecisions;
        }
    }
    m_trace.push_back("scene " + (from.empty() ? std::string("(boot)") : from) + " -> " + to);
    if (to == SceneName::k_Event) TraceEvent();
    // Back in the run after booting again: the title and the home were only on the way.
    if (m_rebooting && to != SceneName::k_Title && to != SceneName::k_Home) m_rebooting = false;
    if (to == SceneName::k_Home && !m_inRun) PrepareNewPlayer();
    if (m_touringHome && from == SceneName::k_Home && to != SceneName::k_Home) {
        ++m_homeTarget;
        m_bookPresses = 0;
    }
    // The tour opens the in-run menu at the run's first map, then at one map in four.
    if (m_options.tour && m_options.mode == PlayerOptions::Mode::Random && to == SceneName::k_Map && !m_runEnded)
        m_menuWanted = m_menuWanted || m_menuVisits == 0 || m_random.Range(0, 4) == 0;
    m_goals.clear();
    m_goalRest = 0;
    m_goalMisses = 0;
    if (m_options.tour && m_options.mode == PlayerOptions::Mode::Random && m_inRun && !m_runEnded) {
        // The buttons a random player seldom reaches, aimed at until the run has pressed them: the shop's
        // purchase, removal and leave buttons, the rest's two choices (one a visit).
        if (to == SceneName::k_Shop) {
            const std::string product = "ProductButton_" + std::to_string(m_random.Range(0, 8));
            if (!PressedAnywhere("Shop/ProductButton_")) m_goals.push_back(product);
            for (const char* button : {"CardRemovalButton", "ShopCloseButton"})
                if (!PressedAnywhere(std::string("Shop/") + button)) m_goals.emplace_back(button);
        } else if (to == SceneName::k_Rest) {
            for (const char* button : {"CardEnhanceButton", "RestButton"})
                if (m_goals.empty() && !PressedAnywhere(std::string("Rest/") + button)) m_goals.emplace_back(button);
        }
    }
    m_scene = to;
    m_settleSteps = 0;
    m_scenePresses = 0;
    m_mapShot = false;
    if (to == SceneName::k_Map && !m_inRun) {
        m_inRun = true;
        m_before = Snapshot();
        m_trace.push_back("run start: hp " + std::to_string(m_before.hp) + "/" + std::to_string(m_before.maxHp) + " money " +
                          std::to_string(m_before.money) + " deck " + Join(m_before.deck));
        m_gains.clear();
        m_removals.clear();
    } else if (m_inRun && !m_runEnded && !m_rebooting && !m_nodeKind.empty() && (to == SceneName::k_Map || IsRunEnd(to) || to == SceneName::k_Title)) {
        EndNode(to);
    }
    if (m_inRun && !m_runEnded && !m_rebooting && (IsRunEnd(to) || to == SceneName::k_Title)) {
        m_runEnded = true;
        m_trace.push_back("run end in " + to);
    }
    if (m_runEnded && !m_finished && !m_touringHome && to == SceneName::k_Home) {
        WriteFinalSave();
        if (m_options.tour && m_options.mode == PlayerOptions::Mode::Random) {
            m_touringHome = true;
        } else {
            m_finished = true;
            Engine::Application::Quit();
        }
    }
}

// The event about to play: a story by its ID, a run's event by its scenario, and the branches a
// resumed one has recorded.
void ScenePlayer::TraceEvent() {
    auto* manager = SceneTransitionManager::TryInstance();
    auto args = manager ? manager->Args().Get<App::SceneManagement::EventArgs>(SceneName::k_Event) : nullptr;
    if (!args) return;
    using EventType = App::SceneManagement::EventArgs::EventType;
    std::string line = args->Type() == EventType::Story ? "story " + args->StoryID() : "event " + args->AssetAddress().substr(args->AssetAddress().rfind('/') + 1);
    if (!args->JumpDataList().empty()) line += " (resumed, " + std::to_string(args->JumpDataList().size()) + " branch recorded)";
    m_trace.push_back(line);
}

std::vector<std::string> ScenePlayer::FinalSave() {
    std::vector<std::string> lines{k_finalMarker};
    auto& user = App::Save::UserData::Instance();
    if (const auto& records = user.PlayRecord().Data()) {
        lines.push_back("play records " + std::to_string(records->Records().size()));
        if (!records->Records().empty() && records->Records().back()) {
            const auto& r = *records->Records().back();
            std::ostringstream line;
            line << "record reason " << ReasonName(r.Reason()) << " style " << r.StyleID() << " difficulty "
                 << static_cast<int>(r.Difficulty()) << " hp " << r.HP() << "/" << r.MaxHp() << " money " << r.Money()
                 << " progress " << r.DungeonProgress() << " area " << r.AreaNameID() << " nodes " << r.NodeCount()
                 << " enemy " << r.EnemyID();
            lines.push_back(line.str());
            std::vector<std::string> cards, charms, nodes;
            for (const auto& card : r.Cards()) cards.push_back(card.CardID() + ":" + std::to_string(card.Level()));
            for (const auto& charm : r.Charms())
                if (charm) charms.push_back(charm->CharmID());
            for (const auto type : r.NodeTypes()) nodes.push_back(NodeName(type));
            lines.push_back("record cards " + Join(cards));
            lines.push_back("record charms " + Join(charms) + " special " + Join(r.SpecialCardIDs()));
            lines.push_back("record nodes " + Join(nodes));
        }
    }
    if (const auto& player = user.Player().Data()) {
        lines.push_back("player reputation " + std::to_string(player->ReputationPoint()) + " acquired cards " +
                        std::to_string(player->AcquiredCardList().size()) + " encountered " + Join(player->EncounteredEnemyList()));
    }
    if (const auto& tutorials = user.Tutorial().Data()) {
        std::vector<std::string> completed;
        for (const auto& row : App::Mst::MstMemoryManager::Tutorial()->Records())
            if (row && tutorials->CheckCompleted(row->TutorialID().Str())) completed.push_back(row->TutorialID().Str());
        lines.push_back("tutorials completed " + Join(completed));
    }
    const RunState slot = Snapshot();
    const auto& map = user.Map().Data();
    lines.push_back("map slot mission " + (map ? map->CurrentMissionID() : std::string("none")) + " hp " + std::to_string(slot.hp) +
                    "/" + std::to_string(slot.maxHp) + " money " + std::to_string(slot.money) + " deck " + Join(slot.deck));
    return lines;
}

void ScenePlayer::WriteFinalSave() {
    const auto lines = FinalSave();
    m_trace.insert(m_trace.end(), lines.begin(), lines.end());
}

PlayerOptions ScriptedChoices(std::vector<int> nodeChoices, int seed) {
    PlayerOptions options;
    options.mode = PlayerOptions::Mode::Scripted;
    options.seed = seed;
    options.nodeChoices = std::move(nodeChoices);
    options.scenePresses[SceneName::k_Shop] = {k_submit, k_submit, "Keyboard/Escape", k_submit};
    return options;
}

std::string RunChange(const RunState& before, const RunState& after) {
    std::string out;
    auto number = [&out](const char* what, int from, int to) {
        if (from != to) out += std::string(out.empty() ? "" : " ") + what + " " + (to > from ? "+" : "") + std::to_string(to - from);
    };
    // What the second list has more of, and less of, counted as multisets.
    auto items = [&out](const char* what, std::vector<std::string> from, std::vector<std::string> to) {
        std::sort(from.begin(), from.end());
        std::sort(to.begin(), to.end());
        std::vector<std::string> gained, lost;
        std::set_difference(to.begin(), to.end(), from.begin(), from.end(), std::back_inserter(gained));
        std::set_difference(from.begin(), from.end(), to.begin(), to.end(), std::back_inserter(lost));
        if (gained.empty() && lost.empty()) return;
        out += std::string(out.empty() ? "" : " ") + what;
        for (const auto& id : gained) out += " +" + id;
        for (const auto& id : lost) out += " -" + id;
    };
    number("hp", before.hp, after.hp);
    number("max hp", before.maxHp, after.maxHp);
    number("money", before.money, after.money);
    items("cards", before.deck, after.deck);
    items("charms", before.charms, after.charms);
    items("special", before.special, after.special);
    return out.empty() ? "no change" : out;
}

std::vector<std::string> CheckNode(const NodeOutcome& node) {
    std::vector<std::string> reasons;
    // Card IDs without the level mark: a rest's enhancement keeps the card.
    auto ids = [](const std::vector<std::string>& cards) {
        std::vector<std::string> out;
        for (const auto& card : cards) out.push_back(card.substr(0, card.find('+')));
        std::sort(out.begin(), out.end());
        return out;
    };
    std::vector<std::string> expected = ids(node.deckBefore);
    expected.insert(expected.end(), node.gains.begin(), node.gains.end());
    std::sort(expected.begin(), expected.end());
    for (const auto& removed : node.removals) {
        auto it = std::find(expected.begin(), expected.end(), removed);
        if (it == expected.end()) reasons.push_back("the logged removal of " + removed + " was not in the deck");
        else expected.erase(it);
    }
    if (const auto actual = ids(node.deckAfter); actual != expected)
        reasons.push_back("the deck is " + Join(actual) + ", the log makes it " + Join(expected));
    if (node.backToMap && !(node.hp > 0 && node.hp <= node.maxHp))
        reasons.push_back("HP " + std::to_string(node.hp) + "/" + std::to_string(node.maxHp) + " on the way back to the map");
    return reasons;
}

std::string FirstDifference(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
    std::size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) ++i;
    if (i == expected.size() && i == actual.size()) return {};
    std::size_t marker = 0;
    while (marker < expected.size() && expected[marker] != ScenePlayer::k_finalMarker) ++marker;
    std::ostringstream out;
    out << "first difference at line " << i + 1 << (i < marker ? " (the run, step " + std::to_string(i + 1) + ")" : " (final save)")
        << "\n  recorded: " << (i < expected.size() ? expected[i] : "<end of record>")
        << "\n  now:      " << (i < actual.size() ? actual[i] : "<end of run>");
    if (i > 0) out << "\n  after:    " << expected[i - 1];
    return out.str();
}

}  // namespace Zelt::Tests::RunPlay
