/*
 * Stores log entries in a ring under one mutex and keeps the listeners in a separate block under
 * another. Engine messages arrive through the handler that Attach connects and end in Capture,
 * which other code can also call directly. Capture adds the entry, gives up the entry lock and
 * only then runs the listeners through Signal; Clear follows the same order, so a listener can
 * call GetLogEntries without deadlock. HeadLines and ConsoleLines work on their arguments alone
 * and need no lock.
 */
#include "debug/console/DebugLogProvider.h"

#include <algorithm>
#include <chrono>

#include "engine/runtime/Log.h"

namespace Zelt::App::DebugTools {

struct DebugLogProvider::Listeners {
    std::mutex lock;
    std::uint64_t nextId = 1;
    // Each function sits behind a shared pointer, so Signal can copy the list cheaply and a
    // listener removed during a call stays alive until that call returns.
    std::vector<std::pair<std::uint64_t, std::shared_ptr<std::function<void()>>>> items;
};

DebugLogProvider& DebugLogProvider::Instance() {
    static DebugLogProvider provider;
    // The static initialiser runs Attach once, after the provider is built; a provider constructed
    // elsewhere hears the engine log only when its owner calls Attach.
    static const bool attached = (provider.Attach(), true);
    (void)attached;
    return provider;
}

DebugLogProvider::DebugLogProvider(std::size_t capacity)
    : m_capacity(std::max<std::size_t>(capacity, 1)), m_listeners(std::make_shared<Listeners>()) {
    m_entries.reserve(std::min<std::size_t>(m_capacity, 256));
}

// The engine log's handler holds a raw this, so it has to be disconnected before the members go.
DebugLogProvider::~DebugLogProvider() { Detach(); }

void DebugLogProvider::Attach() {
    // One registration: an earlier one goes first.
    m_engineLog.Dispose();
    m_engineLog = Engine::Log::OnMessage().Connect([this](const Engine::LogMessage& message) {
        LogType type = LogType::Log;
        switch (message.level) {
            case Engine::LogLevel::Info: type = LogType::Log; break;
            case Engine::LogLevel::Warning: type = LogType::Warning; break;
            case Engine::LogLevel::Error: type = LogType::Error; break;
            case Engine::LogLevel::Exception: type = LogType::Exception; break;
        }
        Capture(message.text, {}, type);
    });
}

void DebugLogProvider::Detach() { m_engineLog.Dispose(); }

float DebugLogProvider::Now() const {
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return static_cast<float>(duration<double>(steady_clock::now() - start).count() - m_startupTime);
}

std::string DebugLogProvider::StripWrapperLines(std::string trace, const std::vector<std::string>& wrappers) {
    if (wrappers.empty()) return trace;
    bool dropped = true;
    while (dropped) {
        dropped = false;
        for (const auto& prefix : wrappers) {
            const auto lineBreak = trace.find('\n');
            // An empty prefix would match every line, so it is skipped. A last line without a
            // break is kept even when it matches. With the wrapper "Log.", the trace
            // "Log.A\nLog.B\nMain" becomes "Main"; passes repeat until one drops nothing, so the
            // order of the prefixes does not matter.
            if (prefix.empty() || lineBreak == std::string::npos || trace.compare(0, prefix.size(), prefix) != 0) continue;
            trace.erase(0, lineBreak + 1);
            dropped = true;
        }
    }
    return trace;
}

void DebugLogProvider::Capture(std::string text, std::string stackTrace, LogType type) {
    {
        std::lock_guard guard(m_lock);
        LogEntry entry{std::move(text), StripWrapperLines(std::move(stackTrace), m_wrappers), type, Now()};
        if (m_entries.size() < m_capacity) {
            m_entries.push_back(std::move(entry));
        } else {
            // With capacity 3, entries A, B, C, D leave the slots as D, B, C and m_head at 1, the
            // slot of B, now the oldest.
            m_entries[m_head] = std::move(entry);
            m_head = (m_head + 1) % m_capacity;
            ++m_dropped;
        }
    }
    Signal();
}

void DebugLogProvider::SetWrappers(std::vector<std::string> wrappers) {
    std::lock_guard guard(m_lock);
    m_wrappers = std::move(wrappers);
}

void DebugLogProvider::Clear() {
    {
        std::lock_guard guard(m_lock);
        m_entries.clear();
        m_head = 0;
        m_dropped = 0;
        // Now subtracts m_startupTime, so it is zeroed first to read the full running time. At 50
        // seconds with an old offset of 30, Now would otherwise give 20 instead of 50.
        m_startupTime = 0.0;
        m_startupTime = static_cast<double>(Now());
    }
    Signal();
}

std::vector<LogEntry> DebugLogProvider::GetLogEntries() const {
    std::lock_guard guard(m_lock);
    std::vector<LogEntry> copy;
    copy.reserve(m_entries.size());
    // Until the ring is full m_head is 0 and this is plain order; an empty list never reaches the
    // modulo.
    for (std::size_t i = 0; i < m_entries.size(); ++i) copy.push_back(m_entries[(m_head + i) % m_entries.size()]);
    return copy;
}

std::size_t DebugLogProvider::Dropped() const {
    std::lock_guard guard(m_lock);
    return m_dropped;
}

Engine::Connection DebugLogProvider::OnAddLog(std::function<void()> listener) {
    auto listeners = m_listeners;
    std::lock_guard guard(listeners->lock);
    const auto id = listeners->nextId++;
    listeners->items.emplace_back(id, std::make_shared<std::function<void()>>(std::move(listener)));
    // The connection holds only a weak reference, so disposing it after the provider is gone does
    // nothing.
    std::weak_ptr<Listeners> weak = listeners;
    return Engine::Connection([weak, id] {
        if (auto held = weak.lock()) {
            std::lock_guard inner(held->lock);
            std::erase_if(held->items, [id](const auto& item) { return item.first == id; });
        }
    });
}

void DebugLogProvider::Signal() {
    // Listeners run from a copy with the lock released, so they can add or dispose connections
    // themselves. One removed after the copy is taken can still run this once.
    std::vector<std::shared_ptr<std::function<void()>>> calls;
    {
        std::lock_guard guard(m_listeners->lock);
        for (const auto& item : m_listeners->items) calls.push_back(item.second);
    }
    for (const auto& call : calls) (*call)();
}

std::string HeadLines(std::string_view text, int maxLines) {
    // This comes before maxLines is looked at, so a single-line text comes back whole even for a
    // limit of 0.
    if (text.find('\n') == std::string_view::npos) return std::string(text);
    std::string out;
    std::size_t start = 0;
    for (int line = 0; line < maxLines; ++line) {
        const auto lineBreak = text.find('\n', start);
        if (lineBreak == std::string_view::npos) {
            out.append(text.substr(start));
            return out;
        }
        out.append(text.substr(start, lineBreak + 1 - start));
        start = lineBreak + 1;
    }
    return out;
}

std::vector<ConsoleLine> ConsoleLines(const std::vector<LogEntry>& entries, int maxEntries, int maxLines) {
    std::vector<ConsoleLine> lines;
    const std::size_t shown = std::min<std::size_t>(entries.size(), static_cast<std::size_t>(std::max(maxEntries, 0)));
    // With 250 entries and a limit of 100 this starts at 150; a negative limit counts as 0 and
    // gives an empty list.
    for (std::size_t i = entries.size() - shown; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        std::string text = entry.m_log;
        // Error, Assert and Exception keep this icon and get the trace after the message, so a
        // long message uses up the line limit before the trace does.
        LogIcon icon = LogIcon::Error;
        if (entry.m_type == LogType::Warning) icon = LogIcon::Warning;
        else if (entry.m_type == LogType::Log) icon = LogIcon::Info;
        else text += "\n" + entry.m_stackTrace;
        lines.push_back({icon, HeadLines(text, maxLines)});
    }
    return lines;
}

}  // namespace Zelt::App::DebugTools
