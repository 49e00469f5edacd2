#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/scenes/PlatformModelLoader.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/StagePoseTrack.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Stowage.h"
#include "engine/render/Renderer.h"
#include "engine/scene/RectTransform.h"
#include "app/scenes/SceneTransitionManager.h"
#include "app/wipe/WipeManager.h"
#include "battlescene/SampleWorld.h"
#include "core/text/TextTable.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/Lifecycle.h"
#include "engine/task/Waits.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "../../menu/PauseTraceSupport.h"
#include "run/menu/DungeonMenu.h"
#include "run/menu/DungeonMenuService.h"
#include "run/nodes/shop/ShopProc.h"
#include "run/nodes/shop/ShopTestSupport.h"
#include "save/store/UserData.h"
#include "ui/UiTestSupport.h"
#include "ui/deck/DeckWindow.h"
#include "ui/dialog/DialogKey.h"
#include "ui/dialog/DialogManager.h"
#include "ui/dialog/DialogWindowBase.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMath.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "ui/common/FocusHighlight.h"
#include "ui/common/KeyGuideText.h"
#include "ui/common/TemplateLayout.h"
#include "ui/faces/CommentaryPanel.h"
#include "ui/faces/MasterLookup.h"

namespace Zelt::App::Run::Shop {
namespace {

using Testing::DrawnSlot;

using SceneManagement::SceneName;
using SceneManagement::SceneTransitionManager;
using Save::Parameter::CardData;

// The shop scene on the sample content: a card at 40, a card at 20 (half price) and a charm at 120, with
// 200 money and a deck of three cards; dialogs answered by the test.
class ShopSceneTest : public UI::Testing::UiFixture {
protected:
    ShopSceneTest() {
        EXPECT_TRUE(SampleWorld::Enter()) << "the build writes the sample master file";
        Engine::Ui::UiSystem::Install();
        auto map = std::make_shared<Save::Parameter::MapParameter>();
        map->SetStyleID("s0001");
        map->SetPlayableCharacterID("tirwen");
        map->SetMoney(200);
        auto deck = std::make_shared<Save::Parameter::DeckParameter>();
        for (const char* id : {"card_lantern_strike", "card_warding_glow", "card_omen_sight"})
            deck->CardDataList().Add(std::make_shared<CardData>(id));
        Save::UserData::Instance().Map().SetData(map);
        Save::UserData::Instance().Deck().SetData(deck);

        auto& system = Engine::SceneNode::Create("!System");
        manager = &Engine::SceneNode::Create("SceneTransitionManager", &system).AddComponent<SceneTransitionManager>();
        Engine::SceneNode::Create("WipeManager", &system).AddComponent<Wipe::WipeManager>();
        // The input lives with the system objects, so the change to the shop keeps it.
        auto& inputNode = Engine::SceneNode::Create("InputSystem", &system);
        inputNode.AddComponent<Engine::PlayerInput>(actions, "Title");
        inputNode.AddComponent<InputManagement::InputSystemManager>();
        app.StepFrames(1);
        manager->SetSystemSceneInitialized(true);
        app.StepFrames(2);

        auto drawn = std::make_shared<DrawnShopData>();
        drawn->SetShopID("shop_vale");
        drawn->SetCharacterID("keeper_mardle");
        drawn->SetDrawnProductDatas({DrawnSlot(0, "prod_card_lantern_strike"), DrawnSlot(1, "prod_card_spark_bolt", 0.5f),
                                     DrawnSlot(5, "prod_charm_wick_ring")});
        auto args = std::make_shared<SceneManagement::ShopArgs>();
        args->SetDrawnShopData(drawn);
        manager->Args().Set(SceneName::k_Shop, args);

        RegisterShopScene();
        ShopProc::SetDialogHook([this](const std::string& key) -> Engine::Task<int> {
            dialogs.push_back(key);
            const int answer = answers.empty() ? 1 : answers.front();
            if (!answers.empty()) answers.erase(answers.begin());
            co_return answer;
        });
        // The menu's pause counter: raised by a stop, lowered by a start, never below 0.
        ShopProc::SetMenuHooks({[this] { ++pauses; }, [this] {
                                    ++menuStarts;
                                    pauses = std::max(0, pauses - 1);
                                },
                                {}});
        ShopProc::SetLeaveHook([this](const std::string& next) {
            leftFor = next;
            return true;
        });
    }
    ~ShopSceneTest() override {
        ShopProc::SetDialogHook({});
        ShopProc::SetMenuHooks({});
        ShopProc::SetLeaveHook({});
        SampleWorld::Leave();
    }

    ShopProc& Open() {
        manager->ChangeScene(SceneName::k_Shop);
        ShopProc* proc = nullptr;
        const bool opened = app.StepUntil([&] {
            auto procs = manager->GetComponentsInScene<ShopProc>(SceneName::k_Shop, false);
            proc = procs.empty() ? nullptr : procs.front();
            return proc && proc->Rack() && proc->View()->Group()->AnyUI() && RackTookInput();
        }, 600);
        if (!opened) {
            for (const auto& line : app.Log().Lines()) ADD_FAILURE() << line;
            throw std::runtime_error("the shop did not open");
        }
        app.StepFrames(2);
        return *proc;
    }
    // The rack's loop has given the menu its first pause back.
    bool RackTookInput() const {
        if (menuStarts > 0) return true;
        const auto* menu = DungeonMenu::DungeonMenu::Find();
        if (!menu) return false;
        for (const auto& entry : menu->PauseCounter().Trace())
            if (entry.call == DungeonMenu::MenuPauseCounter::Call::Start) return true;
        return false;
    }
    Save::Parameter::MapParameter& Map() { return *Save::UserData::Instance().Map().Data(); }
    Save::Parameter::DeckParameter& Deck() { return *Save::UserData::Instance().Deck().Data(); }
    UI::SelectableUIBase* Current(ShopProc& proc) {
        UI::SelectableUIBase* current = nullptr;
        proc.View()->Group()->TryGetCurrentUI(current);
        return current;
    }
    void Press(const std::string& path, int settle = 10) {
        Tap(path);
        app.StepFrames(settle);
    }

