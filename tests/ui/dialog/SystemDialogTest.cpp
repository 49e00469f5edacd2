/*
 * Tests the shared system dialogs from their data to the answer a caller receives. The main
 * fixture builds a dialog manager and loads small in-memory tables of dialogs, buttons and texts;
 * tests then fetch a dialog by key or fill it by hand, start its wait, feed it keys, pad or
 * pointer input, and compare the result with the cues and the log. The getters hand back the same
 * dialog objects again, so state from an earlier fill or wait matters. Other tests measure screen
 * rectangles and colours, and a separate fixture covers a scene that has no manager yet.
 */
#include <gtest/gtest.h>

#include "ui/UiTestSupport.h"
#include "engine/assets/Stowage.h"
#include "engine/scene/Find.h"
#include "master/records/RecordTestSupport.h"
#include "core/input/InputActionExtensions.h"
#include "engine/ui/Canvas.h"
#include "ui/common/DisabledLook.h"
#include "ui/dialog/DialogKey.h"
#include "ui/dialog/DialogManager.h"
#include "ui/dialog/DialogTemplates.h"
#include "engine/ui/RectMath.h"
#include "engine/scene/Lifecycle.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::Dialog {
namespace {

using namespace Zelt::Engine;
using Mst::Testing::MakeTable;
using namespace Mst::Tables;

// A scene with no dialogs of its own gets them on the whole screen, not in the rectangle of the small
// button in a corner that asked first (a battle's turn-end button).
class EnsureDialogManagerTest : public UI::Testing::UiFixture {};

TEST_F(EnsureDialogManagerTest, TheDialogsStandOnTheWholeScreenWhateverHolderAsks) {
    auto& screen = UI::TemplateLayout::Stretch(SceneNode::CreateUi("Screen"));
    screen.AddComponent<Ui::Canvas>();
    auto& corner = UI::TemplateLayout::Place(SceneNode::CreateUi("Corner", &screen), {820, -170}, {250, 84});
    auto& button = UI::TemplateLayout::Stretch(SceneNode::CreateUi("Element", &corner));
    // The asking button fills a 250 by 84 box away from the middle of the screen, so dialogs laid
    // out inside it would miss the centre checks below.
    auto& manager = DialogTemplates::EnsureDialogManager(button);
    SceneNode* root = manager.GetSystemDialog().Root();
    ASSERT_NE(root, nullptr);
    const auto shown = Ui::RectMath::ScreenRect(*root->GetRectTransform());
    const auto whole = Ui::RectMath::ScreenRect(*screen.GetRectTransform());
    EXPECT_NEAR(shown.Center().x, whole.Center().x, 1.0f);
    EXPECT_NEAR(shown.Center().y, whole.Center().y, 1.0f);
    // An oversized panel could share the centre as well, so its left and right edges must also lie
    // within the screen.
    EXPECT_GE(shown.x, whole.x);
    EXPECT_LE(shown.x + shown.width, whole.x + whole.width);
    Engine::Destroy(screen);
}

class SystemDialogTest : public UI::Testing::UiFixture {
protected:
    SystemDialogTest() {
        // Tests compare the current action map with this name to see that a finished or cancelled
        // wait has put it back.
        MakeInputManager("Title");
        DialogTemplates::BuildDialogManager(SceneNode::CreateUi("Dialogs"));
        app.StepFrames(1);
        // Slots that are not filled below keep an empty table.
        Mst::MemoryDatabase::Slots slots = Mst::Testing::EmptyTableSlots();
        slots[*Mst::TableSlot("Dialog")] = MakeTable<DialogTable>(
            {{"d_home_quit_game_confirm", "g_yesno"}, {"d_nobuttons", "g_none"}, {"d_order", "g_order"}});
        // Rows stand in key order, not display order. The third column sorts the buttons within
        // their group and the fourth is what a wait returns: g_order lists b_one, b_three, b_two
        // but shows 10, 20, 30. The group g_none has no rows on purpose of the fallback test,
        // while g_yesno returns 0 for b_yes and 1 for b_no.
        slots[*Mst::TableSlot("DialogButton")] = MakeTable<DialogButtonTable>({
            {"b_no", "g_yesno", 2, 1, "se_sys_Cancel"},
            {"b_one", "g_order", 1, 10, "se_one"},
            {"b_three", "g_order", 3, 30, "se_three"},
            {"b_two", "g_order", 2, 20, "se_two"},
            {"b_yes", "g_yesno", 1, 0, "se_sys_Decision01"},
        });
        // A text row is found by the key of its dialog or button. Dialog rows fill title and
        // message; button rows leave the title empty and put the caption in the message column.
        // The g_yesno buttons and d_nobuttons have no text here.
        slots[*Mst::TableSlot("Glossary")] = MakeTable<GlossaryTable>({
            {"1", "d_order", "ja", "順番", "三つのボタン", ""},
            {"2", "b_one", "ja", "", "一", ""},
            {"3", "b_two", "ja", "", "二", ""},
            {"4", "b_three", "ja", "", "三", ""},
        });
        // Fixes the language to the one the text rows are written in, so lookups do not depend on
        // the machine's settings.
        Mst::MasterLanguage::SetProvider([] { return std::string("ja"); });
        Mst::MstMemoryManager::Instance().SetDatabase(std::make_shared<const Mst::MemoryDatabase>(std::move(slots)));
    }
    // The language provider and the database are shared static state; without this, the next
    // fixture would start with these tables.
    ~SystemDialogTest() override {
        Mst::MasterLanguage::ResetProvider();
        Mst::MstMemoryManager::Instance().SetDatabase(nullptr);
    }

