#pragma once
// Automatic layout: groups place their active children (not those whose LayoutElement ignores layout) in
// a row, a column or a fixed-column grid; SizeFitter sizes its own rectangle to its content. The layout
// step rebuilds every tree that has any of them, top down; Layout::RebuildNow does one subtree at once.
// Laid-out children are anchored to the parent's top-left corner.

#include <array>
#include <vector>

#include "engine/runtime/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/TextLayout.h"

namespace Zelt::Engine {
class RectTransform;
}

namespace Zelt::Engine::Ui {

struct Padding {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

// Min, preferred and flexible sizes along one axis.
struct LayoutSizes {
    float min = 0.0f;
    float preferred = 0.0f;
    float flexible = 0.0f;
};

// Overrides what a child reports; a negative value leaves that size to the content.
class LayoutElement : public Component {
public:
    bool IgnoreLayout() const { return m_ignoreLayout; }
    void SetIgnoreLayout(bool value) { m_ignoreLayout = value; }
    float MinWidth() const { return m_min.x; }
    float MinHeight() const { return m_min.y; }
    float PreferredWidth() const { return m_preferred.x; }
    float PreferredHeight() const { return m_preferred.y; }
    float FlexibleWidth() const { return m_flexible.x; }
    float FlexibleHeight() const { return m_flexible.y; }
    void SetMinSize(Vector2 size) { m_min = size; }
    void SetPreferredSize(Vector2 size) { m_preferred = size; }
    void SetFlexibleSize(Vector2 size) { m_flexible = size; }

private:
    bool m_ignoreLayout = false;
    Vector2 m_min{-1.0f, -1.0f};
    Vector2 m_preferred{-1.0f, -1.0f};
    Vector2 m_flexible{-1.0f, -1.0f};
};

class LayoutGroup : public Component {
public:
    ~LayoutGroup() override;

    const Padding& GetPadding() const { return m_padding; }
    void SetPadding(Padding padding) { m_padding = padding; }
    TextAnchor ChildAlignment() const { return m_childAlignment; }
    void SetChildAlignment(TextAnchor alignment) { m_childAlignment = alignment; }

    // This group's own sizes along axis 0 (x) or 1 (y), from its children.
    virtual LayoutSizes ComputeSizes(int axis) const = 0;
    // Places and sizes the children along one axis in this group's current rectangle. Widths are done
    // for the whole tree before heights, which may depend on them (wrapped text).
    virtual void Arrange(int axis) = 0;

protected:
    LayoutGroup() = default;
    LayoutGroup(const LayoutGroup& other) = default;
    // Joins and leaves the list the layout step rebuilds from.
    void OnEnable() override;
    void OnDisable() override;
    // The children this group places, into the caller's buffer.
    void LayoutChildren(std::vector<RectTransform*>& children) const;

    Padding m_padding;
    TextAnchor m_childAlignment = TextAnchor::UpperLeft;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float Spacing() const { return m_spacing; }
    void SetSpacing(float spacing) { m_spacing = spacing; }
    bool ControlChildWidth() const { return m_controlSize[0]; }
    bool ControlChildHeight() const { return m_controlSize[1]; }
    void SetControlChildSize(bool width, bool height) { m_controlSize = {width, height}; }
    bool ForceExpandWidth() const { return m_forceExpand[0]; }
    bool ForceExpandHeight() const { return m_forceExpand[1]; }
    void SetForceExpand(bool width, bool height) { m_forceExpand = {width, height}; }

    LayoutSizes ComputeSizes(int axis) const override;
    void Arrange(int axis) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(int mainAxis) : m_mainAxis(mainAxis) {}

private:
    int m_mainAxis;
    float m_spacing = 0.0f;
    std::array<bool, 2> m_controlSize{false, false};
    std::array<bool, 2> m_forceExpand{true, true};
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(0) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(1) {}
};

// Cells of one size, filled row by row from the upper left, in a fixed number of columns.
class GridLayoutGroup : public LayoutGroup {
public:
    Vector2 CellSize() const { return m_cellSize; }
    void SetCellSize(Vector2 size) { m_cellSize = size; }
    Vector2 Spacing() const { return m_spacing; }
    void SetSpacing(Vector2 spacing) { m_spacing = spacing; }
    int ColumnCount() const { return m_columns; }
    // At least 1: ArgumentOutOfRangeError otherwise.
    void SetColumnCount(int columns);

    LayoutSizes ComputeSizes(int axis) const override;
    void Arrange(int axis) override;

private:
    Vector2 m_cellSize{100.0f, 100.0f};
    Vector2 m_spacing;
    int m_columns = 1;
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };

class SizeFitter : public Component {
public:
    FitMode HorizontalFit() const { return m_fit[0]; }
    FitMode VerticalFit() const { return m_fit[1]; }
    void SetFit(FitMode horizontal, FitMode vertical) { m_fit = {horizontal, vertical}; }
    void Apply(int axis);

    SizeFitter() = default;
    SizeFitter(const SizeFitter& other) = default;
    ~SizeFitter() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::array<FitMode, 2> m_fit{FitMode::Unconstrained, FitMode::Unconstrained};
};

namespace Layout {

// What the node reports along axis 0 (x) or 1 (y): its LayoutElement, else its group, else its text.
LayoutSizes SizesOf(const SceneNode& node, int axis);
// Fitters, then groups, from this rectangle down.
void RebuildNow(RectTransform& rect);
// The layout step: every topmost fitter or group.
void RebuildAll();
// True while any fitter or group is enabled (the layout step has work).
bool HasLayouts();
// Sets the child's size and places its top-left corner at (x, y) below its parent's top-left corner.
void PlaceChild(RectTransform& child, int axis, float position, float size);

}  // namespace Layout
}  // namespace Zelt::Engine::Ui
