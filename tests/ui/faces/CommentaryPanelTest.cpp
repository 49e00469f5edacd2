#include <gtest/gtest.h>

#include "ui/faces/FaceTestSupport.h"

namespace Zelt::App::UI {
namespace {

using namespace Zelt::Engine;
using Testing::CardSpec;
using Type = Mst::Class::CardAbility::CardAbilityType;
using Life = Mst::Class::CardAbility::CardAbilityLife;

// A widget with a hand-written entry list.
class Commentable : public Component, public ICommentableUI {
public:
    static constexpr bool kCloneable = false;
    RectTransform* CommentableRectTransform() const override { return GetNode().GetRectTransform(); }
    const CommentaryEntryList* CommentableGlossaryIDs() const override { return &entries; }
    void Add(const std::string& id) { entries.Add(CommentaryEntry{id, Guid::Empty(), {}, {}}); }
    RectTransform* CommentaryKeepClearBelow() const override { return keepClear; }
    CommentaryEntryList entries;
    RectTransform* keepClear = nullptr;
};

class CommentaryPanelTest : public Testing::FaceFixture {
protected:
    CommentaryPanelTest() {
        world.abilities = {{"dmg6", Type::Damage, Life::InValid, "6"}};
        world.cards = {CardSpec{"card_slash", Mst::Class::Card::CardCategory::Attack, 1, {{1, "dmg6", "斬撃", "6ダメージ"}}}};
        world.glossary = {{"kw_poison", "毒", "毎ターンダメージ", "Icons/poison.png"}, {"kw_plain", "素", "", ""}};
        for (int i = 0; i < 7; ++i) world.glossary.push_back({"kw_" + std::to_string(i), "語" + std::to_string(i), "説明", ""});
        world.specials = {{"sp_moth", "蛾"}, {"sp_owl", "梟"}};
        Mst::Class::SpecialCardGroup::Fields group{};
        group.ID = "grp_night";
        group.CombinationTargetIDs = "sp_moth,sp_owl";
        world.groups = {group};
        Publish();
        panel = &Instantiate<CommentaryPanel>(FaceTemplates::k_commentaryPanelKey);
        SceneNode& widgetNode = FaceTemplates::Layout::Place(SceneNode::CreateUi("Widget", canvas), {-300, 200}, {200, 300});
        widget = &widgetNode.AddComponent<Commentable>();
    }
    void Bind(ICommentableUI* target) {
        panel->SetupGlossaryObserver(target);
        app.StepFrames(40);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (auto* banner : panel->RentedBanners()) names.push_back(banner->NameText());
        return names;
    }

    CommentaryPanel* panel = nullptr;
    Commentable* widget = nullptr;
};

TEST_F(CommentaryPanelTest, OneBannerPerEntryInListOrder) {
    for (const char* id : {"kw_poison", "CM=card_slash", "missing", "grp_night", "kw_plain"}) widget->Add(id);
    Bind(widget);
    EXPECT_TRUE(panel->IsGuideAvail());
    EXPECT_TRUE(panel->GetNode().ActiveSelf());
    EXPECT_TRUE(panel->IsCommentaryAreaShown());
    EXPECT_TRUE(Logged("cannot find glossary id [missing]"));
    const auto banners = panel->RentedBanners();
    ASSERT_EQ(banners.size(), 4u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"毒", "斬撃", "", "素"}));

    auto* poison = dynamic_cast<CommentaryBanner*>(banners[0]);
    ASSERT_NE(poison, nullptr);
    EXPECT_EQ(poison->IconImage()->Sprite(), "Icons/poison.png");
    EXPECT_TRUE(poison->IconImage()->GetNode().ActiveSelf());
    auto* card = dynamic_cast<CommentaryBanner*>(banners[1]);
    ASSERT_NE(card->Card(), nullptr);
    EXPECT_FALSE(card->TitleObject()->ActiveSelf());
    EXPECT_FALSE(card->IconImage()->GetNode().ActiveSelf());
    EXPECT_FALSE(card->DescriptionShown());
    auto* unit = dynamic_cast<UnitAbilityBanner*>(banners[2]);
    ASSERT_NE(unit, nullptr);
    EXPECT_TRUE(unit->Icons()[0]->GetNode().ActiveSelf());
    EXPECT_TRUE(unit->Icons()[1]->GetNode().ActiveSelf());
    EXPECT_FALSE(unit->Icons()[2]->GetNode().ActiveSelf());
    EXPECT_FALSE(dynamic_cast<CommentaryBanner*>(banners[3])->DescriptionShown());  // an empty text

