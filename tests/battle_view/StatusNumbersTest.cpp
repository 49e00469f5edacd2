/*
 * Steps an app frame by frame and checks the numbers that pop up over a combatant when it is hit,
 * healed or given an effect. Some tests drive one number view directly through Show; the others
 * send events to the root, which rents views through the spawner and places them over the
 * partner's view. Both paths share the target's count of showing numbers: a show raises it to get
 * its offset and lowers it at its end. Frames last 1/60 s, so waits are checked as frame counts.
 * The partner's view must be on the field before an event can show a number for it.
 */
#include <gtest/gtest.h>

#include "engine/ui/RectMath.h"

#include <memory>
#include <string>
#include <vector>

#include "../battle/BattleTestSupport.h"
#include "battle/tokens/StatusAffectBase.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle/tokens/Token.h"
#include "battle_view/FieldView.h"
#include "battle_view/StatusNumbers.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/text/EnumNames.h"
#include "engine/ui/Canvas.h"

namespace Zelt::App::Battle::View {
namespace {

using Battle::Testing::WaitOn;

using Battle::Helper::TaskHandler;
using Battle::Helper::TaskHandlerPool;
using Mst::Class::Buff;
using ShowType = StatusNumbersView::ShowType;

// A follow target that counts as a token view does.
class FakeTarget final : public IStatusNumbersFollowable {
public:
    explicit FakeTarget(Engine::Transform& point) : m_point(&point) {}
    Engine::Transform* ShowPosition() const override { return m_point.Get(); }
    // Returns the count from before the raise, which serves as the number's place: the first gets
    // 0 and stands on the point, the second gets 1 and stands one offset away.
    int IncrementShowStatusCount() override { return count++; }
    void DecrementShowStatusCount() override { --count; }
    int count = 0;

private:
    Engine::Handle<Engine::Transform> m_point;
};

// A battle with the partner's view on the field and the numbers' root listening.
class StatusNumbersTest : public Battle::Testing::BattleTest {
protected:
    // The database comes first, then the context, then the scene, and the partner is spawned last,
    // once the field has its point and its Setup.
    StatusNumbersTest() {
        // The glossary is read for the effects' icons: an empty database has none.
        Mst::MstMemoryManager::Instance().SetDatabase(
            std::make_shared<const Mst::MemoryDatabase>(Mst::Testing::EmptyTableSlots()));
        MakeContext();
        canvas = &Engine::SceneNode::CreateUi("Canvas");
        canvas->AddComponent<Engine::Ui::Canvas>();
        // The point lies off the centre on both axes, so a number left at the root's origin cannot
        // pass the position checks.
        auto& point = PlaceUi("PartnerPoint", *canvas, {-500.0f, 100.0f}, {10.0f, 10.0f});
        auto& fieldNode = PlaceUi("Field", *canvas, {0.0f, 0.0f}, {10.0f, 10.0f});
        field = &fieldNode.AddComponent<FieldView>();
        // Only the partner's point is given; no test here spawns another combatant on the field.
        field->SetParts({&point, nullptr, nullptr});
        auto& rootNode = PlaceUi("Numbers", *canvas, {0.0f, 0.0f}, {1920.0f, 1080.0f});
        spawner = &PlaceUi("Spawner", rootNode, {0.0f, 0.0f}, {10.0f, 10.0f}).AddComponent<StatusNumbersSpawner>();
        root = &rootNode.AddComponent<StatusNumbersRootView>();
        root->SetSpawner(*spawner);
        root->Setup(*context);
        field->Setup(*context);
        auto& handler = TaskHandlerPool::Rent();
        field->OnSpawnPartner(context->Partner(), &handler).Forget();
        // The ASSERT macros of gtest cannot be used in a constructor, so a failure here is
        // recorded and the setup goes on.
        EXPECT_TRUE(app.StepUntil([&] { return handler.IsCompleted(); }, 10));
        WaitOn(handler).Forget();
        app.StepFrames(1);
        TokenViewBase* view = nullptr;
        EXPECT_TRUE(field->TryGetView(context->Partner()->Guid(), view));
        partnerView = view;
    }