    SceneTransitionManager* manager = nullptr;
    std::vector<std::string> dialogs;
    std::vector<int> answers;
    std::string leftFor;
    int pauses = 1;  // the scene's start pauses the menu once
    int menuStarts = 0;
};

TEST_F(ShopSceneTest, AShopThatCannotOpenSendsTheRunOnToTheMapAsTheSessionDoes) {
    auto args = std::dynamic_pointer_cast<SceneManagement::ShopArgs>(manager->Args().Get(SceneName::k_Shop));
    ASSERT_TRUE(args);
    ASSERT_TRUE(ShopNode::ShopOf(args.get())) << "the fixture's shop opens";
    EXPECT_FALSE(ShopNode::ShopOf(nullptr));
    SceneManagement::ShopArgs undrawn;
    EXPECT_FALSE(ShopNode::ShopOf(&undrawn)) << "nothing was drawn";

    args->DrawnShopData()->SetShopID("shop_nowhere");
    EXPECT_FALSE(ShopNode::ShopOf(args.get())) << "a shop the master data lacks";
    manager->ChangeScene(SceneName::k_Shop);
    ASSERT_TRUE(app.StepUntil([this] { return !leftFor.empty(); }, 600));
    EXPECT_EQ(leftFor, SceneName::k_Map);
    for (auto* proc : manager->GetComponentsInScene<ShopProc>(SceneName::k_Shop, false))
        EXPECT_FALSE(proc->Rack()) << "no rack was set up";
}

TEST_F(ShopSceneTest, BuysWithTheKeysMovingTheFocusAndLeavesAfterTheDialog) {
    ShopProc& proc = Open();
    ShopRackView& view = *proc.View();
    ShopRack& rack = *proc.Rack();
    EXPECT_EQ(Current(proc), view.ProductButton(0));
    EXPECT_EQ(rack.Slot(1).Price(), 20);
    EXPECT_TRUE(view.ProductView(1).saleBadge->ActiveSelf());
    EXPECT_EQ(view.ProductView(0).price->GetText(), "40");
    EXPECT_FALSE(view.ProductView(3).root->ActiveSelf());  // nothing drawn there
    EXPECT_EQ(rack.Detail().FocusCard(), rack.Slot(0).card);

    // The focused card is the current button: one submit buys it.
    Press("Keyboard/Enter");
    EXPECT_EQ(dialogs, std::vector<std::string>{"d_shop_confirm"});
    EXPECT_EQ(Deck().CardDataList().Count(), 4);
    EXPECT_EQ(Map().Money(), 160);
    EXPECT_TRUE(view.ProductView(0).soldOut->ActiveSelf());
    EXPECT_FALSE(view.ProductView(0).price->GetNode().ActiveSelf());
    EXPECT_FALSE(view.ProductView(0).pricePlate->ActiveSelf()) << "an empty price box under the sold mark";
    EXPECT_EQ(rack.Detail().Shown(), ProductDetail::View::None);

    // Another product: the first submit makes it current, the second opens its purchase.
    Press("Keyboard/RightArrow");
    EXPECT_EQ(Current(proc), view.ProductButton(1));
    EXPECT_EQ(rack.Detail().FocusCard(), rack.Slot(1).card);
    Press("Keyboard/C");  // North: the upgrade preview
    EXPECT_EQ(rack.Detail().FaceCard()->Level(), 2);
    // The switch names the key that reached it, on the device in use.
    EXPECT_EQ(view.CaptionText()->GetText(),
              "[C] " + TextTable::GetUIText(ProductDetail::k_downgradeTextKey));
    Press("Gamepad/North");
    EXPECT_EQ(rack.Detail().FaceCard()->Level(), 1);
    EXPECT_EQ(view.CaptionText()->GetText(), "[Y] " + TextTable::GetUIText(ProductDetail::k_upgradeTextKey));
    Press("Keyboard/C");
    Press("Keyboard/Enter");
    EXPECT_EQ(Deck().CardDataList().Count(), 4);
    answers = {0};  // declined
    Press("Keyboard/Enter");
    EXPECT_EQ(Deck().CardDataList().Count(), 4);
    EXPECT_EQ(Map().Money(), 160);
    Press("Keyboard/Enter");
    EXPECT_EQ(Deck().CardDataList().Count(), 5);
    EXPECT_EQ(Map().Money(), 140);

    // The charm below, too dear once the money is short: red, and the toast instead of a purchase.
    Press("Keyboard/DownArrow");
    ASSERT_EQ(Current(proc), view.ProductButton(5));
    EXPECT_EQ(rack.Slot(5).label.Tone(), PriceTone::Normal);
    Map().SetMoney(100);
    app.StepFrames(1);
    EXPECT_EQ(rack.Slot(5).label.Tone(), PriceTone::NotEnough);
    EXPECT_EQ(view.ProductView(5).price->GetColor(), view.notAvailableForPurchaseColor);
    Press("Keyboard/Enter");
    Press("Keyboard/Enter");
    EXPECT_TRUE(Map().EquippedCharms().empty());
    // The colour stays when the focus leaves the button and comes back.
    Press("Keyboard/UpArrow");
    EXPECT_EQ(view.ProductView(5).price->GetColor(), view.notAvailableForPurchaseColor);
    Press("Keyboard/DownArrow");
    ASSERT_EQ(Current(proc), view.ProductButton(5));
    Map().SetMoney(120);
    app.StepFrames(1);
    EXPECT_EQ(view.ProductView(5).price->GetColor(), view.normalColor);
    Press("Keyboard/Enter");
    ASSERT_EQ(Map().EquippedCharms().size(), 1u);
    EXPECT_EQ(Map().EquippedCharms()[0]->CharmID(), "charm_wick_ring");
    EXPECT_EQ(Map().Money(), 0);
    EXPECT_EQ(pauses, 0) << "the rack gives back the start's pause and each purchase's own";

    // Cancel asks before leaving; a no goes back to the rack.
    answers = {0, 1};
    Press("Keyboard/Escape");
    EXPECT_EQ(dialogs.back(), "d_shop_leave_confirm");
    EXPECT_FALSE(proc.IsLeaving());
    EXPECT_EQ(pauses, 0);
    Press("Keyboard/Escape");
    EXPECT_TRUE(proc.IsLeaving());
    EXPECT_EQ(pauses, 1) << "the menu stays paused while the shop leaves";
    ASSERT_TRUE(app.StepUntil([&] { return !leftFor.empty(); }, 300));
    EXPECT_EQ(leftFor, SceneName::k_Map);
    const std::vector<std::string> keeper{"enter", "thanks", "thanks", "thanks", "wave"};
    EXPECT_EQ(proc.PlayedAnimations(), keeper);
    EXPECT_FALSE(view.ProductButton(1)->Interactable());
}

// The leave question, a way out of the shop as the run's others are, takes no key the moment it opens:
// the Escape that asked it, repeated, must not answer it unseen. Once it has shown, keys answer it.
TEST_F(ShopSceneTest, TheLeaveQuestionTakesKeysOnlyAfterItHasShown) {
    ShopProc::SetDialogHook({});
    ShopProc& proc = Open();
    Press("Keyboard/Escape", 2);
    Dialog::SystemDialog& dialog = Dialog::DialogManager::GetSystemDialog(Dialog::DialogKey::k_shopLeaveConfirm);
    ASSERT_TRUE(dialog.IsWaiting());
    Tap("Keyboard/Escape");
    app.StepFrames(2);
    EXPECT_TRUE(dialog.IsWaiting()) << "answered unseen";
    EXPECT_FALSE(proc.IsLeaving());
    app.StepFrames(static_cast<int>(Dialog::DialogWindowBase::k_questionKeysAfterSec * 60.0f) + 2);
    Tap("Keyboard/Escape");  // cancel: stay
    ASSERT_TRUE(app.StepUntil([&] { return !dialog.IsWaiting(); }, 60));
    EXPECT_FALSE(proc.IsLeaving());
    // Asked again: an Enter at once reaches nothing, one after the hold answers.
    app.StepFrames(10);
    Press("Keyboard/Escape", 2);
    ASSERT_TRUE(dialog.IsWaiting());
    Tap("Keyboard/Enter");
    app.StepFrames(2);
    EXPECT_TRUE(dialog.IsWaiting()) << "answered unseen";
    app.StepFrames(static_cast<int>(Dialog::DialogWindowBase::k_questionKeysAfterSec * 60.0f) + 2);
    Tap("Keyboard/Enter");
    EXPECT_TRUE(app.StepUntil([&] { return !dialog.IsWaiting(); }, 60));
}

// Behind the grid stands the rack's board: the stage's shapes (its moon) showed between the products as
// strips that looked like part of the rack, the more so once a product was sold. The board backs every
// button of the grid, is drawn under them, and leaves the keeper's name clear.
TEST_F(ShopSceneTest, TheRackBoardBacksTheWholeGridUnderItsButtons) {
    ShopProc& proc = Open();
    Press("Keyboard/Enter");  // the first card sold
    ShopRackView& view = *proc.View();
    Engine::SceneNode* board = view.RackBoard();
    ASSERT_TRUE(board && board->ActiveInHierarchy());
    using Engine::Ui::RectMath::ScreenRect;
    const Engine::Rect backing = ScreenRect(*board->GetRectTransform());
    std::vector<Engine::SceneNode*> grid{&view.CloseButton()->GetNode(), view.RemovalView().root.Get()};
    for (int slot = 0; slot < 8; ++slot) grid.push_back(view.ProductView(slot).root.Get());
    // The graphics in drawing order.
    const auto images = view.GetNode().GetComponentsInChildren<Engine::Ui::Graphic>(Engine::IncludeInactive::Yes);
    auto drawnAt = [&images](const Engine::SceneNode& node) {
        for (std::size_t i = 0; i < images.size(); ++i)
            for (const Engine::SceneNode* n = &images[i]->GetNode(); n; n = n->Parent())
                if (n == &node) return i;
        return images.size();
    };
    const std::size_t boardAt = drawnAt(*board);
    for (Engine::SceneNode* node : grid) {
        ASSERT_NE(node, nullptr);
        SCOPED_TRACE(node->Name());
        const Engine::Rect rect = ScreenRect(*node->GetRectTransform());
        EXPECT_TRUE(backing.Contains(rect.Min()) && backing.Contains(rect.Max() - Engine::Vector2{0.5f, 0.5f}));
        EXPECT_LT(boardAt, drawnAt(*node)) << "drawn over the button";
    }
    const Engine::SceneNode& name = view.ShopkeeperText()->GetNode();
    EXPECT_TRUE(!backing.Overlaps(ScreenRect(*name.GetRectTransform())) || drawnAt(name) > boardAt) << "over the keeper's name";
}

// The board hides the stage behind it wholly: a light of the stage there (the cave's glowing spots came
// through as a dark dot under the Leave button) draws nothing on the rack, drawn black or white.
TEST_F(ShopSceneTest, NothingOfTheStageShowsThroughTheRackBoard) {
    ShopProc& proc = Open();
    ShopRackView& view = *proc.View();
    auto* stage = view.GetNode().GetComponentInChildren<DungeonPlatform::PlatformModelLoader>(Engine::IncludeInactive::Yes);
    ASSERT_NE(stage, nullptr);
    auto& light = UI::TemplateLayout::Stretch(Engine::SceneNode::CreateUi("Light", &stage->GetNode())).AddComponent<Engine::Ui::Image>();

    using Engine::Ui::RectMath::ScreenRect;
    const Engine::Rect leave = ScreenRect(*view.CloseButton()->GetNode().GetRectTransform());
    const Engine::Rect removal = ScreenRect(*view.RemovalView().root->GetRectTransform());
    const Engine::Rect first = ScreenRect(*view.ProductView(0).root->GetRectTransform());
    const Engine::Rect below = ScreenRect(*view.ProductView(4).root->GetRectTransform());
    ASSERT_FALSE(view.ProductView(3).root->ActiveSelf()) << "the fixture leaves slot 3 empty";
    const struct {
        const char* where;
        Engine::Vector2 at;
    } spots[] = {{"under the Leave button", {leave.Center().x, (leave.YMin() + removal.YMax()) * 0.5f}},
                 {"between the rows", {first.Center().x, (first.YMin() + below.YMax()) * 0.5f}},
                 {"an empty slot", ScreenRect(*view.ProductView(3).root->GetRectTransform()).Center()}};

    Engine::SoftwareRenderer renderer;
    const Engine::Vector2 size = renderer.TargetSize();
    std::vector<Engine::Color> seen[2];
    const Engine::Color lights[2] = {{0, 0, 0, 1}, {0.2f, 1, 1, 1}};
    for (int i = 0; i < 2; ++i) {
        light.SetColor(lights[i]);
        app.StepFrames(1);
        renderer.Draw();
        for (const auto& spot : spots)
            seen[i].push_back(renderer.GetPixel(static_cast<int>(spot.at.x), static_cast<int>(size.y - spot.at.y - 1)));
    }
    for (std::size_t k = 0; k < std::size(spots); ++k) {
        SCOPED_TRACE(spots[k].where);
        const Engine::Color dark = seen[0][k], lit = seen[1][k];
        EXPECT_TRUE(dark.r == lit.r && dark.g == lit.g && dark.b == lit.b)
            << "(" << dark.r << ", " << dark.g << ", " << dark.b << ") against (" << lit.r << ", " << lit.g << ", " << lit.b << ")";
    }
}

// The keeper's states are timelines of its picture: the thanks moves it, and it stands where it stood after.
TEST_F(ShopSceneTest, APurchasePlaysTheKeepersThanksOnItsPicture) {
    SceneManagement::RegisterStagePoseTrack();
    const std::string key = "Timeline/Shopkeeper_thanks";
    if (!Engine::Stowage::Locate<Engine::TextAsset>(key))
        Engine::Stowage::RegisterBuilder<Engine::TextAsset>(key, [] {
            const std::string json = R"({"duration":1,"tracks":[{"name":"keeper","kind":"pose","clips":[{"start":0,"duration":1,
                "y":{"keys":[{"time":0,"value":50},{"time":1,"value":0}]}}]}]})";
            return std::make_shared<Engine::TextAsset>(std::vector<std::uint8_t>(json.begin(), json.end()));
        });
    ShopProc& proc = Open();
    auto* keeper = Engine::SceneNode::Find("Shopkeeper");
    ASSERT_NE(keeper, nullptr);
    const float y = keeper->GetRectTransform()->AnchoredPosition().y;
    Press("Keyboard/Enter");
    ASSERT_EQ(proc.PlayedAnimations().back(), "thanks");
    EXPECT_GT(keeper->GetRectTransform()->AnchoredPosition().y, y + 1.0f);
    app.StepFrames(70);
    EXPECT_FLOAT_EQ(keeper->GetRectTransform()->AnchoredPosition().y, y);
}

