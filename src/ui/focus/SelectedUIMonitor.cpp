/*
 * Polls the engine's selection in each Update frame and compares it with the pair seen last: the
 * object and whether it was active. A live selection moves to the end of the history and is
 * announced; when it is lost, entries that are no longer live are dropped from the end until one
 * can be selected again. The engine's selection signal feeds the same history between polls.
 */
#include "ui/focus/SelectedUIMonitor.h"

#include <algorithm>

#include "engine/rx/ObservableSources.h"
#include "engine/ui/EventSystem.h"

namespace Zelt::App::UI {

using namespace Engine;

void SelectedUIMonitor::AwakeChild() {
    m_isUpdate = true;
    m_selectedChanged = Ui::EventSystem::Instance().OnSelectedChanged().Connect([this](SceneNode* node) { Record(node); });
    Rx::EveryFrame(FramePhase::Update).Subscribe([this](const int&) { Check(); }).AddTo(*this);
}

void SelectedUIMonitor::Check() {
    if (!m_isUpdate) return;
    SceneNode* selected = Ui::EventSystem::Instance().CurrentSelected();
    const bool live = selected && selected->ActiveInHierarchy();
    // Liveness is part of the comparison, so an object that stays selected but goes inactive
    // counts as a change. m_hasPrevious lets the first check through even when nothing is
    // selected.
    if (m_hasPrevious && m_previous.Get() == selected && m_previousLive == live) return;
    m_hasPrevious = true;
    m_previous = selected;
    m_previousLive = live;
    OnPair(selected, live);
}

void SelectedUIMonitor::Record(SceneNode* selected) {
    if (m_isUpdate && selected && selected->ActiveInHierarchy()) Append(selected);
}

void SelectedUIMonitor::Append(SceneNode* selected) {
    // Removing the older entry keeps an object in the history once, ordered by its latest
    // selection: A, B, then A again gives B, A.
    std::erase_if(m_selectedHistory, [selected](const Handle<SceneNode>& h) { return h.Get() == selected; });
    m_selectedHistory.emplace_back(selected);
}

void SelectedUIMonitor::OnPair(SceneNode* selected, bool live) {
    if (live) {
        Append(selected);
        m_onUpdated.Invoke(selected);
        return;
    }
    // Taken before the loop, since the loop can empty the history itself.
    const bool wasEmpty = m_selectedHistory.empty();
    while (!m_selectedHistory.empty()) {
        SceneNode* newest = m_selectedHistory.back().Get();
        if (newest && newest->ActiveInHierarchy()) {
            // Nothing is announced here; that is left to the Check that finds the restored object
            // selected.
            Ui::EventSystem::Instance().SetSelected(newest);
            return;
        }
        m_selectedHistory.pop_back();
    }
    // Nothing to go back to: the engine keeps what it has.
    if (wasEmpty && selected) Ui::EventSystem::Instance().SetSelected(selected);
    m_onUpdated.Invoke(nullptr);
}

void SelectedUIMonitor::DeselectAll() {
    // Cleared first, so that the next Check finds nothing to go back to.
    m_selectedHistory.clear();
    Ui::EventSystem::Instance().SetSelected(nullptr);
}

SceneNode* SelectedUIMonitor::PeekSelectedHistory() const {
    return m_selectedHistory.empty() ? nullptr : m_selectedHistory.back().Get();
}

}  // namespace Zelt::App::UI
