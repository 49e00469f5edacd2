#pragma once
// Sound-effect, voice and particle-effect requests that markers and views put on the message broker.

#include <string>

namespace Zelt::App::Battle {

// The kinds of voice a timeline's voice marker asks for.
struct TokenVoiceMarker {
    enum class InputType { Custom = 0, Entry = 1, Win = 2, Lose = 3, BossEntry = 4 };
};

struct SendSEData {
    std::string SeID;
};

struct SendVoiceData {
    TokenVoiceMarker::InputType Type = TokenVoiceMarker::InputType::Custom;
    std::string VoiceGroupID;
};

struct SendParticleEffectData {
    std::string EffectCategory;
};

}  // namespace Zelt::App::Battle