// The confirmation shows the charm's window where the detail stands, clear of every product, and the
// focus comes back to the product when the dialog, which takes it, closes.
TEST_F(ShopSceneTest, TheConfirmationStandsClearOfTheRackAndTheFocusComesBackAfterIt) {
    bool answered = false;
    // Made once the shop's scene is loaded: loading it unloads the scene before.
    Engine::SceneNode* dialogButton = nullptr;
    ShopProc::SetDialogHook([&](const std::string& key) -> Engine::Task<int> {
        dialogs.push_back(key);
        Engine::Ui::EventSystem::Instance().SetSelected(dialogButton);
        co_await Engine::WaitUntil([&] { return answered; });
        co_return 1;
    });
    ShopProc& proc = Open();
    dialogButton = &Engine::SceneNode::CreateUi("DialogButton");
    ShopRackView& view = *proc.View();
    Press("Keyboard/RightArrow");
    Press("Keyboard/DownArrow");
    ASSERT_EQ(Current(proc), view.ProductButton(5));
    Press("Keyboard/Enter");  // the first makes it current, the second buys
    Press("Keyboard/Enter");
    ASSERT_EQ(dialogs, std::vector<std::string>{"d_shop_confirm"});
    Engine::SceneNode* window = view.ConfirmWindow();
    ASSERT_TRUE(window->ActiveSelf());
    ASSERT_TRUE(view.ConfirmCharmWindow()->GetNode().ActiveInHierarchy());
    EXPECT_FALSE(view.ConfirmCardFace()->GetNode().ActiveInHierarchy());
    EXPECT_EQ(view.ConfirmCharmWindow()->NameText(), UI::Faces::MasterLookup::Charm("charm_wick_ring")->Name().Str());
    auto span = [](const Engine::SceneNode& node) {
        const auto* rect = node.GetRectTransform();
        return std::pair<float, float>{rect->AnchoredPosition().x - rect->SizeDelta().x * 0.5f,
                                       rect->AnchoredPosition().x + rect->SizeDelta().x * 0.5f};
    };
    const auto confirm = span(*window);
    std::vector<const Engine::SceneNode*> rack{view.RemovalView().root.Get(), &view.CloseButton()->GetNode()};
    for (int i = 0; i < proc.Rack()->SlotCount(); ++i) rack.push_back(view.ProductView(i).root.Get());
    for (const auto* node : rack) {
        const auto product = span(*node);
        EXPECT_TRUE(product.second <= confirm.first || product.first >= confirm.second) << node->Name();
    }
    // Beside the small dialog, not under it: nothing the window draws reaches into the dialog's rect,
    // and the detail it stands in for is hidden meanwhile.
    const Engine::SceneNode* mini = Engine::SceneNode::Find("MiniSystemDialog");
    ASSERT_NE(mini, nullptr);
    const Engine::Rect dialogRect = Engine::Ui::RectMath::ScreenRect(*mini->GetTransform().GetChild(0).GetNode().GetRectTransform());
    for (const auto* graphic : window->GetComponentsInChildren<Engine::Ui::Graphic>()) {
        const Engine::Rect drawn = Engine::Ui::RectMath::ScreenRect(*graphic->GetNode().GetRectTransform());
        EXPECT_FALSE(drawn.Overlaps(dialogRect)) << graphic->GetNode().Name();
    }
    EXPECT_FALSE(view.DetailWindow()->ActiveSelf());
    // The rack recedes behind the question: a dim over every product, under the product's face.
    Engine::SceneNode* dim = view.ConfirmDim();
    ASSERT_NE(dim, nullptr);
    ASSERT_TRUE(dim->ActiveInHierarchy());
    {
        const Engine::Rect dimmed = Engine::Ui::RectMath::ScreenRect(*dim->GetRectTransform());
        const auto drawn = proc.View()->GetNode().GetComponentsInChildren<Engine::Ui::Graphic>();
        const auto order = [&](const Engine::SceneNode& node) {
            for (std::size_t i = 0; i < drawn.size(); ++i)
                if (&drawn[i]->GetNode() == &node) return static_cast<int>(i);
            return -1;
        };
        const int dimAt = order(*dim);
        for (const auto* node : rack) {
            EXPECT_TRUE(dimmed.Overlaps(Engine::Ui::RectMath::ScreenRect(*node->GetRectTransform()))) << node->Name();
            for (const auto* graphic : node->GetComponentsInChildren<Engine::Ui::Graphic>())
                EXPECT_LT(order(graphic->GetNode()), dimAt) << graphic->GetNode().Name() << " over the dim";
        }
        for (const auto* graphic : window->GetComponentsInChildren<Engine::Ui::Graphic>())
            EXPECT_GT(order(graphic->GetNode()), dimAt) << graphic->GetNode().Name() << " under the dim";
    }
    answered = true;
    app.StepFrames(10);
    EXPECT_FALSE(dim->ActiveInHierarchy());
    EXPECT_FALSE(window->ActiveSelf());
    EXPECT_TRUE(view.DetailWindow()->ActiveSelf());
    ASSERT_EQ(Map().EquippedCharms().size(), 1u);
    // The shopkeeper's thanks ends the purchase.
    app.StepFrames(60);
    EXPECT_EQ(Engine::Ui::EventSystem::Instance().CurrentSelected(), &view.ProductButton(5)->GetNode())
        << (Engine::Ui::EventSystem::Instance().CurrentSelected() ? Engine::Ui::EventSystem::Instance().CurrentSelected()->Name() : "none");
    Engine::Destroy(*dialogButton);
}

