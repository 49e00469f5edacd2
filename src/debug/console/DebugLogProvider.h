#pragma once
// The captured log: every message of the engine log (and any thread that calls Capture), with its
// type and time, for the log window and the device report. The list is capped: past the cap the oldest
// entries go, so a long session cannot grow it without end.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Signal.h"

namespace Zelt::App::DebugTools {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

struct LogEntry {
    std::string m_log;
    std::string m_stackTrace;
    LogType m_type = LogType::Log;
    float m_timestamp = 0.0f;  // seconds since start-up or since the last Clear
};

class DebugLogProvider {
public:
    static constexpr std::size_t k_defaultCapacity = 2000;

    // The shared provider, listening to the engine log from its first use.
    static DebugLogProvider& Instance();

    explicit DebugLogProvider(std::size_t capacity = k_defaultCapacity);
    ~DebugLogProvider();
    DebugLogProvider(const DebugLogProvider&) = delete;
    DebugLogProvider& operator=(const DebugLogProvider&) = delete;

    // Listens to the engine log until Detach or destruction.
    void Attach();
    void Detach();

    // From any thread: appends under the lock, then runs the listeners on the calling thread.
    void Capture(std::string text, std::string stackTrace, LogType type);
    // Prefixes of stack-trace lines that belong to logging wrappers; leading such lines are dropped.
    void SetWrappers(std::vector<std::string> wrappers);
    // Empties the list; later timestamps count from now.
    void Clear();
    // A copy taken under the lock, oldest first.
    std::vector<LogEntry> GetLogEntries() const;
    std::size_t Capacity() const { return m_capacity; }
    // Entries dropped by the cap since the last Clear.
    std::size_t Dropped() const;

    // Runs after each capture and after Clear, on the thread that caused it.
    Engine::Connection OnAddLog(std::function<void()> listener);

    static std::string StripWrapperLines(std::string trace, const std::vector<std::string>& wrappers);

private:
    void Signal();
    float Now() const;

    mutable std::mutex m_lock;
    std::size_t m_capacity;
    std::vector<LogEntry> m_entries;  // a ring once full: m_head is the oldest
    std::size_t m_head = 0;
    std::size_t m_dropped = 0;
    double m_startupTime = 0.0;
    std::vector<std::string> m_wrappers;

    struct Listeners;
    std::shared_ptr<Listeners> m_listeners;
    Engine::Connection m_engineLog;
};

// The first maxLines lines of text, each with its line break; a text with no line break is unchanged.
std::string HeadLines(std::string_view text, int maxLines);

// What the log list shows: the newest maxEntries entries, oldest first, each as its text cut to maxLines
// lines and its icon (warning, information or error, the error ones with their stack trace).
enum class LogIcon { Info, Warning, Error };
struct ConsoleLine {
    LogIcon icon;
    std::string text;
};
std::vector<ConsoleLine> ConsoleLines(const std::vector<LogEntry>& entries, int maxEntries, int maxLines);

}  // namespace Zelt::App::DebugTools
