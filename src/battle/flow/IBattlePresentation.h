#pragma once
// What the battle shows beyond its actions' streams, as the actions call it; the views implement it.

#include <string>

#include "engine/task/Task.h"

namespace Zelt::App::Battle::View::Helper {

// The notification panel's notices and the keyword commentary panel. The battle views lend one to the
// battle (IManageableBattleAction::SetPresentation); a battle without one shows nothing and waits for
// nothing.
class IBattlePresentation {
public:
    virtual ~IBattlePresentation() = default;
    virtual Engine::Task<> ShowNoticeTask(std::string iconAddress, std::string text, float displayTime,
                                          std::string seID) = 0;
    virtual void OpenCommentary() = 0;
    // Clears the commentary panel and hides it.
    virtual void CloseCommentary() = 0;
};

}  // namespace Zelt::App::Battle::View::Helper
