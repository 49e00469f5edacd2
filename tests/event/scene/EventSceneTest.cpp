// The event scene over the map scene's small world: an event node's lines advanced with the keyboard,
// the pad and a click, then back to the map; a choice's buttons following the money, the keys and a
// resumed event's recorded pick, clear of the figures' faces and the text box, each option on one
// line; a card removed through the in-run menu's deck window and the deletion area; the fed ember
// fox's lines before the deletion and the panel they tell; a skip that asks first, declined and then
// confirmed; the console activities of a story read for the first time.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/boot/TextLookups.h"
#include "app/game/GameScenes.h"
#include "core/text/Language.h"
#include "core/text/TextTable.h"
#include "engine/assets/Stowage.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteView.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMath.h"
#include "engine/ui/Text.h"
#include "event/scene/EventProc.h"
#include "event/scene/StageArt.h"
#include "run/map/scene/MapSceneTestSupport.h"
#include "run/menu/DungeonMenu.h"
#include "run/menu/DungeonMenuService.h"
#include "run/session/RunSession.h"
#include "save/store/UserData.h"
#include "ui/common/TemplateLayout.h"
#include "ui/deck/DeckWindow.h"

namespace Zelt::App::Event::Testing {
namespace {

using SceneManagement::EventArgs;
using SceneManagement::SceneName;

class EventSceneTest : public Map::Testing::MapSceneTest {
protected:
    // The game's text lookups for one test, and the language back as it was after it.
    struct TextLookups {
        TextLookups() { App::InstallTextLookups(); }
        ~TextLookups() {
            App::ResetTextLookups();
            Language::ResetForTests();
        }
        TextLookups(const TextLookups&) = delete;
        TextLookups& operator=(const TextLookups&) = delete;
    };
    void RegisterRealScenes() override { RegisterEventScene(); }
    EventProc* Event() {
        auto procs = manager->GetComponentsInScene<EventProc>(SceneName::k_Event, false);
        return procs.empty() ? nullptr : procs.front();
    }
    // A line waits for the player, who may answer it: the wipe that brought the scene in has gone.
    bool WaitLine(int frames = 400) {
        return app->StepUntil([this] {
            return Event() && Event()->Context() && Event()->Context()->InputData().Valid && !manager->IsSceneChangingWithWipe();
        }, frames);
    }
    std::string Line() {
        auto* text = Event() ? Event()->Stage().line.Get() : nullptr;
        return text ? text->GetText() : "<none>";
    }
    // The reward panel shown, or null once frames have passed.
    static Engine::SceneNode* ShownRewardPanel() {
        Engine::SceneNode* panel = Engine::SceneNode::Find("RewardGetPanel");
        return panel && panel->ActiveInHierarchy() ? panel : nullptr;
    }
    Engine::SceneNode* WaitRewardPanel(int frames = 300) {
        return app->StepUntil([] { return ShownRewardPanel() != nullptr; }, frames) ? ShownRewardPanel() : nullptr;
    }
    void Enter(std::shared_ptr<EventArgs> args) {
        ASSERT_TRUE(app->StepUntil([this] { return !manager->IsLoading(); }, 200));
        manager->Args().Set(SceneName::k_Event, args);
        manager->ChangeSceneWithWipe(SceneName::k_Event);
        ASSERT_TRUE(WaitLine());
    }
    // The event entered from the map and its lines read up to its choice; null when it did not open.
    SelectArea* OpenChoice(const char* dungeonEvent, int lines) {
        Enter(std::make_shared<EventArgs>(dungeonEvent, SceneName::k_Map));
        if (HasFatalFailure()) return nullptr;
        for (int line = 0; line < lines; ++line) {
            Tap("Keyboard/Enter");
            if (!WaitLine()) return nullptr;
        }
        auto* area = Event()->Stage().selectArea.Get();
        return area && area->IsOpen() ? area : nullptr;
    }
};

TEST_F(EventSceneTest, AnEventNodeAdvancesWithKeysPadAndClickThenReturnsToTheMap) {
    NewRun();
    // The game's run session takes the event's end and names the scene after it.
    Run::RunSession session{Run::RunSession::ForScenes{}};
    Run::RunSession* before = Run::RunSession::Bind(&session);
    struct Unbind {
        Run::RunSession* before;
        ~Unbind() { Run::RunSession::Bind(before); }
    } unbind{before};
    Enter(std::make_shared<EventArgs>("event_lost_peddler", SceneName::k_Map));
    EXPECT_EQ(session.Scene(), SceneName::k_Event);
    EXPECT_EQ(session.Floors(), 0);
    EXPECT_EQ(Line(), "Event_LostPeddler_001");
    ASSERT_TRUE(Event()->Stage().namePlate.Get());
    EXPECT_TRUE(Event()->Stage().namePlate->ActiveSelf());
    Tap("Keyboard/Enter");
    ASSERT_TRUE(WaitLine());
    EXPECT_EQ(Line(), "Event_LostPeddler_002");
    Tap("Gamepad/South");
    ASSERT_TRUE(WaitLine());
    EXPECT_EQ(Line(), "Event_LostPeddler_003");
    // A click on the text box goes through it to the tap area behind.
    auto& pointer = Engine::Ui::PointerInput::Instance();
    pointer.MoveTo(Engine::Ui::RectMath::ScreenRect(*Event()->Stage().box->GetRectTransform()).Center());
    pointer.Press(Engine::Ui::PointerButton::Left);
    app->StepFrames(1);
    pointer.Release(Engine::Ui::PointerButton::Left);
    app->StepFrames(1);
    ASSERT_TRUE(WaitLine());
    EXPECT_EQ(Line(), "Event_LostPeddler_004");
    Tap("Keyboard/Space");
    ASSERT_TRUE(WaitLine());
    EXPECT_EQ(Line(), "Event_LostPeddler_Offer");
    Tap("Keyboard/Enter");
    // The offer's choice: a click on its last button, which asks for nothing.
    ASSERT_TRUE(WaitLine());
    auto* area = Event()->Stage().selectArea.Get();
    ASSERT_TRUE(area && area->IsOpen());
    auto* leave = area->Button(3);
    ASSERT_TRUE(leave && leave->GetNode().ActiveInHierarchy());
    pointer.MoveTo(Engine::Ui::RectMath::ScreenRect(*leave->GetNode().GetRectTransform()).Center());
    pointer.Press(Engine::Ui::PointerButton::Left);
    app->StepFrames(1);
    pointer.Release(Engine::Ui::PointerButton::Left);
    EXPECT_TRUE(WaitScene(SceneName::k_Map));
    // The event node passed counts as a floor of the run, as in a headless run.
    EXPECT_EQ(session.Floors(), 1);
    EXPECT_EQ(session.Pending(), Run::RunDecision::ChooseNode);
}

// The trade's reward panel opens while the text box still holds the peddler's line: an opaque backdrop
// of the panel, drawn after the box, covers the whole box, so none of the story shows around it.
TEST_F(EventSceneTest, TheRewardPanelCoversTheTextBoxItOpensOver) {
    NewRun();
    ASSERT_TRUE(MapRecord().TryAddCharm("charm_wick_ring"));
    Enter(std::make_shared<EventArgs>("event_lost_peddler", SceneName::k_Map));
    while (Line() != "Event_LostPeddler_Offer") {
        Tap("Keyboard/Enter");
        ASSERT_TRUE(WaitLine());
    }
    Tap("Keyboard/Enter");
    ASSERT_TRUE(WaitLine());
    auto* area = Event()->Stage().selectArea.Get();
    ASSERT_TRUE(area && area->IsOpen());
    ASSERT_TRUE(area->Button(2)->Interactable());
    Tap("Keyboard/DownArrow");
    Tap("Keyboard/DownArrow");
    Tap("Keyboard/Enter");
    ASSERT_TRUE(WaitLine());
    ASSERT_EQ(Line(), "Event_LostPeddler_Traded");
    Tap("Keyboard/Enter");
    Engine::SceneNode* panel = WaitRewardPanel();
    ASSERT_NE(panel, nullptr);
    app->StepFrames(2);
    const Engine::SceneNode& box = *Event()->Stage().box.Get();
    ASSERT_TRUE(box.ActiveInHierarchy()) << "the box keeps its line";
    ASSERT_EQ(panel->Parent(), box.Parent()) << "one canvas: the later sibling draws over";
    EXPECT_GT(panel->GetTransform().GetSiblingIndex(), box.GetTransform().GetSiblingIndex());
    const Engine::Rect boxRect = Engine::Ui::RectMath::ScreenRect(*box.GetRectTransform());
    bool covered = false;
    for (const auto* image : panel->GetComponentsInChildren<Engine::Ui::Image>()) {
        const Engine::Rect r = Engine::Ui::RectMath::ScreenRect(*image->GetNode().GetRectTransform());
        if (image->GetColor().a >= 1.0f && r.XMin() <= boxRect.XMin() && r.YMin() <= boxRect.YMin() &&
            r.XMax() >= boxRect.XMax() && r.YMax() >= boxRect.YMax())
            covered = true;
    }
    EXPECT_TRUE(covered);
}

// The wishing well's options follow the money while the choice is open; the keys move over every shown
// option, an unusable one answers nothing, and the run status follows the coin.
TEST_F(EventSceneTest, AChoicesButtonsFollowTheMoneyAndTakeTheKeys) {
    NewRun();
    auto& map = *Save::UserData::Instance().Map().Data();
    map.SetMoney(5);
    Enter(std::make_shared<EventArgs>("event_wishing_well", SceneName::k_Map));
    for (int line = 0; line < 3; ++line) {
        Tap("Keyboard/Enter");
        ASSERT_TRUE(WaitLine());
    }
    auto* area = Event()->Stage().selectArea.Get();
    ASSERT_TRUE(area && area->IsOpen());
    struct Shown {
        bool coin, purse;
    };
    auto usable = [area] { return Shown{area->Button(1)->Interactable(), area->Button(2)->Interactable()}; };
    EXPECT_TRUE(area->Button(0)->Interactable());
    EXPECT_FALSE(usable().coin);
    EXPECT_FALSE(usable().purse);
    EXPECT_FALSE(area->Button(3)->GetNode().ActiveSelf()) << "three options, four buttons";
    // Money found while the choice is open makes the coin usable at once.
    map.SetMoney(50);
    app->StepFrames(2);
    EXPECT_TRUE(usable().coin);
    EXPECT_FALSE(usable().purse);
    Tap("Keyboard/DownArrow");
    Tap("Keyboard/DownArrow");
    Tap("Keyboard/Enter");
    app->StepFrames(5);
    EXPECT_TRUE(area->IsOpen()) << "the purse is out of reach: its press answers nothing";
    Tap("Keyboard/UpArrow");
    Tap("Keyboard/Enter");
    ASSERT_TRUE(WaitLine());
    EXPECT_FALSE(area->IsOpen());
    // She makes her wish, then the coin goes in.
    EXPECT_EQ(Line(), "Event_WishingWell_004");
    EXPECT_EQ(map.Money(), 50);
    Tap("Keyboard/Enter");
    ASSERT_TRUE(WaitLine());
    EXPECT_EQ(Line(), "Event_WishingWell_Coin");
    EXPECT_EQ(map.Money(), 40);
}

// A resumed event repeats its recorded choice: only that option is usable, marked, whatever the money.
TEST_F(EventSceneTest, ARepeatedChoiceOffersOnlyItsRecordedOptionMarked) {
    NewRun();
    auto& map = *Save::UserData::Instance().Map().Data();
    map.SetMoney(0);
    auto args = std::make_shared<EventArgs>("event_wishing_well", SceneName::k_Map);
    args->AddJumpData(9, 1);
    Enter(args);
    for (int line = 0; line < 3; ++line) {
        Tap("Keyboard/Enter");
        ASSERT_TRUE(WaitLine());
    }
    auto* area = Event()->Stage().selectArea.Get();
    ASSERT_TRUE(area && area->IsOpen());
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(area->Button(i)->Interactable(), i == 1) << i;
        EXPECT_EQ(area->Button(i)->LockedMark()->ActiveSelf(), i == 1) << i;
    }
    Tap("Keyboard/Enter");
    ASSERT_TRUE(WaitLine());
    Tap("Keyboard/Enter");
    ASSERT_TRUE(WaitLine());
    EXPECT_EQ(Line(), "Event_WishingWell_Coin");
    EXPECT_EQ(args->JumpDataList().size(), 1u) << "a repeated choice records nothing more";
    // A later fresh choice in the same scene offers each option as its conditions say.
    SelectCommand fresh({SelectData("a", "A"), SelectData("b", "B")});
    area->SetupButtons(ChoiceOffer{fresh, {true, true}, -1, nullptr, nullptr});
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(area->Button(i)->Interactable()) << i;
        EXPECT_FALSE(area->Button(i)->LockedMark()->ActiveSelf()) << i;
    }
}

