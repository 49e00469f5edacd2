#pragma once
// The desktop store's start-up point. There is no binding to the store here: the start-up does nothing,
// the status wait answers false at once and both flags stay false unless a caller sets them. The
// settings menu takes its console layout when IsSteamRunningOnSteamDeck is set.

#include "engine/task/Task.h"

namespace Zelt::App::Steam {

class SteamInitializer {
public:
    static bool IsRequestedGetStatus() { return s_isRequestedGetStatus; }
    static void SetIsRequestedGetStatus(bool value) { s_isRequestedGetStatus = value; }
    static bool IsSteamRunningOnSteamDeck() { return s_isSteamRunningOnSteamDeck; }
    static void SetIsSteamRunningOnSteamDeck(bool value) { s_isSteamRunningOnSteamDeck = value; }

    static void Initialize() {}
    static Engine::Task<bool> WaitRequestedGetStatusTask() { return Engine::Task<bool>::FromResult(false); }

private:
    static inline bool s_isRequestedGetStatus = false;
    static inline bool s_isSteamRunningOnSteamDeck = false;
};

}  // namespace Zelt::App::Steam
