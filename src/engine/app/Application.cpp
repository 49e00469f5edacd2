/*
 * Holds the process-wide application state in one object that the static methods reach through
 * A(). Most of them just store a value for other code to read and act on. Quitting takes two
 * steps: Quit raises a flag, and NotifyQuitting later sends the event, once until BeginRun or
 * Reset arms it again.
 */
#include "engine/app/Application.h"

#include <cstdlib>

#include <algorithm>

namespace Zelt::Engine {

namespace {

// Reset repeats these initial values by hand, so a new or changed field has to be updated there
// too.
struct AppState {
    std::string productName = Application::kDefaultProductName;
    std::string version = Application::kDefaultVersion;
    Application::EnvironmentReader environment;
    bool quitRequested = false;
    bool quittingSent = false;
    Subject<Unit> quitting;
    Subject<Unit> lowMemory;
    int targetFrameRate = -1;
    int sleepTimeout = Application::kSystemSetting;
    bool runInBackground = true;
    bool focused = true;
};

AppState& A() {
    // Created on first use and never deleted, so it can still be reached from static destructors
    // at exit.
    static auto* state = new AppState();
    return *state;
}

std::optional<std::string> ReadEnvironment(const char* name) {
    // An injected reader replaces the process environment entirely: a variable it doesn't know
    // counts as unset, with no fallback to getenv.
    if (A().environment) return A().environment(name);
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

}  // namespace

const std::string& Application::ProductName() { return A().productName; }
void Application::SetProductName(std::string name) { A().productName = std::move(name); }
const std::string& Application::Version() { return A().version; }
void Application::SetVersion(std::string version) { A().version = std::move(version); }

SystemLanguage Application::GetSystemLanguage() {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        auto value = ReadEnvironment(variable);
        if (!value || value->empty()) continue;
        // LANGUAGE is a priority list: "ja:en".
        std::string first;
        // Finds the first non-empty entry: ":ja:en" gives an empty one at 0, then "ja" from 1 to
        // 3. Without a further colon, min turns npos into the end of the text. A value of colons
        // alone leaves first empty, and the next variable is tried.
        for (std::size_t start = 0; start <= value->size() && first.empty();) {
            const auto end = std::min(value->find(':', start), value->size());
            first = value->substr(start, end - start);
            start = end + 1;
        }
        if (first.empty()) continue;
        // Whatever language this tag yields is final; later variables are not consulted.
        return SystemLanguageFromTag(first);
    }
    return SystemLanguage::Unknown;
}

void Application::SetEnvironmentReader(EnvironmentReader reader) { A().environment = std::move(reader); }

void Application::Quit() { A().quitRequested = true; }
bool Application::QuitRequested() { return A().quitRequested; }
Observable<Unit> Application::Quitting() { return A().quitting.AsObservable(); }

void Application::NotifyQuitting() {
    auto& a = A();
    if (a.quittingSent) return;
    // Set before the event goes out, so a listener that calls back into this method doesn't send
    // it again.
    a.quittingSent = true;
    a.quitting.OnNext(Unit{});
}

Observable<Unit> Application::LowMemory() { return A().lowMemory.AsObservable(); }
void Application::RaiseLowMemory() { A().lowMemory.OnNext(Unit{}); }

int Application::TargetFrameRate() { return A().targetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) { A().targetFrameRate = framesPerSecond; }
int Application::SleepTimeout() { return A().sleepTimeout; }
void Application::SetSleepTimeout(int timeout) { A().sleepTimeout = timeout; }
bool Application::RunInBackground() { return A().runInBackground; }
void Application::SetRunInBackground(bool value) { A().runInBackground = value; }
bool Application::IsFocused() { return A().focused; }
void Application::SetFocused(bool focused) { A().focused = focused; }

void Application::Reset() {
    auto& a = A();
    a.productName = kDefaultProductName;
    a.version = kDefaultVersion;
    a.environment = nullptr;
    a.quitRequested = false;
    a.quittingSent = false;
    // New subjects drop the old listeners; whoever still wants these events has to subscribe
    // again.
    a.quitting = Subject<Unit>();
    a.lowMemory = Subject<Unit>();
    a.targetFrameRate = -1;
    a.sleepTimeout = kSystemSetting;
    a.runInBackground = true;
    a.focused = true;
}

// Unlike Reset, this keeps settings and listeners. Both flags must go: with quittingSent left set,
// a second run in the same process would never send Quitting.
void Application::BeginRun() {
    A().quitRequested = false;
    A().quittingSent = false;
}

}  // namespace Zelt::Engine
