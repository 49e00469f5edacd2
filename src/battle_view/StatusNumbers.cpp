/*
 * Puts numbers on the field for damage, heals and newly applied integer status effects. Token
 * events start tasks that find the combatant's view, wait a short delay, spawn a number and run
 * its show. Guarded absorbs cancellation and logs standard exceptions, so the damage and status
 * steps can still call DoComplete afterwards. During a show the number follows its target in
 * LateUpdate, and a per-target count delays and shifts numbers that overlap. The follow target
 * lives in the spawning task's frame, so the show must end before that task does.
 */
#include "battle_view/StatusNumbers.h"

#include "battle/tokens/StatusAffectBase.h"
#include "battle/tokens/Token.h"
#include "core/assets/AssetLoader.h"
#include "engine/anim/Tween.h"
#include "engine/assets/Stowage.h"
#include "engine/assets/Template.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/scene/RectTransform.h"
#include "engine/task/Waits.h"
#include "engine/ui/Canvas.h"
#include "master/records/Buff.h"
#include "ui/common/ClipStateFade.h"
#include "ui/panels/ClipPlayerExtensions.h"

namespace Zelt::App::Battle::View {

namespace {

// Build and WriteDigits both space digits by this width, so a change moves the slots, the icon and
// the backing plate together.
constexpr float k_digitWidth = 40.0f;

// A number that fails still releases its step: the model must not wait for a show that never ends.
Engine::Task<> Guarded(Engine::Task<> show) {
    // Takes the task by value, so the show stays alive in this frame while it is awaited.
    // Cancellation is a normal end here and is not logged.
    try {
        co_await show;
    } catch (const Engine::OperationCanceledError&) {
    } catch (const std::exception& e) {
        Engine::Log::Exception(e);
    }
}

// Gives digits and the plain badge one shared colour per kind; Invalid falls to white.
Engine::Color KindColor(StatusNumbersView::ShowType type) {
    switch (type) {
        case StatusNumbersView::ShowType::Damage: return Engine::Color(1.0f, 0.92f, 0.85f, 1.0f);
        case StatusNumbersView::ShowType::Heal: return Engine::Color(0.45f, 1.0f, 0.55f, 1.0f);
        case StatusNumbersView::ShowType::Buff: return Engine::Color(1.0f, 0.86f, 0.30f, 1.0f);
        default: return Engine::Color::White();
    }
}

}  // namespace

// Null once the token view is gone. PlaceAt then leaves the number where it last stood, and Show
// starts at the parent's origin.
Engine::Transform* TokenFollowTarget::ShowPosition() const {
    auto* view = m_view.Get();
    return view ? view->ShowPosition() : nullptr;
}

// With the view gone this returns 0, which Show treats as no other number present: no delay and no
// shift.
int TokenFollowTarget::IncrementShowStatusCount() {
    auto* view = m_view.Get();
    return view ? view->IncrementShowStatusCount() : 0;
}

void TokenFollowTarget::DecrementShowStatusCount() {
    if (auto* view = m_view.Get()) view->DecrementShowStatusCount();
}

// Builds the whole number under node. The state names must be the same in three places: the clip
// set, the fade mapping and StateName, because Show plays a state by name and then waits for it by
// that name.
StatusNumbersView& StatusNumbersView::Build(Engine::SceneNode& node) {
    auto& view = node.AddComponent<StatusNumbersView>();
    auto& group = node.AddComponent<Engine::Ui::CanvasGroup>();
    // The group keeps the number from taking pointer input meant for what lies under it, and is
    // also what the fade drives.
    group.SetBlocksRaycasts(false);
    // A dark plate behind the digits keeps them readable on any panel or picture under them.
    auto& backing = PlaceUi("Backing", node, {0.0f, 0.0f}, {k_digitWidth, 72.0f});
    auto& backingImage = backing.AddComponent<Engine::Ui::Image>();
    backingImage.SetColor(Engine::Color(0.0f, 0.0f, 0.0f, 0.6f));
    backingImage.SetRaycastTarget(false);
    view.m_backing = backing.GetRectTransform();
    // Units on the right; the digits stand centred on the point as far as four slots reach.
    for (int i = 0; i < k_digitCount; ++i) {
        // With four slots the centres are at 60, 20, -20 and -60 for i = 0 to 3. WriteDigits moves
        // the used ones again for each value.
        auto& slot = PlaceUi("Digit" + std::to_string(i), node,
                             {k_digitWidth * (static_cast<float>(k_digitCount) / 2.0f - 0.5f - static_cast<float>(i)), 0.0f},
                             {k_digitWidth + 8.0f, 72.0f});
        auto& text = slot.AddComponent<Engine::Ui::Text>();
        text.SetFontSize(60.0f);
        text.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
        text.SetRaycastTarget(false);
        // Slot 0 holds the units, slot 1 the tens and so on; WriteDigits and the reveal in Show
        // rely on this order.
        view.m_digits.emplace_back(&text);
    }
    // Sits left of the widest number: with four slots the x is -40 * 2.6 = -104.
    auto& iconNode = PlaceUi("Icon", node, {-k_digitWidth * (k_digitCount / 2.0f + 0.6f), 0.0f}, {56.0f, 56.0f});
    auto& icon = iconNode.AddComponent<Engine::Ui::Image>();
    icon.SetRaycastTarget(false);
    view.m_icon = &icon;
    auto& player = node.AddComponent<Engine::ClipPlayer>(Engine::ClipSet::FromJson(
        R"({"states": [{"name": "Damage", "length": 0.8}, {"name": "Buff", "length": 0.8},
                       {"name": "Heal", "length": 0.8}]})"));
    view.m_clipPlayer = &player;
    // The number stays, then fades out at the end of its state.
    auto& fade = node.AddComponent<UI::ClipStateFade>();
    fade.SetClipPlayer(&player);
    fade.SetGroup(&group);
    for (const char* state : {"Damage", "Buff", "Heal"}) fade.Map(state, {{0.0f, 1.0f}, {0.7f, 1.0f}, {1.0f, 0.0f}});
    return view;
}

