/*
 * Reads the real-time clock at construction and logs the difference once, from an explicit Dispose
 * or else from the destructor.
 */
#include "core/util/StopWatchScope.h"

#include <exception>
#include <utility>

#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/text/Format.h"

namespace Zelt::App {

StopWatchScope::StopWatchScope(std::string logFormat)
    : m_logformat(std::move(logFormat)), m_startSeconds(Engine::Time::RealTime()) {}

StopWatchScope::~StopWatchScope() {
    try {
        Dispose();
    } catch (const std::exception& e) {
        // A bad format must not escape a destructor.
        Engine::Log::Exception(e);
    }
}

void StopWatchScope::Dispose() {
    if (m_disposed) return;
    // Set before the formatting, so when an explicit Dispose throws on a bad format, the
    // destructor does not try again.
    m_disposed = true;
    const double elapsed = Engine::Time::RealTime() - m_startSeconds;
    ZELT_LOG_INFO("<color=lime>" + Engine::Format(m_logformat, elapsed) + "</color>");
}

}  // namespace Zelt::App