    // The numbers showing now, in the order they were rented.
    std::vector<StatusNumbersView*> Showing() const {
        // Reads the root's children afresh on each call. The spawner is such a child too, but it
        // carries no number view and so drops out; views back in the pool must not be counted
        // either.
        std::vector<StatusNumbersView*> views;
        auto& t = root->GetTransform();
        for (int i = 0; i < t.ChildCount(); ++i) {
            auto& node = t.GetChild(i).GetNode();
            if (!node.ActiveInHierarchy()) continue;
            if (auto* number = node.GetComponent<StatusNumbersView>()) views.push_back(number);
        }
        return views;
    }
    // Brings the partner's world position into the root's local space, where the numbers' own
    // LocalPosition can be compared with it. It needs a living partner view.
    Engine::Vector2 ShowPoint() const {
        const auto local = root->GetTransform().InverseTransformPoint(partnerView->ShowPosition()->Position());
        return {local.x, local.y};
    }
    // Lists the lit slots from slot 0, the units, upwards, so 12 reads as "2", "1".
    static std::vector<std::string> ActiveDigits(const StatusNumbersView& view) {
        std::vector<std::string> digits;
        for (const auto& slot : view.Digits())
            if (slot && slot->GetNode().ActiveSelf()) digits.push_back(slot->GetText());
        return digits;
    }
    // Builds an effect on the partner with its value in two places: for 3, the text "3" in the
    // record and the integer 3 in the effect. Tests can change the integer later without touching
    // the record.
    std::shared_ptr<StatusAffects::StatusAffectBase> Effect(StatusAffects::BuffType type, int value) {
        Buff::Fields f{};
        f.ID = "b_" + std::string(Engine::EnumName(type));
        f.Type = type;
        f.EffectValue = std::to_string(value);
        f.Option = Buff::BuffDebuffOption::InValid;
        StatusAffects::StatusAffectBase::Package package;
        package.Buff = std::make_shared<const Buff>(std::move(f));
        package.AffectTo = context->Partner();
        auto affect = std::make_shared<StatusAffects::AttachOnlyBuffDebuffBase>(package);
        affect->EffectValueParseType = StatusAffects::StatusAffectBase::ValueParseType::Int;
        affect->EffectValueInt.SetValue(value);
        return affect;
    }

