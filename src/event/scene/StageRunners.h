#pragma once
// The stage commands of an event: the characters (layout, animation and lip sync, moves, turns,
// dissolves), the backgrounds and their tint, the stage light and the icons. They act on the objects
// the stage holder preloaded, found by their scenario names; a name that was not spawned is passed
// over. Timed changes are tweens on the game clock, so a headless scene runs them on its virtual time.

#include <map>
#include <string>
#include <vector>

#include "engine/anim/Tweener.h"
#include "engine/render/Light.h"
#include "engine/runtime/MathColor.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"
#include "event/scenario/CommandEngine.h"
#include "event/scenario/EventContext.h"
#include "event/scenario/StageCommands.h"
#include "event/scene/EventResourceHolder.h"

namespace Zelt::Engine {
class Animator;
}

namespace Zelt::App::Event {

// Tints a background: its picture's colour (the sprite on its node or below), white without one.
class BackgroundController final : public Engine::Component {
public:
    Engine::Color Color() const;
    void SetColor(Engine::Color color);
};

// The named points where characters stand; each point is known by its node's name.
class CharacterLayout {
public:
    Engine::Handle<Engine::SceneNode> defaultPoint;
    void SetPoints(const std::vector<Engine::SceneNode*>& points);
    // Clears the layout, then hangs each character under its named point; unknown points are skipped.
    // Local placement is kept, so a character's offset now counts from its new point.
    void SetLayout(const std::vector<std::pair<std::string, Engine::SceneNode*>>& pairs);
    // Every character on a point goes back under the default point.
    void ClearLayout();

private:
    std::map<std::string, Engine::Handle<Engine::SceneNode>, std::less<>> m_points;
};

class ObjectControlCommandRunner final : public BaseCommandRunner, public IUsingEventContext {
public:
    ObjectControlCommandRunner(EventResourceHolder& holder, CharacterLayout& layout) : m_holder(holder), m_layout(layout) {}
    void RegisterOperations(RunnerRegistry& registry) override;
    void ResetRunner() override { CacheAnimatorClear({}); }
    void SetContext(EventContext& context) override;

    void CharacterSetLayout(const CharacterSetLayoutCommand& command);
    void PlayAnimation(const PlayAnimationCommand& command);
    Engine::Task<> MoveCharacter(MoveCharacterCommand command, Engine::CancellationToken ct);
    Engine::Task<> RotationCharacter(RotationCharacterCommand command, Engine::CancellationToken ct);
    Engine::Task<> DisintegrateCharacter(DisintegrateCharacterCommand command, Engine::CancellationToken ct);
    // Closes the mouths this runner opened, but those of `spare`, and forgets every animator.
    void CacheAnimatorClear(const std::vector<std::string>& spare);
    // The voices of a line have ended: in a scenario whose lip sync waits for the voice, mouths close.
    void OnLipSyncStop();

private:
    enum class TweenKind { Move, Rotate };
    Engine::Task<> TweenAll(const std::vector<CharacterTweenControlData>& datas, bool isWait, TweenKind kind,
                            Engine::CancellationToken ct);
    Engine::Task<> TweenOne(const CharacterTweenControlData& data, TweenKind kind, Engine::CancellationToken ct);
    Engine::Task<> DisintegrateOne(const CharacterDisintegrateControlData& data, Engine::CancellationToken ct);
    static Engine::Task<> LipSyncTask(Engine::Handle<Engine::Animator> animator, bool isOn, float endSec);

    EventResourceHolder& m_holder;
    CharacterLayout& m_layout;
    std::vector<std::pair<std::string, Engine::Handle<Engine::Animator>>> m_cachedAnimators;
    std::map<std::string, Engine::TweenRef, std::less<>> m_moveTweens;
    std::map<std::string, Engine::TweenRef, std::less<>> m_rotateTweens;
    bool m_isLipSyncWaitVoiceScenario = false;
    float m_lipSyncWaitSec = 0;
};

class BackgroundCommandRunner final : public BaseCommandRunner {
public:
    explicit BackgroundCommandRunner(EventResourceHolder& holder) : m_holder(holder) {}
    void RegisterOperations(RunnerRegistry& registry) override;
    void BackgroundActive(const BackgroundActiveCommand& command);
    Engine::Task<> BackgroundColorChange(BackgroundColorChangeCommand command, Engine::CancellationToken ct);
    Engine::SceneNode* CurrentBackground() const { return m_current.Get(); }

private:
    EventResourceHolder& m_holder;
    Engine::Handle<Engine::SceneNode> m_current;
};

class LightCommandRunner final : public BaseCommandRunner {
public:
    // The light's colour and intensity now are what a reset returns to.
    explicit LightCommandRunner(Engine::Light* light);
    void RegisterOperations(RunnerRegistry& registry) override;
    void ResetRunner() override;
    Engine::Task<> LightColorChange(LightColorChangeCommand command, Engine::CancellationToken ct);
    Engine::Task<> LightIntensityChange(LightIntensityChangeCommand command, Engine::CancellationToken ct);

private:
    Engine::Handle<Engine::Light> m_light;
    Engine::Color m_defaultColor = Engine::Color::White();
    float m_defaultIntensity = 1;
};

class IconCommandRunner final : public BaseCommandRunner {
public:
    // `iconArea`: the node whose direct children are the icons (where the holder spawns them).
    IconCommandRunner(EventResourceHolder& holder, Engine::SceneNode* iconArea) : m_holder(holder), m_iconArea(iconArea) {}
    void RegisterOperations(RunnerRegistry& registry) override;
    void IconActive(const IconActiveCommand& command);

private:
    EventResourceHolder& m_holder;
    Engine::Handle<Engine::SceneNode> m_iconArea;
};

// A tween's wait, ended by its end or by `ct` (which kills it where it stands).
Engine::Task<> AwaitTween(Engine::TweenRef tween, Engine::CancellationToken ct);

}  // namespace Zelt::App::Event
