#include <gtest/gtest.h>

#include "AbilityTestSupport.h"
#include "battle/tokens/StatusAffect.h"
#include "battle/view/HeadlessViewSet.h"

namespace Zelt::App::Battle::Testing {
namespace {

// The hound fang's extra hits after a broch attack card: on the focused enemy for a single-target card,
// on every living enemy for an all-enemies card, none for another card.
class HoundDogFangTest : public AbilityBattleTest {
protected:
    HoundDogFangTest() { views.Setup(*context); }

    void GiveHoundFang() {
        auto add = context->Partner()->AddStatusAffectTask("hound", context->Partner(), nullptr,
                                                           StatusAffectedOption::None);
        ASSERT_TRUE(Finish(add));
    }
    void Play(const BattleCardPtr& card) {
        auto use = cardUsing->ExecuteAsync(card, false);
        ASSERT_TRUE(Finish(use));
        // The extra hits run after the use has ended.
        app.StepFrames(120);
    }

    View::HeadlessViewSet views;
};

TEST_F(HoundDogFangTest, ExtraHitsFollowTheCardsTarget) {
    struct Case {
        const char* what;
        const char* cardID;
        ATarget target;
        int expectA;
        int expectB;
    };
    const Case cases[] = {
        {"single target: the focused enemy only", "brc", ATarget::SelectedEnemy, 26, 30},
        {"all enemies: each living enemy", "brc", ATarget::AllEnemy, 26, 26},
        {"broch by the character entry", "brh", ATarget::SelectedEnemy, 26, 30},
        {"another personality: no extra hit", "hot", ATarget::SelectedEnemy, 30, 30},
        {"another target kind: no extra hit", "brc", ATarget::Self, 30, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* a = AddEnemy("a");
        auto* b = AddEnemy("b");
        FocusEnemy(b);
        FocusEnemy(a);
        GiveHoundFang();
        // Records that no ability object serves: the card itself deals nothing, so any loss is the fang's.
        auto card = MakeCard(c.cardID, {MakeRecord({.id = "d", .target = c.target})});
        int ended = 0;
        auto sub = cardUsing->OnEndCardUsingAsObservable().Subscribe([&](const BattleCardPtr&) { ++ended; });
        Play(card);
        sub.Dispose();
        EXPECT_EQ(ended, 1);
        EXPECT_TRUE(context->Partner()->StatusAffect().HasAffect(StatusAffects::BuffType::HoundDogFang));
        EXPECT_EQ(a->Health().CurrentValue(), c.expectA);
        EXPECT_EQ(b->Health().CurrentValue(), c.expectB);
        // A fresh field for the next case.
        for (int i = 0; i < context->FieldEnemies().Count(); ++i) context->FieldEnemies().Set(i, nullptr);
        context->Partner()->Container()->Remove(StatusAffects::BuffType::HoundDogFang);
        app.StepFrames(2);
    }
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