// The leave question dims the rack and the detail as the purchase question does; the detail keeps the
// last product the focus showed, and the dim goes with a declined question.
TEST_F(ShopSceneTest, TheLeaveQuestionDimsTheRackUntilItIsAnswered) {
    bool answered = false;
    bool dimmedWhileAsked = false;
    ShopProc* shop = nullptr;
    ShopProc::SetDialogHook([&](const std::string& key) -> Engine::Task<int> {
        dialogs.push_back(key);
        Engine::SceneNode* dim = shop ? shop->View()->ConfirmDim() : nullptr;
        dimmedWhileAsked = dim && dim->ActiveInHierarchy();
        co_await Engine::WaitUntil([&] { return answered; });
        co_return 0;
    });
    ShopProc& proc = Open();
    shop = &proc;
    ShopRackView& view = *proc.View();
    Press("Keyboard/RightArrow");
    Press("Keyboard/DownArrow");
    ASSERT_EQ(Current(proc), view.ProductButton(5));
    Press("Keyboard/Escape");
    ASSERT_EQ(dialogs, std::vector<std::string>{"d_shop_leave_confirm"});
    EXPECT_TRUE(dimmedWhileAsked);
    ASSERT_TRUE(view.ConfirmDim()->ActiveInHierarchy());
    EXPECT_TRUE(view.DetailWindow()->ActiveSelf());
    {
        const auto drawn = view.GetNode().GetComponentsInChildren<Engine::Ui::Graphic>();
        const auto order = [&](const Engine::SceneNode& node) {
            for (std::size_t i = 0; i < drawn.size(); ++i)
                if (&drawn[i]->GetNode() == &node) return static_cast<int>(i);
            return -1;
        };
        const int dimAt = order(*view.ConfirmDim());
        std::vector<const Engine::SceneNode*> under{view.DetailWindow(), &view.CloseButton()->GetNode()};
        for (int i = 0; i < proc.Rack()->SlotCount(); ++i) under.push_back(view.ProductView(i).root.Get());
        for (const auto* node : under)
            for (const auto* graphic : node->GetComponentsInChildren<Engine::Ui::Graphic>())
                EXPECT_LT(order(graphic->GetNode()), dimAt) << graphic->GetNode().Name() << " over the dim";
    }
    answered = true;
    app.StepFrames(10);
    EXPECT_FALSE(proc.IsLeaving());
    EXPECT_FALSE(view.ConfirmDim()->ActiveInHierarchy());
    EXPECT_TRUE(view.DetailWindow()->ActiveSelf());
}

