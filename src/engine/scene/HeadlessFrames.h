#pragma once
// Fixed 1/60 s frames that never sleep, with no window and no renderer: the frame stepping of headless
// runs. The headless application adds drawing (screenshots) on top; tools that only play (battlesim)
// step frames with this alone, so they link no display or sound library.


namespace Zelt::Engine {

class HeadlessFrames {
public:
    // Waits: only the clock and the frame scheduler's waits run (FrameLoop::RunWaitsFrame), for a
    // world with no scene; Full: the whole frame loop.
    enum class Kind { Full, Waits };

    HeadlessFrames() = default;
    explicit HeadlessFrames(Kind kind) : m_kind(kind) {}
    virtual ~HeadlessFrames() = default;
    HeadlessFrames(const HeadlessFrames&) = delete;
    HeadlessFrames& operator=(const HeadlessFrames&) = delete;

    // One frame. With fast-forward on, StepFrames and StepUntil let frames in which nothing would run
    // pass without running them (only the clock and the frame count advance, as they would have): the
    // same steps happen in the same frames, sooner. A single StepFrame always runs its frame.
    void StepFrame();
    void StepFrames(int count);
    void SetFastForward(bool on) { m_fastForward = on; }
    bool FastForward() const { return m_fastForward; }
    // Frames that fast-forward let pass without running them.
    long long SkippedFrames() const { return m_skippedFrames; }
    // Tests pred before each frame; true as soon as it holds, false after maxFrames frames without.
    // Skipped frames run no code, so they cannot change what pred reads (unless it reads the clock).
    template <class Pred>
    bool StepUntil(Pred&& pred, int maxFrames) {
        for (int i = 0; i < maxFrames;) {
            if (pred()) return true;
            i += Advance(maxFrames - i);
        }
        return static_cast<bool>(pred());
    }
    int FramesRun() const { return m_framesRun; }

protected:
    // Runs one frame, first letting up to maxFrames - 1 idle frames pass; returns the frames advanced.
    int Advance(int maxFrames);
    // Called before each frame that runs (with Kind::Waits, before the frames fast-forward lets pass
    // ahead of it, too).
    virtual void BeforeFrame() {}

private:
    Kind m_kind = Kind::Full;
    bool m_fastForward = false;
    long long m_skippedFrames = 0;
    int m_framesRun = 0;
};

}  // namespace Zelt::Engine