// Invalid maps to an empty name; a value outside the enum throws instead of playing an unknown
// state.
std::string StatusNumbersView::StateName(ShowType showType) {
    switch (showType) {
        case ShowType::Invalid: return "";
        case ShowType::Damage: return "Damage";
        case ShowType::Buff: return "Buff";
        case ShowType::Heal: return "Heal";
    }
    throw Engine::ArgumentOutOfRangeError("showType");
}

Engine::Vector2 StatusNumbersView::GetUIPosition(Engine::Vector3 worldPosition) const {
    // The flat battle draws its field on the same canvas as the numbers: the world point only has to
    // be taken into the local space of the rectangle the number stands in.
    const auto* parent = GetTransform().Parent();
    const Engine::Vector3 local = parent ? parent->InverseTransformPoint(worldPosition) : worldPosition;
    return {local.x, local.y};
}

// Writes value from the units up, hides the unused slots and returns the index of the highest
// written digit. For 307 it writes 7, 0, 3 and returns 2; for 0 it still writes one "0" and
// returns 0.
int StatusNumbersView::WriteDigits(int value) {
    // A hit or heal is never negative; a value with more digits than slots shows its lowest digits.
    if (value < 0) value = 0;
    int maxDigit = static_cast<int>(m_digits.size());
    int highest = 0;
    for (int i = 0; i < maxDigit; ++i) {
        auto* text = m_digits[static_cast<std::size_t>(i)].Get();
        if (text) {
            text->SetText(std::to_string(value % 10));
            text->GetNode().SetActive(true);
            // Clears any scale an earlier show left, since Show enlarges digits one at a time.
            text->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
        }
        highest = i;
        value /= 10;
        // Ends the loop by lowering its bound once no digits remain; highest was set before, so it
        // still names the last digit written.
        if (value == 0) maxDigit = i;
    }
    for (std::size_t i = static_cast<std::size_t>(highest) + 1; i < m_digits.size(); ++i)
        if (auto* text = m_digits[i].Get()) text->GetNode().SetActive(false);
    // The plate spans the written digits plus 16: for 307 that is 40 * 3 + 16 = 136. The digits
    // then stand at x = 40, 0 and -40.
    if (auto* backing = m_backing.Get())
        backing->SetSizeDelta({k_digitWidth * static_cast<float>(highest + 1) + 16.0f, 72.0f});
    // The written digits stand centred on the number's point.
    for (int i = 0; i <= highest; ++i)
        if (auto* text = m_digits[static_cast<std::size_t>(i)].Get())
            if (auto* rt = text->GetNode().GetRectTransform())
                rt->SetAnchoredPosition({k_digitWidth * (static_cast<float>(highest) / 2.0f - static_cast<float>(i)), 0.0f});
    return highest;
}