// The sale badge and the price share a row: the price ends left of the badge, whatever its digits.
TEST_F(ShopSceneTest, ASalePriceEndsLeftOfItsBadge) {
    ShopProc& proc = Open();
    const ProductButtonView& sale = proc.View()->ProductView(1);
    const ProductButtonView& plain = proc.View()->ProductView(0);
    ASSERT_TRUE(sale.saleBadge->ActiveSelf());
    const auto* price = sale.price->GetNode().GetRectTransform();
    const auto* badge = sale.saleBadge->GetRectTransform();
    EXPECT_LE(price->AnchoredPosition().x + price->SizeDelta().x * 0.5f, badge->AnchoredPosition().x - badge->SizeDelta().x * 0.5f);
    EXPECT_EQ(sale.price->Alignment(), Engine::Ui::TextAnchor::MiddleRight);
    EXPECT_EQ(plain.price->Alignment(), Engine::Ui::TextAnchor::MiddleCenter);
}

// The rack in words: a charm's name over its icon (a card face carries its own), and the keeper's plate
// with no model key or animation name on it, before and after a purchase plays the keeper's thanks.
TEST_F(ShopSceneTest, TheRackNamesItsCharmsAndShowsNoRawKeys) {
    ShopProc& proc = Open();
    ShopRackView& view = *proc.View();
    std::string charmName;
    for (auto* text : view.ProductView(5).content->GetComponentsInChildren<Engine::Ui::Text>())
        if (text->GetNode().Name() == "Name") charmName = text->GetText();
    const auto charm = UI::Faces::MasterLookup::Charm("charm_wick_ring");
    ASSERT_TRUE(charm);
    EXPECT_FALSE(charmName.empty());
    EXPECT_EQ(charmName, charm->Name().Str());
    ASSERT_NE(view.ShopkeeperText(), nullptr);
    const std::string plate = view.ShopkeeperText()->GetText();
    Press("Keyboard/Enter");
    ASSERT_EQ(proc.PlayedAnimations().size(), 2u);  // enter, thanks
    for (const std::string& shown : {plate, view.ShopkeeperText()->GetText()}) {
        EXPECT_EQ(shown.find("CH_mardle"), std::string::npos) << shown;
        for (const auto& state : proc.PlayedAnimations()) EXPECT_EQ(shown.find(state), std::string::npos) << shown;
    }
    EXPECT_EQ(view.ShopkeeperText()->GetText(), plate);
}

TEST_F(ShopSceneTest, TheRemovalServicePicksACardInTheDeckWindow) {
    ShopProc& proc = Open();
    ShopRackView& view = *proc.View();
    auto omen = Deck().CardDataList()[2];
    // To the removal button: right to the leave button's column, then down.
    for (int i = 0; i < 4; ++i) Press("Keyboard/RightArrow");
    Press("Keyboard/DownArrow");
    ASSERT_EQ(Current(proc), view.RemovalButton());
    EXPECT_EQ(proc.Rack()->Detail().Shown(), ProductDetail::View::Removal);
    Press("Keyboard/Enter");  // makes it current
    Press("Keyboard/Enter", 30);
    auto windows = manager->GetComponentsInScene<UI::DeckWindow>(SceneName::k_Shop, false);
    ASSERT_EQ(windows.size(), 1u);
    // The third card of the deck, ticked in the window; the dialog confirms.
    Press("Keyboard/RightArrow");
    Press("Keyboard/RightArrow");
    Press("Keyboard/Enter", 60);
    EXPECT_EQ(dialogs, std::vector<std::string>{"d_card_remove_confirm"});
    EXPECT_EQ(Deck().CardDataList().Count(), 2);
    for (const auto& card : Deck().CardDataList()) EXPECT_NE(card, omen);
    EXPECT_EQ(Map().CardRemovalCount(), 1);
    EXPECT_EQ(Map().Money(), 125);  // the shop's base removal price of 75
    EXPECT_TRUE(view.RemovalView().soldOut->ActiveSelf());
}

TEST_F(ShopSceneTest, TheShopkeeperIdlesAPeriodAfterTheStartOrTheLastPurchase) {
    ShopProc& proc = Open();
    auto idles = [&] {
        const auto& played = proc.PlayedAnimations();
        return std::count(played.begin(), played.end(), std::string("idle_fidget"));
    };
    const int period = static_cast<int>(ShopProc::k_intervalEffectTime * 60.0f);
    app.StepFrames(period / 2);
    Press("Keyboard/Enter");  // a purchase half-way restarts the period
    app.StepFrames(period / 2 + 30);
    EXPECT_EQ(idles(), 0);
    app.StepFrames(period / 2);
    EXPECT_EQ(idles(), 1);
    app.StepFrames(period);
    EXPECT_EQ(idles(), 2);
}

TEST_F(ShopSceneTest, TheCommentaryOpensOnlyForKeywordsAndClosesWhenTheFocusMoves) {
    // The first card explains a keyword; the leave button explains nothing.
    auto args = std::dynamic_pointer_cast<SceneManagement::ShopArgs>(manager->Args().Get(SceneName::k_Shop));
    args->DrawnShopData()->SetDrawnProductDatas({DrawnSlot(0, "prod_card_sweeping_arc"), DrawnSlot(1, "prod_card_whetted_edge")});
    ShopProc& proc = Open();
    UI::CommentaryPanel& panel = *proc.View()->Commentary();
    ASSERT_FALSE(proc.Rack()->Slot(0).glossaryIDs.empty());
    ASSERT_TRUE(proc.Rack()->Slot(1).glossaryIDs.empty());
    EXPECT_FALSE(panel.IsPanelOpen());
    Press("Keyboard/Z");
    EXPECT_TRUE(panel.IsPanelOpen());
    Press("Keyboard/RightArrow");  // moving on closes it
    EXPECT_FALSE(panel.IsPanelOpen());
    Press("Keyboard/Z");  // no keywords: nothing
    EXPECT_FALSE(panel.IsPanelOpen());
    for (int i = 0; i < 3; ++i) Press("Keyboard/RightArrow");
    ASSERT_EQ(Current(proc), proc.View()->CloseButton());
    Press("Keyboard/Z");
    EXPECT_FALSE(panel.IsPanelOpen());
}

