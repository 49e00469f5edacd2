/*
 * Adds up the real time of named sections frame by frame. Live recorders count themselves in
 * m_watchers, and timing runs only while that count is above zero. EndRecorded moves the totals on
 * when the frame number has changed, and LastFrameNanoseconds picks the total that belongs to the
 * frame before.
 */
#include "engine/runtime/Profiler.h"

#include <cmath>
#include <map>
#include <memory>

#include "engine/runtime/Time.h"

namespace Zelt::Engine::Profiler {

Sampler& Sampler::Get(std::string_view name) {
    // std::less<> lets find take the view itself, so only a name's first request builds strings.
    static std::map<std::string, std::unique_ptr<Sampler>, std::less<>> samplers;
    if (const auto it = samplers.find(name); it != samplers.end()) return *it->second;
    auto& made = samplers[std::string(name)];
    made.reset(new Sampler(std::string(name)));
    return *made;
}

void Sampler::BeginRecorded() {
    m_open = true;
    m_begin = Time::RealTime();
}

void Sampler::EndRecorded() {
    // An End without its Begin (recording started between the two) counts nothing.
    if (!m_open) return;
    m_open = false;
    const int now = Time::FrameCount();
    if (now != m_frame) {
        m_previousFrame = m_frame;
        m_previous = m_current;
        m_current = 0;
        m_frame = now;
    }
    m_current += static_cast<std::int64_t>(std::llround((Time::RealTime() - m_begin) * 1e9));
}

std::int64_t Sampler::LastFrameNanoseconds() const {
    const int now = Time::FrameCount();
    // In frame 8, frame 7's total is in m_previous if a section has already ended in 8, otherwise
    // still in m_current.
    if (m_frame == now) return m_previousFrame == now - 1 ? m_previous : 0;
    return m_frame == now - 1 ? m_current : 0;
}

Recorder Sampler::GetRecorder() { return Recorder(*this); }

Recorder& Recorder::operator=(Recorder&& other) noexcept {
    if (this != &other) {
        Release();
        m_sampler = other.m_sampler;
        other.m_sampler = nullptr;
    }
    return *this;
}

void Recorder::Release() {
    if (!m_sampler) return;
    // The last recorder gone: an open section is forgotten, so a later one starts clean.
    if (--m_sampler->m_watchers == 0) m_sampler->m_open = false;
    m_sampler = nullptr;
}

}  // namespace Zelt::Engine::Profiler
