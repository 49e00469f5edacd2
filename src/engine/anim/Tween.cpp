/*
 * Creates tweens for transforms, rects and arbitrary getter and setter pairs, and advances them
 * together. A maker supplies a start function, which captures the beginning state in shared
 * storage, and an apply function, which writes the value for an eased progress; start has to run
 * before apply. Add wraps both in a Tweener and stores it in one list used by the whole module.
 * Step advances that list and then removes the inactive entries, so a tween that was killed or has
 * ended stays listed until then.
 */
#include "engine/anim/Tween.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Transform.h"

namespace Zelt::Engine::Tween {
namespace {

std::vector<std::shared_ptr<Tweener>>& Tweens() {
    static std::vector<std::shared_ptr<Tweener>> tweens;
    return tweens;
}

// The returned reference is backed by the list's shared_ptr, so it may dangle once the tween is
// inactive and Step has removed it.
Tweener& Add(SceneObject* target, float duration, Tweener::StartFn start, Tweener::ApplyFn apply) {
    auto tween = std::make_shared<Tweener>(target, duration, std::move(start), std::move(apply));
    Tweens().push_back(tween);
    return *tween;
}

// from + (to - from) * (increments + eased), exact at both ends of the first pass.
template <class T>
T Interpolate(const T& from, const T& to, float eased, int increments) {
    if (increments == 0) {
        // The end values are returned as they are, because from + (to - from) can miss to by a
        // rounding error.
        if (eased == 0.0f) return from;
        if (eased == 1.0f) return to;
    }
    // From 2 to 5 with increments 1 and eased 0.5 gives 2 + 3 * 1.5 = 6.5, so a later pass goes on
    // where the one before ended.
    return from + (to - from) * (static_cast<float>(increments) + eased);
}

// A tween of a value read by get and written by set.
template <class T, class Get, class Set>
Tweener& ValueTween(SceneObject* target, Get get, Set set, T to, float duration) {
    // Both lambdas share this cell: start fills it and apply reads it. The value is read when the
    // tween starts, not when it is created, so changes made in between are respected.
    auto from = std::make_shared<T>();
    return Add(
        target, duration, [from, get] { *from = get(); },
        [from, set, to](float eased, int increments) { set(Interpolate(*from, to, eased, increments)); });
}

Tweener& RotationTween(Transform& target, bool local, Quaternion to, float duration) {
    auto from = std::make_shared<Quaternion>();
    Transform* t = &target;
    auto read = [t, local] { return local ? t->LocalRotation() : t->Rotation(); };
    auto write = [t, local](const Quaternion& q) { local ? t->SetLocalRotation(q) : t->SetRotation(q); };
    return Add(
        &target, duration, [from, read] { *from = read(); },
        [from, write, to](float eased, int increments) {
            // Each Incremental pass turns on by the same change.
            const Quaternion change = to * Quaternion::Inverse(*from);
            // change * from equals to, so multiplying by change on the left repeats the same turn.
            // With increments 2, base is from turned twice and end is from turned three times.
            Quaternion base = *from;
            for (int i = 0; i < increments; ++i) base = change * base;
            const Quaternion end = change * base;
            if (eased == 1.0f && increments == 0) {
                // Writes the requested rotation itself rather than the product, which carries
                // rounding.
                write(to);
            } else if (eased == 0.0f) {
                write(base);
            } else {
                // Unclamped so that an ease that overshoots 0..1 can swing past either end.
                write(Quaternion::SlerpUnclamped(base, end, eased));
            }
        });
}

// The curve passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only bend it, the slope at p1
// being (p2 - p0) / 2.
Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

// A path through points, walked at constant speed along a table of sampled lengths.
class PathCurve {
public:
    // Needs at least one point. A single point leaves just the zero entry in each table, and At is
    // not called.
    PathCurve(std::vector<Vector3> points, PathType type, int resolution)
        : m_points(std::move(points)), m_type(type) {
        const int segments = static_cast<int>(m_points.size()) - 1;
        // A straight segment is measured exactly by its end alone, while a curved one is
        // approximated by chords. Three points at resolution 10 give 2 * 10 + 1 = 21 table
        // entries.
        const int samples = type == PathType::Linear ? 1 : std::max(1, resolution);
        m_params.push_back(0.0f);
        m_lengths.push_back(0.0f);
        Vector3 last = m_points.front();
        for (int s = 0; s < segments; ++s) {
            for (int j = 1; j <= samples; ++j) {
                const float u = static_cast<float>(s) + static_cast<float>(j) / static_cast<float>(samples);
                const Vector3 p = At(u);
                m_params.push_back(u);
                m_lengths.push_back(m_lengths.back() + Vector3::Distance(last, p));
                last = p;
            }
        }
    }

