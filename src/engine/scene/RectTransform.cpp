/*
 * Computes a rectangle on demand from anchors, pivot and size delta, asking the direct parent's
 * rectangle each time or else the screen's. The anchor, pivot and size setters mark before they
 * write, so that the old rectangle can still be captured. Marks spread to child rectangles and
 * gather in one shared list, until DispatchDimensionChanges compares old with new and notifies the
 * nodes whose rectangle differs.
 */
#include "engine/scene/RectTransform.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::Engine {

namespace {

constexpr Vector2 kDefaultScreenSize{1920.0f, 1080.0f};
Vector2 g_screenSize = kDefaultScreenSize;

struct DirtyRect {
    std::uint64_t id;
    Handle<RectTransform> rect;
};

// Rectangles to compare in the next layout step (sorted into creation order there). A rectangle is in
// the list at most once per epoch; each dispatch and reset starts a new one.
struct DirtyList {
    std::vector<DirtyRect> queued;
    std::vector<DirtyRect> batch;
    std::uint64_t epoch = 1;
};

DirtyList& Dirty() {
    static auto* dirty = new DirtyList();
    return *dirty;
}

}  // namespace

// The last rectangle and queue epoch are not copied: with the original's epoch, the copy would
// pass for queued without being in the list.
RectTransform::RectTransform(const RectTransform& other)
    : Transform(other),
      m_anchorMin(other.m_anchorMin),
      m_anchorMax(other.m_anchorMax),
      m_pivot(other.m_pivot),
      m_anchoredPosition(other.m_anchoredPosition),
      m_sizeDelta(other.m_sizeDelta),
      m_localZ(other.m_localZ) {}

Engine::Rect RectTransform::ScreenRect() { return {0.0f, 0.0f, g_screenSize.x, g_screenSize.y}; }

void RectTransform::SetScreenSize(float width, float height) {
    if (g_screenSize == Vector2(width, height)) return;
    g_screenSize = {width, height};
    // Visits every live node, not just roots, since a rectangle below a plain Transform is also
    // laid out in the screen.
    for (SceneNode* node : SceneDetail::Lifecycle::LiveNodes()) {
        if (RectTransform* rect = node->GetRectTransform()) rect->MarkDimensionsDirty();
    }
}

void RectTransform::SetAnchorMin(Vector2 anchor) {
    MarkDimensionsDirty();
    m_anchorMin = anchor;
}

void RectTransform::SetAnchorMax(Vector2 anchor) {
    MarkDimensionsDirty();
    m_anchorMax = anchor;
}

void RectTransform::SetPivot(Vector2 pivot) {
    MarkDimensionsDirty();
    m_pivot = pivot;
}

void RectTransform::SetSizeDelta(Vector2 size) {
    MarkDimensionsDirty();
    m_sizeDelta = size;
}

Engine::Rect RectTransform::ParentRect() const {
    if (const auto* parent = dynamic_cast<const RectTransform*>(Parent())) return parent->Rect();
    return ScreenRect();
}

// The point anchored position is measured from, at the pivot's fraction between the anchors.
// Parent x -200 and width 400, anchors 0 and 1 and pivot 0.25 give -200 + 400 * 0.25 = -100.
Vector2 RectTransform::AnchorReference() const {
    const Engine::Rect p = ParentRect();
    const float ax = Math::LerpUnclamped(m_anchorMin.x, m_anchorMax.x, m_pivot.x);
    const float ay = Math::LerpUnclamped(m_anchorMin.y, m_anchorMax.y, m_pivot.y);
    return {p.x + p.width * ax, p.y + p.height * ay};
}

// Equal anchors make the size delta the whole size; spread ones add their share of the parent.
// Parent width 400, anchors 0.25 and 0.75, delta 100 and pivot 0.5 give width 300 and x -150.
// Nothing clamps a negative size.
Engine::Rect RectTransform::Rect() const {
    const Engine::Rect p = ParentRect();
    const float width = p.width * (m_anchorMax.x - m_anchorMin.x) + m_sizeDelta.x;
    const float height = p.height * (m_anchorMax.y - m_anchorMin.y) + m_sizeDelta.y;
    return {-m_pivot.x * width, -m_pivot.y * height, width, height};
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
    const Engine::Rect r = Rect();
    const Matrix4 m = LocalToWorld();
    return {m.MultiplyPoint3x4({r.XMin(), r.YMin(), 0.0f}), m.MultiplyPoint3x4({r.XMin(), r.YMax(), 0.0f}),
            m.MultiplyPoint3x4({r.XMax(), r.YMax(), 0.0f}), m.MultiplyPoint3x4({r.XMax(), r.YMin(), 0.0f})};
}

Vector3 RectTransform::LocalPosition() const {
    const Vector2 reference = AnchorReference();
    return {reference.x + m_anchoredPosition.x, reference.y + m_anchoredPosition.y, m_localZ};
}

// Inverse of LocalPosition for the parent's present rectangle: with a reference x of -100,
// position 30 is stored as 130.
void RectTransform::SetLocalPosition(Vector3 position) {
    const Vector2 reference = AnchorReference();
    m_anchoredPosition = {position.x - reference.x, position.y - reference.y};
    m_localZ = position.z;
}

void RectTransform::MarkDimensionsDirty() {
    // The first change is measured against the rectangle as it was before it.
    if (!m_hasLastRect) {
        m_lastRect = Rect();
        m_hasLastRect = true;
    }
    DirtyList& dirty = Dirty();
    if (m_dirtyEpoch != dirty.epoch) {
        m_dirtyEpoch = dirty.epoch;
        dirty.queued.push_back({InstanceId(), Handle<RectTransform>(this, SceneDetail::Unwatched{})});
    }
    // Descent stops at a child without a RectTransform, because rectangles below it do not depend
    // on this one.
    for (const auto& child : GetNode().m_children) {
        if (auto* rect = child->GetRectTransform()) rect->MarkDimensionsDirty();
    }
}

bool RectTransform::HasPendingDimensionChanges() { return !Dirty().queued.empty(); }

void RectTransform::DispatchDimensionChanges() {
    DirtyList& dirty = Dirty();
    std::swap(dirty.queued, dirty.batch);
    ++dirty.epoch;  // marks made by the calls below wait for the next layout step
    std::sort(dirty.batch.begin(), dirty.batch.end(),
              [](const DirtyRect& a, const DirtyRect& b) { return a.id < b.id; });
    for (const DirtyRect& entry : dirty.batch) {
        RectTransform* rect = entry.rect.Get();
        if (!rect) continue;
        const Engine::Rect now = rect->Rect();
        // A width that went 100, 150, 100 since the last step makes no call.
        if (rect->m_hasLastRect && now == rect->m_lastRect) continue;
        rect->m_lastRect = now;
        rect->m_hasLastRect = true;
        SceneDetail::Lifecycle::CallDimensionsChanged(rect->GetNode());
    }
    dirty.batch.clear();
}

void RectTransform::ResetForTests() {
    DirtyList& dirty = Dirty();
    dirty.queued.clear();
    dirty.batch.clear();
    // Rectangles that outlive the reset keep their old epoch; without a new one their next mark
    // would not be queued.
    ++dirty.epoch;
    g_screenSize = kDefaultScreenSize;
}

}  // namespace Zelt::Engine
