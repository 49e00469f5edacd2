/*
 * Sizes and positions UI children from the sizes they ask for, one axis at a time (0 is x, 1 is
 * y). Layout::SizesOf asks a node for its sizes, and a group answers from its children, so
 * measuring recurses upwards from the leaves. Placement runs the other way: RebuildTree fits a
 * node, arranges its children, then descends into them. Enabled groups and fitters register
 * themselves in two live lists, from which RebuildAll picks the topmost ones and rebuilds each
 * tree, widths before heights.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Errors.h"
#include <memory>

#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Registry.h"
#include "engine/ui/Text.h"

namespace Zelt::Engine::Ui {

namespace {

float Axis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

void SetAxis(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

// 0 at the start of the axis (left, top), 1 at its end.
float AlignmentFactor(TextAnchor a, int axis) {
    // Relies on TextAnchor listing three columns per row, top row first: value 5 gives 5 % 3 = 2,
    // so 1.0 across, and 5 / 3 = 1, so 0.5 down.
    const int i = static_cast<int>(a);
    return axis == 0 ? static_cast<float>(i % 3) * 0.5f : static_cast<float>(i / 3) * 0.5f;
}

// Returns the first enabled component of the type, or null; disabled ones before it are passed
// over.
template <class T>
T* EnabledComponent(const SceneNode& node) {
    T* found = nullptr;
    node.ForEachComponent<T>([&](T& c) {
        if (!found && c.Enabled()) found = &c;
    });
    return found;
}

// Buffers for one level of the layout recursion (a group sizes its children, which size theirs), kept
// across frames so a rebuild allocates nothing once they have grown.
struct Scratch {
    std::vector<RectTransform*> children;
    std::vector<LayoutSizes> sizes;
    std::vector<float> final;
};

// Lends out the buffers for the current recursion depth and gives the depth back on destruction.
// Instances must end in reverse order of creation, which holds while they are plain locals. The
// pool and depth are plain statics, so layout has to stay on one thread.
class ScratchLevel {
public:
    ScratchLevel() {
        auto& p = Pool();
        // The pool grows only when a depth is reached for the first time. Each Scratch sits behind
        // a unique_ptr, so outer levels keep valid pointers when the vector reallocates.
        if (Depth() == p.size()) p.push_back(std::make_unique<Scratch>());
        m_scratch = p[Depth()++].get();
        // clear() keeps the capacity, which is what makes the reuse worthwhile.
        m_scratch->children.clear();
        m_scratch->sizes.clear();
        m_scratch->final.clear();
    }
    ~ScratchLevel() { --Depth(); }
    ScratchLevel(const ScratchLevel&) = delete;
    ScratchLevel& operator=(const ScratchLevel&) = delete;
    Scratch& operator*() const { return *m_scratch; }
    Scratch* operator->() const { return m_scratch; }

private:
    static std::vector<std::unique_ptr<Scratch>>& Pool() {
        static auto* pool = new std::vector<std::unique_ptr<Scratch>>();
        return *pool;
    }
    static std::size_t& Depth() {
        static std::size_t depth = 0;
        return depth;
    }
    Scratch* m_scratch;
};

// Never destroyed: components alive at exit still leave them.
Registry<LayoutGroup>& LiveGroups() {
    static auto* registry = new Registry<LayoutGroup>();
    return *registry;
}

Registry<SizeFitter>& LiveFitters() {
    static auto* registry = new Registry<SizeFitter>();
    return *registry;
}

float StartPadding(const Padding& p, int axis) { return axis == 0 ? p.left : p.top; }
float TotalPadding(const Padding& p, int axis) { return axis == 0 ? p.left + p.right : p.top + p.bottom; }

}  // namespace

// A component that was disabled first is removed twice, once there and once here, so Remove has to
// accept an item that is no longer listed.
LayoutGroup::~LayoutGroup() { LiveGroups().Remove(*this); }
void LayoutGroup::OnEnable() { LiveGroups().Add(*this); }
void LayoutGroup::OnDisable() { LiveGroups().Remove(*this); }

SizeFitter::~SizeFitter() { LiveFitters().Remove(*this); }
void SizeFitter::OnEnable() { LiveFitters().Add(*this); }
void SizeFitter::OnDisable() { LiveFitters().Remove(*this); }

// Collects the children a group lays out, in sibling order, which is also their order on screen.
// Inactive nodes, nodes without a RectTransform and those whose enabled LayoutElement asks to be
// ignored are left out and take no spacing.
void LayoutGroup::LayoutChildren(std::vector<RectTransform*>& children) const {
    children.clear();
    const Transform& transform = GetTransform();
    for (int i = 0; i < transform.ChildCount(); ++i) {
        auto* rect = dynamic_cast<RectTransform*>(&transform.GetChild(i));
        if (!rect || !rect->GetNode().ActiveInHierarchy()) continue;
        if (auto* e = EnabledComponent<LayoutElement>(rect->GetNode()); e && e->IgnoreLayout()) continue;
        children.push_back(rect);
    }
}

// Along the main axis the children's sizes add up, across it the largest one counts. Children
// preferring 50 and 70 with spacing 10 and padding 5 on each side give 140 along the main axis and
// 80 across it.
LayoutSizes HorizontalOrVerticalLayoutGroup::ComputeSizes(int axis) const {
    const ScratchLevel scratch;
    std::vector<RectTransform*>& children = scratch->children;
    LayoutChildren(children);
    const bool main = axis == m_mainAxis;
    LayoutSizes total;
    for (RectTransform* child : children) {
        LayoutSizes s = Layout::SizesOf(child->GetNode(), axis);
        // A group that does not control sizes takes the child's present size as both minimum and
        // preferred. Arrange applies the same two adjustments, so measuring and placing agree.
        if (!m_controlSize[static_cast<std::size_t>(axis)]) {
            const float size = Axis(child->Rect().Size(), axis);
            s.min = s.preferred = size;
        }
        if (m_forceExpand[static_cast<std::size_t>(axis)]) s.flexible = std::max(s.flexible, 1.0f);
        if (main) {
            total.min += s.min;
            total.preferred += s.preferred;
            total.flexible += s.flexible;
        } else {
            total.min = std::max(total.min, s.min);
            total.preferred = std::max(total.preferred, s.preferred);
            total.flexible = std::max(total.flexible, s.flexible);
        }
    }
    // Gaps lie between children, so there is one fewer than there are children; the check also
    // keeps an empty list from wrapping around in the unsigned subtraction.
    if (main && children.size() > 1) {
        const float gaps = m_spacing * static_cast<float>(children.size() - 1);
        total.min += gaps;
        total.preferred += gaps;
    }
    total.min += TotalPadding(m_padding, axis);
    total.preferred += TotalPadding(m_padding, axis);
    return total;
}

void HorizontalOrVerticalLayoutGroup::Arrange(int axis) {
    const ScratchLevel scratch;
    std::vector<RectTransform*>& children = scratch->children;
    LayoutChildren(children);
    // Needs a RectTransform on the group's own node; RebuildTree checks for one before calling.
    const Vector2 own = GetNode().GetRectTransform()->Rect().Size();
    {
        const auto ai = static_cast<std::size_t>(axis);
        const float available = Axis(own, axis) - TotalPadding(m_padding, axis);
        const float align = AlignmentFactor(m_childAlignment, axis);
        std::vector<LayoutSizes>& sizes = scratch->sizes;
        for (RectTransform* child : children) {
            LayoutSizes s = Layout::SizesOf(child->GetNode(), axis);
            if (!m_controlSize[ai]) s.min = s.preferred = Axis(child->Rect().Size(), axis);
            if (m_forceExpand[ai]) s.flexible = std::max(s.flexible, 1.0f);
            sizes.push_back(s);
        }
        if (axis != m_mainAxis) {
            for (std::size_t i = 0; i < children.size(); ++i) {
                const LayoutSizes& s = sizes[i];
                float size = Axis(children[i]->Rect().Size(), axis);
                // The inner max keeps the upper bound from falling below s.min, which std::clamp
                // requires. With 100 available, min 20 and preferred 60, a child gets 60, or 100
                // if flexible; with only 10 available it gets 20 and overflows.
                if (m_controlSize[ai]) size = std::clamp(available, s.min, std::max(s.min, s.flexible > 0.0f ? available : s.preferred));
                const float pos = StartPadding(m_padding, axis) + (available - size) * align;
                Layout::PlaceChild(*children[i], axis, pos, size);
            }
            return;
        }
        float totalMin = 0.0f, totalPreferred = 0.0f, totalFlexible = 0.0f;
        for (const LayoutSizes& s : sizes) {
            totalMin += s.min;
            totalPreferred += s.preferred;
            totalFlexible += s.flexible;
        }
        const float gaps = children.size() > 1 ? m_spacing * static_cast<float>(children.size() - 1) : 0.0f;
        const float room = available - gaps;
        // Short of room, sizes shrink from preferred towards min; with room to spare, flexible ones grow.
        const float t = totalPreferred > totalMin ? Math::Clamp01((room - totalMin) / (totalPreferred - totalMin)) : 1.0f;
        const float surplus = room - totalPreferred;
        // Surplus is shared by flexible weight: 80 spare units over weights 1 and 3 add 20 and 60.
        // The test on totalFlexible also guards the division below.
        const bool grows = m_controlSize[ai] && surplus > 0.0f && totalFlexible > 0.0f;
        float used = gaps;
        std::vector<float>& final = scratch->final;
        for (const LayoutSizes& s : sizes) {
            float size = s.preferred;
            if (m_controlSize[ai]) {
                size = Math::LerpUnclamped(s.min, s.preferred, t);
                if (grows) size += surplus * s.flexible / totalFlexible;
            }
            final.push_back(size);
            used += size;
        }
        float pos = StartPadding(m_padding, axis);
        // Alignment matters only when space is left over, as growing children use it all up. With
        // 200 available, 120 used and centre alignment, the row starts 40 further in.
        if (!grows && used < available) pos += (available - used) * align;
        for (std::size_t i = 0; i < children.size(); ++i) {
            Layout::PlaceChild(*children[i], axis, pos, final[i]);
            pos += final[i] + m_spacing;
        }
    }
}

void GridLayoutGroup::SetColumnCount(int columns) {
    // The column count is a divisor in ComputeSizes and Arrange, so zero must never get in.
    if (columns < 1) throw ArgumentOutOfRangeError("A grid needs at least one column.");
    m_columns = columns;
}

LayoutSizes GridLayoutGroup::ComputeSizes(int axis) const {
    const ScratchLevel scratch;
    LayoutChildren(scratch->children);
    const int count = static_cast<int>(scratch->children.size());
    // Rows are rounded up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
    const int cells = axis == 0 ? std::min(m_columns, std::max(count, 1)) : (count + m_columns - 1) / m_columns;
    float size = TotalPadding(m_padding, axis);
    // An empty grid has no rows; without this check the height would lose one spacing.
    if (cells > 0) {
        size += Axis(m_cellSize, axis) * static_cast<float>(cells) +
                Axis(m_spacing, axis) * static_cast<float>(cells - 1);
    }
    // Cells have a fixed size, so minimum and preferred are equal and the grid asks for no extra
    // space.
    return {size, size, 0.0f};
}

void GridLayoutGroup::Arrange(int axis) {
    const ScratchLevel scratch;
    std::vector<RectTransform*>& children = scratch->children;
    LayoutChildren(children);
    const Vector2 own = GetNode().GetRectTransform()->Rect().Size();
    const int count = static_cast<int>(children.size());
    const int columns = std::min(m_columns, std::max(count, 1));
    const int rows = (count + m_columns - 1) / m_columns;
    const std::array<int, 2> cells{columns, rows};
    float start = 0.0f;
    {
        const int n = cells[static_cast<std::size_t>(axis)];
        // The extent of all cells and the gaps between them, aligned as one block: 3 cells of 40
        // with spacing 5 take 130.
        const float block = n > 0 ? Axis(m_cellSize, axis) * static_cast<float>(n) +
                                        Axis(m_spacing, axis) * static_cast<float>(n - 1)
                                  : 0.0f;
        const float available = Axis(own, axis) - TotalPadding(m_padding, axis);
        start = StartPadding(m_padding, axis) + (available - block) * AlignmentFactor(m_childAlignment, axis);
    }
    for (int i = 0; i < count; ++i) {
        // Cells fill row by row: with 3 columns, child 4 lands in column 1, row 1.
        const int column = i % m_columns;
        const int row = i / m_columns;
        const float cell = static_cast<float>(axis == 0 ? column : row);
        Layout::PlaceChild(*children[static_cast<std::size_t>(i)], axis,
                           start + cell * (Axis(m_cellSize, axis) + Axis(m_spacing, axis)), Axis(m_cellSize, axis));
    }
}

// Sets the node's own size on one axis to what its content asks for. Any mode other than
// Unconstrained and MinSize uses the preferred size.
void SizeFitter::Apply(int axis) {
    RectTransform* rect = GetNode().GetRectTransform();
    if (!rect) return;
    {
        const FitMode mode = m_fit[static_cast<std::size_t>(axis)];
        if (mode == FitMode::Unconstrained) return;
        const LayoutSizes s = Layout::SizesOf(GetNode(), axis);
        Vector2 delta = rect->SizeDelta();
        // The size beyond the anchors' span is what is left to set.
        const float span = Axis(rect->Rect().Size(), axis) - Axis(delta, axis);
        SetAxis(delta, axis, (mode == FitMode::MinSize ? s.min : s.preferred) - span);
        rect->SetSizeDelta(delta);
    }
}

namespace Layout {

// Works out a node's sizes from its content, then lets an enabled LayoutElement override them one
// by one. A group takes precedence over text on the same node, and calling its ComputeSizes is
// what makes measuring recursive.
LayoutSizes SizesOf(const SceneNode& node, int axis) {
    LayoutSizes s;
    if (auto* group = EnabledComponent<LayoutGroup>(node)) {
        s = group->ComputeSizes(axis);
    } else if (auto* text = EnabledComponent<Text>(node)) {
        s.preferred = axis == 0 ? text->PreferredWidth() : text->PreferredHeight();
    }
    if (auto* e = EnabledComponent<LayoutElement>(node)) {
        const float min = axis == 0 ? e->MinWidth() : e->MinHeight();
        const float preferred = axis == 0 ? e->PreferredWidth() : e->PreferredHeight();
        const float flexible = axis == 0 ? e->FlexibleWidth() : e->FlexibleHeight();
        // A negative value means not set and leaves the measured size alone; zero is a real
        // override.
        if (min >= 0.0f) s.min = min;
        if (preferred >= 0.0f) s.preferred = preferred;
        if (flexible >= 0.0f) s.flexible = flexible;
    }
    // Runs after the overrides, so callers can rely on preferred being at least min, as the
    // shrinking step in Arrange does.
    s.preferred = std::max(s.preferred, s.min);
    return s;
}

// Places a child at a distance from the parent's left or top edge and changes only the given axis,
// so the two passes do not disturb each other.
void PlaceChild(RectTransform& child, int axis, float position, float size) {
    Vector2 anchorMin = child.AnchorMin();
    Vector2 anchorMax = child.AnchorMax();
    // Both anchors go to the same edge, left for x and top for y, which makes the anchor span zero
    // and the size delta equal to the size.
    SetAxis(anchorMin, axis, axis == 0 ? 0.0f : 1.0f);
    SetAxis(anchorMax, axis, axis == 0 ? 0.0f : 1.0f);
    if (!(child.AnchorMin() == anchorMin)) child.SetAnchorMin(anchorMin);
    if (!(child.AnchorMax() == anchorMax)) child.SetAnchorMax(anchorMax);
    Vector2 delta = child.SizeDelta();
    if (Axis(delta, axis) != size) {
        SetAxis(delta, axis, size);
        child.SetSizeDelta(delta);
    }
    Vector2 anchored = child.AnchoredPosition();
    const float pivot = Axis(child.Pivot(), axis);
    // The anchored position refers to the pivot, and y points up while layout counts downwards.
    // For position 10, size 40 and pivot 0.5, x becomes 30 and y becomes -30.
    SetAxis(anchored, axis, axis == 0 ? position + pivot * size : -position - (1.0f - pivot) * size);
    child.SetAnchoredPosition(anchored);
}

namespace {

// The order matters: the fitter settles this node's size, Arrange reads that size to place the
// children, and only then do the children lay out their own content. An inactive node, or one
// without a RectTransform, ends the descent.
void RebuildTree(SceneNode& node, int axis) {
    if (!node.ActiveInHierarchy() || !node.GetRectTransform()) return;
    if (auto* fitter = EnabledComponent<SizeFitter>(node)) fitter->Apply(axis);
    if (auto* group = EnabledComponent<LayoutGroup>(node)) group->Arrange(axis);
    Transform& transform = node.GetTransform();
    for (int i = 0; i < transform.ChildCount(); ++i) RebuildTree(transform.GetChild(i).GetNode(), axis);
}

// Looks at all ancestors and not just the parent, since a layout further up also reaches this node
// through nodes that have none.
bool HasLayoutAbove(const SceneNode& node) {
    for (const SceneNode* n = node.Parent(); n; n = n->Parent()) {
        if (EnabledComponent<LayoutGroup>(*n) || EnabledComponent<SizeFitter>(*n)) return true;
    }
    return false;
}

}  // namespace

void RebuildNow(RectTransform& rect) {
    // Widths are set through the whole tree before any height is measured, so content whose height
    // depends on its width sees the new one.
    RebuildTree(rect.GetNode(), 0);
    RebuildTree(rect.GetNode(), 1);
}

bool HasLayouts() { return !LiveGroups().Items().empty() || !LiveFitters().Items().empty(); }

void RebuildAll() {
    // Reused across frames; taken for the rebuild, so one started from inside it gets its own.
    static auto* kept = new std::vector<SceneNode*>();
    std::vector<SceneNode*> roots = std::move(*kept);
    roots.clear();
    const auto consider = [&](Component* c) {
        SceneNode& node = c->GetNode();
        // A node below another enabled layout is left to that ancestor's rebuild and not laid out
        // twice.
        if (!c->Enabled() || HasLayoutAbove(node)) return;
        // A node holding both a group and a fitter is met in both lists but must be rebuilt once.
        if (std::find(roots.begin(), roots.end(), &node) == roots.end()) roots.push_back(&node);
    };
    // Groups, then fitters, each in creation order of their nodes: the order of the first rebuilds.
    for (LayoutGroup* g : LiveGroups().Items()) consider(g);
    for (SizeFitter* f : LiveFitters().Items()) consider(f);
    // Rebuilding starts only after the roots are collected, so the live lists are not being walked
    // while components change.
    for (SceneNode* node : roots) {
        if (RectTransform* rect = node->GetRectTransform()) RebuildNow(*rect);
    }
    // Drops the node pointers but keeps the capacity, so nothing stale is carried into the next
    // frame.
    roots.clear();
    *kept = std::move(roots);
}

}  // namespace Layout
}  // namespace Zelt::Engine::Ui
