/*
 * Drives the play record screen through its presenter with a fixed clock and checks what the list,
 * status panel and detail show. The fixture's Start loads three records, builds the views, runs
 * the presenter until it reports being initialized and leaves each test to press keys or change
 * focus. Results are read back from the views, the recorded sound cues, the log and the list of
 * requested scene ends. Two tests do without Start: one compares the title layout of two windows,
 * the other checks the date text per culture.
 */
#include <gtest/gtest.h>

#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneName.h"
#include "books/screens/BookScreenTestSupport.h"
#include "books/screens/PlayRecordScreen.h"
#include "engine/data/Json.h"
#include "engine/runtime/DateTime.h"
#include "engine/runtime/Errors.h"
#include "engine/ui/RectMath.h"
#include "engine/text/DateFormat.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::Book::Testing {
namespace {

using SceneManagement::SceneName;

// 2026-12-29 19:30 UTC.
constexpr std::int64_t k_ticks = 639341694000000000;

// Time stands still at k_ticks, so expected date texts can be literals. The offset stays 0, making
// local time equal to UTC, unless a test sets it.
struct FixedClock : Engine::IWallClock {
    std::int64_t offset = 0;
    std::int64_t UtcNowTicks() override { return k_ticks; }
    std::int64_t LocalOffsetTicks() override { return offset; }
};

// Builds one record as JSON text. The area goes in unescaped, so it must hold no quotes or
// backslashes. Reason and ticks are the parts the tests vary.
std::string Record(const char* area, int reason, std::int64_t ticks) {
    return std::string(R"({"m_reason":)") + std::to_string(reason) + R"(,"m_areaNameID":")" + area + R"(","m_hp":5,"m_maxHp":9,)" +
           R"("m_nodeTypes":[1,2],"m_createTimeUtcTicks":)" + std::to_string(ticks) + "}";
}

class PlayRecordScreenTest : public BookScreenTest {
protected:
    // The global clock pointer refers to a member of this fixture, so the destructor has to clear
    // it before that member is gone.
    PlayRecordScreenTest() { Engine::DateTime::SetClock(&clock); }
    ~PlayRecordScreenTest() override { Engine::DateTime::SetClock(nullptr); }

    // Records A (oldest, failed), B (cleared), C (newest, failed), stored in that order.
    void Start(bool withCulture = true, bool withInput = true) {
        // The culture entry goes into the glossary before publishing. Leaving it out is how a test
        // reaches the path where the screen gives up.
        if (withCulture) world.glossary.push_back({"systxt_clulture", "日本語", "ja-JP", ""});
        PublishWith({});
        auto parsed = Engine::Json::FromJson<Save::Parameter::PlayRecordParameter>(
            "{\"m_records\":[" + Record("AREA_A", 3, k_ticks) + "," + Record("AREA_B", 1, k_ticks + 1) + "," + Record("AREA_C", 5, k_ticks + 2) + "]}");
        // A failed ASSERT returns from Start alone, not from the calling test, though the test
        // still counts as failed.
        ASSERT_TRUE(parsed);
        *Save::UserData::Instance().PlayRecord().Data() = *parsed;
        // Skipping this leaves the list without the action map it looks for when it starts taking
        // input.
        if (withInput) MakeInputManager("Title");
        auto& guide = UI::TemplateLayout::MakeLabel("Guide", *canvas, "", {0, 0}, {100, 40}, 20);
        views = BuildPlayRecordSceneViews(*canvas, &guide);
        presenter = std::make_unique<PlayRecordScenePresenter>(views, Services());
        presenter->Initialize();
        // Initialization has to finish on the failing paths as well, since the tests that omit the
        // culture or the input manager pass through this same wait.
        ASSERT_TRUE(app.StepUntil([&] { return presenter->IsInitialized(); }, 60));
        app.StepFrames(3);
    }
    std::vector<std::string> Areas() const {
        std::vector<std::string> areas;
        for (const auto& item : views.list->Items()) areas.push_back(item->AreaText());
        return areas;
    }
    // The reference cast throws std::bad_cast if the status view is of another type, so a wrong
    // view fails the test instead of being misread.
    const StatusArgs& StatusShown() const {
        return dynamic_cast<PlayRecord::Status::PlayStatusView&>(*views.status).Args();
    }

