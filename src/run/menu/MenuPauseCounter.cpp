/*
 * Stop raises and Start lowers one count, and each call, even a Start with no pause held, goes
 * through Record into a ring buffer.
 */
#include "run/menu/MenuPauseCounter.h"

namespace Zelt::App::DungeonMenu {

void MenuPauseCounter::Reset() {
    m_count = 0;
    Record(Call::Reset);
}

bool MenuPauseCounter::Stop() {
    ++m_count;
    Record(Call::Stop);
    return m_count == 1;
}

bool MenuPauseCounter::Start() {
    if (m_count <= 0) {
        Record(Call::Start);
        return false;
    }
    --m_count;
    Record(Call::Start);
    return m_count == 0;
}

void MenuPauseCounter::Record(Call call) {
    m_trace[m_traceNext] = TraceEntry{call, m_count};
    m_traceNext = (m_traceNext + 1) % k_traceLength;
    if (m_traceSize < k_traceLength) ++m_traceSize;
}

std::vector<MenuPauseCounter::TraceEntry> MenuPauseCounter::Trace() const {
    std::vector<TraceEntry> out;
    out.reserve(m_traceSize);
    // With 3 entries held and m_traceNext at 1 this gives (1 + 64 - 3) % 64 = 62; adding
    // k_traceLength first keeps the unsigned difference from wrapping.
    const std::size_t first = (m_traceNext + k_traceLength - m_traceSize) % k_traceLength;
    for (std::size_t i = 0; i < m_traceSize; ++i) out.push_back(m_trace[(first + i) % k_traceLength]);
    return out;
}

}  // namespace Zelt::App::DungeonMenu
