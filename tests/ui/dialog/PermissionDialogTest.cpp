/*
 * Drives the permission dialog with simulated keys, pad presses and clicks, and checks what its
 * wait returns, which pages its links open and where the focus goes. The fixture builds one dialog
 * on its own node, and the tests start coroutine waits on it and step frames so that these can
 * advance. A small consent loop plays the caller: it repeats the wait until index 0 comes back,
 * then stores a preference that keeps later loops from showing the dialog. The link tests replace
 * the static URL opener with one that records addresses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "ui/UiTestSupport.h"
#include "ui/dialog/DialogTemplates.h"
#include "ui/dialog/PermissionDialog.h"

namespace Zelt::App::Dialog {
namespace {

using namespace Zelt::Engine;

class PermissionDialogTest : public UI::Testing::UiFixture {
protected:
    PermissionDialogTest() {
        MakeInputManager("Title");
        dialog = &DialogTemplates::BuildPermissionDialog(SceneNode::CreateUi("Permission"));
        app.StepFrames(1);
    }

    // The title's consent loop: shown again until the first slot is chosen.
    Task<> ConsentLoop() {
        // The key is tested before the first wait, so once it is stored the coroutine runs to its
        // end without suspending, and a new loop is done as soon as it is created.
        while (!PreferenceStore::Instance().Has("Permission")) {
            dialog->EnableCancelButton(false);
            dialog->SetButtonIndexs();
            int result = co_await dialog->WaitClickTask(true, true, 0);
            results.push_back(result);
            // Only index 0 writes the key. A decline returns 1, leaves the key absent and sends
            // the loop round again.
            if (result == 0) PreferenceStore::Instance().SetInt("Permission", 1);
        }
    }

    PermissionDialog* dialog = nullptr;
    std::vector<int> results;
};

TEST_F(PermissionDialogTest, ShownAgainUntilTheFirstButtonIsChosen) {
    auto loop = ConsentLoop();
    app.StepFrames(2);
    // Declining by button, then by the cancel press (two buttons: it submits the second one).
    Tap("Keyboard/RightArrow");
    Tap("Keyboard/Enter");
    app.StepFrames(2);
    Tap("Gamepad/East");
    app.StepFrames(2);
    EXPECT_FALSE(loop.IsDone());
    // One opening cue for each showing: the first, the one after the Enter decline and the one
    // after the pad decline.
    EXPECT_EQ(Count("se_sys_WindowOpen"), 3);
    Click(*dialog->Buttons()[0]->GetNode().GetRectTransform());
    ASSERT_TRUE(loop.IsDone());
    EXPECT_EQ(results, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(PreferenceStore::Instance().GetInt("Permission", 0), 1);
    // No click sounds: the layout's buttons have none.
    EXPECT_EQ(Count("se_sys_Decision01"), 0);
    // Accepted once: never shown again.
    auto again = ConsentLoop();
    EXPECT_TRUE(again.IsDone());
    // Still three results, so the second loop never reached its push_back.
    EXPECT_EQ(results.size(), 3u);
}

TEST_F(PermissionDialogTest, ButtonsReturnTheirPositionAndTheCancelButtonKeepsItsState) {
    dialog->SetButtonTexts({DialogButtonData::Create("a", "se_a", 7), DialogButtonData::Create("b", "se_b", 8)});
    // The data carry 7 and 8, but this dialog numbers its buttons by position and takes only the
    // caption and cue from the data.
    EXPECT_EQ(dialog->Buttons()[0]->Index(), 0);
    EXPECT_EQ(dialog->Buttons()[1]->Index(), 1);
    EXPECT_EQ(dialog->Buttons()[1]->ClickSE(), "se_b");
    dialog->EnableCancelButton(true);
    // Asking for true changes nothing here: this dialog's cancel button stays disabled.
    EXPECT_FALSE(dialog->CancelButtonComponent()->Enabled());
}

TEST_F(PermissionDialogTest, LinksOpenOnlySetWebAddresses) {
    std::vector<std::string> opened;
    PermissionDialog::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    dialog->SetUrls("https://example.org/terms", "");
    dialog->OnClickURL2();
    dialog->OnClickURL1();
    // A scheme that is not a web one, and an address with a space in it: neither reaches the
    // opener.
    dialog->SetUrls("file:///etc/passwd", "https://example.org/a b");
    dialog->OnClickURL1();
    dialog->OnClickURL2();
    // The opener holds a reference to the local vector, so it is replaced before the vector goes
    // out of scope.
    PermissionDialog::SetUrlOpener({});
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/terms"}));
    // Four link clicks gave one page and two warnings, so one of the three refusals logs no
    // warning.
    EXPECT_EQ(app.Log().Lines(LogLevel::Warning).size(), 2u);
}

TEST_F(PermissionDialogTest, TheLayoutsTwoLinksOpenTheTermsAndThePolicy) {
    std::vector<std::string> opened;
    PermissionDialog::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    // SetUrls is not called in this test, so both addresses must come from the built layout.
    ASSERT_FALSE(dialog->Url1().empty());
    ASSERT_FALSE(dialog->Url2().empty());
    auto open = dialog->WaitClickTask(true, true, 0);
    app.StepFrames(2);
    auto* terms = dialog->Root()->GetTransform().Find("TermsLink");
    auto* privacy = dialog->Root()->GetTransform().Find("PrivacyLink");
    ASSERT_TRUE(terms && privacy);
    Click(*terms->GetNode().GetRectTransform());
    Click(*privacy->GetNode().GetRectTransform());
    PermissionDialog::SetUrlOpener({});
    EXPECT_EQ(opened, (std::vector<std::string>{dialog->Url1(), dialog->Url2()}));
    // Opening a page does not end the wait.
    EXPECT_FALSE(open.IsDone());
    // The wait is still pending, so it is ended here rather than left suspended when the test
    // returns.
    dialog->ForceClose();
    app.StepFrames(2);
}

TEST_F(PermissionDialogTest, KeysReachTheLinksWhichOpenTheirPagesAndLeaveTheWaitRunning) {
    std::vector<std::string> opened;
    PermissionDialog::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    auto wait = dialog->WaitClickTask(true, true, 0);
    app.StepFrames(2);
    auto* terms = &dialog->Root()->GetTransform().Find("TermsLink")->GetNode();
    auto* privacy = &dialog->Root()->GetTransform().Find("PrivacyLink")->GetNode();
    auto* agree = &dialog->Buttons()[0]->GetNode();
    auto* disagree = &dialog->Buttons()[1]->GetNode();
    // The faintest and the strongest edge of a link's focus ring.
    auto ringAlphas = [](SceneNode* link) {
        // The start values are the opposite extremes, so edges of 0.2 and 0.9 give {0.2, 0.9}. A
        // high first value then proves that every edge is visible, and a zero second value that
        // none is.
        std::pair<float, float> alphas{1.0f, 0.0f};
        for (const auto* edge : link->GetTransform().Find("FocusFrame")->GetNode().GetComponentsInChildren<Ui::Image>()) {
            alphas.first = std::min(alphas.first, edge->GetColor().a);
            alphas.second = std::max(alphas.second, edge->GetColor().a);
        }
        return alphas;
    };
    // Each key from where the last one left the focus.
    const struct {
        const char* key;
        SceneNode* focused;
    } walk[] = {
        {"Keyboard/UpArrow", terms},      {"Keyboard/RightArrow", privacy}, {"Keyboard/DownArrow", disagree},
        {"Keyboard/UpArrow", privacy},    {"Keyboard/LeftArrow", terms},    {"Keyboard/DownArrow", agree},
        {"Gamepad/Dpad/Up", terms},
    };
    // The wait starts on the agree button, so the first Up leads to the terms link. Down from a
    // link lands on the button paired with it: privacy to disagree, terms to agree.
    for (const auto& step : walk) {
        Tap(step.key);
        EXPECT_EQ(Ui::EventSystem::Instance().CurrentSelected(), step.focused) << step.key << " to " << step.focused->Name();
    }
    // The focused link shows its whole ring; the other none of it.
    EXPECT_GT(ringAlphas(terms).first, 0.5f);
    EXPECT_EQ(ringAlphas(privacy).second, 0.0f);
    // The walk ended on the terms link, so Enter opens the first page; one step right, the pad's
    // South opens the second.
    Tap("Keyboard/Enter");
    Tap("Keyboard/RightArrow");
    Tap("Gamepad/South");
    EXPECT_EQ(opened, (std::vector<std::string>{dialog->Url1(), dialog->Url2()}));
    EXPECT_FALSE(wait.IsDone());
    // Down to the buttons and agree.
    Tap("Keyboard/LeftArrow");
    Tap("Keyboard/DownArrow");
    Tap("Keyboard/Enter");
    app.StepFrames(2);
    PermissionDialog::SetUrlOpener({});
    ASSERT_TRUE(wait.IsDone());
    EXPECT_EQ(wait.Result(), 0);
}

}  // namespace
}  // namespace Zelt::App::Dialog
