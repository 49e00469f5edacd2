#pragma once
// The engine log. Texts keep their rich-text tags; each sink decides what to do with them.

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Signal.h"

namespace Zelt::Engine {

enum class LogLevel { Info, Warning, Error, Exception };

struct LogMessage {
    LogLevel level;
    std::string text;
};

class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void Write(const LogMessage& message) = 0;
};

// Colour tags become ANSI colours, every other tag is dropped.
class TerminalSink final : public ILogSink {
public:
    explicit TerminalSink(std::FILE* out = stderr, bool colours = true);
    void Write(const LogMessage& message) override;

private:
    std::FILE* m_out;
    bool m_colours;
};

// All tags dropped; one line a message.
class FileSink final : public ILogSink {
public:
    explicit FileSink(const std::string& path);
    ~FileSink() override;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;
    bool IsOpen() const { return m_file != nullptr; }
    void Write(const LogMessage& message) override;

private:
    std::FILE* m_file = nullptr;
};

// Keeps every message verbatim, for tests that assert exact lines.
class CaptureSink final : public ILogSink {
public:
    void Write(const LogMessage& message) override { m_messages.push_back(message); }
    const std::vector<LogMessage>& Messages() const { return m_messages; }
    std::vector<std::string> Lines() const;
    std::vector<std::string> Lines(LogLevel level) const;
    bool Contains(std::string_view text) const;
    void Clear() { m_messages.clear(); }

private:
    std::vector<LogMessage> m_messages;
};

class Log {
public:
    // Messages below the level are dropped before any sink sees them (errors are still counted).
    static void SetMinLevel(LogLevel level) { s_minLevel = level; }
    static LogLevel MinLevel() { return s_minLevel; }
    // Checked before a line's text is built: see ZELT_LOG_INFO.
    static bool IsEnabled(LogLevel level) { return level >= s_minLevel; }

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Exception(const std::exception& e);
    static void Exception(std::exception_ptr e);
    static void Write(LogLevel level, std::string_view text);

    // Sinks are not owned; a sink must be removed before it dies.
    static void AddSink(ILogSink* sink);
    static void RemoveSink(ILogSink* sink);
    static void ClearSinks();
    // With no sink added, messages go to a terminal sink on stderr.
    static void SetDefaultSinkEnabled(bool enabled);

    // Fires for every message after the sinks (the in-game console listens here).
    static Signal<const LogMessage&>& OnMessage();

    static std::size_t ErrorCount();

private:
    static inline LogLevel s_minLevel = LogLevel::Info;
};

// Rich-text tags of a log line: colour names and #RRGGBB(AA) to ANSI, others stripped.
std::string LogTextToAnsi(std::string_view text);
std::string LogTextStripTags(std::string_view text);

// Text from outside (store keys, file names, script values) made safe for one log line: a backslash
// is doubled, a line feed, carriage return and tab become \n, \r and \t, and every other control
// character (C0, DEL, and C1 written as UTF-8) becomes \xNN per byte, so it can neither forge a line
// nor reach a terminal as an escape sequence.
std::string LogEscape(std::string_view outside);

}  // namespace Zelt::Engine

// Logs an info line whose text is only built when info lines are kept: the argument is evaluated
// after the level check, so a disabled line costs one comparison.
#define ZELT_LOG_INFO(...)                                                                  \
    do {                                                                                    \
        if (::Zelt::Engine::Log::IsEnabled(::Zelt::Engine::LogLevel::Info))                 \
            ::Zelt::Engine::Log::Info(__VA_ARGS__);                                         \
    } while (false)
#define ZELT_LOG_WARNING(...)                                                               \
    do {                                                                                    \
        if (::Zelt::Engine::Log::IsEnabled(::Zelt::Engine::LogLevel::Warning))              \
            ::Zelt::Engine::Log::Warning(__VA_ARGS__);                                      \
    } while (false)