// A picture that is missing draws as a white plate: nothing the shop shows may be one. The guide that
// says a focused card's keywords can be explained was.
TEST_F(ShopSceneTest, NothingShowsAsAWhitePlateAndTheKeywordGuideNamesItsKey) {
    auto args = std::dynamic_pointer_cast<SceneManagement::ShopArgs>(manager->Args().Get(SceneName::k_Shop));
    args->DrawnShopData()->SetDrawnProductDatas({DrawnSlot(0, "prod_card_sweeping_arc"), DrawnSlot(5, "prod_charm_wick_ring")});
    ShopProc& proc = Open();
    UI::CommentaryPanel& panel = *proc.View()->Commentary();
    // The panel lays its banners out over a few frames before it shows the guide.
    ASSERT_TRUE(app.StepUntil([&] { return panel.IsGuideShown(); }, 60))
        << "a card with keywords has the focus and the panel is closed";
    std::vector<std::string> plates;
    for (auto* image : proc.View()->GetNode().GetComponentsInChildren<Engine::Ui::Image>()) {
        if (!image->IsActiveAndEnabled() || !image->Sprite().empty()) continue;
        const Engine::Color c = image->DrawColor();
        if (c.a > 0.5f && c.r > 0.9f && c.g > 0.9f && c.b > 0.9f) plates.push_back(image->GetNode().Name());
    }
    EXPECT_TRUE(plates.empty()) << ::testing::PrintToString(plates);
    // The guide names the key that opens the panel on the device in use: a pad's is the stick press.
    std::vector<UI::KeyGuideText*> guides;
    for (auto* guide : panel.GetNode().GetComponentsInChildren<UI::KeyGuideText>())
        if (guide->IsActiveAndEnabled()) guides.push_back(guide);
    ASSERT_EQ(guides.size(), 1u);
    auto shown = [&] { return guides.front()->GetNode().GetComponent<Engine::Ui::Text>()->GetText(); };
    const std::string terms = TextTable::GetUIText("Commentary_Guide");
    EXPECT_EQ(shown(), "[Z] " + terms);
    Press("Gamepad/Dpad/Left");  // nothing lies left of the first card
    EXPECT_EQ(shown(), "[RS] " + terms);
}

// A click on the keyword guide does what its key does, and the card it explains keeps the focus (the
// click hid the guide and left no widget marked).
TEST_F(ShopSceneTest, AClickOnTheKeywordGuideOpensThePanelAndKeepsTheFocus) {
    auto args = std::dynamic_pointer_cast<SceneManagement::ShopArgs>(manager->Args().Get(SceneName::k_Shop));
    args->DrawnShopData()->SetDrawnProductDatas({DrawnSlot(0, "prod_card_sweeping_arc"), DrawnSlot(1, "prod_card_whetted_edge")});
    ShopProc& proc = Open();
    UI::CommentaryPanel& panel = *proc.View()->Commentary();
    ASSERT_TRUE(app.StepUntil([&] { return panel.IsGuideShown(); }, 60));
    app.StepFrames(2);
    auto* guide = panel.GetNode().GetComponentInChildren<Engine::Ui::Button>();
    ASSERT_NE(guide, nullptr);
    const Engine::Rect rect = Engine::Ui::RectMath::ScreenRect(*guide->GetNode().GetRectTransform());
    Engine::Ui::PointerInput& pointer = Engine::Ui::PointerInput::Instance();
    pointer.MoveTo(rect.Center());
    app.StepFrames(2);
    pointer.Press(Engine::Ui::PointerButton::Left);
    app.StepFrames(1);
    pointer.Release(Engine::Ui::PointerButton::Left);
    app.StepFrames(20);
    EXPECT_TRUE(panel.IsPanelOpen());
    EXPECT_EQ(Current(proc), proc.View()->ProductButton(0));
    EXPECT_TRUE(proc.View()->ProductButton(0)->IsSelected()) << "the card keeps its focus ring";
    // The key closes it again, and the focus is still where it was.
    Press("Keyboard/Z");
    EXPECT_FALSE(panel.IsPanelOpen());
    EXPECT_TRUE(proc.View()->ProductButton(0)->IsSelected());
}

// The keyword guide hangs off the top right corner of the focused product's detail: for a card and for
// a charm it stays whole on the screen (beside the charm window it ran off the right edge).
TEST_F(ShopSceneTest, TheKeywordGuideStaysOnTheScreenBesideEveryDetail) {
    auto args = std::dynamic_pointer_cast<SceneManagement::ShopArgs>(manager->Args().Get(SceneName::k_Shop));
    args->DrawnShopData()->SetDrawnProductDatas(
        {DrawnSlot(0, "prod_card_sweeping_arc"), DrawnSlot(5, "prod_charm_wick_ring")});
    ShopProc& proc = Open();
    ShopRackView& view = *proc.View();
    UI::CommentaryPanel& panel = *view.Commentary();
    const Engine::Rect screen = Engine::RectTransform::ScreenRect();
    struct Case {
        const char* what;
        int slot;
    };
    for (const Case& c : {Case{"a card", 0}, Case{"a charm", 5}}) {
        SCOPED_TRACE(c.what);
        const auto list = view.Group()->ControlUIList();
        const auto at = std::find(list.begin(), list.end(), view.ProductButton(c.slot));
        ASSERT_NE(at, list.end());
        view.Group()->Selected(static_cast<int>(at - list.begin()));
        app.StepFrames(2);
        ASSERT_EQ(Current(proc), view.ProductButton(c.slot));
        ASSERT_FALSE(proc.Rack()->Slot(c.slot).glossaryIDs.empty());
        ASSERT_TRUE(app.StepUntil([&] { return panel.IsGuideShown(); }, 60));
        app.StepFrames(2);
        auto* guide = panel.GetNode().GetComponentInChildren<Engine::Ui::Button>();
        ASSERT_NE(guide, nullptr);
        const Engine::Rect drawn = Engine::Ui::RectMath::ScreenRect(*guide->GetNode().GetRectTransform());
        EXPECT_GE(drawn.x, screen.x);
        EXPECT_LE(drawn.XMax(), screen.XMax());
        EXPECT_GE(drawn.y, screen.y);
        EXPECT_LE(drawn.YMax(), screen.YMax());
        // Beside the detail it explains, with a gap, not on it.
        for (const auto* graphic : view.DetailWindow()->GetComponentsInChildren<Engine::Ui::Graphic>()) {
            const Engine::Rect part = Engine::Ui::RectMath::ScreenRect(*graphic->GetNode().GetRectTransform());
            EXPECT_FALSE(part.Overlaps(Engine::Rect{drawn.x - 4, drawn.y - 4, drawn.width + 8, drawn.height + 8}))
                << graphic->GetNode().Name();
        }
    }
}

