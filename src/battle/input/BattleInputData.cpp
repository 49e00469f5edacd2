/*
 * Turns controller events into calls on the input layer on top of a stack, and carries the answers
 * back to whichever layer is waiting. UpdateStart subscribes the actions behind PassesGate; each
 * event then goes to a dispatcher, which drops it when there is no current layer or that layer is
 * busy, and otherwise runs the layer's slot. Status answers return through AnswerAsync to
 * m_latestInputLayerScope. Push and pop keep the current type, its layer and its scope in step,
 * since the gate reads the type and scope while the dispatchers read the layer. Layers must be
 * registered through AddLayer before their slots can be reached.
 */
#include "battle/input/BattleInputData.h"

#include "core/input/InputActionExtensions.h"
#include "core/input/InputPredicateUtility.h"
#include "engine/runtime/Errors.h"
#include "engine/task/FramePool.h"

namespace Zelt::App::Battle {

namespace Ext = InputManagement::InputActionExtensions;
using InputManagement::InputPredicateUtility;

Engine::Task<> BattleInputData::InputLayer::OnSideSelectAsync(float value) {
    // The value callback runs first and outside the busy flag, even when no left or right handler
    // is set.
    if (OnTriggerSideSelect) OnTriggerSideSelect.Handler()(value);
    const auto& slot = value < 0.0f ? OnTriggerLeftSelect : OnTriggerRightSelect;
    if (!slot) co_return;
    // Taken only once a handler is known to exist. It lives in the coroutine frame, so the layer
    // stays busy across suspensions until the handler ends or throws.
    BusyScope busy(*this);
    auto handler = slot.Handler()();
    co_await handler;
}

// Like the side select, but the up or down handler answers with a status. With neither set, the
// value callback still runs and Invalid goes back to the caller, which hands it on like any other
// status.
Engine::Task<InputResultStatus> BattleInputData::InputLayer::OnUpDownSelectAsync(float value) {
    if (OnTriggerUpDownSelect) OnTriggerUpDownSelect.Handler()(value);
    const auto& slot = value < 0.0f ? OnTriggerDownSelect : OnTriggerUpSelect;
    if (!slot) co_return InputResultStatus::Invalid;
    BusyScope busy(*this);
    auto handler = slot.Handler()();
    co_return co_await handler;
}

// Never sets the busy flag: the callback has finished by the time this returns.
Engine::Task<> BattleInputData::InputLayer::OnScrollVerticalAsync(float vertical) {
    if (OnTriggerScrollVertical) OnTriggerScrollVertical.Handler()(vertical);
    co_return;
}

Engine::Task<InputResultStatus> BattleInputData::InputLayer::Answered(const Slot<StatusTask>& slot) {
    if (!slot) co_return InputResultStatus::Invalid;
    BusyScope busy(*this);
    auto handler = slot.Handler()();
    co_return co_await handler;
}

Engine::Task<> BattleInputData::InputLayer::Unanswered(const Slot<PlainTask>& slot) {
    if (!slot) co_return;
    BusyScope busy(*this);
    auto handler = slot.Handler()();
    co_await handler;
}

namespace {
// More than a battle's players add.
constexpr std::size_t k_layersReserved = 16;
}  // namespace

// Any of these actions may be null, and UpdateStart then skips it. The default constructor leaves
// them all null, so nothing is subscribed there.
BattleInputData::BattleInputData(InputManagement::InputActionGroup input)
    : m_inputActionGroup(input),
      m_select(input.Select()),
      m_submit(input.Submit()),
      m_turnEnd(input.North()),
      m_specialCard(input.West()),
      m_leftShoulder(input.LeftShoulder()),
      m_rightShoulder(input.RightShoulder()),
      m_leftTrigger(input.LeftTrigger()),
      m_rightTrigger(input.RightTrigger()),
      m_scroll(input.ScrollVertical()) {}

void BattleInputData::UpdateStart(Engine::Lifetime& addToTarget) {
    if (m_select) {
        Ext::OnRepeatReadValueAsObservable<Engine::Vector2>(*m_select, InputPredicateUtility::NotZero<Engine::Vector2>(),
                                                            k_selectRepeatSec, k_selectStartSec)
            .Where([this](const Engine::Vector2&) { return PassesGate(); })
            .Subscribe([this](const Engine::Vector2& value) {
                // Both axes of one value are dispatched, sideways first: (-1, 0.5) gives left,
                // then up. If the left handler suspends, its layer is still busy and the up is
                // dropped.
                if (value.x < 0.0f || value.x > 0.0f) OnSideSelect(value.x);
                if (value.y < 0.0f || value.y > 0.0f) OnUpDownSelect(value.y);
            })
            .AddTo(addToTarget);
    }
    // Captures addToTarget by reference, which is fine because it is called only within this
    // function. The inner callbacks outlive it and so copy this and dispatch.
    auto started = [&](Engine::InputAction* action, void (BattleInputData::*dispatch)()) {
        if (!action) return;
        Ext::OnStartedAsObservable(*action)
            .Where([this](const Engine::ActionContext&) { return PassesGate(); })
            .Subscribe([this, dispatch](const Engine::ActionContext&) { (this->*dispatch)(); })
            .AddTo(addToTarget);
    };
    started(m_submit, &BattleInputData::OnTriggerSubmitAsync);
    started(m_turnEnd, &BattleInputData::OnTriggerTurnEndAsync);
    started(m_specialCard, &BattleInputData::OnTriggerSpecialCardAsync);
    started(m_leftShoulder, &BattleInputData::OnTriggerLeftShoulder);
    started(m_rightShoulder, &BattleInputData::OnTriggerRightShoulder);
    started(m_leftTrigger, &BattleInputData::OnTriggerLeftTrigger);
    started(m_rightTrigger, &BattleInputData::OnTriggerRightTrigger);
    if (m_inputActionGroup && m_inputActionGroup->Cancel()) {
        m_inputActionGroup->CancelOnStartedAsObservable()
            .Where([this](const Engine::Unit&) { return PassesGate(); })
            .Subscribe([this](const Engine::Unit&) { OnTriggerCancelAsync(); })
            .AddTo(addToTarget);
    }
    if (m_scroll) {
        Ext::OnRepeatReadValueAsObservable<float>(*m_scroll, InputPredicateUtility::NotZero<float>(), k_scrollRepeatSec,
                                                  k_selectStartSec)
            .Where([this](const float&) { return PassesGate(); })
            .Subscribe([this](const float& value) { OnScrollVertical(value); })
            .AddTo(addToTarget);
    }
}

void BattleInputData::EndWith(Engine::Subscription subscription, const Engine::CancellationToken& ct) {
    // The first cancellable token becomes the shared one and is never replaced. With tokens A, A,
    // B, the first two subscriptions end through one registration on A, and the third is tied to B
    // by itself.
    if (!m_subscriptionsToken.CanBeCanceled() && ct.CanBeCanceled()) {
        m_subscriptionsToken = ct;
        m_subscriptionsEnd = ct.Register([this] { m_tokenSubscriptions.Dispose(); });
    }
    if (ct.CanBeCanceled() && ct == m_subscriptionsToken) {
        m_tokenSubscriptions.Add(std::move(subscription));
        return;
    }
    std::move(subscription).AddTo(ct);
}

// The entry points into the vector, so it is good only until AddLayer grows it; callers take the
// layer out at once. The layers are held by pointer and do not move.
const BattleInputData::LayerEntry* BattleInputData::FindLayer(std::type_index type) const {
    const char* name = type.name();
    for (const auto& entry : m_inputLayers)
        if (entry.type.name() == name) return &entry;
    for (const auto& entry : m_inputLayers)
        if (entry.type == type) return &entry;
    return nullptr;
}

BattleInputData::InputLayer& BattleInputData::AddLayer(std::type_index type) {
    // Each player registers its own class, made in this program: a repeat is the same type_info
    // object, told by its name's address without comparing the names.
    for (const auto& entry : m_inputLayers)
        if (entry.type.name() == type.name())
            throw Engine::DuplicateKeyError(std::string("An input layer is already registered for ") + type.name());
    // A battle's players add their layers one by one: room for all of them with the first.
    if (m_inputLayers.empty()) m_inputLayers.reserve(k_layersReserved);
    auto& entry = m_inputLayers.emplace_back(LayerEntry{type, Engine::MakePooled<InputLayer>()});
    // The type may have been pushed before its layer existed, which left the current layer null;
    // it is filled in here.
    if (m_executeType == type) m_executeLayer = entry.layer.get();
    return *entry.layer;
}

BattleInputData::InputLayer* BattleInputData::GetLayer(const LayerHandler& handler) const {
    // Polled readiness asks for the same layer frame after frame: the last one found answers at
    // once. Layers are only ever added, so a found layer stays valid.
    const std::type_index type = handler.LayerType();
    if (m_lastLayer && m_lastLayerType.name() == type.name()) return m_lastLayer;
    // A miss is not cached, so a layer registered later is still found.
    const LayerEntry* found = FindLayer(type);
    if (!found) return nullptr;
    m_lastLayerType = type;
    m_lastLayer = found->layer.get();
    return m_lastLayer;
}

BattleInputData::InputLayer* BattleInputData::LayerOf(std::type_index type) const {
    const LayerEntry* found = FindLayer(type);
    return found ? found->layer.get() : nullptr;
}

// The type, layer and scope are all set before subscribers are told, so a subscriber that reads
// the current layer sees the new one.
void BattleInputData::PushInputLayer(std::type_index type, LayerScope& layerScope) {
    m_latestInputLayerScope = layerScope;
    m_executeType = type;
    m_executeLayer = LayerOf(type);
    m_layerStack.emplace_back(type, layerScope);
    m_onChangedLayer.OnNext(type);
}

void BattleInputData::PopInputLayer() {
    // Removes the top whoever owns it, so pops must mirror pushes. With A then B pushed, a pop
    // makes A current again with the scope it was pushed with.
    if (!m_layerStack.empty()) m_layerStack.pop_back();
    if (!m_layerStack.empty()) {
        m_executeType = m_layerStack.back().first;
        m_executeLayer = LayerOf(*m_executeType);
        m_latestInputLayerScope = m_layerStack.back().second;
        m_onChangedLayer.OnNext(m_executeType);
        return;
    }
    // The last scope stays in place here; PassesGate tests the type first, so controller events
    // are dropped all the same.
    m_executeType.reset();
    m_executeLayer = nullptr;
    m_onChangedLayer.OnNext(std::nullopt);
}

std::weak_ptr<BattleInputData::InputLayer> BattleInputData::GetLayerHandle(const LayerHandler& handler) const {
    const LayerEntry* found = FindLayer(handler.LayerType());
    if (!found) return {};
    return found->layer;
}

// Compares types, not instances, and so also works for a handler whose layer is not registered
// yet.
bool BattleInputData::ContainsCurrentExecuteLayer(const LayerHandler& layerHandler) const {
    return m_executeType.has_value() && *m_executeType == layerHandler.LayerType();
}

bool BattleInputData::TryGetPrivateInputLayer(IPrivateInputLayer*& value) const {
    value = m_executeLayer;
    return value != nullptr;
}

Engine::Task<> BattleInputData::AnswerAsync(Engine::Task<InputResultStatus> answer) {
    // The layer's coroutine has dropped its busy flag by the time this resumes, so the status
    // arrives at a free layer. If the handler throws, no status is handed on.
    const InputResultStatus status = co_await answer;
    // The layer current when the answer arrives takes it.
    m_latestInputLayerScope.UpdateStatus(status);
}

// Checks only for a current layer that is not busy; whether it is waiting is the gate's test,
// which direct callers skip.
void BattleInputData::Answer(Engine::Task<InputResultStatus> (IPrivateInputLayer::*dispatch)()) {
    IPrivateInputLayer* layer = nullptr;
    if (!TryGetPrivateInputLayer(layer) || layer->IsInputSkip()) return;
    AnswerAsync((layer->*dispatch)()).Forget();
}

// For inputs without a status: the layer's scope is never updated from here.
void BattleInputData::Plain(Engine::Task<> (IPrivateInputLayer::*dispatch)()) {
    IPrivateInputLayer* layer = nullptr;
    if (!TryGetPrivateInputLayer(layer) || layer->IsInputSkip()) return;
    (layer->*dispatch)().Forget();
}

void BattleInputData::OnSideSelect(float value) {
    IPrivateInputLayer* layer = nullptr;
    if (!TryGetPrivateInputLayer(layer) || layer->IsInputSkip()) return;
    layer->OnSideSelectAsync(value).Forget();
}

void BattleInputData::OnUpDownSelect(float value) {
    IPrivateInputLayer* layer = nullptr;
    if (!TryGetPrivateInputLayer(layer) || layer->IsInputSkip()) return;
    AnswerAsync(layer->OnUpDownSelectAsync(value)).Forget();
}

void BattleInputData::OnScrollVertical(float value) {
    IPrivateInputLayer* layer = nullptr;
    if (!TryGetPrivateInputLayer(layer) || layer->IsInputSkip()) return;
    layer->OnScrollVerticalAsync(value).Forget();
}

}  // namespace Zelt::App::Battle