    // Plain pointers set once by the constructor. After OnDestroyToken takes the partner's view
    // away, partnerView must not be used any more.
    Engine::SceneNode* canvas = nullptr;
    FieldView* field = nullptr;
    StatusNumbersSpawner* spawner = nullptr;
    StatusNumbersRootView* root = nullptr;
    TokenViewBase* partnerView = nullptr;
};

// For 305 the slots hold 5, 0, 3 and the 3 in slot 2 pops at frame 0, the 0 at frame 4 and the 5
// at frame 8.
TEST_F(StatusNumbersTest, DigitsFillTheSlotsUnitsFirstAndPopFromTheHighestTwiceTheirSizeOneAfterAnother) {
    struct Case {
        int value;
        std::vector<std::string> digits;  // slot 0 first
    };
    // The view itself does show a zero, as one digit. That an effect of value 0 shows nothing is
    // settled earlier, in OnStatusAffect.
    const std::vector<Case> cases = {
        {0, {"0"}}, {7, {"7"}}, {305, {"5", "0", "3"}}, {9999, {"9", "9", "9", "9"}},
        // More digits than slots: the lowest ones, and the show still ends.
        {123456, {"6", "5", "4", "3"}},
    };
    auto& point = PlaceUi("Point", *canvas, {100.0f, 50.0f}, {10.0f, 10.0f});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        auto& view = StatusNumbersView::Build(PlaceUi("Number", *canvas, {0.0f, 0.0f}, {200.0f, 80.0f}));
        FakeTarget target(point.GetTransform());
        const int slots = static_cast<int>(c.digits.size());
        // The frame each slot starts its pop at (its scale set to double).
        std::vector<int> popFrame(static_cast<std::size_t>(StatusNumbersView::k_digitCount), -1);
        int frame = 0;
        // Keeps only the first frame a slot is seen above 1.9: the -1 is overwritten once, so
        // later frames of the same shrink do not move the mark.
        auto record = [&] {
            for (int i = 0; i < slots; ++i) {
                auto& slot = *view.Digits()[static_cast<std::size_t>(i)];
                if (popFrame[static_cast<std::size_t>(i)] < 0 && slot.GetTransform().LocalScale().x > 1.9f)
                    popFrame[static_cast<std::size_t>(i)] = frame;
            }
        };
        // The hook holds references to this loop pass's locals, so it has to be dropped before
        // they go out of scope.
        Engine::Connection hook = Engine::FrameLoop::AddHook(Engine::FrameStep::EndOfFrame, [&] {
            ++frame;
            record();
        });
        auto show = view.Show(target, ShowType::Damage, c.value, {});
        // The highest slot is doubled within Show itself, before any frame has ended, so it is
        // recorded by hand as frame 0.
        record();
        EXPECT_EQ(ActiveDigits(view), c.digits);
        EXPECT_EQ(target.count, 1);
        // The highest slot pops at once; each lower one 0.0625 s (four frames) later.
        EXPECT_EQ(popFrame[static_cast<std::size_t>(slots - 1)], 0);
        ASSERT_TRUE(app.StepUntil([&] { return show.IsDone(); }, 120));
        hook = {};
        // 0.0625 s is 3.75 frames, so each wait ends on the fourth. With one slot, as for 7, the
        // loop has nothing to compare.
        for (int i = slots - 2; i >= 0; --i)
            EXPECT_EQ(popFrame[static_cast<std::size_t>(i)] - popFrame[static_cast<std::size_t>(i + 1)], 4) << i;
        // Back to normal size: each pop lasts 0.25 s.
        for (int i = 0; i < slots; ++i)
            EXPECT_FLOAT_EQ(view.Digits()[static_cast<std::size_t>(i)]->GetTransform().LocalScale().x, 1.0f);
        // The show gives its place back. A count left raised would push later numbers on this
        // target away from the point.
        EXPECT_EQ(target.count, 0);
        EXPECT_TRUE(view.Player()->FindState("Damage")->NormalizedTime() >= 1.0f);
    }
}

// A number stands on a dark plate as wide as its digits, so it reads on a light panel or picture too.
TEST_F(StatusNumbersTest, TheDigitsStandOnADarkPlateAsWideAsTheNumber) {
    // One, three and four digits are tried, so a plate of one fixed place and width is less likely
    // to pass for all of them.
    auto& point = PlaceUi("Point", *canvas, {100.0f, 50.0f}, {10.0f, 10.0f});
    for (int value : {7, 305, 9999}) {
        SCOPED_TRACE(value);
        auto& view = StatusNumbersView::Build(PlaceUi("Number", *canvas, {0.0f, 0.0f}, {200.0f, 80.0f}));
        FakeTarget target(point.GetTransform());
        auto show = view.Show(target, ShowType::Heal, value, {});
        app.StepFrames(1);
        ASSERT_NE(view.Backing(), nullptr);
        auto* plate = view.Backing()->GetNode().GetComponent<Engine::Ui::Image>();
        ASSERT_NE(plate, nullptr);
        EXPECT_GE(plate->GetColor().a, 0.5f);
        // The three channels are summed: below 0.5 means an average under about 0.17.
        EXPECT_LT(plate->GetColor().r + plate->GetColor().g + plate->GetColor().b, 0.5f) << "dark";
        const auto back = Engine::Ui::RectMath::ScreenRect(*view.Backing());
        for (const auto& digit : view.Digits()) {
            if (!digit->GetNode().ActiveSelf()) continue;
            const auto d = Engine::Ui::RectMath::ScreenRect(*digit->GetNode().GetRectTransform());
            // Only centres are compared. One frame in, the highest digit is still near double
            // size, so its edges say little about the plate's width.
            const float centre = d.x + d.width / 2.0f;
            EXPECT_GT(centre, back.x);
            EXPECT_LT(centre, back.x + back.width);
        }
        // Show was given target by reference and lowers its count at the end, so the show must be
        // over before target goes out of scope.
        ASSERT_TRUE(app.StepUntil([&] { return show.IsDone(); }, 120));
    }
}

TEST_F(StatusNumbersTest, APopShrinksFromDoubleToNormalSizeInAQuarterSecond) {
    auto& point = PlaceUi("Point", *canvas, {0.0f, 0.0f}, {10.0f, 10.0f});
    auto& view = StatusNumbersView::Build(PlaceUi("Number", *canvas, {0.0f, 0.0f}, {200.0f, 80.0f}));
    FakeTarget target(point.GetTransform());
    auto show = view.Show(target, ShowType::Heal, 4, {});
    auto& digit = view.Digits()[0]->GetTransform();
    EXPECT_FLOAT_EQ(digit.LocalScale().x, 2.0f);
    // A pop of 0.25 s takes 15 frames. Thirteen frames leave it just short of the end, and three
    // more make 16, one frame to spare for rounding.
    app.StepFrames(13);
    EXPECT_NE(digit.LocalScale().x, 1.0f) << "still popping after 0.22 s";
    app.StepFrames(3);
    EXPECT_FLOAT_EQ(digit.LocalScale().x, 1.0f);
    // A heal shows no icon and plays its own state.
    EXPECT_FALSE(view.Icon()->GetNode().ActiveSelf());
    EXPECT_TRUE(view.Player()->IsPlaying("Heal"));
    ASSERT_TRUE(app.StepUntil([&] { return show.IsDone(); }, 120));
}

TEST_F(StatusNumbersTest, ADamageNumberIsRentedATenthLaterAndReleasesItsStepWhenItsStateEnds) {
    auto& handler = TaskHandlerPool::Rent();
    // Nothing awaits this task; the handler is what tells the test when the step is released.
    root->OnDamaged(&handler, context->Partner(), 12).Forget();
    int framesToRent = 0;
    ASSERT_TRUE(app.StepUntil(
        [&] {
            // Counts how often the condition is asked, which is why the bounds below are a range
            // and not one exact frame.
            ++framesToRent;
            return !Showing().empty();
        },
        30));
    // 0.1 s (six frames of 1/60 s, seven where the sum falls short of it), then the first rent makes
    // the number's template in the next operations step.
    EXPECT_GE(framesToRent, 6);
    EXPECT_LE(framesToRent, 8);
    auto* number = Showing().front();
    EXPECT_EQ(ActiveDigits(*number), (std::vector<std::string>{"2", "1"}));
    const auto at = number->GetTransform().LocalPosition();
    EXPECT_NEAR(at.x, ShowPoint().x, 0.01f);
    EXPECT_NEAR(at.y, ShowPoint().y, 0.01f);
    EXPECT_TRUE(number->Player()->IsPlaying("Damage"));
    // The step waits for the whole state (0.8 s), not only the digits' pops.
    app.StepFrames(40);
    // The state's 0.8 s are 48 frames. The two pops of 12 end after about 4 + 15 = 19, so a step
    // tied to them would already be complete after 40.
    EXPECT_FALSE(handler.IsCompleted());
    ASSERT_TRUE(app.StepUntil([&] { return handler.IsCompleted(); }, 20));
    WaitOn(handler).Forget();
    app.StepFrames(1);
    EXPECT_TRUE(Showing().empty());
    EXPECT_EQ(spawner->PooledCount(), 1u);
    // The raise returns the old count, so 0 proves the number gave its place back. The next line
    // undoes this probe.
    EXPECT_EQ(partnerView->IncrementShowStatusCount(), 0);
    partnerView->DecrementShowStatusCount();
}

TEST_F(StatusNumbersTest, NumbersOnOneCombatantStandAnOffsetApartAndTheNextOneAfterThemAtThePointAgain) {
    // With no handler, no step waits on these hits. All three are sent before a frame passes, so
    // they overlap and take the places 0, 1 and 2.
    for (int hit : {3, 4, 5}) root->OnDamaged(nullptr, context->Partner(), hit).Forget();
    ASSERT_TRUE(app.StepUntil([&] { return Showing().size() == 3u; }, 30));
    // The later two wait a tenth before they take their places.
    app.StepFrames(8);
    const auto numbers = Showing();
    const Engine::Vector2 p = ShowPoint();
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        SCOPED_TRACE(k);
        const auto at = numbers[k]->GetTransform().LocalPosition();
        // Each place is 10 to the right and 10 down, so the third number stands at +20, -20 from
        // the point.
        EXPECT_NEAR(at.x, p.x + 10.0f * static_cast<float>(k), 0.01f);
        EXPECT_NEAR(at.y, p.y - 10.0f * static_cast<float>(k), 0.01f);
    }
    ASSERT_TRUE(app.StepUntil([&] { return Showing().empty(); }, 120));
    EXPECT_EQ(spawner->PooledCount(), 3u);

