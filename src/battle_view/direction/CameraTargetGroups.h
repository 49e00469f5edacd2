#pragma once
// Camera target groups: each combatant model carries its camera target point (the standard point, made
// on first use, that follows the authored centre offset), and the apply views keep their group filled
// with the points of the combatants of their kind as the battle's token views come and go: all of
// them, the enemies, the partner side, or the one enemy of highest priority.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/TargetGroup.h"
#include "engine/runtime/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Transform.h"

namespace Zelt::App::Battle::Direction {

class TokenVircamTargetGroupView final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;

    Engine::Transform& StandardPoint();
    float Radius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius; }
    int Priority() const { return m_priority; }
    void SetPriority(int priority) { m_priority = priority; }
    Engine::Vector3 CenterOffset() const { return m_centerOffset; }
    void SetCenterOffset(Engine::Vector3 offset) { m_centerOffset = offset; }

protected:
    void Update() override;

private:
    Engine::Vector3 m_centerOffset;
    float m_radius = 0.0f;
    int m_priority = 0;
    Engine::Handle<Engine::SceneNode> m_standardPoint;
    Engine::Vector3 m_appliedOffset;
};

// What an apply view knows of a combatant's view.
enum class TargetKind { Partner, Enemy, Familiar };
struct TargetEntry {
    std::string guid;
    TargetKind kind = TargetKind::Enemy;
    Engine::Handle<TokenVircamTargetGroupView> target;
};

class VircamTargetGroupApplyViewBase : public Engine::Component {
public:
    static constexpr bool kCloneable = false;

    void SetTargetGroup(Engine::TargetGroup* group) { m_vircamTargetGroup = Engine::Handle<Engine::TargetGroup>(group); }
    Engine::TargetGroup* TargetGroup() const { return m_vircamTargetGroup.Get(); }
    // The registry's views in its order, as the managed view keeps them.
    void Setup(const std::vector<TargetEntry>* views) { m_tokenViews = views; }
    virtual void OnAddTokenView(const TargetEntry& view) { Add(view); }
    virtual void OnRemoveTokenView(const TargetEntry& view) { Remove(view); }

protected:
    void Add(const TargetEntry& view);
    void Remove(const TargetEntry& view);
    const std::vector<TargetEntry>* TokenViews() const { return m_tokenViews; }

private:
    Engine::Handle<Engine::TargetGroup> m_vircamTargetGroup;
    const std::vector<TargetEntry>* m_tokenViews = nullptr;
};

class VircamTargetGroupAliveTokensApplyView final : public VircamTargetGroupApplyViewBase {};

class VircamTargetGroupAliveEnemiesApplyView final : public VircamTargetGroupApplyViewBase {
public:
    void OnAddTokenView(const TargetEntry& view) override {
        if (view.kind == TargetKind::Enemy) Add(view);
    }
    void OnRemoveTokenView(const TargetEntry& view) override {
        if (view.kind == TargetKind::Enemy) Remove(view);
    }
};

class VircamTargetGroupPartnerView final : public VircamTargetGroupApplyViewBase {
public:
    void OnAddTokenView(const TargetEntry& view) override {
        if (view.kind != TargetKind::Enemy) Add(view);
    }
    void OnRemoveTokenView(const TargetEntry& view) override {
        if (view.kind != TargetKind::Enemy) Remove(view);
    }
};

class VircamTargetGroupAlivePriorityEnemyApplyView final : public VircamTargetGroupApplyViewBase {
public:
    void OnAddTokenView(const TargetEntry& view) override;
    void OnRemoveTokenView(const TargetEntry& view) override;
    const std::string& TargetGuid() const { return m_targetGuid; }

private:
    std::string m_targetGuid;
    TargetEntry m_target;
};

// Hands every added or removed combatant view to the apply views on its node and below, after keeping
// its own list in the registry's order.
class VircamTargetGroupManagedView final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    void SetupView();
    void OnAddView(TargetEntry view);
    void OnRemovedView(const std::string& guid);
    const std::vector<TargetEntry>& Views() const { return m_views; }

private:
    std::vector<Engine::Handle<VircamTargetGroupApplyViewBase>> m_applyViews;
    std::vector<TargetEntry> m_views;
};

// Adds the transform to the group at once; the member leaves when the returned object goes.
class TemporaryMembers {
public:
    TemporaryMembers() = default;
    explicit TemporaryMembers(Engine::TargetGroup* group) : m_group(group) {}
    TemporaryMembers(TemporaryMembers&&) noexcept = default;
    TemporaryMembers& operator=(TemporaryMembers&& other) noexcept {
        if (this != &other) {
            Dispose();
            m_group = std::move(other.m_group);
            m_members = std::move(other.m_members);
        }
        return *this;
    }
    ~TemporaryMembers() { Dispose(); }
    void Add(Engine::Transform& target, float weight, float radius);
    void Dispose();

private:
    Engine::Handle<Engine::TargetGroup> m_group;
    std::vector<Engine::Handle<Engine::Transform>> m_members;
};

}  // namespace Zelt::App::Battle::Direction