// A choice that opens where the pointer rests leaves the focus on its first usable option, as the keys
// expect: the shrine's walk-away button, under the still pointer, took it, and Enter walked away.
TEST_F(EventSceneTest, AChoiceOpeningUnderARestingPointerLeavesTheKeysTheFirstOption) {
    NewRun();
    auto toTheChoice = [this] { return OpenChoice("event_old_shrine", 3); };
    // Where the last option stands, from a choice opened with the pointer away; the pointer then rests there.
    SelectArea* area = toTheChoice();
    ASSERT_TRUE(area);
    ASSERT_TRUE(area->Button(2)->Interactable());
    const Engine::Vector2 away =
        Engine::Ui::RectMath::ScreenRect(*area->Button(2)->GetNode().GetRectTransform()).Center();
    manager->ChangeSceneWithWipe(SceneName::k_Map);
    ASSERT_TRUE(WaitScene(SceneName::k_Map));
    Engine::Ui::PointerInput::Instance().MoveTo(away);
    app->StepFrames(3);

    area = toTheChoice();
    ASSERT_TRUE(area);
    app->StepFrames(3);
    UI::SelectableUIBase* focused = nullptr;
    ASSERT_TRUE(area->Group()->TryGetCurrentUI(focused));
    EXPECT_EQ(focused, area->Button(0)) << "the resting pointer took the focus";
    Tap("Keyboard/Enter");
    ASSERT_TRUE(WaitLine());
    EXPECT_EQ(Line(), "Event_OldShrine_Prayed");
}