    FixedClock clock;
    PlayRecordSceneViews views;
    std::unique_ptr<PlayRecordScenePresenter> presenter;
};

TEST_F(PlayRecordScreenTest, TheListShowsTheNewestFirstAndFocusAndPicksMapBackToStoredRecords) {
    Start();
    EXPECT_EQ(Areas(), (std::vector<std::string>{"AREA_C", "AREA_B", "AREA_A"}));
    EXPECT_EQ(StatusShown().m_areaName, "AREA_C") << "the status panel starts on the newest";
    // C was created two ticks after k_ticks, a difference that vanishes in a text written to the
    // minute.
    EXPECT_EQ(views.list->Items()[0]->DateText(), "2026/12/29 19:30") << "the glossary's culture, ja-JP";
    // Row 1 is B with reason 1, which counts as cleared; row 0 is C with reason 5, which counts as
    // failed.
    EXPECT_EQ(views.list->Items()[1]->ResultText(), "AREANAME_SUCCESS");
    EXPECT_EQ(views.list->Items()[0]->ResultText(), "AREANANE_FAILURE");
    ASSERT_TRUE(views.list->IsInputActive());

    std::vector<int> moves;
    auto watch = views.list->OnMove().Subscribe([&](const int& i) { moves.push_back(i); });
    views.list->SelectableUIGroup()->Selected(2);
    app.StepFrames(3);
    // The observer gets the stored index, not the row: with three records, row 2 is 3 - 1 - 2 = 0,
    // record A. The single entry also shows that subscribing does not replay the focus already on
    // row 0.
    EXPECT_EQ(moves, (std::vector<int>{0}));
    EXPECT_EQ(StatusShown().m_areaName, "AREA_A");

    // Picking the second row from the top opens B's detail in place of the list.
    views.list->SelectableUIGroup()->Selected(1);
    views.list->SelectableUIGroup()->Submit();
    app.StepFrames(5);
    ASSERT_TRUE(presenter->IsDetailOpen());
    EXPECT_FALSE(views.listRoot->ActiveSelf());
    EXPECT_EQ(cues.back(), "se_sys_Decision01");
    ASSERT_TRUE(views.detail->RecordView());
    EXPECT_FALSE(views.detail->CloseButton()->GetNode().ActiveSelf()) << "browsing goes back to the list, not home";
    EXPECT_GT(views.guide->GetNode().GetTransform().GetSiblingIndex(), views.detail->GetNode().GetTransform().GetSiblingIndex())
        << "the guide draws over the detail's opaque window";

    // Cancel in the detail: back to the list, its focus kept, a new pass taking input.
    Tap("Keyboard/Escape");
    app.StepFrames(5);
    EXPECT_FALSE(presenter->IsDetailOpen());
    EXPECT_TRUE(views.listRoot->ActiveSelf());
    EXPECT_EQ(views.list->LastSelectedIndex(), 1);
    EXPECT_TRUE(views.list->IsInputActive());
    // Leaving the detail must not request a scene change.
    EXPECT_TRUE(ends.empty());

    // Cancel in the list: the cancel sound and home, the history menu first.
    cues.clear();
    Tap("Keyboard/Escape");
    app.StepFrames(3);
    // Stops here if no scene end was requested, because the lines below index into ends.
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(cues, (std::vector<std::string>{"se_sys_Cancel"}));
    auto home = std::dynamic_pointer_cast<SceneManagement::HomeArgs>(ends[0].second);
    ASSERT_TRUE(home);
    EXPECT_EQ(ends[0].first, SceneName::k_Home);
    EXPECT_EQ(home->FirstOpenWindowType(), SceneManagement::FirstOpenWindowTypeInHomeScene::History);
    EXPECT_EQ(home->PrevSceneName(), SceneName::k_PlayRecord);
}

TEST_F(PlayRecordScreenTest, EachRowsFigureStaysInsideItsRowWhereTheListsMaskCannotCutIt) {
    Start();
    // With an empty list the loop below would pass without checking a row.
    ASSERT_FALSE(views.list->Items().empty());
    for (const auto& item : views.list->Items()) {
        ASSERT_TRUE(item->Picture());
        // Corner 0 is the bottom left and corner 1 the top left, with y growing upward. The top,
        // bottom and left edges are compared.
        const auto row = item->GetNode().GetRectTransform()->WorldCorners();
        const auto picture = item->Picture()->GetNode().GetRectTransform()->WorldCorners();
        EXPECT_LE(picture[1].y, row[1].y) << "the figure's top (a hat's tip) stays under the row's top edge";
        EXPECT_GE(picture[0].y, row[0].y);
        EXPECT_GE(picture[0].x, row[0].x);
    }
}

// The list stands under the book frame's title and a record's detail under the run record's own:
// opening a record, the title must not jump to another margin, line or size.
TEST_F(PlayRecordScreenTest, TheListsTitleAndARecordsTitleStandOnOneMargin) {
    const BookFrame frame = BuildBookFrame("FrameProc", "Records", {});
    auto& window = PlayRecord::Window::BuildPlayRecordWindow(Engine::SceneNode::CreateUi("Window", canvas));
    // Both windows get a frame to run before their rectangles are read.
    app.StepFrames(1);
    // Yields null when the parent has no child named Title, which the ASSERT below turns into a
    // failure before either pointer is used.
    auto title = [](Engine::SceneNode& parent) {
        auto* node = parent.GetTransform().Find("Title");
        return node ? node->GetNode().GetComponent<Engine::Ui::Text>() : nullptr;
    };
    Engine::Ui::Text* list = title(*frame.canvas);
    Engine::Ui::Text* detail = title(window.GetNode());
    ASSERT_TRUE(list && detail);
    const Engine::Rect a = Engine::Ui::RectMath::ScreenRect(*list->GetNode().GetRectTransform());
    const Engine::Rect b = Engine::Ui::RectMath::ScreenRect(*detail->GetNode().GetRectTransform());
    EXPECT_FLOAT_EQ(a.x, b.x);
    // Compares the vertical centres, so boxes of different height still match: y 10 with height 40
    // and y 15 with height 30 both centre on 30.
    EXPECT_FLOAT_EQ(a.y + a.height / 2.0f, b.y + b.height / 2.0f);
    EXPECT_EQ(list->Alignment(), detail->Alignment());
    EXPECT_FLOAT_EQ(list->FontSize(), detail->FontSize());
    EXPECT_GT(a.x, 20.0f) << "clear of the screen's edge";
}

TEST_F(PlayRecordScreenTest, WithoutACultureTheScreenSaysSoAndGoesHomeInsteadOfWaiting) {
    Start(false);
    EXPECT_TRUE(presenter->IsEnded());
    ASSERT_EQ(ends.size(), 1u);
    bool said = false;
    // Searches for the glossary key alone, leaving the rest of the message free to change.
    for (const auto& line : sink.Lines(Engine::LogLevel::Error)) said = said || line.find("systxt_clulture") != std::string::npos;
    EXPECT_TRUE(said);
}

TEST_F(PlayRecordScreenTest, WithoutItsActionMapTheListSaysSoAndGoesHomeInsteadOfWaiting) {
    Start(true, false);
    // The missing map is noticed when the list begins to take input, so a few more frames are
    // allowed before checking.
    app.StepFrames(3);
    EXPECT_TRUE(Warned("PlayStatusListのアクションマップが定義されていません。"));
    EXPECT_TRUE(presenter->IsEnded());
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].first, SceneName::k_Home);
}

