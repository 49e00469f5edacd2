// The run status display: the change pop-ups' texts and colours, the live views' polling (no pop-up
// for the first value or for a change undone within the frame), the status panel's direct fill and the
// play-time text.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/ClipPlayer.h"
#include "engine/assets/Stowage.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "run/status/PlayStatus.h"
#include "run/status/RunStatusViews.h"
#include "save/records/MapParameter.h"
#include "save/store/UserData.h"

namespace Zelt::App::DungeonMenu {
namespace {

using namespace Engine;

TEST(ChangePopupTextTest, SignsAndColoursFollowTheDirection) {
    const Color up{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    const Color down{0.0f, 1.0f, 1.0f, 1.0f};
    struct Case {
        int diff;
        std::string text;
    };
    const std::vector<Case> cases = {
        {-5, "<color=#00FFFFFF>-5</color>"},
        {12, "<color=#FFEB04FF>+12</color>"},
        {1, "<color=#FFEB04FF>+1</color>"},
        {-1000, "<color=#00FFFFFF>-1000</color>"},
        {0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ChangePopupText(c.diff, up, down), c.text) << c.diff;
}

class RunStatusViewsTest : public ::testing::Test {
protected:
    RunStatusViewsTest() {
        Save::UserData::ResetInstance();
        map = std::make_shared<Save::Parameter::MapParameter>();
        map->SetMaxHP(80);
        map->SetHP(50);
        map->SetMoney(120);
        Save::UserData::Instance().Map().SetData(map);
        canvas = &SceneNode::CreateUi("Canvas");
        canvas->AddComponent<Ui::Canvas>();
    }
    ~RunStatusViewsTest() override { Save::UserData::ResetInstance(); }

    Ui::Text& NewText(const char* name) { return SceneNode::CreateUi(name, canvas).AddComponent<Ui::Text>(); }

    HpGaugeViewArea& MakeGauge(bool forPlayRecord) {
        SceneNode& node = SceneNode::CreateUi("Gauge", canvas);
        fill = &SceneNode::CreateUi("Fill", &node).AddComponent<Ui::Image>();
        hp = &NewText("Hp");
        maxHp = &NewText("MaxHp");
        hpPopup = &NewText("HpPopup");
        maxPopup = &NewText("MaxPopup");
        HpGaugeViewArea::Parts parts;
        parts.gaugeImage = fill;
        parts.hpText = hp;
        parts.maxHPText = maxHp;
        parts.hpChange.m_countChangeText = hpPopup;
        parts.maxHPChange.m_countChangeText = maxPopup;
        auto& gauge = node.AddComponent<HpGaugeViewArea>();
        gauge.SetUseForPlayRecord(forPlayRecord);
        gauge.SetParts(parts);
        return gauge;
    }

    Engine::Test::TestApp app{{.seed = 3}};
    std::shared_ptr<Save::Parameter::MapParameter> map;
    SceneNode* canvas = nullptr;
    Ui::Image* fill = nullptr;
    Ui::Text *hp = nullptr, *maxHp = nullptr, *hpPopup = nullptr, *maxPopup = nullptr;
};

TEST_F(RunStatusViewsTest, TheGaugeShowsTheRunAndPopsUpOnlyForLaterChanges) {
    MakeGauge(false);
    app.StepFrames(2);
    EXPECT_EQ(hp->GetText(), "50");
    EXPECT_EQ(maxHp->GetText(), "/80");
    EXPECT_FLOAT_EQ(fill->FillAmount(), 50.0f / 80.0f);
    EXPECT_EQ(hpPopup->GetText(), "");  // the first value is no change

    map->SetHP(45);
    app.StepFrames(2);
    EXPECT_EQ(hp->GetText(), "45");
    EXPECT_EQ(hpPopup->GetText(), "<color=#00FFFFFF>-5</color>");

    // Both in one frame: both pop up.
    map->SetMaxHP(90);
    map->SetHP(55);
    app.StepFrames(2);
    EXPECT_EQ(hpPopup->GetText(), "<color=#FFEB04FF>+10</color>");
    EXPECT_EQ(maxPopup->GetText(), "<color=#FFEB04FF>+10</color>");
    app.StepFrames(12);  // the gauge tweens over 0.1 s
    EXPECT_FLOAT_EQ(fill->FillAmount(), 55.0f / 90.0f);

    // Down and up again before the next poll: nothing to show.
    hpPopup->SetText("");
    map->SetHP(20);
    map->SetHP(55);
    app.StepFrames(2);
    EXPECT_EQ(hpPopup->GetText(), "");
}

TEST_F(RunStatusViewsTest, AStatusPanelGaugeIgnoresTheRunAndAnEmptyMaximumDividesNothing) {
    auto& gauge = MakeGauge(true);
    gauge.SetDataDirect(30, 60);
    app.StepFrames(2);
    map->SetHP(10);
    app.StepFrames(2);
    EXPECT_EQ(hp->GetText(), "30");
    EXPECT_EQ(maxHp->GetText(), "/60");
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.5f);
    gauge.SetDataDirect(5, 0);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.0f);
}

TEST_F(RunStatusViewsTest, MoneyShowsItsValueAndEveryLaterChange) {
    SceneNode& node = SceneNode::CreateUi("Money", canvas);
    Ui::Text& value = NewText("Value");
    Ui::Text& popup = NewText("Popup");
    auto& money = node.AddComponent<MoneyViewArea>();
    money.SetParts({&value, nullptr, &popup});
    app.StepFrames(2);
    EXPECT_EQ(value.GetText(), "120");
    EXPECT_EQ(popup.GetText(), "");
    map->SetMoney(100);
    app.StepFrames(2);
    EXPECT_EQ(value.GetText(), "100");
    EXPECT_EQ(popup.GetText(), "<color=#00FFFFFF>-20</color>");
    map->SetMoney(1234);
    app.StepFrames(2);
    EXPECT_EQ(value.GetText(), "1234");
    EXPECT_EQ(popup.GetText(), "<color=#FFEB04FF>+1134</color>");
}

// A pop-up shows while its change state plays and goes with the default state after it; a change that
// comes while one plays shows its own text for its own full state.
TEST_F(RunStatusViewsTest, PopUpsGoAwayAfterTheirStateAndANewerChangeKeepsItsOwn) {
    SceneNode& node = SceneNode::CreateUi("Money", canvas);
    Ui::Text& value = NewText("Value");
    Ui::Text& popup = NewText("Popup");
    auto& player = popup.GetNode().AddComponent<Engine::ClipPlayer>(Engine::ClipSet::FromJson(R"({"default":"Default","states":[
        {"name":"Default","length":0},{"name":"CountChange","length":0.5},{"name":"CountDown","length":0.5}]})"));
    auto& money = node.AddComponent<MoneyViewArea>();
    money.SetParts({&value, &player, &popup});
    app.StepFrames(2);
    map->SetMoney(100);
    app.StepFrames(2);
    EXPECT_EQ(popup.GetText(), "<color=#00FFFFFF>-20</color>");
    app.StepFrames(40);
    EXPECT_EQ(popup.GetText(), "") << "the pop-up stays after its state";