    // Buttons() also returns slots the current fill does not use, so only active nodes count as
    // shown. The captions come out in slot order.
    static std::vector<std::string> Captions(SystemDialog& dialog) {
        std::vector<std::string> shown;
        for (DialogSelectableButton* button : dialog.Buttons())
            if (button->GetNode().ActiveSelf()) shown.push_back(button->ButtonText().Text());
        return shown;
    }

    // Opens the wait and lets the open step finish.
    Task<int> Wait(SystemDialog& dialog, bool open = true, bool close = true, int focus = 0) {
        auto task = dialog.WaitClickTask(open, close, focus);
        app.StepFrames(2);
        return task;
    }
};

TEST_F(SystemDialogTest, CancelInputByButtonCountAndCancelButton) {
    struct Case {
        int buttons;
        bool cancelEnabled;
        bool release;
        int expected;  // -2: still waiting
    };
    // All twelve combinations of button count, cancel state and release. With two buttons the
    // expected 11 is the index of B, the last one shown; with three, C's index 12 never comes from
    // a cancel press.
    const std::vector<Case> cases = {
        // At most two buttons: the press submits the last shown one, before any release.
        {1, false, false, 10}, {1, false, true, 10}, {1, true, false, 10}, {1, true, true, 10},
        {2, false, false, 11}, {2, false, true, 11}, {2, true, false, 11}, {2, true, true, 11},
        // Three: only the release, and only with the cancel button on.
        {3, false, false, -2}, {3, false, true, -2}, {3, true, false, -2}, {3, true, true, -1},
    };
    const std::vector<DialogButtonData> all = {DialogButtonData::Create("A", "se_a", 10),
                                               DialogButtonData::Create("B", "se_b", 11),
                                               DialogButtonData::Create("C", "se_c", 12)};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.buttons << " buttons, cancel " << c.cancelEnabled << ", release "
                                        << c.release);
        SystemDialog& dialog = DialogManager::GetSystemDialog();
        dialog.Setup("t", "m", std::vector<DialogButtonData>(all.begin(), all.begin() + c.buttons));
        // Must come after GetSystemDialog, which switches the cancel button off each time it is
        // called without a key or with one.
        dialog.EnableCancelButton(c.cancelEnabled);
        // A cancel button that does nothing is drawn faded.
        Engine::SceneNode* cancelButton = nullptr;
        // The dialog has not been opened yet, so the search has to include inactive nodes.
        for (auto* b : dialog.GetNode().GetComponentsInChildren<Ui::Button>(IncludeInactive::Yes))
            if (b->GetNode().Name() == "CancelButton") cancelButton = &b->GetNode();
        ASSERT_NE(cancelButton, nullptr);
        const auto* look = cancelButton->GetComponent<Ui::CanvasGroup>();
        // A button without a CanvasGroup counts as fully opaque, so the enabled cases pass with or
        // without one.
        EXPECT_FLOAT_EQ(look ? look->Alpha() : 1.0f, c.cancelEnabled ? 1.0f : UI::DisabledLook::k_disabledAlpha);
        // Cues add up over the loop; without clearing, the four one-button cases would bring the
        // count of se_a to 4.
        ClearCues();
        auto task = Wait(dialog);
        // Press and release are separate steps, so cases without a release check the wait while
        // the button is still held.
        input.Press("Gamepad/East");
        app.StepFrames(1);
        if (c.release) {
            input.Release("Gamepad/East");
            app.StepFrames(1);
        }
        if (c.expected == -2) {
            EXPECT_FALSE(task.IsDone());
            // A wait that is still running must be ended before the next case fills and opens the
            // same dialog.
            dialog.ForceClose();
            EXPECT_EQ(task.Status(), TaskStatus::Canceled);
        } else {
            ASSERT_TRUE(task.IsDone());
            EXPECT_EQ(task.Result(), c.expected);
            // A result of -1 comes from the cancel button rather than from A or B, so neither of
            // their cues is expected for it.
            if (c.expected >= 0) {
                EXPECT_EQ(Count(c.expected == 10 ? "se_a" : "se_b"), 1);
            }
        }
        // Cases without a release still hold the button here; letting go makes the next case's
        // press a new one.
        input.Release("Gamepad/East");
        app.StepFrames(2);
        EXPECT_EQ(InputManagement::InputSystemManager::Instance()->CurrentActionMapName(), "Title");
    }
}