// Where our drawn figures carry their faces, and their heads with what they wear, as parts of their
// pictures (fractions from the top left): a person's round face in the upper third under a hat or hair,
// the fox's lower down, on the side it looks to.
struct FigureParts {
    const char* name;
    Engine::Rect face, head;
};
constexpr FigureParts kFigureParts[] = {
    {"tirwen", {0.36f, 0.19f, 0.28f, 0.28f}, {0.28f, 0.0f, 0.44f, 0.47f}},
    {"mardle", {0.37f, 0.21f, 0.26f, 0.26f}, {0.32f, 0.16f, 0.36f, 0.31f}},
    {"wisp_fox", {0.6f, 0.35f, 0.2f, 0.2f}, {0.6f, 0.2f, 0.24f, 0.35f}},
};

// A part of a figure's picture on the screen, as the event camera shows it: the corners go through the
// figure's own transform, so a figure turned round shows its face on the other side.
Engine::Rect OnScreen(const Engine::SpriteView& view, Engine::Vector2 pictureSize,
                      const Engine::Camera& camera, const Engine::Rect& part) {
    const float w = pictureSize.x / view.PixelsPerUnit(), h = pictureSize.y / view.PixelsPerUnit();
    float xMin = 1e9f, yMin = 1e9f, xMax = -1e9f, yMax = -1e9f;
    for (const float fx : {part.XMin(), part.XMax()})
        for (const float fy : {part.YMin(), part.YMax()}) {
            const Engine::Vector3 world =
                view.GetNode().GetTransform().TransformPoint({(fx - 0.5f) * w, (0.5f - fy) * h, 0.0f});
            const Engine::Vector3 screen = camera.WorldToScreenPoint(world);
            xMin = std::min(xMin, screen.x);
            yMin = std::min(yMin, screen.y);
            xMax = std::max(xMax, screen.x);
            yMax = std::max(yMax, screen.y);
        }
    return Engine::Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

std::string Describe(const Engine::Rect& r) {
    return "(" + std::to_string(static_cast<int>(r.XMin())) + ".." +
           std::to_string(static_cast<int>(r.XMax())) + ", " + std::to_string(static_cast<int>(r.YMin())) +
           ".." + std::to_string(static_cast<int>(r.YMax())) + ")";
}

// Every shipped event's choice, with each of its figures put on each of the stage's points in turn:
// the buttons meet no figure's face, nor the head of one on the left or right point, and leave the text
// box with its question and the top row clear.
TEST_F(EventSceneTest, AChoicesButtonsLeaveTheFiguresFacesAndTheTextBoxInView) {
    NewRun();
    std::set<std::string> checked;
    for (const auto& row : Mst::MstMemoryManager::DungeonEvent()->All()) {
        const std::string id = row->ID().Str();
        SCOPED_TRACE(id);
        Enter(std::make_shared<EventArgs>(id, SceneName::k_Map));
        for (int line = 0; line < 10 && !Event()->Stage().selectArea->IsOpen(); ++line) {
            Tap("Keyboard/Enter");
            ASSERT_TRUE(WaitLine());
        }
        SelectArea* area = Event()->Stage().selectArea.Get();
        ASSERT_TRUE(area->IsOpen());
        std::vector<Engine::Rect> buttons;
        for (std::size_t i = 0; i < SelectArea::k_buttonCount; ++i)
            if (area->Button(i)->GetNode().ActiveInHierarchy())
                buttons.push_back(
                    Engine::Ui::RectMath::ScreenRect(*area->Button(i)->GetNode().GetRectTransform()));
        ASSERT_GE(buttons.size(), 3u);
        const Engine::Rect box = Engine::Ui::RectMath::ScreenRect(*Event()->Stage().box->GetRectTransform());
        const Engine::Rect skip =
            Engine::Ui::RectMath::ScreenRect(*Event()->SkipButton()->GetRectTransform());
        for (const auto& button : buttons) {
            EXPECT_FALSE(button.Overlaps(box))
                << "the text box " << Describe(box) << ", a button " << Describe(button);
            EXPECT_LE(button.YMax(), skip.YMax())
                << "a button " << Describe(button) << " reaches into the top row";
        }
        auto* cameraNode = Event()->GetNode().GetTransform().Find("Main Camera");
        ASSERT_TRUE(cameraNode);
        const auto* camera = cameraNode->GetNode().GetComponent<Engine::Camera>();
        ASSERT_TRUE(camera);
        for (const auto& parts : kFigureParts) {
            Engine::SceneNode* figure = Event()->Resources().GetInstance(parts.name);
            if (!figure) continue;
            const auto* view = figure->GetComponentInChildren<Engine::SpriteView>();
            ASSERT_TRUE(view) << parts.name;
            auto load = Engine::Stowage::LoadAsync<Engine::Sprite>(view->Sprite());
            ASSERT_TRUE(app->StepUntil([&] { return load.IsDone(); }, 30));
            const auto picture = load.Result();
            const Engine::Vector2 size(static_cast<float>(picture->Width()),
                                       static_cast<float>(picture->Height()));
            for (const char* point : {"Left", "Center", "Right"}) {
                SCOPED_TRACE(std::string(parts.name) + " on " + point);
                Event()->StageRunners()->objects.CharacterSetLayout(
                    CharacterSetLayoutCommand({ChangeLayoutControlData(parts.name, point)}));
                app->StepFrames(1);
                const Engine::Rect face = OnScreen(*view, size, *camera, parts.face);
                const Engine::Rect head = OnScreen(*view, size, *camera, parts.head);
                for (const auto& button : buttons) {
                    EXPECT_FALSE(button.Overlaps(face))
                        << "the face " << Describe(face) << ", a button " << Describe(button);
                    if (std::string(point) != "Center") {
                        EXPECT_FALSE(button.Overlaps(head))
                            << "the head " << Describe(head) << ", a button " << Describe(button);
                    }
                }
            }
            checked.insert(parts.name);
        }
        // Back on the map for the next event.
        manager->ChangeSceneWithWipe(SceneName::k_Map);
        ASSERT_TRUE(WaitScene(SceneName::k_Map));
    }
    EXPECT_EQ(checked, (std::set<std::string>{"tirwen", "mardle", "wisp_fox"}))
        << "the partner, the peddler and the fox stood";
}

// Every option of the shipped events keeps to one line of its button in every language, clear of the
// mark a repeated choice shows at the button's end.
TEST_F(EventSceneTest, EveryShippedOptionFitsOneLineOfItsButtonInEveryLanguage) {
    const TextLookups lookups;
    NewRun();
    Enter(std::make_shared<EventArgs>("event_wishing_well", SceneName::k_Map));
    SelectArea* area = Event()->Stage().selectArea.Get();
    ASSERT_TRUE(area);
    std::vector<std::shared_ptr<const ScenarioData>> scenarios;
    for (const auto& row : Mst::MstMemoryManager::DungeonEvent()->All()) {
        std::string error;
        scenarios.push_back(
            EventRouting::LoadScenario(EventArgs(row->ID().Str(), SceneName::k_Map).AssetAddress(), error));
        ASSERT_TRUE(scenarios.back()) << row->ID().View() << ": " << error;
    }
    for (const char* language : {"ja", "en_US", "zh_TW", "zh_CN"}) {
        auto change = Language::ChangeLanguage(language);
        ASSERT_TRUE(app->StepUntil([&] { return change.IsDone(); }, 100));
        for (const auto& scenario : scenarios)
            for (const auto& command : scenario->Commands()) {
                const auto* choice = dynamic_cast<const SelectCommand*>(command.get());
                if (!choice) continue;
                const std::size_t shown =
                    std::min<std::size_t>(choice->SelectDatas().size(), SelectArea::k_buttonCount);
                for (std::size_t i = 0; i < shown; ++i) {
                    // Each option in turn as the one a resumed event repeats, its mark shown.
                    area->SetupButtons(ChoiceOffer{*choice, std::vector<bool>(shown, true),
                                                   static_cast<int>(i), nullptr, nullptr});
                    const auto* button = area->Button(i);
                    const auto* caption = button->Text();
                    const std::string text = caption->GetText();
                    SCOPED_TRACE(std::string(language) + ": " + text);
                    EXPECT_NE(text, choice->SelectDatas()[i].TextEntry())
                        << "the option's text, not its entry";
                    const Engine::Rect room =
                        Engine::Ui::RectMath::ScreenRect(*caption->GetNode().GetRectTransform());
                    EXPECT_LE(caption->MeasurePreferred(text, 0, 0).x, room.width);
                    ASSERT_TRUE(button->LockedMark()->ActiveSelf());
                    EXPECT_FALSE(room.Overlaps(
                        Engine::Ui::RectMath::ScreenRect(*button->LockedMark()->GetRectTransform())));
                }
            }
    }
}

// The event scene with the run's real in-run menu, whose windows the deck commands open.
class EventSceneMenuTest : public EventSceneTest {
protected:
    void SetUp() override {
        EventSceneTest::SetUp();
        DungeonMenu::InstallDungeonMenu();
    }
    void TearDown() override {
        DungeonMenu::UninstallDungeonMenu();
        EventSceneTest::TearDown();
    }
};

// The peddler's removal: the menu's deck window offers the deck, the pick leaves it through the
// deletion area, and the money the offer cost is gone.
TEST_F(EventSceneMenuTest, ACardRemovedThroughTheDeckWindowPlaysItsDeletion) {
    NewRun();
    auto& map = *Save::UserData::Instance().Map().Data();
    auto& cards = Save::UserData::Instance().Deck().Data()->CardDataList();
    map.SetMoney(100);
    ASSERT_GE(cards.Count(), 6);
    const int before = cards.Count();
    const auto first = cards[0];
    Enter(std::make_shared<EventArgs>("event_lost_peddler", SceneName::k_Map));
    for (int line = 0; line < 5; ++line) {
        Tap("Keyboard/Enter");
        ASSERT_TRUE(WaitLine());
    }
    auto* area = Event()->Stage().selectArea.Get();
    ASSERT_TRUE(area && area->IsOpen());
    ASSERT_TRUE(area->Button(0)->Interactable()) << "30 money and six cards reach the removal";
    Tap("Keyboard/Enter");
    UI::DeckWindow* window = nullptr;
    ASSERT_TRUE(app->StepUntil([&] {
        auto* menu = DungeonMenu::DungeonMenu::Find();
        window = menu ? menu->DeckWindow() : nullptr;
        return window && window->GetNode().ActiveInHierarchy() && !window->CardUIList().empty();
    }, 120));
    EXPECT_EQ(static_cast<int>(window->CardUIList().size()), before) << "the whole deck is offered";
    app->StepFrames(2);
    Tap("Keyboard/Enter");
    auto* deletion = Event()->Stage().deleteArea.Get();
    ASSERT_TRUE(deletion);
    ASSERT_TRUE(app->StepUntil([&] { return deletion->IsPlaying(); }, 60));
    EXPECT_TRUE(deletion->CardFace()->GetNode().ActiveInHierarchy()) << "the card shows while it is erased";
    EXPECT_EQ(cards.Count(), before - 1) << "the card left the deck before its deletion plays";
    EXPECT_EQ(std::find(cards.begin(), cards.end(), first), cards.end()) << "the focused first card went";
    ASSERT_TRUE(WaitLine());
    EXPECT_FALSE(deletion->IsPlaying());
    EXPECT_EQ(Line(), "Event_LostPeddler_Removed");
    EXPECT_EQ(map.Money(), 70);
}

// The ember fox fed a card: each line shows before what it tells, the eaten card's deletion after the
// line of the fox taking it, the copied charm's panel after the line of the fox dropping something.
// Without a charm to copy there is nothing to drop, and feeding is not offered.
TEST_F(EventSceneMenuTest, TheFedFoxsLinesComeBeforeTheDeletionAndThePanelTheyTell) {
    NewRun();
    auto& cards = Save::UserData::Instance().Deck().Data()->CardDataList();
    ASSERT_GE(cards.Count(), 6);
    auto toTheChoice = [this] { return OpenChoice("event_ember_fox", 4); };
    auto* area = toTheChoice();
    ASSERT_TRUE(area);
    EXPECT_FALSE(area->Button(0)->Interactable()) << "no charm: feeding is not offered";
    // Shoo it away, the last option, to leave the event.
    Tap("Keyboard/DownArrow");
    Tap("Keyboard/DownArrow");
    Tap("Keyboard/Enter");
    ASSERT_TRUE(WaitLine());
    EXPECT_EQ(Line(), "Event_EmberFox_Shooed");
    Tap("Keyboard/Enter");
    ASSERT_TRUE(WaitScene(SceneName::k_Map));

    ASSERT_TRUE(MapRecord().TryAddCharm("charm_wick_ring"));
    area = toTheChoice();
    ASSERT_TRUE(area);
    ASSERT_TRUE(area->Button(0)->Interactable());
    const int before = cards.Count();
    Tap("Keyboard/Enter");
    ASSERT_TRUE(WaitLine());
    EXPECT_EQ(Line(), "Event_EmberFox_Fed");
    auto* deletion = Event()->Stage().deleteArea.Get();
    ASSERT_TRUE(deletion);
    EXPECT_FALSE(deletion->IsPlaying());
    EXPECT_EQ(cards.Count(), before) << "the card is still held while its line is read";
    Tap("Keyboard/Enter");
    ASSERT_TRUE(app->StepUntil([&] { return deletion->IsPlaying(); }, 60));
    ASSERT_TRUE(WaitLine());
    EXPECT_EQ(cards.Count(), before - 1);
    EXPECT_EQ(Line(), "Event_EmberFox_005");
    EXPECT_EQ(ShownRewardPanel(), nullptr) << "no panel before its line is read";
    Tap("Keyboard/Enter");
    Engine::SceneNode* panel = WaitRewardPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Line(), "Event_EmberFox_005");
}