    map->SetMoney(90);
    app.StepFrames(20);
    map->SetMoney(150);
    app.StepFrames(2);
    EXPECT_EQ(popup.GetText(), "<color=#FFEB04FF>+60</color>");
    app.StepFrames(20);  // the first state would have ended here
    EXPECT_EQ(popup.GetText(), "<color=#FFEB04FF>+60</color>");
    EXPECT_TRUE(player.IsPlaying("CountChange"));
    app.StepFrames(20);
    EXPECT_EQ(popup.GetText(), "");
}

TEST(PlayStatusModelTest, TimeStrings) {
    struct Case {
        float seconds;
        const char* text;
    };
    const std::vector<Case> cases = {
        {0.0f, "00:00:00"},       {3599.5f, "00:59:59"},   {18187.0f, "05:03:07"},
        {359999.0f, "99:59:59"},  {360000.0f, "99:59:59"}, {1.0e9f, "99:59:59"},
        {-1.0f, "99:59:59"},
    };
    for (const auto& c : cases) EXPECT_EQ(PlayRecord::Status::PlayStatusModel::GetTimeString(c.seconds), c.text) << c.seconds;
}

TEST(PlayStatusModelTest, ReasonsOutsideTheEndReasonsReadAsPlaying) {
    using Reason = Save::Parameter::PlayRecordData::ReasonID;
    using Model = PlayRecord::Status::PlayStatusModel;
    EXPECT_STREQ(Model::ProgressTextKey(Reason::Default), Model::k_progressTextKeyPlaying);
    EXPECT_STREQ(Model::ProgressTextKey(static_cast<Reason>(9)), Model::k_progressTextKeyPlaying);
    EXPECT_STREQ(Model::ProgressTextKey(Reason::Retire), Model::k_progressTextKeyRetire);
    EXPECT_STREQ(Model::ProgressTextKey(Reason::DefeatByEnemy), Model::k_progressTextKeyDefeatByEnemy);
}

// The status panel's icon: one load per address however often it is asked, and only the address asked
// for last is shown, each loaded picture held once and let go when replaced, superseded or destroyed.
TEST_F(RunStatusViewsTest, TheStatusPanelLoadsEachIconOnceAndShowsOnlyTheLastAsked) {
    std::map<std::string, int> builds;
    for (std::string key : {"Test/IconA", "Test/IconB", "Test/IconC"})
        Stowage::RegisterBuilder<Sprite>(key, [&builds, key] {
            ++builds[key];
            return Sprite::FromPixels(2, 2, std::vector<std::uint32_t>(4, 0xFFFFFFFFu));
        });
    SceneNode& node = SceneNode::CreateUi("Status", canvas);
    auto& icon = SceneNode::CreateUi("Icon", &node).AddComponent<Ui::Image>();
    auto& panel = node.AddComponent<PlayRecord::Status::PlayStatusView>();
    PlayRecord::Status::PlayStatusView::Parts parts;
    parts.iconImage = &icon;
    panel.SetParts(parts);
    auto setup = [&](const char* address) {
        PlayRecord::Status::PlayStatusView::SetupArgs args;
        args.m_charaIcon = address;
        panel.SetupTask(std::move(args)).Forget();
    };

    setup("Test/IconA");
    setup("Test/IconA");
    app.StepFrames(3);
    EXPECT_EQ(icon.Sprite(), "Test/IconA");
    EXPECT_TRUE(icon.Enabled());
    EXPECT_EQ(Stowage::UseCount("Test/IconA"), 1);
    EXPECT_EQ(builds["Test/IconA"], 1) << "asked twice, loaded once";

    // B, then A again before B has come: A shows and B is let go.
    setup("Test/IconB");
    EXPECT_FALSE(icon.Enabled());
    setup("Test/IconA");
    app.StepFrames(3);
    EXPECT_EQ(icon.Sprite(), "Test/IconA");
    EXPECT_TRUE(icon.Enabled());
    EXPECT_EQ(Stowage::UseCount("Test/IconB"), 0) << "the superseded picture is let go";
    EXPECT_EQ(Stowage::UseCount("Test/IconA"), 1);

    setup("Test/IconB");
    app.StepFrames(3);
    EXPECT_EQ(icon.Sprite(), "Test/IconB");
    EXPECT_EQ(Stowage::UseCount("Test/IconA"), 0) << "the replaced picture is let go";

    // An outdated request never shows, even when it comes in after the newer one: A takes a load,
    // B is at hand elsewhere.
    setup("Test/IconC");
    app.StepFrames(3);
    auto held = Stowage::LoadAsync<Sprite>("Test/IconB");
    app.StepFrames(3);
    ASSERT_TRUE(held.IsDone());
    setup("Test/IconA");
    setup("Test/IconB");
    app.StepFrames(3);
    EXPECT_EQ(icon.Sprite(), "Test/IconB");
    EXPECT_EQ(Stowage::UseCount("Test/IconA"), 0) << "the outdated picture is let go";
    held = {};
    app.StepFrames(1);

    // A, B and A again in one breath: A.
    setup("Test/IconC");
    app.StepFrames(3);
    setup("Test/IconA");
    setup("Test/IconB");
    setup("Test/IconA");
    app.StepFrames(3);
    EXPECT_EQ(icon.Sprite(), "Test/IconA");
    EXPECT_TRUE(icon.Enabled());
    EXPECT_EQ(Stowage::UseCount("Test/IconB"), 0);

    Engine::Destroy(node);
    app.StepFrames(1);
    EXPECT_EQ(Stowage::UseCount("Test/IconB"), 0) << "the panel's end lets its picture go";
}

}  // namespace
}  // namespace Zelt::App::DungeonMenu
