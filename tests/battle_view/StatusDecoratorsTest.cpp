/*
 * Checks what a status panel shows for a combatant: the health gauge with its damage preview, the
 * protection gauge, and an icon for each held effect. The fixture builds the canvas, field, panel
 * and listener by hand and spawns the partner's view. An effect added to the partner reaches the
 * listener, which asks a lookup for the panel's parts and has the decoration made under the root's
 * icon or gauge slot. Decorations appear and leave over several frames, so tests step the app
 * after adding or removing an effect.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../battle/BattleTestSupport.h"
#include "battle/tokens/StatusAffect.h"
#include "battle/tokens/StatusAffectBase.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle/tokens/Token.h"
#include "battle_view/FieldView.h"
#include "battle_view/StatusDecorators.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"
#include "engine/text/EnumNames.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontAsset.h"
#include "ScreenRectTestSupport.h"

namespace Zelt::App::Battle::View {
namespace {

using Battle::Testing::WaitOn;

using Battle::Helper::TaskHandlerPool;
using Mst::Class::Buff;
using StatusAffects::BuffType;

// The figure a previewed hit would leave.
const Engine::Color k_damaged = k_hpPreviewDamagedTextColor;

// Compares all four channels exactly, alpha included, which suits colours that are assigned and
// not blended.
bool SameColor(Engine::Color a, Engine::Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The partner's view on the field, a status panel's gauge and decoration root for it, and the
// listener that decorates it.
class StatusDecoratorsTest : public Battle::Testing::BattleTest {
protected:
    // The order matters: the context exists before anything is wired to it, listener and field are
    // set up before the partner spawns, and the gauge comes last, bound to the health of the
    // spawned partner. That health starts at 40 of 40.
    StatusDecoratorsTest() {
        // The tables are empty on purpose; the tests make their buff records with Record and do
        // not read them from the master.
        Mst::MstMemoryManager::Instance().SetDatabase(
            std::make_shared<const Mst::MemoryDatabase>(Mst::Testing::EmptyTableSlots()));
        MakeContext(nullptr, 40, 40);
        StatusAffectViewSpawner::RegisterTemplates();
        canvas = &Engine::SceneNode::CreateUi("Canvas");
        canvas->AddComponent<Engine::Ui::Canvas>();
        auto& point = PlaceUi("PartnerPoint", *canvas, {-500.0f, 100.0f}, {10.0f, 10.0f});
        auto& fieldNode = PlaceUi("Field", *canvas, {0.0f, 0.0f}, {10.0f, 10.0f});
        field = &fieldNode.AddComponent<FieldView>();
        field->SetParts({&point, nullptr, nullptr});
        auto& panel = PlaceUi("Panel", *canvas, {0.0f, -300.0f}, {400.0f, 120.0f});
        gauge = &HealthGaugeView::Build(PlaceUi("HealthGauge", panel, {0.0f, 30.0f}, {300.0f, 26.0f}));
        root = &StatusDecoratorRootView::Build(PlaceUi("Decorations", panel, {0.0f, -20.0f}, {400.0f, 60.0f}));
        auto& listenerNode = PlaceUi("StatusAffectActionView", *canvas, {0.0f, 0.0f}, {10.0f, 10.0f});
        auto& spawner = PlaceUi("Spawner", listenerNode, {0.0f, 0.0f}, {10.0f, 10.0f}).AddComponent<StatusAffectViewSpawner>();
        listener = &listenerNode.AddComponent<StatusAffectActionView>();
        listener->SetSpawner(spawner);
        // Hands out the same root and gauge for whichever view asks. A test that needs a combatant
        // without a panel replaces this lookup.
        listener->SetStatusPanelLookup([this](TokenViewBase&) { return StatusPanelParts{root, gauge}; });
        listener->Setup(*context);
        field->Setup(*context);
        auto& handler = TaskHandlerPool::Rent();
        field->OnSpawnPartner(context->Partner(), &handler).Forget();
        // GoogleTest's fatal assertions cannot be used in a constructor, so a failed spawn is only
        // recorded here and the set-up goes on.
        EXPECT_TRUE(app.StepUntil([&] { return handler.IsCompleted(); }, 10));
        WaitOn(handler).Forget();
        app.StepFrames(1);
        gauge->Setup(*canvas, context->Partner()->Health());
    }

    // Builds a buff record without the master. The id follows from the type alone, so two records
    // of one type share it, and the value is stored as text: 5 becomes "5".
    static std::shared_ptr<const Buff> Record(BuffType type, int value) {
        Buff::Fields f{};
        f.ID = "b_" + std::string(Engine::EnumName(type));
        f.Type = type;
        f.EffectValue = std::to_string(value);
        f.Option = Buff::BuffDebuffOption::InValid;
        return std::make_shared<const Buff>(std::move(f));
    }
    // Waits for the partner to take the effect, then steps three more frames, because the
    // decoration's asset is made later than the effect itself.
    void Add(BuffType type, int value) {
        auto add = context->Partner()->AddStatusAffectTask(Record(type, value), nullptr, nullptr,
                                                            StatusAffectedOption::None);
        app.StepUntil([&] { return add.IsDone(); }, 10);
        app.StepFrames(3);
    }
    // Null when the partner holds no effect of this type, so the tests call it only after adding
    // one.
    StatusAffects::StatusAffectBase* Held(BuffType type) {
        StatusAffects::StatusAffectBase* affect = nullptr;
        context->Partner()->Container()->TryGetAffect(type, affect);
        return affect;
    }
    // Looks at direct children only and keeps their order, so an index in the result is also the
    // place in the slot. A null slot gives an empty list.
    template <class T>
    static std::vector<T*> Under(Engine::Transform* slot) {
        std::vector<T*> items;
        for (int i = 0; slot && i < slot->ChildCount(); ++i)
            if (auto* item = slot->GetChild(i).GetNode().GetComponent<T>()) items.push_back(item);
        return items;
    }

    Engine::SceneNode* canvas = nullptr;
    FieldView* field = nullptr;
    HealthGaugeView* gauge = nullptr;
    StatusDecoratorRootView* root = nullptr;
    StatusAffectActionView* listener = nullptr;
};

// A preview of 20 to 17 out of 40 writes the loss of 3 in brackets and cuts the bar to 17/40 =
// 0.425, while the band behind stays at 20/40 = 0.5. Without a loss there are no brackets and the
// text stays white. A maximum of 0 must give an empty bar and not a division by zero.
TEST_F(StatusDecoratorsTest, TheHealthPreviewShowsTheLossInTheDamageFormatAndTheBandKeepsTheLastHealth) {
    struct Case {
        const char* name;
        int currentHp, maxHp, afterHp;
        std::string text;
        bool damagedColor;
        float bar;
    };
    const std::vector<Case> cases = {
        {"a loss of 3", 20, 40, 17, "17<size=25>(-3)</size>", true, 17.0f / 40.0f},
        {"no change", 20, 40, 20, "20", false, 0.5f},
        {"a maximum of 0", 0, 0, 0, "0", false, 0.0f},
        {"all of it", 5, 40, 0, "0<size=25>(-5)</size>", true, 0.0f},
    };
    // Sets the real health that the band shows. The preview calls must not touch it, which the
    // last case proves by passing 5 as current health while the band stays at 20 of 40.
    context->Partner()->Health().ForceSetHealth(20, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gauge->SetPreviewDamage(c.currentHp, c.maxHp, c.afterHp);
        EXPECT_EQ(gauge->Text()->GetText(), c.text);
        EXPECT_TRUE(SameColor(gauge->Text()->GetColor(), c.damagedColor ? k_damaged : Engine::Color::White()));
        EXPECT_FLOAT_EQ(gauge->GaugeImage()->FillAmount(), c.bar);
        EXPECT_FLOAT_EQ(gauge->PreviewGauge()->FillAmount(), 0.5f) << "the band keeps 20 of 40";
    }
}

// A change of health is checked with no frame stepped, so it must show at once: 10 of 40 fills
// 0.25 of the bar. A raised maximum, 40 + 10 = 50, is given one frame.
TEST_F(StatusDecoratorsTest, TheGaugeFollowsHealthAndShowsARaisedMaximumWithinAFrame) {
    EXPECT_EQ(gauge->Text()->GetText(), "40");
    EXPECT_EQ(gauge->MaxHealthText()->GetText(), "/40");
    context->Partner()->Health().ForceSetHealth(10, nullptr);
    EXPECT_EQ(gauge->Text()->GetText(), "10");
    EXPECT_FLOAT_EQ(gauge->GaugeImage()->FillAmount(), 0.25f);
    context->Partner()->Health().AddMaxHP(10);
    app.StepFrames(1);
    EXPECT_EQ(gauge->MaxHealthText()->GetText(), "/50");
}

// A pale protection bar under a white maximum read "65 / 0": the maximum needs room of its own.
TEST_F(StatusDecoratorsTest, TheMaximumStandsInAStripOfItsOwnClearOfTheBarsAndTheCurrentValue) {
    auto* max = gauge->MaxHealthText();
    // Measured width depends on the font, so the default font file is set before the text is
    // measured against its box.
    max->SetFont(Engine::Ui::FontAsset::FromFile(Engine::Ui::FontAsset::kDefaultFontPath));
    const auto maxBox = Testing::ScreenRectOf(max->GetNode());
    const auto bars = Testing::ScreenRectOf(gauge->GaugeImage()->GetNode());
    EXPECT_FALSE(Testing::Overlaps(maxBox, bars));
    EXPECT_FALSE(Testing::Overlaps(maxBox, Testing::ScreenRectOf(gauge->Text()->GetNode())));
    const auto room = max->GetNode().GetRectTransform()->Rect();
    // Tries two-digit and three-digit maxima; with the slash in front, 999 has to fit as four
    // characters.
    for (int value : {70, 86, 999}) {
        gauge->OnUpdateMaxHealth(value);
        EXPECT_LE(max->MeasurePreferred(max->GetText(), 0, 0).x, room.width) << max->GetText();
    }
}

TEST_F(StatusDecoratorsTest, TheProtectionGaugePreviewsWhatAHitLeavesAndGivesTheBarItsPictureBackWhenItEnds) {
    // Remembered before the effect arrives, since the protection gauge swaps the bar's picture and
    // has to restore exactly this one.
    const GaugeSprite original = gauge->CurrentGaugeSprite();
    Add(BuffType::Protection, 5);
    auto gauges = Under<BuffProtectionGaugeView>(root->GaugeRoot());
    ASSERT_EQ(gauges.size(), 1u);
    auto* protection = root->GetBuffProtectionGaugeView();
    ASSERT_EQ(protection, gauges[0]);
    EXPECT_EQ(protection->Text()->GetText(), "5");
    EXPECT_EQ(gauge->CurrentGaugeSprite(), protection->m_healthGaugeSprite);

    struct Case {
        int damage;
        std::string count;
        bool damagedColor;
    };
    // The preview shows 5 minus the damage and stops at 0: 3 leaves 2, and 9 leaves 0, not -4. A
    // hit of 0 leaves 5 in white, as nothing is lost.
    for (const Case& c : {Case{3, "2", true}, Case{0, "5", false}, Case{9, "0", true}}) {
        SCOPED_TRACE(c.damage);
        protection->SetPreviewProtectionCount(5, c.damage);
        EXPECT_EQ(protection->Text()->GetText(), c.count);
        EXPECT_TRUE(SameColor(protection->Text()->GetColor(), c.damagedColor ? k_damaged : Engine::Color::White()));
    }

    // The bar's picture must be back as soon as the effect is removed, with no frame stepped,
    // although the protection gauge itself is still playing its exit.
    Held(BuffType::Protection)->Remove();
    EXPECT_EQ(gauge->CurrentGaugeSprite(), original);
    // At 60 frames a second, 35 frames are about 0.58 s, just past the 0.5 s after which the gauge
    // is destroyed.
    app.StepFrames(35);
    EXPECT_TRUE(Under<BuffProtectionGaugeView>(root->GaugeRoot()).empty()) << "destroyed 0.5 s after its exit";
}

// Under guard the bar takes the protection colour; the current value, white over it (and over the
// dark band once the bar runs short), must still read: a contrast ratio of at least 4.5 to 1.
TEST_F(StatusDecoratorsTest, TheCurrentValueReadsOverTheProtectionColouredBar) {
    // Relative luminance as WCAG defines it: each channel is made linear before the weights are
    // applied, giving 0 for black and 1 for white.
    auto luminance = [](Engine::Color c) {
        auto linear = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
    };
    // The lighter colour always goes on top, so the order of the arguments does not matter. White
    // on black gives 1.05 / 0.05 = 21. For white text to reach 4.5, the bar's luminance may be at
    // most about 0.183.
    auto contrast = [&](Engine::Color a, Engine::Color b) {
        const float la = luminance(a);
        const float lb = luminance(b);
        return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
    };
    Add(BuffType::Protection, 5);
    const Engine::Color bar = gauge->GaugeImage()->GetColor();
    // Makes sure the bar already wears the protection tint; otherwise the contrast would be
    // measured against its ordinary colour.
    EXPECT_TRUE(SameColor(bar, root->GetBuffProtectionGaugeView()->m_healthGaugeSprite.tint)) << "the bar is guarded";
    EXPECT_GE(contrast(gauge->Text()->GetColor(), bar), 4.5f);
}

// Three additions give two icons: the second AttackUp merges into the first, which shows 2 + 4 = 6
// and keeps its place ahead of Poison.
TEST_F(StatusDecoratorsTest, OneIconPerHeldTypeInArrivalOrderFollowingTheMergedValue) {
    Add(BuffType::AttackUp, 2);
    Add(BuffType::Poison, 3);
    Add(BuffType::AttackUp, 4);
    auto icons = Under<BuffDebuffIconView>(root->IconRoot());
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0]->GetNode().Name(), "AttackUp.prefab");
    EXPECT_EQ(icons[1]->GetNode().Name(), "Poison.prefab");
    EXPECT_EQ(icons[0]->Text()->GetText(), "6");
    // A value that falls to 0 hides the number, not the icon.
    Held(BuffType::Poison)->EffectValueInt.SetValue(0);
    EXPECT_FALSE(icons[1]->Text()->Enabled());
    EXPECT_TRUE(icons[1]->GetNode().ActiveInHierarchy());

    // The count reads at 1280x720 (the canvas is laid out for 1920x1080) and stands on a dark plate
    // that hides with it.
    EXPECT_GE(icons[0]->Text()->FontSize() * 720.0f / 1080.0f, 13.0f);
    // The plate is reached as the parent of the number's text, so a change to that nesting breaks
    // this lookup.
    auto* plate = icons[0]->Text()->GetTransform().Parent()->GetNode().GetComponent<Engine::Ui::Image>();
    ASSERT_NE(plate, nullptr);
    EXPECT_TRUE(plate->Enabled());
    EXPECT_GE(plate->GetColor().a, 0.5f);
    auto* hiddenPlate = icons[1]->Text()->GetTransform().Parent()->GetNode().GetComponent<Engine::Ui::Image>();
    ASSERT_NE(hiddenPlate, nullptr);
    EXPECT_FALSE(hiddenPlate->Enabled());

    // Clear only starts the exit animation. The icons live on until it ends, which is why icons[0]
    // may still be read on the next line.
    root->Clear();
    EXPECT_TRUE(icons[0]->Animator()->IsPlaying(StatusDecoratorViewBase::k_exit));
    app.StepFrames(35);
    EXPECT_TRUE(Under<BuffDebuffIconView>(root->IconRoot()).empty());
}

// Covers the gap between an effect's arrival and its icon: no frame is stepped between adding and
// removing, so the icon is still being made when its effect ends.
TEST_F(StatusDecoratorsTest, AnEffectThatEndsWhileItsIconIsMadeLeavesNoIconBehind) {
    auto add = context->Partner()->AddStatusAffectTask(Record(BuffType::AttackUp, 2), nullptr, nullptr,
                                                        StatusAffectedOption::None);
    // The icon's asset is made in a later frame; the effect ends before that.
    Held(BuffType::AttackUp)->Remove();
    // Long enough for a late icon to be made and for an exit animation to run out.
    app.StepFrames(40);
    EXPECT_TRUE(Under<BuffDebuffIconView>(root->IconRoot()).empty());
}

// Covers two ways of having nowhere to draw: the partner has a view but the lookup returns null
// parts, and the enemy was never spawned on the field, so it has no view. Both must pass quietly.
TEST_F(StatusDecoratorsTest, ACombatantWithoutAViewOrPanelGetsNoDecoration) {
    listener->SetStatusPanelLookup([](TokenViewBase&) { return StatusPanelParts{}; });
    Add(BuffType::AttackUp, 2);
    auto stranger = std::make_shared<Battle::Testing::TestEnemy>("enemy_a", context.get(), 10, 10);
    listener->OnStatusAffect(stranger.get(), nullptr).Forget();
    app.StepFrames(5);
    EXPECT_TRUE(Under<BuffDebuffIconView>(root->IconRoot()).empty());
}

}  // namespace
}  // namespace Zelt::App::Battle::View