TEST_F(EventSceneTest, ANewPlayersOpeningStoryShowsEveryLineOnConfirmAloneAndGoesHome) {
    auto opening = Mst::MstMemoryManager::Story()->FindByID(Mst::MstString("story_opening"));
    ASSERT_TRUE(opening);
    Enter(std::make_shared<EventArgs>(*opening, SceneName::k_Home, nullptr, true));
    std::vector<std::string> lines;
    // The story's stage directions (turns, moves, a shake, camera changes) take their time between lines.
    for (int i = 0; i < 10 && WaitLine(400); ++i) {
        lines.push_back(Line());
        Tap("Gamepad/South");
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"Story_Prologue_001", "Story_Prologue_002", "Story_Opening_001", "Story_Opening_002"}));
    EXPECT_TRUE(WaitScene(SceneName::k_Home));
    EXPECT_TRUE(Save::UserData::Instance().Story().Data()->IsFinishedStory("story_opening"));
}

// The name plate stands over the text box's end on the side where the speaker stands: Tirwen on the
// left, Broch on the right of the story before the mission's last boss.
TEST_F(EventSceneTest, TheNamePlateStandsOnTheSpeakersSide) {
    // The plate matches the shown name to the characters' names: both in one language.
    const TextLookups lookups;
    auto change = Language::ChangeLanguage("en_US");
    ASSERT_TRUE(app->StepUntil([&] { return change.IsDone(); }, 100));
    auto story = Mst::MstMemoryManager::Story()->FindByID(Mst::MstString("story_hollow_before"));
    ASSERT_TRUE(story);
    Enter(std::make_shared<EventArgs>(*story, SceneName::k_Home, nullptr, true));
    std::vector<std::pair<std::string, bool>> plates;  // the speaker and whether the plate is on the right
    for (int i = 0; i < 3 && WaitLine(400); ++i) {
        const WindowStage& stage = Event()->Stage();
        ASSERT_TRUE(stage.namePlate.Get() && stage.namePlate->ActiveSelf());
        plates.emplace_back(stage.name->GetText(), stage.namePlate->GetRectTransform()->AnchoredPosition().x > 0.0f);
        Tap("Gamepad/South");
    }
    const auto name = [](const char* id) { return Mst::MstMemoryManager::Character()->FindByID(Mst::MstString(id))->Name().Str(); };
    EXPECT_EQ(plates, (std::vector<std::pair<std::string, bool>>{
                          {name("broch"), true}, {name("tirwen"), false}, {name("broch"), true}}));
}