// However many of its slots a dialog uses, the buttons shown sit evenly about its centre; the same
// dialog shown again with more buttons spreads them again.
TEST_F(SystemDialogTest, TheButtonsShownAreCentredWhateverTheirCount) {
    const std::vector<DialogButtonData> all = {DialogButtonData::Create("A", "", 10), DialogButtonData::Create("B", "", 11),
                                               DialogButtonData::Create("C", "", 12)};
    SystemDialog& dialog = DialogManager::GetSystemDialog();
    // The same dialog shrinks, grows and shrinks again, so positions left over from an earlier
    // fill would show.
    for (std::size_t count : {2u, 1u, 3u, 2u}) {
        SCOPED_TRACE(count);
        dialog.Setup("t", "m", std::vector<DialogButtonData>(all.begin(), all.begin() + static_cast<long>(count)));
        float sum = 0.0f;
        std::vector<float> xs;
        for (DialogSelectableButton* button : dialog.Buttons())
            if (button->GetNode().ActiveSelf()) xs.push_back(button->GetNode().GetRectTransform()->AnchoredPosition().x);
        ASSERT_EQ(xs.size(), count);
        for (float x : xs) sum += x;
        // Positions are measured from the centre, so an even spread cancels out: one button at 0,
        // two at -d and d, three at -d, 0 and d.
        EXPECT_NEAR(sum, 0.0f, 0.01f);
        // Starts at the second button, so a single one has no gap to check. The signed difference
        // also requires the slots to run from left to right.
        for (std::size_t i = 1; i < xs.size(); ++i) EXPECT_GT(xs[i] - xs[i - 1], 200.0f) << "the buttons overlap";
    }
}

