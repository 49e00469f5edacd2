#pragma once
// One battle card on screen: the shared card face (name, cost, text, picture), a frame that shows
// whether it can be played, its presence and use looks, and its focus. Card views are pooled.

#include <memory>
#include <string>
#include <vector>

#include "battle/flow/BattleCard.h"
#include "battle/view/ViewContract.h"
#include "battle_view/CardPointerButton.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "ui/faces/CommonCardUIImage.h"

namespace Zelt::App::Battle::View {

enum class OpenCardAnimType : std::int32_t { Immediate = 0, Normal = 1, Spawned = 2 };

// The card role the hand works with.
class ICardView : public Helper::IManageableView {
public:
    virtual Engine::Transform& transform() = 0;
    virtual Engine::Task<> Use() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Focus(bool isFocus, bool fromPointer) = 0;
    virtual void ScrollVertical(float value) = 0;
    virtual void Open(const BattleCardData* battleCardData, OpenCardAnimType openCardAnimType) = 0;
    virtual void Close(bool isImmediate) = 0;
    // The hand-over to an effect: the card turns into the flight that leaves it.
    virtual Engine::Task<> ToEffect() = 0;
    virtual void ImmediatelyToEffect() = 0;
    virtual void Shake() = 0;
    virtual void SetInteractable(bool isEnable) = 0;
};

namespace CardText {
inline constexpr const char* k_powerReplaceWord = "{0}";
inline constexpr const char* k_protectionNumReplaceWord = "{1}";
inline constexpr const char* k_plusSymbol = "+";
// The card's text with its live attack power and protection amount.
std::string ApplyText(BattleCardData& card);
std::string ApplyText(std::string baseText, BattleCardData& card);
// The protection amount of an ability list: the first protection ability's count; false without one.
bool TryGetProtection(const std::vector<std::shared_ptr<const Mst::Class::CardAbility>>& abilities,
                      int& amount);
}  // namespace CardText

// The state a play condition shows: "valid", "debuff", "insufficiency" or "Default".
const char* ConditionStateName(CardCondition condition);

class CardView final : public Engine::Component, public ICardView, public CardPointerButton {
public:
    static constexpr bool kCloneable = false;
    static constexpr int k_overrideSortingOrder = 2;
    static constexpr float k_toEffectSeconds = 0.15f;

    // Builds a card view's parts on its node (its rectangle the card's size).
    static CardView& Build(Engine::SceneNode& node);

    Engine::Task<> SetupTask(BattleCardData& battleCardData);
    void SetupUpdateTextEvent(BattleCardData& battleCardData);
    void ChangeCardConditionAnimation(CardCondition condition);

    // ICardView
    const std::string& Guid() const override { return m_guid; }
    void SetMessage(Helper::CollectionReactionType messageType) override { m_message = messageType; }
    Helper::CollectionReactionType Message() const override { return m_message; }
    Engine::Transform& transform() override { return GetTransform(); }
    Engine::Task<> Use() override;
    void Show() override;
    void Hide() override;
    void Focus(bool isFocus, bool fromPointer) override;
    void ScrollVertical(float value) override;
    void Open(const BattleCardData* battleCardData, OpenCardAnimType openCardAnimType) override;
    void Close(bool isImmediate) override;
    Engine::Task<> ToEffect() override;
    void ImmediatelyToEffect() override;
    void Shake() override;
    // The looping highlight of a card chosen for a play.
    void PlayCardSelectLoopAnimation(bool isActive) { m_selectLoop = isActive; }
    bool IsSelectLoopPlaying() const { return m_selectLoop; }
    void SetInteractable(bool isEnable) override { m_interactable = isEnable; }

    bool Interactable() const { return m_interactable; }
    // A click, not the pointer's entry, reports in target mode.
    bool IsOnDeselected() const override { return true; }
    // Submits the card when it takes input; nothing otherwise.
    void Submit();
    bool IsFocused() const { return m_focused; }
    bool IsOpen() const { return m_open; }
    // The state last played on the condition frame and the condition it shows.
    const std::string& ConditionState() const { return m_conditionState; }
    CardCondition LatestCondition() const { return m_latestCondition; }
    UI::CommonCardUIImage* Face() const { return m_face.Get(); }
    Engine::Ui::Image* ConditionFrame() const { return m_conditionFrame.Get(); }

protected:
    bool IsButtonInteractable() const override { return m_interactable && IsActiveAndEnabled(); }
    bool IsButtonSelected() const override { return m_focused; }
    void SelectFromPointer() override;
    void SubmitButton() override { Submit(); }
    // Follows the shown card's cost and, until its use, its play condition (once per frame).
    void Update() override;
    void OnDestroy() override;

private:
    Engine::Task<> ShowConditionLater(CardCondition condition, Engine::CancellationToken ct);

    std::string m_guid;
    Helper::CollectionReactionType m_message = Helper::CollectionReactionType::Invalid;
    BattleCardData* m_card = nullptr;
    bool m_watchCondition = false;
    CardCondition m_watchedCondition = CardCondition::None;
    int m_watchedCost = -1;
    bool m_watchedCostDisabled = false;
    CardCondition m_latestCondition = CardCondition::None;
    std::string m_conditionState = "Default";
    bool m_interactable = false;
    bool m_focused = false;
    bool m_open = false;
    bool m_selectLoop = false;
    std::unique_ptr<Engine::CompositeDisposable> m_updateTextEvents =
        std::make_unique<Engine::CompositeDisposable>();
    std::unique_ptr<Engine::CancellationTokenSource> m_conditionCts;
    Engine::Handle<UI::CommonCardUIImage> m_face;
    Engine::Handle<Engine::Ui::Image> m_conditionFrame;
    Engine::Handle<Engine::Ui::Image> m_back;
    Engine::Handle<Engine::SceneNode> m_selectObject;
    Engine::Handle<Engine::Ui::Canvas> m_subCanvas;
};

// The pool every battle card view is rented from.
class CardSpawner final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_assetAddress = "UI/CardView";
    static constexpr int k_preloadCount = 10;

    void Preload(int count = k_preloadCount);
    CardView& Rent(Engine::Vector3 position, Engine::Vector2 scale, const Engine::Quaternion& rotation);
    void Return(CardView& view);
    std::size_t IdleCount() const { return m_pool.size(); }

private:
    std::vector<Engine::Handle<CardView>> m_pool;
};

}  // namespace Zelt::App::Battle::View