// The wipe that brings a story in covers its stage until the scenario's first directions have placed
// it: from the frame the scene has started, when the wipe begins to uncover it, the backdrop shows and
// each figure stands on its own point, never both on the spawn point over an empty stage.
TEST_F(EventSceneTest, AStorysStageIsSetBeforeTheWipeUncoversIt) {
    auto story = Mst::MstMemoryManager::Story()->FindByID(Mst::MstString("story_hollow_before"));
    ASSERT_TRUE(story);
    ASSERT_TRUE(app->StepUntil([this] { return !manager->IsLoading(); }, 200));
    manager->Args().Set(SceneName::k_Event, std::make_shared<EventArgs>(*story, SceneName::k_Home, nullptr, true));
    manager->ChangeSceneWithWipe(SceneName::k_Event);
    ASSERT_TRUE(app->StepUntil([this] { return Event() && !manager->IsLoading(); }, 400)) << "the scene starts";
    const std::vector<std::pair<std::string, std::string>> points = {{"tirwen", "Left"}, {"broch", "Right"}};
    for (int frame = 0; frame < 400 && !Event()->Context()->InputData().Valid; ++frame) {
        SCOPED_TRACE(frame);
        auto& resources = Event()->Resources();
        Engine::SceneNode* backdrop = resources.GetInstance("harrowmere");
        ASSERT_TRUE(backdrop);
        EXPECT_TRUE(backdrop->ActiveSelf());
        for (const auto& [name, point] : points) {
            Engine::SceneNode* figure = resources.GetInstance(name);
            ASSERT_TRUE(figure && figure->Parent()) << name;
            EXPECT_EQ(figure->Parent()->Name(), point) << name;
        }
        if (HasFailure()) break;
        app->StepFrames(1);
    }
    EXPECT_EQ(Line(), "Story_HollowBefore_001");
}