TEST_F(SystemDialogTest, MasterButtonsFollowTheirOrderAndTheSecondSlotReturnsItsRow) {
    SystemDialog& dialog = DialogManager::GetSystemDialog("d_order");
    EXPECT_EQ(dialog.TitleText().Text(), "順番");
    EXPECT_EQ(dialog.MessageText().Text(), "三つのボタン");
    EXPECT_EQ(Captions(dialog), (std::vector<std::string>{"一", "二", "三"}));
    auto task = Wait(dialog);
    EXPECT_EQ(Count("se_sys_WindowOpen"), 1);
    Tap("Keyboard/RightArrow");
    EXPECT_EQ(Count("se_sys_Select"), 1);
    Tap("Keyboard/Enter");
    ASSERT_TRUE(task.IsDone());
    // One step right from slot 0 reaches b_two, and the wait returns that row's value, 20, not the
    // slot number 1.
    EXPECT_EQ(task.Result(), 20);
    EXPECT_EQ(Count("se_two"), 1);
    EXPECT_EQ(Count("se_sys_WindowClose"), 1);
    EXPECT_FALSE(dialog.Root()->ActiveSelf());
    EXPECT_TRUE(app.Log().Contains("Selected Index => 20"));
    // The wait leaves the buttons off until the next fill.
    for (DialogSelectableButton* button : dialog.Buttons()) EXPECT_FALSE(button->Interactable());

    // Two slots: the third row is dropped.
    SystemDialog& mini = DialogManager::GetMiniSystemDialog("d_order");
    EXPECT_EQ(Captions(mini), (std::vector<std::string>{"一", "二"}));
}

TEST_F(SystemDialogTest, MissingRowsLogAndLeaveOneLiveOkButton) {
    // This first round fills the title that the unknown key must leave in place, and spends the
    // buttons, since a finished wait turns them off.
    SystemDialog& dialog = DialogManager::GetSystemDialog("d_order");
    auto first = Wait(dialog);
    Tap("Keyboard/Enter");
    ASSERT_EQ(first.Result(), 10);

    // Unknown key: the old texts stay, but a single enabled OK button replaces the spent ones.
    SystemDialog& unknown = DialogManager::GetSystemDialog("d_missing");
    EXPECT_TRUE(app.Log().Contains("[d_missing]に紐づくダイアログデータが存在しません。"));
    EXPECT_EQ(unknown.TitleText().Text(), "順番");
    EXPECT_EQ(Captions(unknown), (std::vector<std::string>{"OK"}));
    auto second = Wait(unknown);
    Tap("Keyboard/Enter");
    ASSERT_TRUE(second.IsDone());
    // The fallback OK button returns 0 and plays the ordinary decision cue.
    EXPECT_EQ(second.Result(), 0);
    EXPECT_EQ(Count("se_sys_Decision01"), 1);

    // Here the dialog row exists but its group has no buttons. Unlike the unknown key, this
    // replaces the old title, with an empty one as there is no text row for it.
    SystemDialog& empty = DialogManager::GetSystemDialog("d_nobuttons");
    EXPECT_TRUE(app.Log().Contains("[d_nobuttons]に紐づくダイアログデータ内のButtonのデータが存在しません。"));
    EXPECT_EQ(empty.TitleText().Text(), "");
    EXPECT_EQ(Captions(empty), (std::vector<std::string>{"OK"}));
}

TEST_F(SystemDialogTest, NegativeIndexesKeepWaitingButCancelButtonsEndIt) {
    SystemDialog& dialog = DialogManager::GetSystemDialog();
    dialog.Setup("t", "m",
                 {DialogButtonData::Create("neg", "se_neg", -5), DialogButtonData::Create("ok", "se_ok", 3),
                  DialogButtonData::CancelButton("やめる")});
    auto task = Wait(dialog);
    Tap("Keyboard/Enter");
    // The button was pressed and its cue played, but an index of -5 is not taken as an answer, so
    // the wait goes on.
    EXPECT_FALSE(task.IsDone());
    EXPECT_EQ(Count("se_neg"), 1);
    // The refused answer left the focus on the first slot, so two steps right reach the cancel
    // button in the third.
    Tap("Keyboard/RightArrow");
    Tap("Keyboard/RightArrow");
    Tap("Keyboard/Enter");
    ASSERT_TRUE(task.IsDone());
    // Also negative, yet it ends the wait: what counts is that the button was made as a cancel
    // button, not the sign alone.
    EXPECT_EQ(task.Result(), -1);
    EXPECT_EQ(Count("se_sys_Cancel"), 1);
}

