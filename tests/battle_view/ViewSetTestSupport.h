#pragma once
// Enemies spawned through the model into the real view set: each gets its view, its status panel
// and, once it has chosen its next orders, its intent icon.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../battle/EnemyActionTestSupport.h"
#include "battle_view/BattleViews.h"
#include "battle_view/NextEventViews.h"
#include "battle_view/StatusViews.h"
#include "engine/scene/Find.h"
#include "engine/ui/Canvas.h"

namespace Zelt::App::Battle::View::Testing {

class ViewSetEnemyTest : public Battle::Testing::EnemyActionTest {
protected:
    using AttackOption = EnemyAction::AttackOptionType;

    ~ViewSetEnemyTest() override {
        LeaveBattle();
        set.reset();
    }

    static EnemyAction::Fields Attack(std::string id, double percent, AttackOption option = AttackOption::Invalid) {
        auto f = Action(std::move(id), ActionType::Attack);
        f.PowerPercent = percent;
        f.AttackOption = option;
        return f;
    }
    static EnemyAction::Fields Buffing(std::string id, std::string buffID, Target target = Target::Self) {
        auto f = Action(std::move(id), ActionType::BuffDebuff, target);
        f.BuffID = buffID;
        return f;
    }

    // The tables, then the real views in place of the headless set alone.
    void Build() {
        actions.push_back(Attack("hit", 100));
        actions.push_back(Attack("drain_hit", 100, AttackOption::LifeDrain));
        actions.push_back(Attack("pierce", 100, AttackOption::Penetration));
        actions.push_back(Buffing("guard", "b_protect"));
        actions.push_back(Buffing("weaken", "b_weak", Target::Player));
        actions.push_back(Action("mend", ActionType::Heal, Target::Self));
        actions.push_back(Action("drain", ActionType::LifeDrain));
        buffs.push_back(BuffRow("b_protect", BuffType::Protection, "5"));
        buffs.push_back(BuffRow("b_weak", BuffType::AttackDown, "2"));
        Install();
        partnerSpawn = std::make_shared<PartnerSpawnAction>(*context);
        context->Register(partnerSpawn);
        views.reset();
        auto& canvas = Engine::SceneNode::CreateUi("Canvas");
        canvas.AddComponent<Engine::Ui::Canvas>();
        set = std::make_unique<BattleViewSet>(&canvas);
        set->Setup(*context);
    }

    // The partner's view, with its panel.
    void EnterPartner() {
        auto entry = partnerSpawn->ExecuteAsync();
        EXPECT_TRUE(app.StepUntil([&] { return entry.IsDone(); }, 30));
    }

    // The enemy of slot's pattern, spawned and given its first orders.
    EnemyPtr Enter(int slot, int attack, int hp = 50) {
        auto enemy = AddEnemy(slot, "pat" + std::to_string(slot), attack, hp, hp);
        auto entry = spawn->Spawn(enemy, "", scene.Token());
        EXPECT_TRUE(app.StepUntil([&] { return entry.IsDone(); }, 30));
        app.StepFrames(2);
        return enemy;
    }

    // The enemy's own panel at its slot's anchor (a replaced enemy's panel may still be leaving there).
    EnemyStatusView* Panel(const EnemyPtr& enemy) const {
        for (auto* panel : Engine::FindAll<EnemyStatusView>())
            if (panel->Enemy() == enemy.get()) return panel;
        return nullptr;
    }

    // The intent icons on the enemy's panel.
    std::vector<NextEventView*> Icons(const EnemyPtr& enemy) const {
        auto* panel = Panel(enemy);
        if (!panel) return {};
        auto* root = panel->GetStatusDecoratorRootView()->NextEventIconRoot();
        return root->GetNode().GetComponentsInChildren<NextEventView>(Engine::IncludeInactive::Yes);
    }

    std::unique_ptr<BattleViewSet> set;
    std::shared_ptr<PartnerSpawnAction> partnerSpawn;
};

}  // namespace Zelt::App::Battle::View::Testing