    // All places are free again, so this hit takes place 0. Had the three counts leaked, it would
    // stand 30 away on each axis.
    root->OnDamaged(nullptr, context->Partner(), 6).Forget();
    ASSERT_TRUE(app.StepUntil([&] { return !Showing().empty(); }, 30));
    // The most recently returned view is rented again, at the show point.
    EXPECT_EQ(spawner->PooledCount(), 2u);
    const auto at = Showing().front()->GetTransform().LocalPosition();
    EXPECT_NEAR(at.x, p.x, 0.01f);
    EXPECT_NEAR(at.y, p.y, 0.01f);
}

TEST_F(StatusNumbersTest, AShowingNumberStaysOverItsCombatantWhileTheFieldMovesUnderIt) {
    // The camera leans in by moving the field with the combatants on it; the numbers stand on a
    // canvas of their own.
    auto& fieldNode = PlaceUi("Moving", *canvas, {0.0f, 0.0f}, {10.0f, 10.0f});
    auto& point = PlaceUi("Point", fieldNode, {-300.0f, 80.0f}, {10.0f, 10.0f});
    auto& view = StatusNumbersView::Build(PlaceUi("Number", *canvas, {0.0f, 0.0f}, {200.0f, 80.0f}));
    FakeTarget target(point.GetTransform());
    target.count = 1;  // one number already showing: this one stands an offset away
    auto show = view.Show(target, ShowType::Buff, 5, {});
    // A number that is not the first on its target waits 0.1 s before it takes its place, so the
    // moves begin only after that.
    app.StepFrames(8);
    struct Move {
        Engine::Vector2 pan;
        float zoom;
    };
    // The first move takes the point from (-300, 80) to (-300 x 1.4 + 400, 80 x 1.4 - 60) = (-20,
    // 52), and the number belongs at (-10, 42): the offset stays 10 and is not zoomed. The last
    // move is the field at rest.
    const std::vector<Move> moves = {{{400.0f, -60.0f}, 1.4f}, {{200.0f, 0.0f}, 1.1f}, {{0.0f, 0.0f}, 1.0f}};
    for (const auto& move : moves) {
        SCOPED_TRACE(move.pan.x);
        fieldNode.GetRectTransform()->SetAnchoredPosition(move.pan);
        fieldNode.GetTransform().SetLocalScale({move.zoom, move.zoom, 1.0f});
        app.StepFrames(1);
        const auto local = canvas->GetTransform().InverseTransformPoint(point.GetTransform().Position());
        const auto at = view.GetTransform().LocalPosition();
        EXPECT_NEAR(at.x, local.x + 10.0f, 0.01f);
        EXPECT_NEAR(at.y, local.y - 10.0f, 0.01f);
    }
    ASSERT_TRUE(app.StepUntil([&] { return show.IsDone(); }, 120));
    // Once its show has ended the number no longer moves with the combatant.
    const auto left = view.GetTransform().LocalPosition();
    // The point moves 500 to the right with the field, so a number still following would miss its
    // old place by far.
    fieldNode.GetRectTransform()->SetAnchoredPosition({500.0f, 0.0f});
    app.StepFrames(2);
    EXPECT_NEAR(view.GetTransform().LocalPosition().x, left.x, 0.01f);
}

