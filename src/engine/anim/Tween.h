#pragma once
// Tween factories. Each returns the new Tweener, which the animation step advances from its next run
// and which dies with its target. Start values are read when a tween starts, after its delay.

#include <functional>
#include <vector>

#include "engine/anim/Tweener.h"
#include "engine/runtime/Math.h"

namespace Zelt::Engine {

class RectTransform;
class SceneObject;
class Transform;

enum class PathType { Linear, CatmullRom };

namespace Tween {

Tweener& LocalMove(Transform& target, Vector3 to, float duration);
Tweener& Move(Transform& target, Vector3 to, float duration);  // world position
Tweener& AnchorPos(RectTransform& target, Vector2 to, float duration);
Tweener& AnchorPosX(RectTransform& target, float to, float duration);
Tweener& AnchorPosY(RectTransform& target, float to, float duration);
Tweener& Scale(Transform& target, Vector3 to, float duration);  // local scale
Tweener& Scale(Transform& target, float to, float duration);
// Shortest way from the current rotation; euler angles in degrees.
Tweener& Rotate(Transform& target, Vector3 toEuler, float duration);  // world rotation
Tweener& LocalRotate(Transform& target, Vector3 toEuler, float duration);
Tweener& LocalRotate(Transform& target, const Quaternion& to, float duration);

// Shakes the local position around where it starts and returns there. vibrato: shakes per second;
// randomness: degrees a new direction may stray from the opposite of the last one; fadeOut: the
// strength falls to 0 over the duration. Directions come from the cosmetics stream.
Tweener& Shake(Transform& target, float duration, Vector3 strength, int vibrato = 10, float randomness = 90.0f,
               bool fadeOut = true);
Tweener& Shake(Transform& target, float duration, float strength, int vibrato = 10, float randomness = 90.0f,
               bool fadeOut = true);
// Moves the world position through the points, starting where the target is, at constant speed
// (curve lengths measured with `resolution` samples per segment). No points: ArgumentError.
Tweener& Path(Transform& target, std::vector<Vector3> points, float duration,
              PathType type = PathType::CatmullRom, int resolution = 10);

// Generic tweens over a getter and a setter; with a target they die with it.
Tweener& Float(std::function<float()> get, std::function<void(float)> set, float to, float duration);
Tweener& Float(SceneObject& target, std::function<float()> get, std::function<void(float)> set, float to,
               float duration);
Tweener& Color(std::function<Engine::Color()> get, std::function<void(Engine::Color)> set, Engine::Color to,
               float duration);
Tweener& Color(SceneObject& target, std::function<Engine::Color()> get, std::function<void(Engine::Color)> set,
               Engine::Color to, float duration);

// Kills every active tween of the target, completing them first when asked; returns how many.
int Kill(const SceneObject& target, bool complete = false);
// Active tweens (of a target).
int ActiveCount();
int ActiveCount(const SceneObject& target);

// The animation step's part: advances every tween that was active when the step began.
void Step();
// For tests: drops every tween without callbacks; their tasks complete.
void Reset();

}  // namespace Tween

}  // namespace Zelt::Engine