// The saving mark shows in the top row, left of the menu button's place, while a story saves.
TEST_F(EventSceneTest, TheSkipButtonStandsBelowTheRowOfTheSavingMark) {
    NewRun();
    Enter(std::make_shared<EventArgs>("event_lost_peddler", SceneName::k_Map));
    ASSERT_TRUE(Event()->SkipButton());
    const auto* rect = Event()->SkipButton()->GetRectTransform();
    ASSERT_TRUE(rect);
    const float top = rect->AnchoredPosition().y + rect->SizeDelta().y * 0.5f;
    const float rowBottom = UI::TemplateLayout::k_menuButtonPosition.y - UI::TemplateLayout::k_menuButtonSize.y * 0.5f;
    EXPECT_LT(top, rowBottom);
}

TEST_F(EventSceneTest, ASkipAsksFirstAndAStorySkippedIsReadAndRoutedAsOnePlayedOut) {
    NewRun();
    auto story = Mst::MstMemoryManager::Story()->FindByID(Mst::MstString("story_vale_crossroads"));
    ASSERT_TRUE(story);
    Enter(std::make_shared<EventArgs>(*story, SceneName::k_Map, nullptr, true));
    int asked = 0;
    int answer = 0;
    Event()->confirmSkip = [&asked, &answer]() -> Engine::Task<int> {
        ++asked;
        co_return answer;
    };
    const std::string first = Line();
    // The button names the key that skips as well, on the device in use.
    auto caption = [&] { return Event()->SkipButton()->GetComponentInChildren<Engine::Ui::Text>()->GetText(); };
    const std::string skip = TextTable::GetUIText("Event_Skip");
    Tap("Keyboard/C");
    EXPECT_EQ(caption(), "[C] " + skip);
    EXPECT_EQ(asked, 1);
    // Declined: the line still waits, and the skip is offered again.
    EXPECT_EQ(Line(), first);
    EXPECT_TRUE(Event()->IsCanSkip());
    EXPECT_EQ(manager->CurrentSceneName(), SceneName::k_Event);
    answer = 1;
    Tap("Gamepad/North");
    EXPECT_EQ(caption(), "[Y] " + skip);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(WaitScene(SceneName::k_Map));
    EXPECT_TRUE(Save::UserData::Instance().Story().Data()->IsFinishedStory("story_vale_crossroads"));
    // Read for the first time: its console activity ends and the next story's starts.
    EXPECT_TRUE(Logged("このアクティビティを終了: story_vale_crossroads"));
    EXPECT_TRUE(Logged("このアクティビティを開始: story_hollow_after"));
    // A second reading reports nothing.
    app->Log().Clear();
    Enter(std::make_shared<EventArgs>(*story, SceneName::k_Map, nullptr, true));
    answer = 1;
    Event()->confirmSkip = [&answer]() -> Engine::Task<int> { co_return answer; };
    Tap("Keyboard/C");
    EXPECT_TRUE(WaitScene(SceneName::k_Map));
    EXPECT_FALSE(Logged("このアクティビティ"));
}

