#include "run/failed/MapRetireProc.h"

#include <string>

#include "app/scenes/SceneName.h"
#include "books/records/RunEndScreen.h"
#include "save/store/UserData.h"
#include "ui/dialog/DialogButtonData.h"
#include "ui/dialog/DialogManager.h"
#include "ui/dialog/SystemDialog.h"

namespace Zelt::App::MapFailed {

Engine::Task<> MapRetireProc::OnStartScene() {
    co_await Engine::Task<>::Completed();
    // The scene's start-up ends here; the dialog waits on its own.
    PrototypeRunTask().Forget();
}

Engine::Task<> MapRetireProc::PrototypeRunTask() {
    auto& dialog = Dialog::DialogManager::GetSystemDialog();
    const std::string message = std::string(k_title) + "\n" + SceneManagement::SceneName::k_Home + "シーンに戻ります。";
    dialog.Setup(k_title, message, {Dialog::DialogButtonData::DecideButton("OK")});
    co_await dialog.WaitClickTask(true, true, 0);
    // The run slots back to fresh ones; unlike the map failed scene, no save of every slot follows.
    Save::UserData::Instance().Reset();
    PlayRecord::Window::RunEndView::ChangeToHome();
}

}  // namespace Zelt::App::MapFailed