    Vector3 AtProgress(float progress) const {
        // Progress outside 0..1 is held at the ends, so an overshooting ease does not leave the
        // path.
        if (progress >= 1.0f) return m_points.back();
        if (progress <= 0.0f) return m_points.front();
        const float total = m_lengths.back();
        // All points coincide, so there is no length to divide up.
        if (total <= 0.0f) return m_points.back();
        const float d = progress * total;
        // With straight segments of length 2 and 4 the table is 0, 2, 6. Progress 0.5 means
        // distance 3, found at k = 2 with frac 0.25, so the curve parameter is 1.25.
        const auto it = std::lower_bound(m_lengths.begin(), m_lengths.end(), d);
        // At least 1, so that k - 1 stays inside the table.
        const auto k = static_cast<std::size_t>(std::max<std::ptrdiff_t>(1, it - m_lengths.begin()));
        const float span = m_lengths[k] - m_lengths[k - 1];
        const float frac = span > 0.0f ? (d - m_lengths[k - 1]) / span : 0.0f;
        return At(m_params[k - 1] + (m_params[k] - m_params[k - 1]) * frac);
    }

private:
    Vector3 At(float u) const {
        const int segments = static_cast<int>(m_points.size()) - 1;
        // The very end belongs to the last segment: with two segments, u = 2 becomes s = 1 and t =
        // 1 instead of reading past the points.
        int s = std::min(segments - 1, static_cast<int>(std::floor(u)));
        s = std::max(0, s);
        const float t = u - static_cast<float>(s);
        const auto i = static_cast<std::size_t>(s);
        if (m_type == PathType::Linear) return Vector3::LerpUnclamped(m_points[i], m_points[i + 1], t);
        // The first and last segments have no outer neighbour, so their own end point stands in
        // for it.
        const Vector3 p0 = i == 0 ? m_points[0] : m_points[i - 1];
        const Vector3 p3 = i + 2 < m_points.size() ? m_points[i + 2] : m_points[i + 1];
        return CatmullRom(p0, m_points[i], m_points[i + 1], p3, t);
    }

