/*
 * Carries out the event commands that change the stage: characters, backgrounds, the light and
 * icons. Targets other than the light are looked up by name, and a name that gives no object is
 * passed over. Changes with a duration become tweens whose callbacks hold handles, so a target may
 * go while its tween runs; a duration of zero or less sets the value at once. A waited command
 * ends after its tweens, an unwaited one leaves them running. Moves and rotations are also kept in
 * tables, so the next command of the same kind can finish them first.
 */
#include "event/scene/StageRunners.h"

#include <algorithm>

#include "battle_view/effects/StageEffects.h"
#include "core/timeline/AnimatorStateHooks.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/render/SpriteView.h"
#include "engine/scene/Transform.h"
#include "engine/task/Waits.h"
#include "engine/task/WhenAll.h"

namespace Zelt::App::Event {

using Engine::CancellationToken;
using Engine::SceneNode;
using Engine::Task;
using Engine::TweenRef;
using Battle::Effects::AuraEffectController;
using Battle::Effects::DisintegrateEffectForProgressControl;

Task<> AwaitTween(TweenRef tween, CancellationToken ct) { co_await tween.ToTask(ct); }

namespace {

// Stored numbers come from the command data; one that is no valid ease becomes Linear rather than
// reaching the tween.
Engine::Ease EaseOf(int stored) {
    const auto ease = static_cast<Engine::Ease>(stored);
    return Engine::Easing::IsValid(ease) ? ease : Engine::Ease::Linear;
}

// The dissolve shows on the flat figure as its fading picture.
void ShowDissolve(SceneNode& model, float progress) {
    // Progress runs against opacity: 0.25 gives alpha 0.75, and values outside 0 to 1 are clamped,
    // so 1.2 gives 0.
    const float alpha = 1.0f - std::clamp(progress, 0.0f, 1.0f);
    for (auto* view : model.GetComponentsInChildren<Engine::SpriteView>(Engine::IncludeInactive::Yes)) {
        auto color = view->GetColor();
        color.a = alpha;
        view->SetColor(color);
    }
}

}  // namespace

// ---- BackgroundController ----

Engine::Color BackgroundController::Color() const {
    // The first sprite speaks for all, since SetColor gives every sprite the same colour. Inactive
    // ones count too, so a hidden background can be tinted before it is shown.
    auto* view = GetNode().GetComponentInChildren<Engine::SpriteView>(Engine::IncludeInactive::Yes);
    return view ? view->GetColor() : Engine::Color::White();
}

void BackgroundController::SetColor(Engine::Color color) {
    for (auto* view : GetNode().GetComponentsInChildren<Engine::SpriteView>(Engine::IncludeInactive::Yes)) view->SetColor(color);
}

// ---- CharacterLayout ----

void CharacterLayout::SetPoints(const std::vector<SceneNode*>& points) {
    m_points.clear();
    for (auto* point : points)
        if (point) m_points.emplace(point->Name(), point);
}

void CharacterLayout::ClearLayout() {
    auto* fallback = defaultPoint.Get();
    // Without a default point there is nowhere to send the characters, so they stay where they
    // are.
    if (!fallback) return;
    for (auto& [name, point] : m_points)
        if (auto* node = point.Get())
            for (auto* child : node->GetTransform().Children()) child->SetParent(&fallback->GetTransform(), false);
}

void CharacterLayout::SetLayout(const std::vector<std::pair<std::string, SceneNode*>>& pairs) {
    // Characters on the points go back to the default point first, so one left out of the new
    // layout does not keep its old place. One paired with an unknown point stays there too.
    ClearLayout();
    for (const auto& [pointName, character] : pairs) {
        auto it = m_points.find(pointName);
        if (it == m_points.end() || !it->second || !character) continue;
        character->GetTransform().SetParent(&it->second->GetTransform(), false);
    }
}

// ---- ObjectControlCommandRunner ----

void ObjectControlCommandRunner::RegisterOperations(RunnerRegistry& registry) {
    // The handlers capture this, so the runner must outlive the registry's use of them. The first
    // two return nothing to wait for; the others return the task of the whole command.
    registry.Add<CharacterSetLayoutCommand>([this](const CharacterSetLayoutCommand& command) { CharacterSetLayout(command); });
    registry.Add<PlayAnimationCommand>([this](const PlayAnimationCommand& command) { PlayAnimation(command); });
    registry.Add<MoveCharacterCommand>(
        [this](const MoveCharacterCommand& command, CancellationToken ct) { return MoveCharacter(command, ct); });
    registry.Add<RotationCharacterCommand>(
        [this](const RotationCharacterCommand& command, CancellationToken ct) { return RotationCharacter(command, ct); });
    registry.Add<DisintegrateCharacterCommand>(
        [this](const DisintegrateCharacterCommand& command, CancellationToken ct) { return DisintegrateCharacter(command, ct); });
}

void ObjectControlCommandRunner::SetContext(EventContext& context) {
    m_isLipSyncWaitVoiceScenario = context.IsLipSyncWaitVoiceScenario();
    m_lipSyncWaitSec = context.Settings().lipSyncWaitSec;
}

void ObjectControlCommandRunner::CharacterSetLayout(const CharacterSetLayoutCommand& command) {
    std::vector<std::pair<std::string, SceneNode*>> pairs;
    for (const auto& data : command.LayoutDatas())
        if (auto* target = m_holder.GetInstance(data.TargetName())) pairs.emplace_back(data.LayoutPointName(), target);
    m_layout.SetLayout(pairs);
}

// Forces lip sync off on cached animators whose names aren't in spare, then forgets all of them,
// spared ones included. With A and B cached and B spared, A is forced off and the cache ends
// empty; PlayAnimation then enters B anew.
void ObjectControlCommandRunner::CacheAnimatorClear(const std::vector<std::string>& spare) {
    for (auto& [name, animator] : m_cachedAnimators) {
        if (std::find(spare.begin(), spare.end(), name) != spare.end()) continue;
        if (auto* live = animator.Get())
            if (auto* hook = live->FindBehaviour<LipSyncLayerStateHook>()) hook->ForceOff(animator);
    }
    m_cachedAnimators.clear();
}

// Acts only in scenarios that wait for the voice; in the others PlayAnimation has already given
// the hook an end time.
void ObjectControlCommandRunner::OnLipSyncStop() {
    if (m_isLipSyncWaitVoiceScenario) CacheAnimatorClear({});
}

Task<> ObjectControlCommandRunner::LipSyncTask(Engine::Handle<Engine::Animator> animator, bool isOn, float endSec) {
    // About two frames, as the animator's layer settles after the triggers.
    co_await Engine::NextFrame();
    co_await Engine::NextFrame();
    auto* live = animator.Get();
    if (!live) co_return;
    if (auto* hook = live->FindBehaviour<LipSyncLayerStateHook>()) hook->Play(*live, isOn, endSec);
}

void ObjectControlCommandRunner::PlayAnimation(const PlayAnimationCommand& command) {
    std::vector<std::string> spare;
    // Targets of this command are spared the forced stop, as LipSyncTask is about to set their
    // hooks anew.
    for (const auto& data : command.AnimationDatas()) spare.push_back(data.TargetName());
    CacheAnimatorClear(spare);
    for (const auto& data : command.AnimationDatas()) {
        auto* target = m_holder.GetInstance(data.TargetName());
        auto* animator = target ? target->GetComponent<Engine::Animator>() : nullptr;
        if (!animator) continue;
        if (data.IsChangeTrigger()) animator->SetTrigger(data.TriggerName());
        if (data.IsChangeFaceTrigger()) animator->SetTrigger(data.FaceTriggerName());
        if (data.IsChangeFaceStatusTrigger()) animator->SetTrigger(data.FaceStatusTriggerName());
        if (!animator->FindBehaviour<LipSyncLayerStateHook>()) continue;
        // -1 is passed in place of a time when the voice decides the end: OnLipSyncStop then
        // forces the hook off.
        const float endSec = m_isLipSyncWaitVoiceScenario ? -1.0f : m_lipSyncWaitSec;
        Engine::Handle<Engine::Animator> handle(animator);
        LipSyncTask(handle, data.IsLipSync(), endSec).Forget();
        const bool known = std::any_of(m_cachedAnimators.begin(), m_cachedAnimators.end(),
                                       [&](const auto& entry) { return entry.first == data.TargetName(); });
        if (!known) m_cachedAnimators.emplace_back(data.TargetName(), handle);
    }
}

// data is a reference into the command, and an unwaited entry can outlive that command, so all
// reads of it must come before the co_await.
Task<> ObjectControlCommandRunner::TweenOne(const CharacterTweenControlData& data, TweenKind kind, CancellationToken ct) {
    auto* target = m_holder.GetInstance(data.TargetName());
    if (!target) co_return;
    const auto* character = m_holder.GetCharacterData(data.TargetName());
    auto& transform = target->GetTransform();
    if (kind == TweenKind::Move) {
        // The end is a fixed local position, built from the character's own offset: offset (0, -1,
        // 0) and value (3, 0, 0) give (3, -1, 0), wherever the character stands now. An object
        // without character data counts as offset zero.
        const Engine::Vector3 end = (character ? character->OffsetPosition() : Engine::Vector3{}) + data.EndValue();
        if (data.WaitSec() <= 0) {
            transform.SetLocalPosition(end);
            co_return;
        }
        auto& tween = Engine::Tween::LocalMove(transform, end, data.WaitSec()).SetEase(EaseOf(data.Easing()));
        Engine::Handle<SceneNode> node(target);
        tween.OnComplete([node, end] {
            if (auto* n = node.Get()) n->GetTransform().SetLocalPosition(end);
        });
        auto ref = tween.Ref();
        // Recorded before the wait, so that the next move command can complete it while this task
        // is still suspended. Instant moves leave nothing to record.
        m_moveTweens.emplace(data.TargetName(), ref);
        auto wait = AwaitTween(ref, ct);
        co_await std::move(wait);
        co_return;
    }
    const Engine::Vector3 end = (character ? character->OffsetRotation() : Engine::Vector3{}) + data.EndValue();
    if (data.WaitSec() <= 0) {
        transform.SetLocalEulerAngles(end);
        co_return;
    }
    auto& tween = Engine::Tween::LocalRotate(transform, end, data.WaitSec()).SetEase(EaseOf(data.Easing()));
    auto ref = tween.Ref();
    m_rotateTweens.emplace(data.TargetName(), ref);
    auto wait = AwaitTween(ref, ct);
    co_await std::move(wait);
}

Task<> ObjectControlCommandRunner::TweenAll(const std::vector<CharacterTweenControlData>& datas, bool isWait, TweenKind kind,
                                            CancellationToken ct) {
    // The previous command's tweens of this kind jump to their ends first.
    auto& table = kind == TweenKind::Move ? m_moveTweens : m_rotateTweens;
    // Taken out before completing, so code that a completion sets off finds an empty table and
    // can't disturb this loop. The clear is needed because a moved-from container has no promised
    // content.
    auto previous = std::move(table);
    table.clear();
    // Covers every recorded target, also those the new command doesn't name. It must come before
    // the new entries, or an old tween could still write to the same transform.
    for (auto& [name, tween] : previous) tween.Complete();
    std::vector<Task<>> entries;
    entries.reserve(datas.size());
    // All entries are made before any is awaited, so the characters move together and the wait
    // lasts as long as the longest.
    for (const auto& data : datas) entries.push_back(TweenOne(data, kind, ct));
    if (!isWait) {
        for (auto& entry : entries) entry.Forget();
        co_return;
    }
    auto all = Engine::WhenAll(std::move(entries));
    co_await std::move(all);
}

Task<> ObjectControlCommandRunner::MoveCharacter(MoveCharacterCommand command, CancellationToken ct) {
    auto run = TweenAll(command.Datas(), command.IsWait(), TweenKind::Move, ct);
    co_await std::move(run);
}

Task<> ObjectControlCommandRunner::RotationCharacter(RotationCharacterCommand command, CancellationToken ct) {
    auto run = TweenAll(command.Datas(), command.IsWait(), TweenKind::Rotate, ct);
    co_await std::move(run);
}

// Fades a character in or out through two independent parts, the dissolve effect and the aura, and
// waits for both. The picture itself fades only through the dissolve's setter, so a character
// without that component keeps its alpha. As in TweenOne, data must be read before the await.
Task<> ObjectControlCommandRunner::DisintegrateOne(const CharacterDisintegrateControlData& data, CancellationToken ct) {
    auto* target = m_holder.GetInstance(data.TargetName());
    if (!target) co_return;
    std::vector<Task<>> parts;
    Engine::Handle<SceneNode> node(target);
    if (auto* effect = target->GetComponentInChildren<DisintegrateEffectForProgressControl>(Engine::IncludeInactive::Yes)) {
        effect->Play();
        effect->SetParameter("LifetimeMin", data.LifetimeMin());
        effect->SetParameter("LifetimeMax", data.LifetimeMax());
        effect->SetParameter("IsParticleColorSampleTexture", data.IsParticleColorSampleTexture());
        effect->SetParameter("ParticleColor", data.ParticleColor());
        effect->SetParameter("ParticleSize", data.ParticleSize());
        effect->SetParameter("Force", data.Force());
        // Progress counts what is dissolved: appearing heads for 0 (alpha 1), vanishing for 1
        // (alpha 0). The aura below runs the other way round.
        const float to = data.IsActive() ? 0.0f : 1.0f;
        Engine::Handle<DisintegrateEffectForProgressControl> handle(effect);
        auto set = [handle, node](float value) {
            if (auto* e = handle.Get()) e->Progress = value;
            if (auto* n = node.Get()) ShowDissolve(*n, value);
        };
        if (data.WaitSec() <= 0) {
            set(to);
            // The handle and token are parameters, not captures: the lambda object dies at the end
            // of this statement, and captures would die with it while the task is still suspended.
            // The stop waits a frame, so it doesn't fall in the same frame as the new value.
            parts.push_back([](Engine::Handle<DisintegrateEffectForProgressControl> h, CancellationToken t) -> Task<> {
                co_await Engine::NextFrame(t);
                if (auto* e = h.Get()) e->Stop();
            }(handle, ct));
        } else {
            auto& tween = Engine::Tween::Float(*effect, [handle] { return handle ? handle->Progress : 0.0f; }, set, to, data.WaitSec())
                              .SetEase(Engine::Ease::Linear);
            tween.OnComplete([handle] {
                if (auto* e = handle.Get()) e->Stop();
            });
            parts.push_back(AwaitTween(tween.Ref(), ct));
        }
    }
    if (auto* aura = target->GetComponent<AuraEffectController>()) {
        const float to = data.IsActive() ? 1.0f : 0.0f;
        if (data.WaitSec() <= 0) {
            aura->SetAmount(to);
            parts.push_back([](CancellationToken t) -> Task<> { co_await Engine::NextFrame(t); }(ct));
        } else {
            Engine::Handle<AuraEffectController> handle(aura);
            // The aura takes half the time: with 2 seconds it is done after 1, while the dissolve
            // runs the full 2.
            auto& tween = Engine::Tween::Float(
                              *aura, [handle] { return handle ? handle->Amount() : 0.0f; },
                              [handle](float value) {
                                  if (auto* a = handle.Get()) a->SetAmount(value);
                              },
                              to, data.WaitSec() * 0.5f)
                              .SetEase(Engine::Ease::Linear);
            parts.push_back(AwaitTween(tween.Ref(), ct));
        }
    }
    auto all = Engine::WhenAll(std::move(parts));
    co_await std::move(all);
}

Task<> ObjectControlCommandRunner::DisintegrateCharacter(DisintegrateCharacterCommand command, CancellationToken ct) {
    std::vector<Task<>> entries;
    for (const auto& data : command.Datas()) entries.push_back(DisintegrateOne(data, ct));
    if (!command.IsWait()) {
        for (auto& entry : entries) entry.Forget();
        co_return;
    }
    auto all = Engine::WhenAll(std::move(entries));
    co_await std::move(all);
}

// ---- BackgroundCommandRunner ----

void BackgroundCommandRunner::RegisterOperations(RunnerRegistry& registry) {
    registry.Add<BackgroundActiveCommand>([this](const BackgroundActiveCommand& command) { BackgroundActive(command); });
    registry.Add<BackgroundColorChangeCommand>(
        [this](const BackgroundColorChangeCommand& command, CancellationToken ct) { return BackgroundColorChange(command, ct); });
}

void BackgroundCommandRunner::BackgroundActive(const BackgroundActiveCommand& command) {
    auto* background = m_holder.GetInstance(command.Name());
    // An unknown name keeps the present background, and asking for the one already shown changes
    // nothing, so it isn't switched off and on again.
    if (!background || background == m_current.Get()) return;
    if (auto* current = m_current.Get()) current->SetActive(false);
    background->SetActive(true);
    m_current = background;
}

namespace {

// A colour tween from the current value over `sec` (0: at once), awaited or left running.
Task<> TweenColor(Engine::SceneObject& owner, std::function<Engine::Color()> get, std::function<void(Engine::Color)> set,
                  Engine::Color to, float sec, bool isWait, CancellationToken ct) {
    if (sec <= 0) {
        set(to);
        co_return;
    }
    auto ref = Engine::Tween::Color(owner, std::move(get), std::move(set), to, sec).SetEase(Engine::Ease::Linear).Ref();
    // The tween is already running under its owner; ct reaches it only through the wait below, so
    // an unwaited tween goes on without it.
    if (!isWait) co_return;
    auto wait = AwaitTween(ref, ct);
    co_await std::move(wait);
}

}  // namespace

Task<> BackgroundCommandRunner::BackgroundColorChange(BackgroundColorChangeCommand command, CancellationToken ct) {
    auto* background = m_holder.GetInstance(command.Name());
    // The controller must sit on the background's own node; without it the command does nothing.
    // The background need not be the one shown.
    auto* controller = background ? background->GetComponent<BackgroundController>() : nullptr;
    if (!controller) co_return;
    Engine::Handle<BackgroundController> handle(controller);
    auto tween = TweenColor(
        *controller, [handle] { return handle ? handle->Color() : Engine::Color::White(); },
        [handle](Engine::Color c) {
            if (auto* h = handle.Get()) h->SetColor(c);
        },
        command.Color(), command.WaitSec(), command.IsWait(), ct);
    co_await std::move(tween);
}

// ---- LightCommandRunner ----

LightCommandRunner::LightCommandRunner(Engine::Light* light) : m_light(light) {
    if (!light) return;
    // These values are what ResetRunner goes back to, so the runner must be made before anything
    // changes the light.
    m_defaultColor = light->GetColor();
    m_defaultIntensity = light->Intensity();
}

void LightCommandRunner::RegisterOperations(RunnerRegistry& registry) {
    registry.Add<LightColorChangeCommand>(
        [this](const LightColorChangeCommand& command, CancellationToken ct) { return LightColorChange(command, ct); });
    registry.Add<LightIntensityChangeCommand>(
        [this](const LightIntensityChangeCommand& command, CancellationToken ct) { return LightIntensityChange(command, ct); });
}

void LightCommandRunner::ResetRunner() {
    if (auto* light = m_light.Get()) {
        light->SetColor(m_defaultColor);
        light->SetIntensity(m_defaultIntensity);
    }
}

Task<> LightCommandRunner::LightColorChange(LightColorChangeCommand command, CancellationToken ct) {
    auto* light = m_light.Get();
    if (!light) co_return;
    // A copy of the handle, so the tween's callbacks don't capture this and an unwaited tween can
    // outlive the runner.
    auto handle = m_light;
    auto tween = TweenColor(
        *light, [handle] { return handle ? handle->GetColor() : Engine::Color::White(); },
        [handle](Engine::Color c) {
            if (auto* l = handle.Get()) l->SetColor(c);
        },
        command.LightColor(), command.WaitSec(), command.IsWait(), ct);
    co_await std::move(tween);
}

Task<> LightCommandRunner::LightIntensityChange(LightIntensityChangeCommand command, CancellationToken ct) {
    auto* light = m_light.Get();
    if (!light) co_return;
    if (command.WaitSec() <= 0) {
        light->SetIntensity(command.Intensity());
        co_return;
    }
    auto handle = m_light;
    auto ref = Engine::Tween::Float(
                   *light, [handle] { return handle ? handle->Intensity() : 0.0f; },
                   [handle](float v) {
                       if (auto* l = handle.Get()) l->SetIntensity(v);
                   },
                   command.Intensity(), command.WaitSec())
                   .SetEase(Engine::Ease::Linear)
                   .Ref();
    if (!command.IsWait()) co_return;
    auto wait = AwaitTween(ref, ct);
    co_await std::move(wait);
}

// ---- IconCommandRunner ----

void IconCommandRunner::RegisterOperations(RunnerRegistry& registry) {
    registry.Add<IconActiveCommand>([this](const IconActiveCommand& command) { IconActive(command); });
}

void IconCommandRunner::IconActive(const IconActiveCommand& command) {
    // The command names the full set of icons, not a change to it: with A and B shown, the names B
    // and C leave B and C, and an empty list hides all. Without an icon area nothing is hidden,
    // but the named icons are still shown.
    if (auto* area = m_iconArea.Get())
        for (auto* child : area->GetTransform().Children()) child->GetNode().SetActive(false);
    for (const auto& name : command.Names())
        if (auto* icon = m_holder.GetInstance(name)) icon->SetActive(true);
}

}  // namespace Zelt::App::Event
