#pragma once
// What screens subscribe to on an action: phase callbacks and streams, the value on every frame while
// the action is held, and the key-repeat stream that drives focus movement (one step at once, one after
// a start delay, then steady steps while held).

#include <functional>
#include <string>

#include "engine/input/InputAction.h"
#include "engine/rx/Observable.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::App::InputManagement::InputActionExtensions {

inline constexpr float k_keyRepeatStartSec = 0.25f;
inline constexpr float k_keyRepeatSec = 0.1f;

// A handler added at once; the handle removes exactly it, once.
Engine::DisposablePtr OnStarted(Engine::InputAction& action, std::function<void()> callback);
Engine::DisposablePtr OnPerformed(Engine::InputAction& action, std::function<void()> callback);
Engine::DisposablePtr OnCanceled(Engine::InputAction& action, std::function<void()> callback);

// Each subscription adds its own handler; disposing removes it. Never end by themselves.
Engine::Observable<Engine::ActionContext> OnStartedAsObservable(Engine::InputAction& action);
Engine::Observable<Engine::ActionContext> OnPerformedAsObservable(Engine::InputAction& action);
Engine::Observable<Engine::ActionContext> OnCanceledAsObservable(Engine::InputAction& action);

// The owner of the value streams: the input manager's node, else a new node
// "InputActionExtensions.Observer[<action name>]" in the active scene.
Engine::SceneNode& ValueStreamOwner(const Engine::InputAction& action);

// From each start to its cancellation, the action's value on every frame tick, when `predicate`
// accepts it. After a cancellation the next start counts from the end of that frame on. Completes when
// the owner ends.
template <class T>
Engine::Observable<T> OnReadValueAsObservable(Engine::InputAction& action,
                                              std::function<bool(const T&)> predicate = {});

// Key repeat: the value at the first tick after a start, the first tick `startSec` later, then one each
// `throttleSec` (the repeat ticker swallows its own first tick), read at each tick and filtered by
// `predicate` without touching the timing. A cancellation ends the cycle; the next one arms at the end
// of that frame. Completes when the owner ends.
template <class T>
Engine::Observable<T> OnRepeatReadValueAsObservable(Engine::InputAction& action,
                                                    std::function<bool(const T&)> predicate = {},
                                                    float throttleSec = k_keyRepeatSec,
                                                    float startSec = k_keyRepeatStartSec);

extern template Engine::Observable<float> OnReadValueAsObservable<float>(Engine::InputAction&,
                                                                         std::function<bool(const float&)>);
extern template Engine::Observable<Engine::Vector2> OnReadValueAsObservable<Engine::Vector2>(
    Engine::InputAction&, std::function<bool(const Engine::Vector2&)>);
extern template Engine::Observable<float> OnRepeatReadValueAsObservable<float>(
    Engine::InputAction&, std::function<bool(const float&)>, float, float);
extern template Engine::Observable<Engine::Vector2> OnRepeatReadValueAsObservable<Engine::Vector2>(
    Engine::InputAction&, std::function<bool(const Engine::Vector2&)>, float, float);

}  // namespace Zelt::App::InputManagement::InputActionExtensions