// Runs one number from first digit to faded end. followTarget is held by reference across every
// wait, so the caller must keep it alive until this task finishes.
Engine::Task<> StatusNumbersView::Show(IStatusNumbersFollowable& followTarget, ShowType showType, int value,
                                       std::string icon) {
    // The sprite is only looked up here, not loaded, so OnStatusAffect loads it beforehand. An
    // empty icon hides the image, while a named one that cannot be found leaves the badge.
    if (auto* image = m_icon.Get()) {
        image->GetNode().SetActive(!icon.empty());
        if (!icon.empty() && Engine::Stowage::Locate<Engine::Sprite>(icon)) {
            image->SetSprite(icon);
            image->SetColor(Engine::Color::White());
        } else {
            // No picture for this effect: a plain badge in the number's colour.
            image->SetSprite({});
            image->SetColor(KindColor(showType));
        }
    }
    const int highest = WriteDigits(value);
    for (auto& digit : m_digits)
        if (auto* text = digit.Get()) text->SetColor(KindColor(showType));
    // Cancelled when this view is destroyed, which ends the waits below before they touch a dead
    // view.
    const Engine::CancellationToken ct = DestroyToken();

    Engine::Vector2 position{0.0f, 0.0f};
    if (auto* point = followTarget.ShowPosition()) position = GetUIPosition(point->Position());
    // k places this number among those on the same target: k = 0 starts at once on the point, k =
    // 2 waits 0.1 s and stands two shift offsets away.
    const int k = followTarget.IncrementShowStatusCount();
    if (k >= 1) co_await Engine::Delay(0.1f, ct);
    GetTransform().SetLocalPosition({position.x + m_shiftOffset.x * static_cast<float>(k),
                                     position.y + m_shiftOffset.y * static_cast<float>(k), 0.0f});
    // Followed until the show ends, also when it ends by the view's destruction.
    struct FollowScope {
        // A handle and not a plain this, because the scope may unwind after the view has been
        // destroyed. Clearing m_following also keeps LateUpdate from reading a target that ends
        // with the caller's frame.
        Engine::Handle<StatusNumbersView> view;
        ~FollowScope() {
            if (auto* live = view.Get()) live->m_following = nullptr;
        }
    } follow{Engine::Handle<StatusNumbersView>(this)};
    m_following = &followTarget;
    // Kept so that PlaceAt applies the same shift each frame; without it a stacked number would
    // jump back onto the point.
    m_shiftCount = k;
    const std::string state = StateName(showType);
    auto* player = m_clipPlayer.Get();
    if (player) player->Play(state);

    // Runs from the highest index down, so the digits pop from left to right: 3, 0, 7 for 307.
    // Each shrinks from m_scale to 1 while the next waits m_sequenceInterval.
    for (int i = highest; i >= 0; --i) {
        if (auto* text = m_digits[static_cast<std::size_t>(i)].Get()) {
            auto& t = text->GetTransform();
            t.SetLocalScale({m_scale, m_scale, 1.0f});
            Engine::Tween::Scale(t, 1.0f, m_scaleTime).SetEase(Engine::Ease::InOutBack);
        }
        co_await Engine::Delay(m_sequenceInterval, ct);
    }
    // The state has been playing since before the digit reveal, so this waits only for what is
    // left of it.
    if (player) co_await ClipPlayerExtensions::WaitForAnimationTask(*player, state, ct);
    followTarget.DecrementShowStatusCount();
}

