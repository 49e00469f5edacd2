#include <gtest/gtest.h>

#include "ui/faces/FaceTestSupport.h"

#include <iterator>

#include "engine/ui/RectMath.h"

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

// Keyword texts of one line and of three in each language, as the banner's text box wraps them.
struct BannerText {
    const char* name;
    const char* text;
    std::size_t lines;
};
constexpr BannerText k_texts[] = {
    {"毒", "毎ターンダメージを受ける。", 1},
    {"毒", "ターン開始時、毒の数値分のダメージを受け、その後毒の数値が1減る。重ねがけすると数値が加算される。", 3},
    {"Poison", "Takes damage each turn.", 1},
    {"Poison", "At the start of its turn it takes damage equal to its Poison, then Poison goes down by 1. More Poison adds to it.", 3},
    {"中毒", "每回合受到伤害。", 1},
    {"中毒", "回合开始时受到等同于中毒层数的伤害，然后中毒层数减少1。再次获得时层数相加，一直持续到效果消失为止，不会被其他效果清除。", 3},
    {"中毒", "每回合受到傷害。", 1},
    {"中毒", "回合開始時受到等同於中毒層數的傷害，然後中毒層數減少1。再次獲得時層數相加，一直持續到效果消失為止，不會被其他效果清除。", 3},
};

class CommentaryPanelTest : public Testing::FaceFixture {
protected:
    CommentaryPanelTest() {
        world.abilities = {{"dmg6", Type::Damage, Life::InValid, "6"}};
        world.cards = {CardSpec{"card_slash", Mst::Class::Card::CardCategory::Attack, 1, {{1, "dmg6", "斬撃", "6ダメージ"}}}};
        world.glossary = {{"kw_poison", "毒", "毎ターンダメージ", "Icons/poison.png"}, {"kw_plain", "素", "", ""}};
        for (int i = 0; i < 7; ++i) world.glossary.push_back({"kw_" + std::to_string(i), "語" + std::to_string(i), "説明", ""});
        for (std::size_t i = 0; i < std::size(k_texts); ++i)
            world.glossary.push_back({"kw_text_" + std::to_string(i), k_texts[i].name, k_texts[i].text, "Icons/poison.png"});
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

// Column 1 takes the banners in order while it stays within the height limit; the one that passes it
// and every later one go to column 2.
TEST_F(CommentaryPanelTest, BannersPastTheHeightLimitGoToTheSecondColumn) {
    std::vector<std::string> expected;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 7; ++i) {
            widget->Add("kw_" + std::to_string(i));
            expected.push_back("語" + std::to_string(i));
        }
    Bind(widget);
    EXPECT_EQ(Names(), expected) << "in entry order, column 1 first";
    const auto first = panel->ContentRoot1()->Children();
    const auto second = panel->ContentRoot2()->Children();
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    const float height = panel->ContentRoot1()->Rect().height;
    EXPECT_LE(height, CommentaryPanel::k_columnHeightLimit);
    const float next = second.front()->GetNode().GetRectTransform()->Rect().height;
    EXPECT_GT(height + next, CommentaryPanel::k_columnHeightLimit) << "the first in column 2 would have passed it";
}

// A keyword banner keeps its width and is as tall as its title and its wrapped text with a margin below,
// in every language's script: the text is neither cut nor left above an empty box. A card's preview
// and a combination's icons and name likewise fit inside their banners.
TEST_F(CommentaryPanelTest, ABannersHeightFollowsItsContent) {
    // Every shown part inside the banner, the lowest a margin above its lower edge.
    const auto expectFitted = [](CommentaryBannerBase& banner) {
        const Rect box = Ui::RectMath::ScreenRect(*banner.GetNode().GetRectTransform());
        EXPECT_FLOAT_EQ(box.width, 420.0f);
        float lowest = box.y + box.height;
        for (Transform* part : banner.GetTransform().Children()) {
            if (!part->GetNode().ActiveSelf()) continue;
            const Rect r = Ui::RectMath::ScreenRect(*part->GetNode().GetRectTransform());
            EXPECT_GE(r.y, box.y + 1.0f) << part->GetNode().Name() << " inside the banner, with a margin";
            EXPECT_LE(r.y + r.height, box.y + box.height) << part->GetNode().Name();
            lowest = std::min(lowest, r.y);
        }
        EXPECT_LE(lowest - box.y, 24.0f) << "no empty box below the content";
        return box.height;
    };
    for (std::size_t i = 0; i < std::size(k_texts); ++i) widget->Add("kw_text_" + std::to_string(i));
    Bind(widget);
    const auto banners = panel->RentedBanners();
    ASSERT_EQ(banners.size(), std::size(k_texts));
    std::vector<float> heights;
    for (std::size_t i = 0; i < banners.size(); ++i) {
        SCOPED_TRACE(k_texts[i].text);
        ASSERT_EQ(banners[i]->DescriptionText(), k_texts[i].text);
        heights.push_back(expectFitted(*banners[i]));
        Transform* textNode = banners[i]->GetTransform().Find("Description/Text");
        ASSERT_NE(textNode, nullptr);
        auto* text = textNode->GetNode().GetComponent<Ui::Text>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetLayout().lines.size(), k_texts[i].lines) << "the fixture's text wraps so";
        EXPECT_FALSE(text->GetLayout().truncated);
        const Rect shown = Ui::RectMath::ScreenRect(*text->GetNode().GetRectTransform());
        EXPECT_GE(shown.height + 0.5f, text->GetLayout().preferredSize.y) << "the whole text in its box";
    }
    for (std::size_t i = 0; i + 1 < std::size(k_texts); i += 2)
        EXPECT_GT(heights[i + 1], heights[i] + 30.0f) << "three lines stand taller than one: " << k_texts[i].text;

    // A card's preview under its name; a combination's icons, name and short text in less than its old box.
    Commentable& other = SceneNode::CreateUi("Other", canvas).AddComponent<Commentable>();
    FaceTemplates::Layout::Place(other.GetNode(), {-300, 200}, {200, 300});
    other.Add("CM=card_slash");
    other.Add("grp_night");
    Bind(&other);
    const auto shown = panel->RentedBanners();
    ASSERT_EQ(shown.size(), 2u);
    for (auto* banner : shown) {
        SCOPED_TRACE(banner->NameText());
        const float height = expectFitted(*banner);
        if (dynamic_cast<UnitAbilityBanner*>(banner)) {
            EXPECT_LT(height, 220.0f);
        }
    }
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
    SceneNode& below = FaceTemplates::Layout::Place(SceneNode::CreateUi("Below", canvas), {600, 150}, {400, 100});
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
    for (int i = 0; i < 7; ++i) widget->Add("kw_" + std::to_string(i));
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
