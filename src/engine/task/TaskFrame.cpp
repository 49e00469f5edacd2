#include "engine/task/TaskFrame.h"

namespace Zelt::Engine::detail {

void TaskFrame::OnStart() {
    m_outerAmbient = AmbientAccess::Exchange(m_owner);
    m_inStartSegment = true;
}

void TaskFrame::OnSuspend() {
    if (!m_inStartSegment) return;
    m_inStartSegment = false;
    AmbientAccess::Exchange(m_outerAmbient);
}

void TaskFrame::Resume() {
    // The frame may be destroyed by the time resume() returns.
    auto handle = m_handle;
    Lifetime* previous = AmbientAccess::Exchange(m_owner);
    handle.resume();
    AmbientAccess::Exchange(previous);
}

}  // namespace Zelt::Engine::detail