// The screen's own camera draws over the event's: while the event plays it leaves the stage to the
// event camera (no clear, no stage layer), and it has its settings back once the event is over.
TEST_F(EventSceneTest, TheScreensOtherCamerasLeaveTheStageToTheEventCameraWhileItPlays) {
    auto& screen = Engine::SceneNode::Create("UI Camera", systemRoot).AddComponent<Engine::Camera>();
    const int mask = screen.CullingMask();
    NewRun();
    Enter(std::make_shared<EventArgs>("event_lost_peddler", SceneName::k_Map));
    EXPECT_EQ(screen.CullingMask() & (1 << StageArt::k_stageLayer), 0);
    EXPECT_EQ(screen.ClearFlags(), Engine::CameraClearFlags::Nothing);
    for (int i = 0; i < 10 && WaitLine(400); ++i) Tap("Gamepad/South");
    ASSERT_TRUE(WaitScene(SceneName::k_Map));
    EXPECT_EQ(screen.CullingMask(), mask);
    EXPECT_EQ(screen.ClearFlags(), Engine::CameraClearFlags::SolidColor);
}

// The change into a story behind the real loading screen.
class EventSceneLoadingScreenTest : public EventSceneTest {
protected:
    void RegisterDefaultWipe() override { RegisterSceneLoadingWipe(); }
    void SetUp() override {
        EventSceneTest::SetUp();
        BuildLoadingScreen(*systemRoot, GameSceneOptions{});
        app->StepFrames(1);
        screen = systemRoot->GetTransform().Find("LoadingCanvas/SceneLoadingScreen");
        caption = systemRoot->GetTransform().Find("LoadingCanvas/SceneLoadingScreen/Caption");
    }
    // What this frame shows: the loading caption at all, and a line of the story the screen does not cover.
    struct Frame {
        bool caption = false;
        bool line = false;
    };
    Frame Shown() {
        Frame frame;
        const float backdrop = screen->GetNode().ActiveInHierarchy() ? Engine::Ui::CanvasGroup::EffectiveAlpha(screen->GetNode()) : 0.0f;
        frame.caption = caption->GetNode().ActiveInHierarchy() && Engine::Ui::CanvasGroup::EffectiveAlpha(caption->GetNode()) > 0.0f;
        if (Event() && Event()->Stage().box && Event()->Stage().box->ActiveInHierarchy())
            frame.line = !Line().empty() && backdrop < 1.0f;
        return frame;
    }
    bool LineWaits() { return Event() && Event()->Context() && Event()->Context()->InputData().Valid && !manager->IsSceneChangingWithWipe(); }