TEST_F(StatusNumbersTest, StatusEffectNumbersShowTheAppliedValueWithTheTypesIconAndZeroShowsNothing) {
    auto none = Effect(StatusAffects::BuffType::AttackUp, 0);
    auto& quiet = TaskHandlerPool::Rent();
    root->OnStatusAffect(&quiet, context->Partner(), none).Forget();
    // Checked before any frame is stepped, so the release has to happen inside the call.
    EXPECT_TRUE(quiet.IsCompleted()) << "a value of 0 releases its step at once";
    WaitOn(quiet).Forget();
    app.StepFrames(1);
    // Longer than the 0.1 s after which a number would appear, so the empty list is not just an
    // early look.
    app.StepFrames(10);
    EXPECT_TRUE(Showing().empty());

    auto attackUp = Effect(StatusAffects::BuffType::AttackUp, 3);
    EXPECT_EQ(StatusNumbersRootView::GetBuffIconAssetAddress(*attackUp), "BuffIcon/AttackUp.png");
    auto& handler = TaskHandlerPool::Rent();
    // The value has to be read during this call: the number appears some frames later, when the
    // effect already holds 8.
    root->OnStatusAffect(&handler, context->Partner(), attackUp).Forget();
    // The combatant now holds more; the number shows what was applied.
    attackUp->EffectValueInt.SetValue(8);
    ASSERT_TRUE(app.StepUntil([&] { return !Showing().empty(); }, 30));
    auto* number = Showing().front();
    EXPECT_EQ(ActiveDigits(*number), (std::vector<std::string>{"3"}));
    EXPECT_TRUE(number->Icon()->GetNode().ActiveSelf());
    EXPECT_TRUE(number->Player()->IsPlaying("Buff"));
    EXPECT_FALSE(handler.IsCompleted());
    ASSERT_TRUE(app.StepUntil([&] { return handler.IsCompleted(); }, 80));
    WaitOn(handler).Forget();
    app.StepFrames(1);
}