// The pointer moves the rack's focus as the keys do, and the detail follows it; a click then makes the
// widget under it current and a second one buys. A focused price keeps its dark plate under it: on the
// focus colour the sale price's blue did not read.
TEST_F(ShopSceneTest, ThePointerMovesTheFocusAndAFocusedPriceKeepsItsPlate) {
    ShopProc& proc = Open();
    ShopRackView& view = *proc.View();
    Engine::Ui::PointerInput& pointer = Engine::Ui::PointerInput::Instance();
    auto rectOf = [](const Engine::SceneNode& node) { return Engine::Ui::RectMath::ScreenRect(*node.GetRectTransform()); };
    struct Case {
        const char* what;
        UI::SelectableUIBase* widget;
    };
    for (const Case& c : {Case{"the charm", view.ProductButton(5)}, Case{"the sale card", view.ProductButton(1)},
                          Case{"the leave button", view.CloseButton()}, Case{"the first card", view.ProductButton(0)}}) {
        SCOPED_TRACE(c.what);
        pointer.MoveTo(rectOf(c.widget->GetNode()).Center());
        app.StepFrames(3);
        EXPECT_EQ(Current(proc), c.widget);
        EXPECT_TRUE(c.widget->IsSelected());
    }
    pointer.MoveTo(rectOf(view.ProductButton(1)->GetNode()).Center());
    app.StepFrames(3);
    const ProductButtonView& sale = view.ProductView(1);
    ASSERT_TRUE(sale.price->GetNode().ActiveInHierarchy());
    // The last graphic drawn under the price's centre before the price itself is its plate, dark.
    const Engine::Vector2 at = rectOf(sale.price->GetNode()).Center();
    const Engine::Ui::Graphic* under = nullptr;
    for (const auto* graphic : sale.root->GetComponentsInChildren<Engine::Ui::Graphic>()) {
        if (graphic == sale.price.Get()) break;
        if (rectOf(graphic->GetNode()).Contains(at)) under = graphic;
    }
    ASSERT_NE(under, nullptr);
    const Engine::Color plate = under->DrawColor();
    EXPECT_GE(plate.a, 1.0f);
    EXPECT_LT(plate.r + plate.g + plate.b, 0.75f) << under->GetNode().Name() << " is light under the price";

    pointer.Press(Engine::Ui::PointerButton::Left);
    app.StepFrames(1);
    pointer.Release(Engine::Ui::PointerButton::Left);
    app.StepFrames(10);
    EXPECT_TRUE(dialogs.empty()) << "the first click only makes it current";
    pointer.Press(Engine::Ui::PointerButton::Left);
    app.StepFrames(1);
    pointer.Release(Engine::Ui::PointerButton::Left);
    app.StepFrames(10);
    EXPECT_EQ(dialogs, std::vector<std::string>{"d_shop_confirm"});
}

// A slot with the focus is ringed in the focus colour, and only ringed: a frame filled behind the slot
// showed wherever the slot's face left it open, so a sold slot, whose face is gone, turned one orange
// plate and read as a highlight, not as sold (and the charm's icon stood on orange). A sold slot keeps
// its mark under the focus, and its detail is hidden.
TEST_F(ShopSceneTest, AFocusedSlotIsRingedAsAnyOtherAndASoldOneKeepsItsMark) {
    ShopProc& proc = Open();
    ShopRackView& view = *proc.View();
    Press("Keyboard/Enter");  // the first card bought
    ASSERT_TRUE(proc.Rack()->Slot(0).executed);
    auto rectOf = [](const Engine::SceneNode& node) { return Engine::Ui::RectMath::ScreenRect(*node.GetRectTransform()); };
    auto lit = [](const Engine::Ui::Graphic& graphic) {
        const Engine::Color c = graphic.DrawColor();
        const Engine::Color f = UI::k_focusFrameColor;
        return c.a > 0.5f && std::abs(c.r - f.r) < 0.02f && std::abs(c.g - f.g) < 0.02f && std::abs(c.b - f.b) < 0.02f;
    };
    // The image drawn last at a point of the slot, or null.
    auto topAt = [&](const ProductButtonView& slot, Engine::Vector2 at) -> const Engine::Ui::Graphic* {
        const Engine::Ui::Graphic* top = nullptr;
        for (const auto* image : slot.root->GetComponentsInChildren<Engine::Ui::Image>())
            if (image->IsActiveAndEnabled() && rectOf(image->GetNode()).Contains(at)) top = image;
        return top;
    };
    // The lit parts of a slot, placed from its corner.
    auto ring = [&](const ProductButtonView& slot) {
        const Engine::Rect cell = rectOf(*slot.root);
        std::vector<std::vector<int>> parts;
        for (const auto* graphic : slot.root->GetComponentsInChildren<Engine::Ui::Graphic>())
            if (graphic->IsActiveAndEnabled() && lit(*graphic)) {
                const Engine::Rect r = rectOf(graphic->GetNode());
                parts.push_back({static_cast<int>(std::lround(r.x - cell.x)), static_cast<int>(std::lround(r.y - cell.y)),
                                 static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height))});
            }
        std::sort(parts.begin(), parts.end());
        return parts;
    };
    struct Case {
        const char* what;
        const char* key;  // moves the focus onto the slot
        int slot;
        bool makeCurrent;  // so that coming back to the sold card shows its detail
    };
    std::vector<std::vector<int>> cardRing;
    for (const Case& c : {Case{"a card", "Keyboard/RightArrow", 1, true}, Case{"a charm", "Keyboard/DownArrow", 5, false},
                          Case{"the card again", "Keyboard/UpArrow", 1, false},
                          Case{"the sold card", "Keyboard/LeftArrow", 0, false}}) {
        SCOPED_TRACE(c.what);
        Press(c.key);
        ASSERT_EQ(Current(proc), view.ProductButton(c.slot));
        if (c.makeCurrent) Press("Keyboard/Enter");
        const ProductButtonView& slot = view.ProductView(c.slot);
        const Engine::Rect cell = rectOf(*slot.root);
        // Inside the slot the focus colour shows nowhere.
        int litPoints = 0;
        std::string first;
        for (float fx = 0.02f; fx < 1.0f; fx += 0.06f)
            for (float fy = 0.02f; fy < 1.0f; fy += 0.04f) {
                const auto* top = topAt(slot, {cell.x + fx * cell.width, cell.y + fy * cell.height});
                if (!top || !lit(*top)) continue;
                if (litPoints++ == 0) first = top->GetNode().Name();
            }
        EXPECT_EQ(litPoints, 0) << first << " lit inside the slot";
        // Round it, it does.
        const auto parts = ring(slot);
        ASSERT_FALSE(parts.empty()) << "no focus ring";
        if (cardRing.empty()) cardRing = parts;
        EXPECT_EQ(parts, cardRing) << "not the card's ring";
    }
    const ProductButtonView& sold = view.ProductView(0);
    ASSERT_TRUE(sold.soldOut->ActiveInHierarchy());
    const auto* mark = topAt(sold, rectOf(*sold.soldOut).Center());
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(&mark->GetNode(), sold.soldOut.Get()) << mark->GetNode().Name() << " over the sold mark";
    // A sold product's detail is hidden: no card, charm or removal view stands beside the rack.
    EXPECT_EQ(proc.Rack()->Detail().Shown(), ProductDetail::View::None);
    for (const auto* graphic : view.DetailWindow()->GetComponentsInChildren<Engine::Ui::Graphic>())
        ADD_FAILURE() << graphic->GetNode().Name() << " shows in the detail";
    // It stays sold: a submit buys nothing.
    const int money = Map().Money();
    Press("Keyboard/Enter");
    Press("Keyboard/Enter");
    EXPECT_EQ(Map().Money(), money);
    EXPECT_EQ(Deck().CardDataList().Count(), 4);
}