void StatusNumbersView::PlaceAt(const IStatusNumbersFollowable& followTarget) {
    const auto* point = followTarget.ShowPosition();
    if (!point) return;
    const Engine::Vector2 position = GetUIPosition(point->Position());
    const auto k = static_cast<float>(m_shiftCount);
    GetTransform().SetLocalPosition({position.x + m_shiftOffset.x * k, position.y + m_shiftOffset.y * k, 0.0f});
}

// Does nothing outside a show, as m_following is set only while Show runs.
void StatusNumbersView::LateUpdate() {
    if (m_following) PlaceAt(*m_following);
}

void StatusNumbersSpawner::RegisterTemplate() {
    // Spawn calls this each time, so an address already registered is left as it is.
    if (Engine::Stowage::Locate<Engine::Template>(k_assetAddress)) return;
    Engine::Stowage::RegisterTemplate(k_assetAddress, [](Engine::SceneNode& root) {
        if (auto* rt = root.GetRectTransform()) rt->SetSizeDelta({200.0f, 80.0f});
        StatusNumbersView::Build(root);
    });
}

Engine::Task<Engine::Handle<StatusNumbersView>> StatusNumbersSpawner::Spawn(Engine::SceneNode& parent) {
    RegisterTemplate();
    return CreateSceneNodeFromComponentAsync(k_assetAddress, &parent);
}

std::string StatusNumbersRootView::GetBuffIconAssetAddress(const StatusAffects::StatusAffectBase& statusAffect) {
    return Mst::Class::Buff::IconAddress(statusAffect.Type());
}

// The callbacks capture this, so their subscriptions are kept in m_disposables and must not
// outlive the view. Damage and status events carry a handler to complete; heal events have none. A
// missing damage or heal result is shown as 0.
void StatusNumbersRootView::SetupView(IManageableBattleAction& manageable) {
    auto& d = this->m_disposables;
    d.Add(TokenOperator::Token::OnAnyStatusAffectAsObservable(manageable).Subscribe(
        [this](const TokenOperator::StatusAffectEvent& e) {
            OnStatusAffect(std::get<0>(e), std::get<1>(e), std::get<2>(e)).Forget();
        }));
    d.Add(TokenOperator::Token::OnAnyDamagedAsObservable(manageable).Subscribe([this](const TokenOperator::DamagedEvent& e) {
        const auto& result = std::get<2>(e);
        OnDamaged(std::get<0>(e), std::get<1>(e), result ? result->Value() : 0).Forget();
    }));
    // The heal result lives only while the event is delivered: its value is taken at once.
    d.Add(TokenOperator::Token::OnAnyHealAsObservable(manageable).Subscribe([this](const TokenOperator::HealEvent& e) {
        OnHeal(std::get<0>(e), std::get<1>(e) ? std::get<1>(e)->Value() : 0).Forget();
    }));
}

Engine::Task<> StatusNumbersRootView::OnDamaged(ITaskHandler* handler, TokenOperator::Token* token, int value) {
    // After the wait only the handler parameter is used and no member, because this root may be
    // gone by then.
    auto spawn = Guarded(SpawnNumbersAsync(token, StatusNumbersView::ShowType::Damage, value, {}));
    co_await spawn;
    if (handler) handler->DoComplete();
}

Engine::Task<> StatusNumbersRootView::OnHeal(TokenOperator::Token* token, int value) {
    auto spawn = Guarded(SpawnNumbersAsync(token, StatusNumbersView::ShowType::Heal, value, {}));
    co_await spawn;
}

