/*
 * Combatants enter and leave through the managed view, which changes its own list first and then
 * passes the entry to its apply views; these resolve the entry's handle and add or remove the
 * standard point on their group. SetupView has to run before combatants arrive, since earlier
 * entries are not replayed to the apply views it collects. The priority view holds one chosen
 * enemy and searches the shared list again when that enemy leaves.
 */
#include "battle_view/direction/CameraTargetGroups.h"

#include <algorithm>

namespace Zelt::App::Battle::Direction {

Engine::Transform& TokenVircamTargetGroupView::StandardPoint() {
    if (auto* point = m_standardPoint.Get()) return point->GetTransform();
    auto& point = Engine::SceneNode::Create(GetNode().Name() + "_standardPoint", &GetNode());
    point.GetTransform().SetLocalPosition(m_centerOffset);
    m_appliedOffset = m_centerOffset;
    m_standardPoint = Engine::Handle<Engine::SceneNode>(&point);
    return point.GetTransform();
}

void TokenVircamTargetGroupView::Update() {
    auto* point = m_standardPoint.Get();
    // A point not yet made is left to StandardPoint, which places it at the current offset itself.
    if (!point || m_appliedOffset == m_centerOffset) return;
    point->GetTransform().SetLocalPosition(m_centerOffset);
    m_appliedOffset = m_centerOffset;
}

void VircamTargetGroupApplyViewBase::Add(const TargetEntry& view) {
    auto* group = m_vircamTargetGroup.Get();
    auto* target = view.target.Get();
    if (!group || !target) return;
    group->AddMember(target->StandardPoint(), 1.0f, target->Radius());
}

void VircamTargetGroupApplyViewBase::Remove(const TargetEntry& view) {
    auto* group = m_vircamTargetGroup.Get();
    auto* target = view.target.Get();
    if (!group || !target) return;
    group->RemoveMember(target->StandardPoint());
}

namespace {

// A target that is gone ranks as 0, level with a living one of priority 0.
int PriorityOf(const TargetEntry& entry) {
    auto* target = entry.target.Get();
    return target ? target->Priority() : 0;
}

}  // namespace

void VircamTargetGroupAlivePriorityEnemyApplyView::OnAddTokenView(const TargetEntry& view) {
    if (view.kind != TargetKind::Enemy) return;
    // The earlier of equal priorities stays.
    if (!m_targetGuid.empty() && PriorityOf(m_target) >= PriorityOf(view)) return;
    // With priority 3 held, a newcomer of 3 has returned above, while one of 5 gets here and takes
    // the place.
    if (!m_targetGuid.empty()) Remove(m_target);
    m_target = view;
    m_targetGuid = view.guid;
    Add(view);
}

void VircamTargetGroupAlivePriorityEnemyApplyView::OnRemoveTokenView(const TargetEntry& view) {
    if (view.kind != TargetKind::Enemy || m_targetGuid.empty() || view.guid != m_targetGuid) return;
    Remove(m_target);
    m_target = {};
    m_targetGuid.clear();
    // The managed view erased the leaving entry before calling, so the search cannot pick it
    // again. Ties go to the earlier entry: priorities 2, 5, 5 choose the second.
    const auto* views = TokenViews();
    if (!views) return;
    const TargetEntry* best = nullptr;
    for (const auto& candidate : *views) {
        if (candidate.kind != TargetKind::Enemy) continue;
        if (!best || PriorityOf(candidate) > PriorityOf(*best)) best = &candidate;
    }
    if (!best) return;
    m_target = *best;
    m_targetGuid = best->guid;
    Add(*best);
}

void VircamTargetGroupManagedView::SetupView() {
    m_applyViews.clear();
    for (auto* view : GetNode().GetComponentsInChildren<VircamTargetGroupApplyViewBase>()) {
        view->Setup(&m_views);
        m_applyViews.emplace_back(view);
    }
}

void VircamTargetGroupManagedView::OnAddView(TargetEntry view) {
    m_views.push_back(view);
    for (auto& apply : m_applyViews)
        if (auto* a = apply.Get()) a->OnAddTokenView(view);
}

void VircamTargetGroupManagedView::OnRemovedView(const std::string& guid) {
    const auto it = std::find_if(m_views.begin(), m_views.end(), [&](const TargetEntry& e) { return e.guid == guid; });
    if (it == m_views.end()) return;
    // Copied because the erase ends the iterator's entry, while the apply views still need its
    // handle.
    const TargetEntry removed = *it;
    m_views.erase(it);
    for (auto& apply : m_applyViews)
        if (auto* a = apply.Get()) a->OnRemoveTokenView(removed);
}

void TemporaryMembers::Add(Engine::Transform& target, float weight, float radius) {
    auto* group = m_group.Get();
    // A transform already in the group is not recorded, so Dispose leaves that membership alone.
    if (!group || group->FindMember(target) >= 0) return;
    group->AddMember(target, weight, radius);
    m_members.emplace_back(&target);
}

void TemporaryMembers::Dispose() {
    auto* group = m_group.Get();
    for (auto& member : m_members)
        if (auto* t = member.Get(); t && group) group->RemoveMember(*t);
    m_members.clear();
}

}  // namespace Zelt::App::Battle::Direction
