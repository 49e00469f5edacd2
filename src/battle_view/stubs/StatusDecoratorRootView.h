/*
 * Places status decorations under three slots and removes them again. The root moves each added
 * item into its slot, finds the protection gauge among the gauge slot's children, and on Clear
 * asks the decorations in the slots to remove themselves. SetSlots has to come before the adds,
 * since an item without a slot keeps its present parent. Whether next-event icons are visible
 * depends on a flag read in Awake.
 */
#pragma once
// Stand-in for the status decorations until their own file lands: the decoration base, the
// protection gauge's preview and the panel's root with its three slots.

#include <string>

#include "battle/abilities/charm/BattleCharmAbilityShortCut.h"
#include "battle/view/ViewContract.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"

namespace Zelt::App::Battle::View {

// Holds the data the manageable-view interface asks for and leaves the way of removal to the
// derived class, because Clear knows decorations only through this base.
class StatusDecoratorViewBase : public Engine::Component, public Helper::IManageableView {
public:
    const std::string& Guid() const override { return m_guid; }
    void SetMessage(Helper::CollectionReactionType messageType) override { m_message = messageType; }
    Helper::CollectionReactionType Message() const override { return m_message; }
    // The decoration removes itself.
    virtual void OnRemove() = 0;
    void PlayEntryAnim() {}
    void PlayExitAnim() {}

private:
    std::string m_guid;
    Helper::CollectionReactionType m_message = Helper::CollectionReactionType::Invalid;
};

class BuffProtectionGaugeView : public StatusDecoratorViewBase {
public:
    void SetText(Engine::Ui::Text* text) { m_text = text; }
    // A negative count is shown as 0, which the preview relies on: protection 5 against damage 8
    // gives -3 and shows 0.
    void SetCount(int value) {
        if (auto* t = m_text.Get()) t->SetText(std::to_string(value < 0 ? 0 : value));
    }
    // Overwrites the shown number and keeps no copy of the real one, so ending a preview takes a
    // SetCount with the actual protection.
    void SetPreviewProtectionCount(int protectionCount, int damage) { SetCount(protectionCount - damage); }
    // Destroys the whole node, along with any other components and children on it.
    void OnRemove() override { Engine::Destroy(GetNode()); }

private:
    Engine::Handle<Engine::Ui::Text> m_text;
};

class StatusDecoratorRootView : public Engine::Component {
public:
    void SetSlots(Engine::Transform* gaugeRoot, Engine::Transform* iconRoot, Engine::Transform* nextEventIconRoot) {
        m_gaugeRoot = gaugeRoot;
        m_iconRoot = iconRoot;
        m_nextEventIconRoot = nextEventIconRoot;
    }
    Engine::Transform* NextEventIconRoot() const { return m_nextEventIconRoot.Get(); }
    bool IsHideEnemyAction() const { return m_isHideEnemyAction; }

    // The position is set after the parent because it is relative to it; zero puts the item on the
    // slot's origin wherever it was before.
    static void AddChild(Engine::Transform& parent, Engine::Transform& child) {
        child.SetParent(&parent, true);
        child.SetLocalPosition({0.0f, 0.0f, 0.0f});
    }
    void AddStatusAffectGauge(Engine::Component& item) {
        if (auto* root = m_gaugeRoot.Get()) AddChild(*root, item.GetTransform());
    }
    void AddStatusAffectIcon(Engine::Component& item) {
        if (auto* root = m_iconRoot.Get()) AddChild(*root, item.GetTransform());
    }
    // With enemy actions hidden the icon still goes into its slot, only inactive, so the caller
    // handles it the same way in both cases.
    void AddNextEventIcon(Engine::Component& item) {
        item.GetNode().SetActive(!m_isHideEnemyAction);
        if (auto* root = m_nextEventIconRoot.Get()) AddChild(*root, item.GetTransform());
    }
    // Searches the gauge slot once and keeps a handle. When that gauge is gone the handle gives
    // null and the next call searches again; the result is null while the slot has no such gauge.
    Battle::View::BuffProtectionGaugeView* GetBuffProtectionGaugeView() {
        if (auto* cached = m_protection.Get()) return cached;
        if (auto* root = m_gaugeRoot.Get()) m_protection = root->GetNode().GetComponentInChildren<Battle::View::BuffProtectionGaugeView>();
        return m_protection.Get();
    }
    // The add methods accept any component, but only those derived from StatusDecoratorViewBase
    // are removed here. Slots that are not set are skipped.
    void Clear() {
        Engine::Log::Info("Clear StatusDecoratorRootView");
        for (auto* root : {m_gaugeRoot.Get(), m_iconRoot.Get(), m_nextEventIconRoot.Get()}) {
            if (!root) continue;
            for (auto* item : root->GetNode().GetComponentsInChildren<StatusDecoratorViewBase>()) item->OnRemove();
        }
    }

protected:
    // Read once, so a charm gained later does not change this view, and an icon added before Awake
    // is treated as visible.
    void Awake() override { m_isHideEnemyAction = CharmAbility::BattleCharmAbilityShortCut::HasHideEnemyActionCharm(); }

private:
    Engine::Handle<Engine::Transform> m_gaugeRoot;
    Engine::Handle<Engine::Transform> m_iconRoot;
    Engine::Handle<Engine::Transform> m_nextEventIconRoot;
    Engine::Handle<Battle::View::BuffProtectionGaugeView> m_protection;
    bool m_isHideEnemyAction = false;
};

}  // namespace Zelt::App::Battle::View
