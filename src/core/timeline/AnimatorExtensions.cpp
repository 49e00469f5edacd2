/*
 * Coroutines that poll an animator once per update phase until a state has played far enough or
 * has been entered. Both cores follow one pattern: link the caller's token with the animator's
 * destroy token, wait under the linked token, keep any exception, dispose the link and let
 * Conclude decide how the task ends. The public functions turn the animator reference into a
 * handle and start a core. The enumerator offers the same wait to code that steps by hand.
 */
#include "core/timeline/AnimatorExtensions.h"

#include <exception>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"

namespace ZeltKit::AnimatorExtensions {

using namespace Zelt::Engine;

namespace {

// An exception_ptr has to be rethrown to reach its message. The pointer must not be null, which
// Conclude checks first.
const char* MessageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown exception.";
    }
}

// How every wait ends: a cancellation through the caller's token ends it cancelled, any other one (the
// animator's destruction) normally, an error with that error; each of these after a warning.
void Conclude(const std::exception_ptr& error, bool canceled, const CancellationToken& cancelToken) {
    // No exception means that the wait's own condition ended it, so there is no warning.
    if (!error) return;
    Log::Warning(MessageOf(error));
    if (!canceled) std::rethrow_exception(error);
    // If the caller cancelled and the animator was destroyed as well, the caller's token decides
    // and the task ends cancelled.
    if (cancelToken.IsCancellationRequested()) throw OperationCanceledError(cancelToken);
}

// The animator is held by handle, not as the first parameter, so that it does not become the frame's
// owner: its destruction has to end these waits normally, not cancel them.
Task<> WaitForAnimationCore(Handle<Animator> animator, int delayFrame, int layerNo, float endNormalizedTime,
                            CancellationToken cancelToken) {
    // The animator is dereferenced here, so it has to be alive when the body starts.
    auto linked = CancellationTokenSource::CreateLinked({cancelToken, animator->DestroyToken()});
    const CancellationToken token = linked.Token();
    std::exception_ptr error;
    bool canceled = false;
    try {
        // Zero and negative delays both become a single yield to the update phase.
        FrameWait delay =
            delayFrame <= 0 ? Yield(FramePhase::Update, token) : DelayFrame(delayFrame, FramePhase::Update, token);
        co_await std::move(delay);
        // Read after the delay, so a state entered during those frames is the one followed. Read
        // earlier, the hash could belong to the old state, and the wait would end as soon as that
        // was left.
        const int stateHash = animator->CurrentState(layerNo).nameHash;
        // Waits are built outside the co_await expression: the compiler mishandles temporaries with
        // non-trivial captures there.
        FrameWait playing = WaitWhile(
            [animator, layerNo, endNormalizedTime, stateHash] {
                // Resolved again at each poll, since the animator can go away between frames.
                const Animator* a = animator.Get();
                if (!a || !a->GetNode().ActiveInHierarchy()) return false;
                const AnimatorStateInfo info = a->CurrentState(layerNo);
                // With an end of 1.0, a time of 0.98 keeps waiting and 1.0 ends the wait; a
                // different state hash ends it at any time.
                return info.nameHash == stateHash && info.normalizedTime < endNormalizedTime;
            },
            FramePhase::Update, token);
        co_await std::move(playing);
    } catch (const OperationCanceledError&) {
        error = std::current_exception();
        canceled = true;
    } catch (...) {
        error = std::current_exception();
    }
    // Runs on every path before Conclude, which may throw.
    linked.Dispose();
    Conclude(error, canceled, cancelToken);
}

// targetState is taken by value because the coroutine can outlive the caller's string.
Task<> WaitForStateCore(Handle<Animator> animator, std::string targetState, int layerNo,
                        CancellationToken cancelToken) {
    auto linked = CancellationTokenSource::CreateLinked({cancelToken, animator->DestroyToken()});
    const CancellationToken token = linked.Token();
    std::exception_ptr error;
    bool canceled = false;
    try {
        // Layer "Base" and target "Idle" give "Base.Idle". Built inside the try, so a failure here
        // also reaches Conclude.
        const std::string fullName = animator->LayerName(layerNo) + "." + targetState;
        FrameWait entered = WaitUntil(
            [animator, layerNo, fullName] {
                const Animator* a = animator.Get();
                // A missing animator gives false and does not end the wait; the destroy token does
                // that.
                return a && a->CurrentState(layerNo).Matches(fullName);
            },
            FramePhase::Update, token);
        co_await std::move(entered);
    } catch (const OperationCanceledError&) {
        error = std::current_exception();
        canceled = true;
    } catch (...) {
        error = std::current_exception();
    }
    linked.Dispose();
    Conclude(error, canceled, cancelToken);
}

}  // namespace

Task<> WaitForAnimationTaskEx(Animator& animator, int delayFrame, int layerNo, float endNormalizedTime,
                              CancellationToken cancelToken) {
    return WaitForAnimationCore(Handle<Animator>(&animator), delayFrame, layerNo, endNormalizedTime,
                                std::move(cancelToken));
}

Task<> WaitForAnimationTask(Animator& animator, int layerNo, float endNormalizedTime, CancellationToken cancelToken) {
    return WaitForAnimationTaskEx(animator, 1, layerNo, endNormalizedTime, std::move(cancelToken));
}

Task<> WaitForStateTask(Animator& animator, const std::string& targetState, int layerNo,
                        CancellationToken cancelToken) {
    return WaitForStateCore(Handle<Animator>(&animator), targetState, layerNo, std::move(cancelToken));
}

WaitForAnimationEnumerator::WaitForAnimationEnumerator(Animator& animator, int layerNo, float endNormalizedTime)
    : m_animator(&animator), m_layerNo(layerNo), m_endNormalizedTime(endNormalizedTime) {}

bool WaitForAnimationEnumerator::MoveNext() {
    // The first call starts the wait and returns true, later ones return false and leave the task
    // in Current.
    if (m_stepped) return false;
    m_stepped = true;
    // The animator is dereferenced at this step, not at construction, so it must still be alive
    // now.
    m_current = WaitForAnimationTask(*m_animator, m_layerNo, m_endNormalizedTime);
    return true;
}

void WaitForAnimationEnumerator::Reset() { throw NotSupportedError("Specified method is not supported."); }

WaitForAnimationEnumerator WaitForAnimation(Animator& animator, int layerNo, float endNormalizedTime) {
    return WaitForAnimationEnumerator(animator, layerNo, endNormalizedTime);
}

}  // namespace ZeltKit::AnimatorExtensions