Engine::Task<> StatusNumbersRootView::OnStatusAffect(ITaskHandler* handler, TokenOperator::Token* token,
                                                     std::shared_ptr<StatusAffects::StatusAffectBase> affect) {
    using ParseType = StatusAffects::StatusAffectBase::ValueParseType;
    // A missing effect, one whose value is not an integer, or a value of 0 has no number to show.
    // The handler is still completed, at once.
    if (!affect || affect->EffectValueParseType != ParseType::Int || affect->EffectValueInt.Value() == 0) {
        if (handler) handler->DoComplete();
        co_return;
    }
    // The value of the effect just applied, not the total the combatant now holds.
    const int value = affect->EffectValueInt.Value();
    std::string icon;
    try {
        if (affect->Reference) icon = affect->Reference->BuffTypeIcon().Str();
    } catch (const std::exception& e) {
        // The step is released whatever the glossary does.
        Engine::Log::Exception(e);
    }
    // The glossary's icon comes first; the address built from the effect's type serves when there
    // is no reference, its icon is empty or reading it threw.
    if (icon.empty()) icon = GetBuffIconAssetAddress(*affect);
    // Loading has to finish before the show starts, because Show decides between picture and badge
    // by whether the sprite can be located at that moment.
    if (ResourceManagement::AssetLoader<Engine::Sprite>::HasAddress(icon)) {
        const Engine::Handle<StatusNumbersRootView> self(this);
        try {
            ResourceManagement::AssetLoader<Engine::Sprite> loader(GetNode());
            auto load = loader.Load(icon);
            co_await load;
        } catch (const std::exception&) {
            // Logged by the loader; the number shows without its picture.
        }
        // The root can be destroyed while the icon loads. The handler is then completed without
        // touching any member.
        if (!self) {
            if (handler) handler->DoComplete();
            co_return;
        }
    }
    auto spawn = Guarded(SpawnNumbersAsync(token, StatusNumbersView::ShowType::Buff, value, icon));
    co_await spawn;
    if (handler) handler->DoComplete();
}

// Ends normally when the token is null or has no view, so callers go on to complete their step
// without a number.
Engine::Task<> StatusNumbersRootView::SpawnNumbersAsync(TokenOperator::Token* token,
                                                        StatusNumbersView::ShowType showType, int numberValue,
                                                        std::string icon) {
    TokenViewBase* view = nullptr;
    if (!token || !TryGetView(token->Guid(), view) || !view) co_return;
    // Lives in this task's frame and is lent to Show, which is awaited below, so it outlasts the
    // show.
    TokenFollowTarget target(*view);
    const Engine::Handle<StatusNumbersRootView> self(this);
    co_await Engine::Delay(k_spawnDelaySec);
    // The wait cannot be cancelled: the root or its spawner may have gone with the battle meanwhile.
    if (!self || !m_statusNumbersSpawner) co_return;
    auto* spawner = m_statusNumbersSpawner.Get();
    auto rent = spawner->Spawn(GetNode());
    Engine::Handle<StatusNumbersView> number = co_await rent;
    // Checked again because the spawn is another wait during which the root can go; an empty
    // handle means no number was made.
    if (!number || !self) co_return;
    std::exception_ptr failure;
    try {
        auto show = number->Show(target, showType, numberValue, std::move(icon));
        co_await show;
    } catch (const Engine::OperationCanceledError&) {
        // The show's token belongs to the number itself, so cancellation means the number is being
        // destroyed and is not handed back to the spawner.
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // A failed show also returns its number before the error goes on to Guarded. Both handles are
    // tested again, since spawner and number may each have gone during the show.
    if (auto* live = m_statusNumbersSpawner.Get(); live && number) live->Return(*number);
    if (failure) std::rethrow_exception(failure);
}

}  // namespace Zelt::App::Battle::View
