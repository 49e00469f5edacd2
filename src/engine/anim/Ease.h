#pragma once
// Easing curves of tweens. The numbers are stored in content, so they never change.

namespace Zelt::Engine {

enum class Ease {
    Unset = 0,  // the tween's default, OutQuad
    Linear = 1,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    Flash, InFlash, OutFlash, InOutFlash,  // 32-35; 36 and 37 are reserved
};

namespace Easing {

inline constexpr Ease kDefault = Ease::OutQuad;
inline constexpr float kDefaultOvershoot = 1.70158f;

// True for 0-35.
bool IsValid(Ease ease);
// The eased progress at t in [0, 1]. overshoot: the overshoot of Back, the amplitude of Elastic, the
// number of flashes of the Flash family; other curves ignore it. An invalid ease:
// ArgumentOutOfRangeError.
float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot);

}  // namespace Easing

}  // namespace Zelt::Engine