TEST_F(SystemDialogTest, NormalGetDisablesTheCancelButtonAgainAndItsClickReturnsMinusOne) {
    SystemDialog& dialog = DialogManager::GetSystemDialog(DialogKey::k_homeQuitGameConfirm).EnableCancelButton(true);
    EXPECT_TRUE(dialog.CancelButtonComponent()->Enabled());
    // A second fetch turns the button off on the same object that the reference above names, which
    // is why it is enabled once more before the wait.
    EXPECT_FALSE(DialogManager::GetSystemDialog().CancelButtonComponent()->Enabled());
    dialog.EnableCancelButton(true);
    auto task = Wait(dialog);
    Click(*dialog.CancelButtonComponent()->GetNode().GetRectTransform());
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result(), -1);
    // The mini dialog keeps whatever state its cancel button has.
    SystemDialog& mini = DialogManager::GetMiniSystemDialog();
    mini.EnableCancelButton(true);
    EXPECT_TRUE(DialogManager::GetMiniSystemDialog().CancelButtonComponent()->Enabled());
}

TEST_F(SystemDialogTest, PointerClickOnAButtonReturnsItsIndex) {
    SystemDialog& dialog = DialogManager::GetSystemDialog(DialogKey::k_homeQuitGameConfirm);
    auto task = Wait(dialog);
    Click(*dialog.Buttons()[1]->GetNode().GetRectTransform());
    ASSERT_TRUE(task.IsDone());
    // Slot 1 holds b_no, which sorts second in its group; its row supplies both the value 1 and
    // the cancel cue.
    EXPECT_EQ(task.Result(), 1);
    EXPECT_EQ(Count("se_sys_Cancel"), 1);
}

TEST_F(SystemDialogTest, WaitWithoutOpenOrCloseStartsOnTheGivenFocus) {
    SystemDialog& dialog = DialogManager::GetSystemDialog("d_order");
    // With the open flag off, the wait runs while the dialog is still hidden, and the caller opens
    // it by hand afterwards.
    auto task = Wait(dialog, false, false, 1);
    EXPECT_FALSE(dialog.Root()->ActiveSelf());
    EXPECT_EQ(Count("se_sys_WindowOpen"), 0);
    dialog.Open();
    app.StepFrames(1);
    // Open focuses button 0; the wait's own focus came first.
    Tap("Keyboard/RightArrow");
    Tap("Keyboard/Enter");
    ASSERT_TRUE(task.IsDone());
    // Open moved the focus from 1 back to 0, so one step right gives slot 1 and its 20. Had the
    // focus stayed on 1, the step would have reached slot 2 and returned 30.
    EXPECT_EQ(task.Result(), 20);
    // With the close flag off, answering leaves the dialog on screen and plays no closing cue;
    // hiding it is up to the caller.
    EXPECT_TRUE(dialog.Root()->ActiveSelf());
    EXPECT_EQ(Count("se_sys_WindowClose"), 0);
}

// The home's continue-or-discard dialog opens on its second button (the one that keeps the run); the
// keys and the pad must still reach the first.
TEST_F(SystemDialogTest, AWaitStartingOnTheSecondButtonMovesAlongTheRowBothWays) {
    struct Case {
        std::vector<const char*> moves;
        int answer;
        // Counts only the moves that changed the focus: A then D goes from 1 to 0 and back, two
        // sounds, while a second Left at the first button adds none.
        int selectSounds;
    };
    const std::vector<Case> cases = {
        {{}, 1, 0},
        {{"Keyboard/LeftArrow"}, 0, 1},
        {{"Gamepad/Dpad/Left"}, 0, 1},
        {{"Keyboard/A", "Keyboard/D"}, 1, 2},
        {{"Keyboard/LeftArrow", "Keyboard/LeftArrow"}, 0, 1},  // nothing left of the first
        {{"Keyboard/RightArrow"}, 1, 0},                        // the third slot is hidden
        {{"Keyboard/UpArrow", "Gamepad/Dpad/Down"}, 1, 0},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const char* move : c.moves) trace += std::string(move) + " ";
        SCOPED_TRACE(trace);
        SystemDialog& dialog = DialogManager::GetSystemDialog(DialogKey::k_homeQuitGameConfirm);
        auto task = Wait(dialog, true, true, 1);
        // Cleared after the open, so that only the moves of this case are counted.
        ClearCues();
        for (const char* move : c.moves) Tap(move);
        EXPECT_EQ(Count("se_sys_Select"), c.selectSounds);
        Tap("Keyboard/Enter");
        ASSERT_TRUE(task.IsDone());
        EXPECT_EQ(task.Result(), c.answer);
        app.StepFrames(2);
    }
}