TEST_F(StatusNumbersTest, AStatusNumberWhoseGlossaryCannotBeReadStillShowsAndReleasesItsStep) {
    auto affect = Effect(StatusAffects::BuffType::Poison, 2);
    // The database is shared by the whole process. Dropping it does not reach the next test here,
    // because the fixture's constructor sets an empty one again.
    Mst::MstMemoryManager::Instance().SetDatabase(nullptr);
    auto& handler = TaskHandlerPool::Rent();
    root->OnStatusAffect(&handler, context->Partner(), affect).Forget();
    ASSERT_TRUE(app.StepUntil([&] { return handler.IsCompleted(); }, 120));
    WaitOn(handler).Forget();
    app.StepFrames(1);
    // A view in the pool proves that one was rented and returned. The completed step alone would
    // not, since an effect that shows nothing completes its step too.
    EXPECT_EQ(spawner->PooledCount(), 1u) << "the number was shown with the type's own icon key";
}

TEST_F(StatusNumbersTest, EventsForACombatantWithoutAViewShowNothingAndStillReleaseTheirSteps) {
    // Built on the battle's context but never spawned on the field, so no view can be found for
    // it. The shared pointer keeps it alive while the tasks run.
    auto stranger = std::make_shared<Battle::Testing::TestEnemy>("enemy_a", context.get(), 10, 10);
    auto& damage = TaskHandlerPool::Rent();
    auto& status = TaskHandlerPool::Rent();
    root->OnDamaged(&damage, stranger.get(), 4).Forget();
    root->OnStatusAffect(&status, stranger.get(), Effect(StatusAffects::BuffType::AttackUp, 2)).Forget();
    root->OnHeal(stranger.get(), 2).Forget();
    // Five frames are fewer than the 0.1 s wait before a number, so the steps must be released
    // without going through it.
    ASSERT_TRUE(app.StepUntil([&] { return damage.IsCompleted() && status.IsCompleted(); }, 5));
    for (auto* h : {&damage, &status}) {
        WaitOn(*h).Forget();
    }
    app.StepFrames(10);
    EXPECT_TRUE(Showing().empty());
}

TEST_F(StatusNumbersTest, ACombatantViewDestroyedWhileItsNumberShowsEndsTheShowWithoutTouchingTheView) {
    // A hit without a wait: the combatant may leave the field while its number still shows.
    root->OnDamaged(nullptr, context->Partner(), 9).Forget();
    root->OnDamaged(nullptr, context->Partner(), 8).Forget();
    ASSERT_TRUE(app.StepUntil([&] { return Showing().size() == 2u; }, 30));
    // One number is in the middle of its show and the second, rented later, may still be waiting
    // for its place, so both stages have to cope with the view going away.
    field->OnDestroyToken(context->Partner());
    ASSERT_TRUE(app.StepUntil([&] { return Showing().empty(); }, 120));
    EXPECT_EQ(spawner->PooledCount(), 2u);
    // Nothing awaits the two tasks, so the log is where the test looks for an error in them.
    EXPECT_TRUE(app.Log().Lines(Engine::LogLevel::Error).empty());
    EXPECT_TRUE(app.Log().Lines(Engine::LogLevel::Exception).empty());
}

}  // namespace
}  // namespace Zelt::App::Battle::View
