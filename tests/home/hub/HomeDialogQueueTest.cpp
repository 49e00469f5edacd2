/*
 * Checks two rules of HomeDialogViewController: dialogs asked for together open one after another,
 * and the focus starts on a chosen button position. ScriptedDialogs takes the place of the window;
 * it logs each request and keeps that dialog's task waiting until the test raises released to its
 * number. The second test opens nothing and only asks for the position after its master rows are
 * published.
 */
#include <gtest/gtest.h>

#include <deque>

#include "engine/task/Waits.h"
#include "engine/testkit/TestApp.h"
#include "home/hub/HomeScene.h"
#include "home/hub/HomeTestSupport.h"
#include "master/records/Dialog.h"
#include "master/records/DialogButton.h"

namespace Zelt::App::Home::Testing {
namespace {

// Each shown dialog stays up until the test answers it.
struct ScriptedDialogs {
    std::vector<std::string> shown;
    std::vector<int> focus;
    std::deque<int> answers;  // the next answer, taken when the test releases one
    int released = 0;

    static Engine::Task<int> ShowTask(ScriptedDialogs* self, HomeDialogViewController::Request request) {
        self->shown.push_back(request.key.empty() ? "<unimplemented>" : request.key);
        self->focus.push_back(request.focus);
        // The ticket is the 1-based place in shown, so released = 2 lets the first two dialogs end
        // and keeps a third one up.
        const int ticket = static_cast<int>(self->shown.size());
        auto wait = Engine::WaitUntil([self, ticket] { return self->released >= ticket; });
        co_await std::move(wait);
        // An empty queue answers -1 instead of failing.
        const int answer = self->answers.empty() ? -1 : self->answers.front();
        if (!self->answers.empty()) self->answers.pop_front();
        co_return answer;
    }
};

class HomeDialogQueueTest : public HomeWorldTest {};

TEST_F(HomeDialogQueueTest, DialogsAskedTogetherShowOneAtATimeInOrder) {
    Publish();
    ScriptedDialogs script;
    HomeDialogViewController dialogs([&script](HomeDialogViewController::Request r) {
        return ScriptedDialogs::ShowTask(&script, std::move(r));
    });
    std::string first = "d_home_release_button_confirm", second = "d_home_release_magician_style_confirm";
    auto a = dialogs.OpenKeyedTask(std::move(first), false);
    auto b = dialogs.OpenKeyedTask(std::move(second), false);
    auto c = dialogs.OpenUnimplementedTask();
    app.StepFrames(3);
    // released is still 0, so the first dialog cannot end and neither of the others may have been
    // logged.
    EXPECT_EQ(script.shown, std::vector<std::string>{"d_home_release_button_confirm"});
    script.answers = {0, 0, 0};
    for (int i = 1; i <= 3; ++i) {
        script.released = i;
        // The frames let the released dialog finish and the next one open before its own release
        // comes.
        app.StepFrames(3);
    }
    EXPECT_EQ(script.shown, (std::vector<std::string>{"d_home_release_button_confirm", "d_home_release_magician_style_confirm",
                                                      "<unimplemented>"}));
    EXPECT_TRUE(a.IsDone() && b.IsDone() && c.IsDone());
}

TEST_F(HomeDialogQueueTest, TheFocusStartsOnTheAnswerThatKeepsTheRun) {
    // The discard button comes first in the dialog, as the cancel rule of the master check wants.
    Dialog::Fields dialog{};
    dialog.ID = "d_home_continue_confirm";
    dialog.ButtonID = "set_continue";
    PutRows<Mst::Tables::DialogTable>(slots, "Dialog", {dialog});
    DialogButton::Fields discard{};
    discard.ID = "btn_discard";
    discard.ButtonID = "set_continue";
    discard.Order = 1;
    discard.ReturnIndex = 1;
    DialogButton::Fields keep = discard;
    keep.ID = "btn_continue";
    keep.Order = 2;
    keep.ReturnIndex = 0;
    PutRows<Mst::Tables::DialogButtonTable>(slots, "DialogButton", {discard, keep});
    Publish();
    // The result is a place in Order, not a ReturnIndex: btn_continue has Order 2, so it stands at
    // place 1, though its ReturnIndex is 0.
    EXPECT_EQ(HomeDialogViewController::SafeFocusPosition("d_home_continue_confirm"), 1);
    EXPECT_EQ(HomeDialogViewController::SafeFocusPosition("no_such_dialog"), 0);
}

}  // namespace
}  // namespace Zelt::App::Home::Testing