// A question that takes keys only after it has shown keeps its light on the button it starts on the
// whole time: the continue-or-discard dialog showed its discard button lit until the keys came.
TEST_F(SystemDialogTest, AQuestionHoldingItsKeysLightsItsStartingButtonFromTheOpen) {
    SystemDialog& dialog = DialogManager::GetSystemDialog(DialogKey::k_homeQuitGameConfirm);
    auto task = dialog.WaitClickTask(true, true, 1, DialogWindowBase::k_questionKeysAfterSec);
    // The hold in frames at sixty a second, with any fraction cut off: half a second would be 30.
    const int holdFrames = static_cast<int>(DialogWindowBase::k_questionKeysAfterSec * 60.0f);
    bool opened = false;
    // The extra frames carry the loop past the end of the hold, so the moment the keys start to
    // work is checked too.
    for (int frame = 0; frame < holdFrames + 4; ++frame) {
        app.StepFrames(1);
        Engine::SceneNode* lit = Ui::EventSystem::Instance().CurrentSelected();
        // Nothing is selected until the dialog is up, so those frames are skipped. The flag below
        // makes sure that not all of them were.
        if (!lit) continue;
        opened = true;
        ASSERT_EQ(lit, &dialog.Buttons()[1]->GetNode()) << "frame " << frame;
    }
    EXPECT_TRUE(opened);
    Tap("Keyboard/Enter");
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result(), 1);
}

TEST_F(SystemDialogTest, ForceCloseCancelsTheWaitAndIsSilentWithoutOne) {
    SystemDialog& dialog = DialogManager::GetSystemDialog("d_order");
    // Nothing is open or waiting at this point, so the call must play no closing cue.
    dialog.ForceClose();
    EXPECT_EQ(Count("se_sys_WindowClose"), 0);
    auto task = Wait(dialog);
    dialog.ForceClose();
    // The cancellation is visible as soon as ForceClose returns, with no frame stepped in between.
    EXPECT_EQ(task.Status(), TaskStatus::Canceled);
    EXPECT_EQ(Count("se_sys_WindowClose"), 1);
    EXPECT_FALSE(app.Log().Contains("Selected Index"));
    EXPECT_EQ(InputManagement::InputSystemManager::Instance()->CurrentActionMapName(), "Title");
}

TEST_F(SystemDialogTest, TheScrollDialogScrollsItsMessageOnlyDuringTheWait) {
    SystemDialog& dialog = DialogManager::GetScrollSystemDialog("d_order");
    Ui::ScrollRect* scroll = dialog.GetNode().GetComponentInChildren<Ui::ScrollRect>(IncludeInactive::Yes);
    ASSERT_NE(scroll, nullptr);
    auto task = Wait(dialog);
    const float top = scroll->VerticalNormalizedPosition();
    input.Press("Keyboard/PageDown");
    app.StepFrames(6);
    input.Release("Keyboard/PageDown");
    app.StepFrames(1);
    const float scrolled = scroll->VerticalNormalizedPosition();
    // The normalized position is highest at the top of the text, so paging down lowers it.
    EXPECT_LT(scrolled, top);
    Tap("Keyboard/Enter");
    ASSERT_TRUE(task.IsDone());
    // The text is scrolled down and has room to move up, so a key still being listened to would
    // change the position.
    input.Press("Keyboard/PageUp");
    app.StepFrames(6);
    EXPECT_EQ(scroll->VerticalNormalizedPosition(), scrolled);
}