    std::vector<Vector3> m_points;
    PathType m_type;
    std::vector<float> m_params;   // curve parameter of each sample: segment + t
    std::vector<float> m_lengths;  // distance along the samples up to each
};

}  // namespace

Tweener& LocalMove(Transform& target, Vector3 to, float duration) {
    // The lambdas hold just this address. The object is also passed on as the tween's target,
    // which is what Kill and ActiveCount compare.
    Transform* t = &target;
    return ValueTween(
        &target, [t] { return t->LocalPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, to, duration);
}

Tweener& Move(Transform& target, Vector3 to, float duration) {
    Transform* t = &target;
    return ValueTween(
        &target, [t] { return t->Position(); }, [t](Vector3 v) { t->SetPosition(v); }, to, duration);
}

Tweener& AnchorPos(RectTransform& target, Vector2 to, float duration) {
    RectTransform* t = &target;
    return ValueTween(
        &target, [t] { return t->AnchoredPosition(); }, [t](Vector2 v) { t->SetAnchoredPosition(v); }, to,
        duration);
}

Tweener& AnchorPosX(RectTransform& target, float to, float duration) {
    RectTransform* t = &target;
    // The setter reads the other axis afresh at each write, so an X and a Y tween can run on the
    // same rect without undoing each other.
    return ValueTween(
        &target, [t] { return t->AnchoredPosition().x; },
        [t](float x) { t->SetAnchoredPosition({x, t->AnchoredPosition().y}); }, to, duration);
}

Tweener& AnchorPosY(RectTransform& target, float to, float duration) {
    RectTransform* t = &target;
    return ValueTween(
        &target, [t] { return t->AnchoredPosition().y; },
        [t](float y) { t->SetAnchoredPosition({t->AnchoredPosition().x, y}); }, to, duration);
}

Tweener& Scale(Transform& target, Vector3 to, float duration) {
    Transform* t = &target;
    return ValueTween(
        &target, [t] { return t->LocalScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, to, duration);
}

Tweener& Scale(Transform& target, float to, float duration) { return Scale(target, Vector3{to, to, to}, duration); }

Tweener& Rotate(Transform& target, Vector3 toEuler, float duration) {
    // Full turns are lost in a quaternion: an angle of 450 ends in the same pose as 90.
    return RotationTween(target, false, Quaternion::Euler(toEuler), duration);
}

Tweener& LocalRotate(Transform& target, Vector3 toEuler, float duration) {
    return RotationTween(target, true, Quaternion::Euler(toEuler), duration);
}

Tweener& LocalRotate(Transform& target, const Quaternion& to, float duration) {
    return RotationTween(target, true, to, duration);
}

Tweener& Shake(Transform& target, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
    struct State {
        Vector3 origin;
        std::vector<Vector3> offsets;  // from zero through the shakes back to zero
    };
    auto state = std::make_shared<State>();
    Transform* t = &target;
    // Origin and offsets are drawn up when the tween starts, so the shake is centred on where the
    // object is then.
    auto start = [state, t, duration, strength, vibrato, randomness, fadeOut] {
        state->origin = t->LocalPosition();
        // Vibrato 10 over 0.5 seconds gives 5 segments. The minimum of 2 leaves room for one shake
        // between the two zero offsets.
        const int count = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
        IGameRandom& random = Random::Stream(RandomStream::Cosmetics);
        state->offsets.assign(1, Vector3::Zero());
        float angle = random.Range(0.0f, 360.0f);
        for (int i = 0; i < count - 1; ++i) {
            // Flips to roughly the opposite side each time, off by at most randomness degrees.
            if (i > 0) angle += 180.0f + random.Range(-randomness, randomness);
            // With count 5 the powers are 1, 0.8, 0.6 and 0.4; the closing zero offset does the
            // rest of the fade.
            const float power = fadeOut ? static_cast<float>(count - i) / static_cast<float>(count) : 1.0f;
            const float radians = angle * Math::kDeg2Rad;
            const Vector3 direction{std::cos(radians), std::sin(radians), random.Range(-1.0f, 1.0f)};
            state->offsets.push_back(Vector3::Scale(strength, direction) * power);
        }
        state->offsets.push_back(Vector3::Zero());
    };
    auto apply = [state, t](float eased, int) {
        const float e = Math::Clamp01(eased);
        const auto segments = static_cast<float>(state->offsets.size() - 1);
        const float u = e * segments;
        // At e = 1, u equals the segment count, so the index is capped to keep i + 1 valid. The
        // blend then lands on the last offset, zero, and the object is back at its origin.
        const auto i = std::min(state->offsets.size() - 2, static_cast<std::size_t>(u));
        const Vector3 offset =
            Vector3::LerpUnclamped(state->offsets[i], state->offsets[i + 1], u - static_cast<float>(i));
        // Writes an absolute position, so other changes to the local position during the shake are
        // overwritten.
        t->SetLocalPosition(state->origin + offset);
    };
    // Linear gives the shakes equal time; the returned tween lets the caller choose another ease.
    return Add(&target, duration, std::move(start), std::move(apply)).SetEase(Ease::Linear);
}

Tweener& Shake(Transform& target, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    return Shake(target, duration, Vector3{strength, strength, strength}, vibrato, randomness, fadeOut);
}

Tweener& Path(Transform& target, std::vector<Vector3> points, float duration, PathType type, int resolution) {
    if (points.empty()) throw ArgumentError("A path tween needs at least one point.");
    // The outer pointer is shared by both lambdas now, while the curve inside is built only at
    // start, when the first point is known.
    auto curve = std::make_shared<std::unique_ptr<PathCurve>>();
    Transform* t = &target;
    auto start = [curve, t, points = std::move(points), type, resolution] {
        std::vector<Vector3> all;
        all.reserve(points.size() + 1);
        // The current position leads the path, so even a single given point makes a curve with one
        // segment.
        all.push_back(t->Position());
        all.insert(all.end(), points.begin(), points.end());
        *curve = std::make_unique<PathCurve>(std::move(all), type, resolution);
    };
    // The pass count is ignored, so an Incremental loop walks the same path again.
    auto apply = [curve, t](float eased, int) { t->SetPosition((*curve)->AtProgress(eased)); };
    return Add(&target, duration, std::move(start), std::move(apply));
}

Tweener& Float(std::function<float()> get, std::function<void(float)> set, float to, float duration) {
    if (!get || !set) throw ArgumentError("A float tween needs a getter and a setter.");
    // With no target, Kill(target) and ActiveCount(target) cannot match this tween, and whatever
    // the two functions capture must stay valid for as long as it runs.
    return ValueTween(nullptr, std::move(get), std::move(set), to, duration);
}

Tweener& Float(SceneObject& target, std::function<float()> get, std::function<void(float)> set, float to,
               float duration) {
    if (!get || !set) throw ArgumentError("A float tween needs a getter and a setter.");
    return ValueTween(&target, std::move(get), std::move(set), to, duration);
}

Tweener& Color(std::function<Engine::Color()> get, std::function<void(Engine::Color)> set, Engine::Color to,
               float duration) {
    if (!get || !set) throw ArgumentError("A colour tween needs a getter and a setter.");
    return ValueTween(nullptr, std::move(get), std::move(set), to, duration);
}

Tweener& Color(SceneObject& target, std::function<Engine::Color()> get, std::function<void(Engine::Color)> set,
               Engine::Color to, float duration) {
    if (!get || !set) throw ArgumentError("A colour tween needs a getter and a setter.");
    return ValueTween(&target, std::move(get), std::move(set), to, duration);
}

int Kill(const SceneObject& target, bool complete) {
    // Copies: a completion callback may start or kill tweens.
    auto tweens = Tweens();
    int killed = 0;
    for (const auto& tween : tweens) {
        // Activity is tested at each turn because an earlier callback may already have killed this
        // one. Tweens started by a callback are not in the copy and survive.
        if (tween->IsActive() && tween->Target() == &target) {
            tween->Kill(complete);
            ++killed;
        }
    }
    return killed;
}

int ActiveCount() {
    return static_cast<int>(
        std::count_if(Tweens().begin(), Tweens().end(), [](const auto& t) { return t->IsActive(); }));
}

int ActiveCount(const SceneObject& target) {
    return static_cast<int>(std::count_if(Tweens().begin(), Tweens().end(), [&](const auto& t) {
        return t->IsActive() && t->Target() == &target;
    }));
}

void Step() {
    const float unscaled = Time::UnscaledDeltaTime();
    const float scaled = Time::DeltaTime();
    // Tweens added during the loop wait for the next step. The second loop condition covers a
    // callback that shrinks the list, as Reset does.
    const std::size_t count = Tweens().size();
    for (std::size_t i = 0; i < count && i < Tweens().size(); ++i) {
        // A shared_ptr copy, so the tween survives if its callback adds to the list and
        // reallocates it, or empties it.
        auto tween = Tweens()[i];
        tween->Advance(unscaled, scaled);
    }
    auto& tweens = Tweens();
    // Removal waits until the loop is over, so that indices do not shift under it.
    tweens.erase(std::remove_if(tweens.begin(), tweens.end(), [](const auto& t) { return !t->IsActive(); }),
                 tweens.end());
}

void Reset() {
    auto tweens = std::move(Tweens());
    // A moved-from vector has no guaranteed content, so it is cleared explicitly.
    Tweens().clear();
    // The completion callback is removed before the kill, so it cannot start new tweens during the
    // reset.
    for (const auto& tween : tweens) tween->OnComplete(nullptr).Kill(false);
}

}  // namespace Zelt::Engine::Tween
