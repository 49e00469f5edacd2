#pragma once
// The pause counter of the in-run menu's open triggers: modal flows take a pause and give it back; the
// triggers act only while no pause is held. It never goes below none, and it keeps a short trace of its
// calls so that a flow that forgets to give back its pause can be found.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zelt::App::DungeonMenu {

class MenuPauseCounter {
public:
    enum class Call : std::uint8_t { Reset, Stop, Start };
    struct TraceEntry {
        Call call = Call::Reset;
        int countAfter = 0;
        bool operator==(const TraceEntry&) const = default;
    };
    static constexpr std::size_t k_traceLength = 64;

    // Back to no pause.
    void Reset();
    // True when this call turned the triggers off (the first pause).
    bool Stop();
    // True when this call turned the triggers on again (the last pause given back); at none it does nothing.
    bool Start();
    int Count() const { return m_count; }
    bool Enabled() const { return m_count == 0; }

    // The latest calls, oldest first (at most k_traceLength).
    std::vector<TraceEntry> Trace() const;
    void ClearTrace() { m_traceSize = 0; }

private:
    void Record(Call call);

    int m_count = 0;
    std::array<TraceEntry, k_traceLength> m_trace{};
    std::size_t m_traceNext = 0;
    std::size_t m_traceSize = 0;
};

}  // namespace Zelt::App::DungeonMenu