TEST_F(SystemDialogTest, EveryDialogsPanelIsOpaqueSoNothingUnderItReadsThrough) {
    auto* manager = Engine::FindFirst<DialogManager>(IncludeInactive::Yes);
    ASSERT_NE(manager, nullptr);
    int panels = 0;
    for (auto* image : manager->GetNode().GetComponentsInChildren<Ui::Image>(IncludeInactive::Yes)) {
        // A dialog's panel is recognised by its node name; other images in the hierarchy may be
        // translucent.
        if (image->GetNode().Name() != "Root") continue;
        ++panels;
        EXPECT_FLOAT_EQ(image->GetColor().a, 1.0f) << image->GetNode().Parent()->Name();
    }
    // Without this, a renamed panel node would let the test pass with nothing checked.
    EXPECT_GT(panels, 0);
}

// Each system dialog veils the screen round its panel, and its plate stays opaque over the veil: the
// settings' rows ran on under the save question's edge at full light, their captions cut by its frame.
TEST_F(SystemDialogTest, EveryDialogVeilsTheScreenRoundItsOpaquePanel) {
    const Rect screen = RectTransform::ScreenRect();
    const std::pair<const char*, SystemDialog*> dialogs[] = {{"normal", &DialogManager::GetSystemDialog()},
                                                             {"mini", &DialogManager::GetMiniSystemDialog()},
                                                             {"scroll", &DialogManager::GetScrollSystemDialog()},
                                                             {"large", &DialogManager::GetLargeSystemDialog()}};
    for (const auto& [name, dialog] : dialogs) {
        SCOPED_TRACE(name);
        SceneNode* root = dialog->Root();
        ASSERT_NE(root, nullptr);
        const Rect panel = Ui::RectMath::ScreenRect(*root->GetRectTransform());
        int veil = -1;
        int plate = -1;
        // Children are visited in sibling order, which is also their drawing order, so the veil
        // has to be found before the plate that covers it.
        for (int i = 0; i < root->GetTransform().ChildCount(); ++i) {
            SceneNode& child = root->GetTransform().GetChild(i).GetNode();
            auto* image = child.GetComponent<Ui::Image>();
            if (!image || !child.GetRectTransform()) continue;
            const Rect r = Ui::RectMath::ScreenRect(*child.GetRectTransform());
            const Color c = image->GetColor();
            // Tests whether the first rectangle contains the second. The target changes with
            // progress: the whole screen until a veil is found, then only the dialog's panel.
            const bool covers = [](const Rect& r, const Rect& o) {
                return r.x <= o.x && r.XMax() >= o.XMax() && r.y <= o.y && r.YMax() >= o.YMax();
            }(r, veil < 0 ? screen : panel);
            // A veil is at least half opaque and nearly black, with each channel under 0.2. The
            // plate may have any colour but must have an alpha of exactly 1.
            if (veil < 0 && covers && c.a >= 0.5f && c.r < 0.2f && c.g < 0.2f && c.b < 0.2f) {
                veil = i;
            } else if (veil >= 0 && covers && c.a == 1.0f) {
                plate = i;
                break;
            }
        }
        EXPECT_GE(veil, 0) << "nothing veils the screen round the panel";
        // Both indexes start at -1, so a missing plate fails here whether or not a veil was found.
        EXPECT_GT(plate, veil) << "the panel shows through its veil";
    }
}

