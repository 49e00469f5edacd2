#pragma once
// Named section timers. Sampler::Get makes the sampler of a name once; it lives until the process ends.
// Begin and End cost one test while no recorder watches the sampler, so they may sit in per-frame paths
// and allocate nothing; while a recorder lives they add the section's real time to the frame's total.
// Main loop only.

#include <cstdint>
#include <string>
#include <string_view>

namespace Zelt::Engine::Profiler {

class Recorder;

class Sampler {
public:
    static Sampler& Get(std::string_view name);
    Sampler(const Sampler&) = delete;
    Sampler& operator=(const Sampler&) = delete;

    const std::string& Name() const { return m_name; }
    void Begin() {
        if (m_watchers != 0) BeginRecorded();
    }
    void End() {
        if (m_watchers != 0) EndRecorded();
    }
    bool IsRecording() const { return m_watchers != 0; }
    // The real time of the sections of the frame before this one (0 when none ran then).
    std::int64_t LastFrameNanoseconds() const;
    Recorder GetRecorder();

private:
    friend class Recorder;
    explicit Sampler(std::string name) : m_name(std::move(name)) {}
    void BeginRecorded();
    void EndRecorded();

    std::string m_name;
    int m_watchers = 0;
    bool m_open = false;
    double m_begin = 0.0;
    int m_frame = -1, m_previousFrame = -1;
    std::int64_t m_current = 0, m_previous = 0;
};

// Records its sampler while it lives.
class Recorder {
public:
    Recorder() = default;
    explicit Recorder(Sampler& sampler) : m_sampler(&sampler) { ++sampler.m_watchers; }
    Recorder(Recorder&& other) noexcept : m_sampler(other.m_sampler) { other.m_sampler = nullptr; }
    Recorder& operator=(Recorder&& other) noexcept;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    ~Recorder() { Release(); }

    bool IsValid() const { return m_sampler != nullptr; }
    std::int64_t ElapsedNanoseconds() const { return m_sampler ? m_sampler->LastFrameNanoseconds() : 0; }
    void Release();

private:
    Sampler* m_sampler = nullptr;
};

// Begin now, End at the end of the scope.
class SampleScope {
public:
    explicit SampleScope(Sampler& sampler) : m_sampler(sampler) { m_sampler.Begin(); }
    ~SampleScope() { m_sampler.End(); }
    SampleScope(const SampleScope&) = delete;
    SampleScope& operator=(const SampleScope&) = delete;

private:
    Sampler& m_sampler;
};

}  // namespace Zelt::Engine::Profiler
