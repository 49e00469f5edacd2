#pragma once
// A pausable timer its owner advances once a frame; a wait ends once the elapsed time reaches the
// target after at least one update.

#include <algorithm>

#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle::Helper {

class ActionTimer {
public:
    Engine::Task<> Wait(Engine::CancellationToken ct, float completedSec) {
        m_isFirst = false;
        m_isWait = true;
        m_sec = 0.0f;
        m_completedSec = completedSec;
        Engine::FrameWait wait = Engine::WaitUntil([this] { return m_isFirst && m_sec >= m_completedSec; }, ct);
        co_await std::move(wait);
        m_isWait = false;
        m_sec = 0.0f;
    }
    void Update(float deltaTime) {
        if (m_isPause || !m_isWait) return;
        m_isFirst = true;
        m_sec += deltaTime;
    }
    void Pause(bool isPause) { m_isPause = isPause; }
    double ElapsedSec() const { return m_sec; }
    float Rate() const { return m_completedSec == 0.0f ? 0.0f : std::clamp(m_sec / m_completedSec, 0.0f, 1.0f); }
    bool IsWait() const { return m_isWait; }

private:
    float m_sec = 0.0f;
    float m_completedSec = 0.0f;
    bool m_isWait = false;
    bool m_isPause = false;
    bool m_isFirst = false;
};

}  // namespace Zelt::App::Battle::Helper
