#pragma once
// SystemSE: how every screen plays its sound effects, by cue name, with the keys of the UI's own cues,
// a waiting form and the fade-outs. An empty name plays nothing and counts as ended.

#include <functional>
#include <string>
#include <string_view>

#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

namespace Zelt::App::Sound {

class SystemSE {
public:
    static constexpr const char* k_decision = "se_sys_Decision01";
    static constexpr const char* k_decision3 = "se_sys_Decision03";
    static constexpr const char* k_cancel = "se_sys_Cancel";
    static constexpr const char* k_select = "se_sys_Select";
    static constexpr const char* k_error = "se_sys_Error";
    static constexpr const char* k_windowOpen = "se_sys_WindowOpen";
    static constexpr const char* k_windowClose = "se_sys_WindowClose";
    static constexpr const char* k_switching = "se_sys_Switching";
    static constexpr const char* k_money = "se_sys_Money";
    static constexpr const char* k_gameStart = "se_sys_Decision02";
    static constexpr const char* k_notice = "se_sys_Notice";
    static constexpr const char* k_noticeError = "se_sys_Negative";

    static void Play(std::string_view cueName, std::function<void()> completedAction = {});
    // Completes when the sound has ended (at once when it cannot play); cancelling leaves it playing.
    static Engine::Task<> PlayTask(std::string cueName, Engine::CancellationToken ct = {});
    static void Stop();
    static void Stop(std::string_view cueName);
    static Engine::Task<> FadeStopTask(std::string cueName, float sec, Engine::CancellationToken ct = {});
    static Engine::Task<> FadeStopTask(float sec, Engine::CancellationToken ct = {});
};

}  // namespace Zelt::App::Sound
