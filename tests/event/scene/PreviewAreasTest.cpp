// The next-battle buff preview: each queued buff shows its own icon and its effect value, side by side
// with the others queued at once, and leaves when its entry has played.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Stowage.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"
#include "engine/testkit/UiNodes.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMath.h"
#include "engine/ui/Text.h"
#include "event/scene/PreviewAreas.h"

namespace Zelt::App::Event::Testing {
namespace {

using Buff = Mst::Class::Buff;
using Engine::Stowage;

std::shared_ptr<const Buff> MakeBuff(const char* id, Buff::BuffType type, const char* value) {
    Buff::Fields fields{};
    fields.ID = Mst::MstString(id);
    fields.Type = type;
    fields.EffectValue = Mst::MstString(value);
    return std::make_shared<const Buff>(fields);
}

class NextBattleBuffPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* key : {"BuffIcon/Regene.png", "BuffIcon/Protection.png", "BuffIcon/AttackUp.png"})
            Stowage::RegisterBuilder<Engine::Sprite>(key, [] {
                const std::uint32_t white = 0xffffffffu;
                return Engine::Sprite::FromPixels(1, 1, std::span<const std::uint32_t>(&white, 1));
            });
    }
    std::vector<NextBattleStatusAffectIcon*> Icons() const {
        return area.GetNode().GetComponentsInChildren<NextBattleStatusAffectIcon>();
    }

    Engine::Test::TestApp app{{.seed = 3}};
    Engine::SceneNode& canvas = Engine::Test::MakeCanvas("Canvas", 0);
    NextBattleStatusAffectIconPreviewArea& area = NextBattleStatusAffectIconPreviewArea::Build(canvas);
};

// One command's three buffs: three icons at once, each with its own picture and value (0 for a value
// that is no number), none overlapping another, and no sentence among them; all gone after their entry.
TEST_F(NextBattleBuffPreviewTest, QueuedBuffsShowTheirIconsAndValuesSideBySideThenLeave) {
    const struct {
        std::shared_ptr<const Buff> buff;
        const char* icon;
        const char* count;
    } cases[] = {
        {MakeBuff("buff_regene_3", Buff::BuffType::Regene, "3"), "BuffIcon/Regene.png", "3"},
        {MakeBuff("buff_protection_5", Buff::BuffType::Protection, "5"), "BuffIcon/Protection.png", "5"},
        {MakeBuff("buff_attack_up_x", Buff::BuffType::AttackUp, "strong"), "BuffIcon/AttackUp.png", "0"},
    };
    std::vector<Engine::Task<>> plays;
    for (const auto& c : cases) plays.push_back(area.PlayTask(c.buff));
    ASSERT_TRUE(app.StepUntil([this] { return Icons().size() == 3 && !Icons()[2]->Icon()->Sprite().empty(); }, 30));
    app.StepFrames(2);
    const auto icons = Icons();
    std::vector<Engine::Rect> rects;
    for (std::size_t i = 0; i < icons.size(); ++i) {
        SCOPED_TRACE(cases[i].icon);
        EXPECT_EQ(icons[i]->Icon()->Sprite(), cases[i].icon);
        EXPECT_EQ(icons[i]->CountText(), cases[i].count);
        std::vector<std::string> shown;
        for (const auto* text : icons[i]->GetNode().GetComponentsInChildren<Engine::Ui::Text>()) shown.push_back(text->GetText());
        EXPECT_EQ(shown, std::vector<std::string>{cases[i].count}) << "the value alone, no description";
        rects.push_back(Engine::Ui::RectMath::ScreenRect(*icons[i]->GetNode().GetRectTransform()));
    }
    for (std::size_t i = 0; i + 1 < rects.size(); ++i) EXPECT_LE(rects[i].XMax(), rects[i + 1].XMin()) << "icon " << i;
    EXPECT_FALSE(plays[0].IsDone()) << "an icon stays while its entry plays";

    app.StepFrames(static_cast<int>(NextBattleStatusAffectIconPreviewArea::k_inSec * 60.0f) + 10);
    for (const auto& play : plays) EXPECT_TRUE(play.IsDone());
    EXPECT_EQ(area.LiveIcons(), 0);
    EXPECT_TRUE(Icons().empty());
}

}  // namespace
}  // namespace Zelt::App::Event::Testing