// The same shop with the game's in-run menu behind its pauses and its removal service.
class ShopWithMenuTest : public ShopSceneTest {
protected:
    ShopWithMenuTest() {
        ShopProc::SetMenuHooks({});
        DungeonMenu::InstallDungeonMenu();
    }
    ~ShopWithMenuTest() override { DungeonMenu::UninstallDungeonMenu(); }

    DungeonMenu::DungeonMenu& Menu() {
        auto* menu = DungeonMenu::DungeonMenu::Find();
        if (!menu) throw std::runtime_error("no in-run menu");
        menu->SetConfirmDialog([this](std::string key, bool, std::function<std::string(const std::string&)>) {
            dialogs.push_back(key);
            const int answer = answers.empty() ? 1 : answers.front();
            if (!answers.empty()) answers.erase(answers.begin());
            return Engine::Task<int>::FromResult(answer);
        });
        return *menu;
    }
    std::string Trace() { return DungeonMenu::Testing::PauseTraceLine(Menu().PauseCounter()); }
};

TEST_F(ShopWithMenuTest, APurchaseAndTheLeaveReadInTheMenusPauseTrace) {
    Open();
    // The scene start's pause, given back once the rack takes input.
    EXPECT_EQ(Trace(), "R0 +1 -0");
    EXPECT_TRUE(Menu().PauseCounter().Enabled());
    Press("Keyboard/Enter");
    // The purchase holds a pause for its whole transaction; the loop's next pass finds none to give back.
    EXPECT_EQ(Trace(), "R0 +1 -0 +1 -0 -0");
    EXPECT_EQ(Map().Money(), 160);

    answers = {0, 1};
    Press("Keyboard/Escape");  // no: back to the rack
    EXPECT_EQ(Trace(), "R0 +1 -0 +1 -0 -0 +1 -0");
    Press("Keyboard/Escape");  // yes: the shop leaves paused
    ASSERT_TRUE(app.StepUntil([&] { return !leftFor.empty(); }, 300));
    EXPECT_EQ(Trace().substr(0, 26), "R0 +1 -0 +1 -0 -0 +1 -0 +1");
    EXPECT_FALSE(Menu().PauseCounter().Enabled());
}

TEST_F(ShopWithMenuTest, TheRemovalServiceUsesTheMenusRemovalDialog) {
    ShopProc& proc = Open();
    ShopRackView& view = *proc.View();
    auto& menu = Menu();
    auto omen = Deck().CardDataList()[2];
    for (int i = 0; i < 4; ++i) Press("Keyboard/RightArrow");
    Press("Keyboard/DownArrow");
    ASSERT_EQ(Current(proc), view.RemovalButton());
    Press("Keyboard/Enter");  // makes it current
    answers = {0, 1};
    Press("Keyboard/Enter", 30);
    // The menu's deck window, not one of the shop's own.
    EXPECT_TRUE(manager->GetComponentsInScene<UI::DeckWindow>(SceneName::k_Shop, false).empty());
    ASSERT_NE(menu.DeckWindow(), nullptr);
    EXPECT_EQ(InputManagement::InputSystemManager::Instance()->CurrentActionMapName(), "DeckUI");
    UI::DeckCardUI* omenUI = nullptr;
    for (UI::DeckCardUI* ui : menu.DeckWindow()->CardUIList())
        if (ui->CardData() == omen) omenUI = ui;
    ASSERT_NE(omenUI, nullptr);
    omenUI->Submit();  // declined: nothing goes, nothing is paid
    app.StepFrames(10);
    EXPECT_EQ(Deck().CardDataList().Count(), 3);
    EXPECT_EQ(Map().Money(), 200);
    omenUI->Submit();
    app.StepFrames(30);
    EXPECT_EQ(dialogs, (std::vector<std::string>{"d_card_remove_confirm", "d_card_remove_confirm"}));
    ASSERT_EQ(Deck().CardDataList().Count(), 2);
    for (const auto& card : Deck().CardDataList()) EXPECT_NE(card, omen);
    EXPECT_EQ(Map().CardRemovalCount(), 1);  // counted once, by the dialog
    EXPECT_EQ(Map().Money(), 125);
    EXPECT_TRUE(view.RemovalView().soldOut->ActiveSelf());
    EXPECT_NE(InputManagement::InputSystemManager::Instance()->CurrentActionMapName(), "DeckUI");
    EXPECT_TRUE(menu.PauseCounter().Enabled());
}

TEST_F(ShopWithMenuTest, TheCommentaryOpenBeforeTheMenuComesBackAfterIt) {
    auto args = std::dynamic_pointer_cast<SceneManagement::ShopArgs>(manager->Args().Get(SceneName::k_Shop));
    args->DrawnShopData()->SetDrawnProductDatas({DrawnSlot(0, "prod_card_sweeping_arc"), DrawnSlot(1, "prod_card_whetted_edge")});
    ShopProc& proc = Open();
    UI::CommentaryPanel& panel = *proc.View()->Commentary();
    auto& menu = Menu();
    // The menu opened and closed by its keys, then by its ≡ button.
    auto clickMenuButton = [&] {
        Engine::Ui::Button* button = menu.Input()->MenuButton();
        const Engine::Rect rect = Engine::Ui::RectMath::ScreenRect(*button->GetNode().GetRectTransform());
        Engine::Ui::PointerInput& pointer = Engine::Ui::PointerInput::Instance();
        pointer.MoveTo(rect.Center());
        pointer.Press(Engine::Ui::PointerButton::Left);
        app.StepFrames(1);
        pointer.Release(Engine::Ui::PointerButton::Left);
        app.StepFrames(20);
    };
    for (int pass = 0; pass < 4; ++pass) {
        const bool open = pass % 2 == 0;
        const bool mouse = pass >= 2;
        SCOPED_TRACE(std::string(open ? "open before" : "closed before") + (mouse ? ", by mouse" : ", by keys"));
        if (open != panel.IsPanelOpen()) Press("Keyboard/Z");
        ASSERT_EQ(panel.IsPanelOpen(), open);
        if (mouse) clickMenuButton();
        else Press("Keyboard/Tab");
        ASSERT_TRUE(menu.IsOpened());
        if (mouse) clickMenuButton();
        else Press("Keyboard/Escape");
        ASSERT_FALSE(menu.IsOpened());
        EXPECT_EQ(panel.IsPanelOpen(), open);
        EXPECT_EQ(Current(proc), proc.View()->ProductButton(0)) << "the focus stays on the product";
    }
}

}  // namespace
}  // namespace Zelt::App::Run::Shop
