#include "progress/commission/screen/CommissionNotice.h"

#include <string>

#include "progress/commission/CommissionManager.h"
#include "ui/panels/NotificationUI.h"

namespace Zelt::App::Commission {

void InstallCommissionNotice() {
    CommissionManager::Instance().SetNotifier(
        [](const std::string& icon, const std::string& text, float seconds, const std::string& sound) {
            // The commission goes on at once; the toast takes its own time.
            UI::NotificationUI::ShowTask(icon, text, seconds, sound).Forget();
        });
}

}  // namespace Zelt::App::Commission