TEST(PlayRecordDates, TheCreationTimeIsLocalAndWrittenByTheCulture) {
    FixedClock clock;
    // Nine hours in ticks: 9 * 3600 = 32400 seconds times the ticks per second.
    clock.offset = 9 * 3600 * Engine::DateTime::kTicksPerSecond;
    Engine::DateTime::SetClock(&clock);
    auto record = Engine::Json::FromJson<Save::Parameter::PlayRecordData>(Record("AREA_A", 1, k_ticks));
    ASSERT_TRUE(record);
    struct Case {
        const char* culture;
        const char* text;
    };
    // 19:30 UTC is 04:30 the next day nine hours east.
    for (const Case& c : {Case{"ja-JP", "2026/12/30 4:30"}, Case{"en-US", "12/30/2026 4:30 AM"}, Case{"zh-CN", "2026/12/30 4:30"},
                          Case{"zh-TW", "2026/12/30 上午 04:30"}}) {
        SCOPED_TRACE(c.culture);
        // The cultures differ in more than date order: en-US puts its half-day mark last, while
        // zh-TW puts it before an hour padded to two digits.
        EXPECT_EQ(Engine::FormatDateTime(record->GetCreateTime().ticks, GeneralDateTimePattern(c.culture), c.culture), c.text);
    }
    // An unsupported culture is refused with an error, with no fallback pattern.
    EXPECT_THROW(GeneralDateTimePattern("fr-FR"), Engine::ArgumentError);
    Engine::DateTime::SetClock(nullptr);
}

}  // namespace
}  // namespace Zelt::App::Book::Testing