    // Entries added later join at the end.
    widget->Add("kw_0");
    app.StepFrames(10);
    EXPECT_EQ(Names().back(), "語0");
}

TEST_F(CommentaryPanelTest, BannersPastTheHeightLimitGoToTheSecondColumn) {
    for (int i = 0; i < 7; ++i) widget->Add("kw_" + std::to_string(i));
    Bind(widget);
    const auto first = panel->ContentRoot1()->Children();
    const auto second = panel->ContentRoot2()->Children();
    EXPECT_EQ(first.size(), 5u);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0]->GetNode().GetComponent<CommentaryBanner>()->NameText(), "語5");
    EXPECT_EQ(second[1]->GetNode().GetComponent<CommentaryBanner>()->NameText(), "語6");
}

// Asked for columns side by side, the banners fill them in order from the top, one row fewer in the
// last where they do not come out even; the columns abut at the panel's size and hang from one top.
// Back at no count, they gather in the first column again.
TEST_F(CommentaryPanelTest, BannersFillTheColumnsAskedForSideBySide) {
    for (int i = 0; i < 5; ++i) widget->Add("kw_" + std::to_string(i));
    Bind(widget);
    panel->GetTransform().SetLocalScale({0.5f, 0.5f, 1.0f});
    const auto namesIn = [this](int column) {
        std::vector<std::string> names;
        for (auto* child : panel->Column(column)->Children())
            if (child->GetNode().ActiveSelf()) names.push_back(child->GetNode().GetComponent<CommentaryBanner>()->NameText());
        return names;
    };
    struct Case {
        int columns;
        std::vector<std::vector<std::string>> expected;
    };
    const Case cases[] = {
        {2, {{"語0", "語1", "語2"}, {"語3", "語4"}, {}, {}}},
        {4, {{"語0", "語1"}, {"語2", "語3"}, {"語4"}, {}}},  // two rows fill three columns
        {3, {{"語0", "語1"}, {"語2", "語3"}, {"語4"}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        panel->SetColumnCount(c.columns);
        app.StepFrames(3);
        for (int i = 0; i < CommentaryPanel::k_maxColumns; ++i) EXPECT_EQ(namesIn(i), c.expected[static_cast<std::size_t>(i)]) << i;
        const int filled = CommentaryPanel::ColumnsFilled(5, c.columns);
        for (int i = 1; i < filled; ++i) {
            RectTransform& left = *panel->Column(i - 1);
            RectTransform& right = *panel->Column(i);
            EXPECT_NEAR(right.Position().x, left.Position().x + left.Rect().width * 0.5f, 0.5f) << i;
            EXPECT_NEAR(right.Position().y, left.Position().y, 0.5f) << i;
        }
        EXPECT_NEAR(panel->Column(0)->Position().y, widget->GetNode().GetRectTransform()->WorldCorners()[2].y, 0.5f);
    }
    panel->SetColumnCount(0);
    app.StepFrames(3);
    EXPECT_EQ(namesIn(0), (std::vector<std::string>{"語0", "語1", "語2", "語3", "語4"}));
    EXPECT_TRUE(namesIn(1).empty());
    EXPECT_TRUE(namesIn(2).empty());
}

// Columns side by side that would pass the screen's right edge turn to the widget's left together, and
// rise together over what the widget keeps clear below it, their tops level.
TEST_F(CommentaryPanelTest, ColumnsSideBySideTurnAndRiseAsOne) {
    SceneNode& below = FaceTemplates::Layout::Place(SceneNode::CreateUi("Below", canvas), {600, 0}, {400, 100});
    widget->GetNode().GetRectTransform()->SetAnchoredPosition({700, 200});
    widget->keepClear = below.GetRectTransform();
    for (int i = 0; i < 3; ++i) widget->Add("kw_" + std::to_string(i));
    Bind(widget);
    panel->SetColumnCount(2);
    app.StepFrames(3);
    const auto corners = widget->GetNode().GetRectTransform()->WorldCorners();
    RectTransform& first = *panel->Column(0);
    RectTransform& second = *panel->Column(1);
    ASSERT_GT(corners[2].x + 2.0f * first.Rect().width, RectTransform::ScreenRect().width) << "the fixture passes the edge";
    EXPECT_NEAR(second.Position().x + second.Rect().width, corners[1].x, 0.5f) << "they end at the widget's left";
    EXPECT_NEAR(second.Position().x, first.Position().x + first.Rect().width, 0.5f);
    EXPECT_NEAR(first.Position().y, second.Position().y, 0.5f) << "level tops, the second column shorter";
    const float clearTop = below.GetRectTransform()->WorldCorners()[1].y;
    ASSERT_LT(corners[2].y - first.Rect().height, clearTop) << "the fixture's columns would reach down over the other node";
    EXPECT_NEAR(first.Position().y - first.Rect().height, clearTop, 0.5f) << "the taller column stands on it";
}

// A long explanation rises rather than reach down over what its widget keeps clear below it (a
// combatant's panel, to be clicked); without such a thing it hangs from the widget's corner.
TEST_F(CommentaryPanelTest, ALongColumnRisesAboveWhatItsWidgetKeepsClear) {
    SceneNode& below = FaceTemplates::Layout::Place(SceneNode::CreateUi("Below", canvas), {-200, -150}, {400, 100});
    for (int i = 0; i < 4; ++i) widget->Add("kw_" + std::to_string(i));
    Bind(widget);
    const float top = widget->GetNode().GetRectTransform()->WorldCorners()[2].y;
    const float hangs = panel->ContentRoot1()->Position().y;
    EXPECT_FLOAT_EQ(hangs, top) << "it hangs from the widget's corner";
    const float height = panel->ContentRoot1()->Rect().height;
    const float clearTop = below.GetRectTransform()->WorldCorners()[1].y;
    ASSERT_LT(hangs - height, clearTop) << "the fixture's column reaches down over the other node";

    widget->keepClear = below.GetRectTransform();
    Bind(nullptr);
    Bind(widget);
    EXPECT_GE(panel->ContentRoot1()->Position().y - panel->ContentRoot1()->Rect().height, clearTop - 0.5f);
}

TEST_F(CommentaryPanelTest, ARebindReturnsBannersAndAnEmptyWidgetHidesThePanel) {
    widget->Add("kw_0");
    widget->Add("kw_1");
    Bind(widget);
    ASSERT_EQ(panel->RentedBanners().size(), 2u);

    SceneNode& other = SceneNode::CreateUi("Empty", canvas);
    auto& empty = other.AddComponent<Commentable>();
    Bind(&empty);
    EXPECT_TRUE(panel->RentedBanners().empty());
    EXPECT_FALSE(panel->IsGuideAvail());
    EXPECT_FALSE(panel->GetNode().ActiveSelf());

    panel->HidePanel();
    Bind(widget);  // ignored while hidden
    EXPECT_FALSE(panel->IsGuideAvail());
    panel->OpenPanel();
    Bind(widget);
    EXPECT_EQ(panel->RentedBanners().size(), 2u);
    EXPECT_TRUE(panel->IsPanelOpen());
    panel->TogglePanel();
    EXPECT_FALSE(panel->IsPanelOpen());
    EXPECT_EQ(Count("se_sys_WindowClose"), 1);
}

}  // namespace
}  // namespace Zelt::App::UI