    Engine::Transform* screen = nullptr;
    Engine::Transform* caption = nullptr;
};

// The story's first line is set while the wipe still covers the scene (the scene counts as started
// once its stage is loaded): the caption leaves before the backdrop lets the line through.
TEST_F(EventSceneLoadingScreenTest, TheLoadingCaptionNeverShowsTogetherWithAStorysLine) {
    ASSERT_TRUE(screen && caption);
    auto story = Mst::MstMemoryManager::Story()->FindByID(Mst::MstString("story_hollow_before"));
    ASSERT_TRUE(story);
    ASSERT_TRUE(app->StepUntil([this] { return !manager->IsLoading(); }, 200));
    manager->Args().Set(SceneName::k_Event, std::make_shared<EventArgs>(*story, SceneName::k_Home, nullptr, true));
    manager->ChangeSceneWithWipe(SceneName::k_Event);
    Frame seen;
    for (int i = 0; i < 400 && !LineWaits(); ++i) {
        app->StepFrames(1);
        const Frame frame = Shown();
        ASSERT_FALSE(frame.caption && frame.line) << "frame " << i << ": the caption over " << Line();
        seen.caption = seen.caption || frame.caption;
        seen.line = seen.line || frame.line;
    }
    ASSERT_TRUE(LineWaits());
    EXPECT_TRUE(seen.caption) << "the loading screen was watched";
    EXPECT_TRUE(seen.line) << "the line came while the screen was leaving";
    EXPECT_EQ(Line(), "Story_HollowBefore_001");
}

}  // namespace
}  // namespace Zelt::App::Event::Testing