// A dialog is modal for the pointer too: a button of the screen under it, beside its panel, takes no
// click while the dialog waits (the settings' toggles stayed live round the save question), and takes
// clicks again once the dialog has closed.
TEST_F(SystemDialogTest, AClickBesideTheDialogReachesNothingUnderItUntilItCloses) {
    auto& screen = UI::TemplateLayout::Stretch(SceneNode::CreateUi("Screen"));
    screen.AddComponent<Ui::Canvas>();
    auto& under = UI::TemplateLayout::Place(SceneNode::CreateUi("Toggle", &screen), {-820, 0}, {200, 80});
    under.AddComponent<Ui::Image>();
    auto& button = under.AddComponent<Ui::Button>();
    int clicks = 0;
    auto connection = button.OnClick().Connect([&clicks] { ++clicks; });
    app.StepFrames(1);
    SystemDialog& dialog = DialogManager::GetSystemDialog(DialogKey::k_homeQuitGameConfirm);
    auto task = Wait(dialog);
    // The button must lie clear of the panel, or the panel itself could be what stops the click.
    ASSERT_FALSE(Ui::RectMath::ScreenRect(*dialog.Root()->GetRectTransform())
                     .Overlaps(Ui::RectMath::ScreenRect(*under.GetRectTransform())));
    Click(*under.GetRectTransform());
    EXPECT_EQ(clicks, 0) << "the click went past the dialog";
    EXPECT_FALSE(task.IsDone());
    Click(*dialog.Buttons()[0]->GetNode().GetRectTransform());
    ASSERT_TRUE(task.IsDone());
    app.StepFrames(30);
    Click(*under.GetRectTransform());
    // The same click now counts, which also shows that the earlier zero was not caused by a button
    // that never worked.
    EXPECT_EQ(clicks, 1) << "the screen stayed shut after the dialog closed";
    // The handler refers to the local counter, so it is disconnected before the counter goes away.
    connection.Dispose();
}

// In every size the message starts a gap below the title and ends above the buttons (the small
// dialog's message began inside the title's box, its first line against the title).
TEST_F(SystemDialogTest, TheMessageStandsApartFromTheTitleAndTheButtonsInEverySize) {
    struct Case {
        const char* name;
        SystemDialog& dialog;
        // The child whose box is measured as the message; in the scroll dialog that is the scroll
        // area, not the text inside it.
        const char* messageNode;
    };
    const Case cases[] = {{"normal", DialogManager::GetSystemDialog(), "Message"},
                          {"mini", DialogManager::GetMiniSystemDialog(), "Message"},
                          {"scroll", DialogManager::GetScrollSystemDialog(), "ScrollArea"},
                          {"large", DialogManager::GetLargeSystemDialog(), "Message"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneNode* root = c.dialog.Root();
        ASSERT_NE(root, nullptr);
        // Accepts only direct children of the root, so a node of the same name deeper down is not
        // measured by mistake. A missing child gives an empty result, which the assertion below
        // catches.
        auto rectOf = [&](const char* name) -> std::optional<Rect> {
            for (auto* rect : root->GetComponentsInChildren<RectTransform>(IncludeInactive::Yes))
                if (rect->GetNode().Name() == name && rect->GetNode().Parent() == root) return Ui::RectMath::ScreenRect(*rect);
            return std::nullopt;
        };
        const auto title = rectOf("Title"), message = rectOf(c.messageNode), button = rectOf("Button0");
        ASSERT_TRUE(title && message && button);
        // Screen rectangles run up from the bottom.
        EXPECT_GE(title->y - message->YMax(), 10.0f) << "the message reaches into the title";
        // The gap runs from the top of the button to the bottom of the message: a button ending at
        // 200 and a message starting at 215 leave 15, while an overlap gives a negative number.
        EXPECT_GE(message->y - button->YMax(), 10.0f) << "the message reaches into the buttons";
        EXPECT_GE(message->height, 150.0f) << "room for a few lines";
    }
}

TEST_F(SystemDialogTest, TemplatesAreRegisteredUnderTheirKeys) {
    // Called twice, so a repeated registration must leave both keys resolvable.
    DialogTemplates::Register();
    DialogTemplates::Register();
    EXPECT_TRUE(Stowage::Locate<Template>(DialogTemplates::k_dialogManagerKey));
    EXPECT_TRUE(Stowage::Locate<Template>(DialogTemplates::k_permissionDialogKey));
}

}  // namespace
}  // namespace Zelt::App::Dialog
