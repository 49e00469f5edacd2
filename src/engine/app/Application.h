#pragma once
// Application: process-wide services of the running program: product name and version text, the system
// language, quit with its event, the low-memory notice, the target frame rate, the screen sleep timeout and
// whether frames go on while the window is in the background. The applications read and raise these.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/locale/SystemLanguage.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"

namespace Zelt::Engine {

class Application {
public:
    static constexpr const char* kDefaultProductName = "Zelt";
    static constexpr const char* kDefaultVersion = "0.1.0";
    // Sleep timeouts: never dim the screen, or follow the system's setting.
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;

    static const std::string& ProductName();
    static void SetProductName(std::string name);
    static const std::string& Version();
    static void SetVersion(std::string version);

    // The language of the user's environment: LANGUAGE (its first non-empty entry), LC_ALL, LC_MESSAGES,
    // then LANG; the first set and non-empty one decides, read as SystemLanguageFromTag does.
    static SystemLanguage GetSystemLanguage();
    // Reads the environment (tests inject one; nullptr: the process's own).
    using EnvironmentReader = std::function<std::optional<std::string>(const char* name)>;
    static void SetEnvironmentReader(EnvironmentReader reader);

    // Asks the application to stop after the current frame; Quitting fires once, before it stops.
    static void Quit();
    static bool QuitRequested();
    static Observable<Unit> Quitting();
    // The application: fires Quitting once for the request.
    static void NotifyQuitting();

    // The platform's low-memory notice (SDL_APP_LOWMEMORY, in the operations step), or a test's.
    static Observable<Unit> LowMemory();
    static void RaiseLowMemory();

    // Frames per second the windowed loop paces itself to; 0 or less: as fast as the display's refresh.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    // kNeverSleep, kSystemSetting, or seconds (the window application can only keep the screen awake or
    // leave it to the system).
    static int SleepTimeout();
    static void SetSleepTimeout(int timeout);
    static bool RunInBackground();
    static void SetRunInBackground(bool value);
    static bool IsFocused();
    static void SetFocused(bool focused);

    // For tests: every value back to its default, the environment reader dropped, no listeners.
    static void Reset();
    // A new application run: the quit request is forgotten.
    static void BeginRun();
};

}  // namespace Zelt::Engine
