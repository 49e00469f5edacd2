/*
 * Describes what a scenario asks of the event stage as value records without setters. A
 * constructor or the stored JSON fills the private fields, const accessors hand them out, and
 * TypeName gives the class name as text. Character commands carry a list of per-character entries
 * built on one shared base, so a single command can direct several characters, while the others
 * hold their settings directly. Commands that can hold up the scenario store an IsWait flag, which
 * the code carrying them out has to read. Member initialisers fix the values of a default-built
 * record, and two families of like-shaped commands are generated by macros.
 */
#pragma once
// The commands that direct the event stage (characters, backgrounds, the light, icons), the screen
// (fades, captions, shakes, cameras) and the sound (music and effects). Plain records of stored
// fields like every command; the event scene's runners carry them out, the headless player passes
// them over, since none of them changes the run.

#include <string>
#include <vector>

#include "engine/runtime/MathColor.h"
#include "engine/runtime/MathVector.h"
#include "event/scenario/ScenarioCommands.h"
#include "event/scenario/ScenarioValues.h"

namespace Zelt::App::Event {

// The # operator turns the argument into a string literal, so the returned view stays valid for
// the whole program: ZELT_STAGE_COMMAND(FadeCommand) yields "FadeCommand". The argument is not
// checked against the enclosing class, so the two must be kept equal by hand. Other macros below
// expand this one, so it has to stay defined until the last of them has been used.
#define ZELT_STAGE_COMMAND(Type) \
    std::string_view TypeName() const override { return #Type; }

// ---- characters ----

class CharacterControlDataBase {
public:
    // Entries are kept by value in vectors of their concrete type, and no virtual destructor is
    // declared here. Copying a derived entry into this base type would cut off its own fields, and
    // a derived entry must not be deleted through a pointer to the base.
    CharacterControlDataBase() = default;
    explicit CharacterControlDataBase(std::string targetName) : m_targetName(std::move(targetName)) {}
    // Returned by reference, like the other strings, lists, colours and vectors in these records.
    // The reference lives only as long as the record, so a task that suspends must keep the
    // command alive or copy the value first.
    const std::string& TargetName() const { return m_targetName; }
    // ZELT_NO_BASE marks the root of the entry hierarchy. Derived entries pass this class in that
    // place instead, which keeps the target name part of their stored fields without listing it
    // again.
    ZELT_JSON_FIELDS(CharacterControlDataBase, ZELT_NO_BASE, m_targetName)

protected:
    std::string m_targetName;
};

// Pairs one character with the name of a layout point. Neither name is checked here, so an unknown
// or empty one reaches whoever carries out the command.
class ChangeLayoutControlData final : public CharacterControlDataBase {
public:
    ChangeLayoutControlData() = default;
    ChangeLayoutControlData(std::string target, std::string point)
        : CharacterControlDataBase(std::move(target)), m_layoutPointName(std::move(point)) {}
    const std::string& LayoutPointName() const { return m_layoutPointName; }
    ZELT_JSON_FIELDS(ChangeLayoutControlData, CharacterControlDataBase, m_layoutPointName)

private:
    std::string m_layoutPointName;
};

// A move's target position or a rotation's target Euler angles, both counted from the character's
// offset; easing by its stored number (1 linear).
class CharacterTweenControlData final : public CharacterControlDataBase {
public:
    CharacterTweenControlData() = default;
    // The default easing repeats the initialiser of m_easing, so a constructed entry and a
    // default-built one agree. Change both together.
    CharacterTweenControlData(std::string target, Engine::Vector3 endValue, float waitSec, int easing = 1)
        : CharacterControlDataBase(std::move(target)), m_endValue(endValue), m_easing(easing), m_waitSec(waitSec) {}
    // The entry does not record whether this is a position or a set of angles. The command holding
    // it decides: MoveCharacterCommand and RotationCharacterCommand use the same entry type.
    const Engine::Vector3& EndValue() const { return m_endValue; }
    int Easing() const { return m_easing; }
    float WaitSec() const { return m_waitSec; }
    // The vector is stored as a list of exactly three numbers through JsonTraits<Vector3>: [0,
    // 1.5, 0] is read, while [0, 1.5] is refused as a mismatch.
    ZELT_JSON_FIELDS(CharacterTweenControlData, CharacterControlDataBase, m_endValue, m_easing, m_waitSec)

private:
    Engine::Vector3 m_endValue;
    int m_easing = 1;
    float m_waitSec = 0;
};

// Up to three independent triggers for one character, plus lip sync. For example, the arguments
// "Wave", "", "Blink" set the first and third change flags and leave the face flag false.
class PlayAnimationControlData final : public CharacterControlDataBase {
public:
    PlayAnimationControlData() = default;
    // Each trigger fires when its name is given.
    PlayAnimationControlData(std::string target, std::string trigger, std::string faceTrigger, std::string faceStatusTrigger,
                             bool lipSync)
        : CharacterControlDataBase(std::move(target)),
          m_changeTrigger(!trigger.empty()),
          m_triggerName(std::move(trigger)),
          m_changeFaceTrigger(!faceTrigger.empty()),
          m_faceTriggerName(std::move(faceTrigger)),
          m_changeFaceStatusTrigger(!faceStatusTrigger.empty()),
          m_faceStatusTriggerName(std::move(faceStatusTrigger)),
          m_isLipSync(lipSync) {}
    // Test this flag before using the name, and likewise for the two face triggers. The
    // constructor keeps flag and name in step, but they are stored as separate fields, so a record
    // read from JSON can hold a name whose flag is false.
    bool IsChangeTrigger() const { return m_changeTrigger; }
    const std::string& TriggerName() const { return m_triggerName; }
    bool IsChangeFaceTrigger() const { return m_changeFaceTrigger; }
    const std::string& FaceTriggerName() const { return m_faceTriggerName; }
    bool IsChangeFaceStatusTrigger() const { return m_changeFaceStatusTrigger; }
    const std::string& FaceStatusTriggerName() const { return m_faceStatusTriggerName; }
    bool IsLipSync() const { return m_isLipSync; }
    ZELT_JSON_FIELDS(PlayAnimationControlData, CharacterControlDataBase, m_changeTrigger, m_triggerName, m_changeFaceTrigger,
                     m_faceTriggerName, m_changeFaceStatusTrigger, m_faceStatusTriggerName, m_isLipSync)

private:
    // Each flag must stay declared before its name. Members are initialised in declaration order,
    // so the flag tests the constructor's argument while it is still intact; with the name first,
    // the argument would already have been moved from when empty() is called.
    bool m_changeTrigger = false;
    std::string m_triggerName;
    bool m_changeFaceTrigger = false;
    std::string m_faceTriggerName;
    bool m_changeFaceStatusTrigger = false;
    std::string m_faceStatusTriggerName;
    // A default-built entry has lip sync on, while the constructor makes the caller choose.
    bool m_isLipSync = true;
};

// Active: the character becomes whole; else it dissolves.
class CharacterDisintegrateControlData final : public CharacterControlDataBase {
public:
    CharacterDisintegrateControlData() = default;
    // Sets only the direction and the duration. The particle settings keep their initialisers
    // here, since there are no setters; other values come in through the stored fields.
    CharacterDisintegrateControlData(std::string target, bool isActive, float waitSec)
        : CharacterControlDataBase(std::move(target)), m_isActive(isActive), m_waitSec(waitSec) {}
    bool IsActive() const { return m_isActive; }
    float WaitSec() const { return m_waitSec; }
    bool IsParticleColorSampleTexture() const { return m_isParticleColorSampleTexture; }
    const Engine::Color& ParticleColor() const { return m_particleColor; }
    float ParticleSize() const { return m_particleSize; }
    const Engine::Vector3& Force() const { return m_force; }
    float LifetimeMin() const { return m_lifetimeMin; }
    float LifetimeMax() const { return m_lifetimeMax; }
    // The particle colour is stored as four numbers, alpha included. A list of three, such as [1,
    // 0.5, 0], is a mismatch rather than an opaque colour.
    ZELT_JSON_FIELDS(CharacterDisintegrateControlData, CharacterControlDataBase, m_isActive, m_waitSec,
                     m_isParticleColorSampleTexture, m_particleColor, m_particleSize, m_force, m_lifetimeMin, m_lifetimeMax)

private:
    bool m_isActive = false;
    float m_waitSec = 0;
    // True by default, so the white in m_particleColor is not what a default entry asks for. The
    // explicit colour is meant for entries that turn this off.
    bool m_isParticleColorSampleTexture = true;
    Engine::Color m_particleColor = Engine::Color::White();
    float m_particleSize = 0.02f;
    Engine::Vector3 m_force;
    // Nothing here enforces that the minimum is at most the maximum; both start at 0 and are
    // handed out as stored.
    float m_lifetimeMin = 0;
    float m_lifetimeMax = 0;
};

// Places characters at layout points. It has no duration and no wait flag, unlike the tween
// commands below. The list keeps its order, and two entries for the same character are not merged.
class CharacterSetLayoutCommand final : public BaseCommand {
public:
    ZELT_STAGE_COMMAND(CharacterSetLayoutCommand)
    CharacterSetLayoutCommand() = default;
    explicit CharacterSetLayoutCommand(std::vector<ChangeLayoutControlData> datas) : m_layoutDatas(std::move(datas)) {}
    const std::vector<ChangeLayoutControlData>& LayoutDatas() const { return m_layoutDatas; }
    ZELT_JSON_FIELDS(CharacterSetLayoutCommand, ZELT_NO_BASE, m_layoutDatas)

private:
    std::vector<ChangeLayoutControlData> m_layoutDatas;
};

// Starts animations for several characters in one command. There is no wait flag, so a pause for
// an animation to play out has to come from another command.
class PlayAnimationCommand final : public BaseCommand {
public:
    ZELT_STAGE_COMMAND(PlayAnimationCommand)
    PlayAnimationCommand() = default;
    explicit PlayAnimationCommand(std::vector<PlayAnimationControlData> datas) : m_animationDatas(std::move(datas)) {}
    const std::vector<PlayAnimationControlData>& AnimationDatas() const { return m_animationDatas; }
    ZELT_JSON_FIELDS(PlayAnimationCommand, ZELT_NO_BASE, m_animationDatas)

private:
    std::vector<PlayAnimationControlData> m_animationDatas;
};

// Generates a command that holds a list of timed entries and one wait flag for the whole list,
// while each entry keeps its own duration. The field argument names the member itself and is also
// passed to ZELT_JSON_FIELDS, so each generated class has its own field name there, yet all share
// the accessor Datas(). The closing semicolon is part of the macro, which is why its uses have
// none.
#define ZELT_STAGE_TWEEN_COMMAND(Type, Data, field)                                                          \
    class Type final : public BaseCommand {                                                                 \
    public:                                                                                                 \
        ZELT_STAGE_COMMAND(Type)                                                                            \
        Type() = default;                                                                                   \
        Type(std::vector<Data> datas, bool isWait) : field(std::move(datas)), m_isWait(isWait) {}           \
        const std::vector<Data>& Datas() const { return field; }                                            \
        bool IsWait() const { return m_isWait; }                                                            \
        ZELT_JSON_FIELDS(Type, ZELT_NO_BASE, field, m_isWait)                                               \
                                                                                                            \
    private:                                                                                                \
        std::vector<Data> field;                                                                            \
        bool m_isWait = true;                                                                               \
    };

// Here Type is replaced before ZELT_STAGE_COMMAND applies #, so TypeName returns
// "MoveCharacterCommand" and not "Type". A default-built command has an empty list and IsWait
// true.
ZELT_STAGE_TWEEN_COMMAND(MoveCharacterCommand, CharacterTweenControlData, m_moveControlDatas)
ZELT_STAGE_TWEEN_COMMAND(RotationCharacterCommand, CharacterTweenControlData, m_rotateControlDatas)
ZELT_STAGE_TWEEN_COMMAND(DisintegrateCharacterCommand, CharacterDisintegrateControlData, m_disintegrateControlDatas)

#undef ZELT_STAGE_TWEEN_COMMAND

// ---- backgrounds, light, icons ----

class BackgroundActiveCommand final : public BaseCommand {
public:
    ZELT_STAGE_COMMAND(BackgroundActiveCommand)
    BackgroundActiveCommand() = default;
    // Explicit, so a plain string does not silently turn into a command. The single-argument
    // constructors of the other commands follow the same rule.
    explicit BackgroundActiveCommand(std::string name) : m_name(std::move(name)) {}
    const std::string& Name() const { return m_name; }
    ZELT_JSON_FIELDS(BackgroundActiveCommand, ZELT_NO_BASE, m_name)

private:
    std::string m_name;
};

// Tints one named background over a time. A default-built record is white, takes 0 seconds and
// does not wait, the reverse of the tween commands, where waiting is the default.
class BackgroundColorChangeCommand final : public BaseCommand {
public:
    ZELT_STAGE_COMMAND(BackgroundColorChangeCommand)
    BackgroundColorChangeCommand() = default;
    BackgroundColorChangeCommand(std::string name, Engine::Color color, float waitSec, bool isWait)
        : m_name(std::move(name)), m_color(color), m_waitSec(waitSec), m_isWait(isWait) {}
    const std::string& Name() const { return m_name; }
    const Engine::Color& Color() const { return m_color; }
    float WaitSec() const { return m_waitSec; }
    bool IsWait() const { return m_isWait; }
    ZELT_JSON_FIELDS(BackgroundColorChangeCommand, ZELT_NO_BASE, m_name, m_color, m_waitSec, m_isWait)

private:
    std::string m_name;
    Engine::Color m_color = Engine::Color::White();
    float m_waitSec = 0;
    bool m_isWait = false;
};

// Carries no name, unlike the background's colour change: the command addresses the light as a
// whole.
class LightColorChangeCommand final : public BaseCommand {
public:
    ZELT_STAGE_COMMAND(LightColorChangeCommand)
    LightColorChangeCommand() = default;
    LightColorChangeCommand(Engine::Color color, float waitSec, bool isWait) : m_lightColor(color), m_waitSec(waitSec), m_isWait(isWait) {}
    const Engine::Color& LightColor() const { return m_lightColor; }
    float WaitSec() const { return m_waitSec; }
    bool IsWait() const { return m_isWait; }
    ZELT_JSON_FIELDS(LightColorChangeCommand, ZELT_NO_BASE, m_lightColor, m_waitSec, m_isWait)

private:
    Engine::Color m_lightColor = Engine::Color::White();
    float m_waitSec = 0;
    bool m_isWait = false;
};

// Kept apart from the light's colour, so either can change with its own duration and wait flag.
// The intensity is not clamped here and defaults to 1.
class LightIntensityChangeCommand final : public BaseCommand {
public:
    ZELT_STAGE_COMMAND(LightIntensityChangeCommand)
    LightIntensityChangeCommand() = default;
    LightIntensityChangeCommand(float intensity, float waitSec, bool isWait) : m_intensity(intensity), m_waitSec(waitSec), m_isWait(isWait) {}
    float Intensity() const { return m_intensity; }
    float WaitSec() const { return m_waitSec; }
    bool IsWait() const { return m_isWait; }
    ZELT_JSON_FIELDS(LightIntensityChangeCommand, ZELT_NO_BASE, m_intensity, m_waitSec, m_isWait)

private:
    float m_intensity = 1;
    float m_waitSec = 0;
    bool m_isWait = false;
};

// The icons to show; none hides them all.
class IconActiveCommand final : public BaseCommand {
public:
    ZELT_STAGE_COMMAND(IconActiveCommand)
    IconActiveCommand() = default;
    // An empty list is a valid request with a meaning of its own, so it must not be dropped as a
    // command with nothing to do.
    explicit IconActiveCommand(std::vector<std::string> names) : m_names(std::move(names)) {}
    const std::vector<std::string>& Names() const { return m_names; }
    ZELT_JSON_FIELDS(IconActiveCommand, ZELT_NO_BASE, m_names)

private:
    std::vector<std::string> m_names;
};

// ---- screen ----

// FadeOut covers the screen, FadeIn brings it back.
enum class FadeType { FadeIn = 0, FadeOut = 1 };
// Lists the enumerators by hand, so a new FadeType value has to be added here as well.
ZELT_ENUM_NAMES(FadeType, (FadeIn)(FadeOut));

// Stores a duration and a delay but no wait flag, so a record cannot say whether the scenario
// should go on during the fade. A default-built one is a white FadeIn of 1 second with no delay.
class FadeCommand final : public BaseCommand {
public:
    ZELT_STAGE_COMMAND(FadeCommand)
    FadeCommand() = default;
    FadeCommand(std::string name, FadeType type, Engine::Color color, float waitSec, float delayWaitSec = 0)
        : m_name(std::move(name)), m_fadeType(type), m_color(color), m_waitSec(waitSec), m_delayWaitSec(delayWaitSec) {}
    const std::string& Name() const { return m_name; }
    // The direction of the fade, not to be confused with TypeName, which names the command class.
    FadeType Type() const { return m_fadeType; }
    const Engine::Color& Color() const { return m_color; }
    float WaitSec() const { return m_waitSec; }
    float DelayWaitSec() const { return m_delayWaitSec; }
    ZELT_JSON_FIELDS(FadeCommand, ZELT_NO_BASE, m_name, m_fadeType, m_color, m_waitSec, m_delayWaitSec)

private:
    std::string m_name;
    FadeType m_fadeType = FadeType::FadeIn;
    Engine::Color m_color = Engine::Color::White();
    float m_waitSec = 1;
    float m_delayWaitSec = 0;
};

// A caption over the screen: FadeOut shows it, FadeIn removes it.
class TelopCommand final : public BaseCommand {
public:
    ZELT_STAGE_COMMAND(TelopCommand)
    TelopCommand() = default;
    // Takes a text entry where FadeCommand takes a colour; the duration and the optional delay
    // follow in the same order.
    TelopCommand(std::string name, FadeType type, std::string textEntry, float waitSec, float delayWaitSec = 0)
        : m_name(std::move(name)), m_fadeType(type), m_textEntry(std::move(textEntry)), m_waitSec(waitSec), m_delayWaitSec(delayWaitSec) {}
    const std::string& Name() const { return m_name; }
    FadeType Type() const { return m_fadeType; }
    const std::string& TextEntry() const { return m_textEntry; }
    float WaitSec() const { return m_waitSec; }
    float DelayWaitSec() const { return m_delayWaitSec; }
    ZELT_JSON_FIELDS(TelopCommand, ZELT_NO_BASE, m_name, m_fadeType, m_textEntry, m_waitSec, m_delayWaitSec)

private:
    std::string m_name;
    // The default is FadeIn, which for a caption means removal, so a record meant to show one has
    // to set FadeOut.
    FadeType m_fadeType = FadeType::FadeIn;
    std::string m_textEntry;
    float m_waitSec = 1;
    float m_delayWaitSec = 0;
};

// A strength per axis or one for all, chosen by the flag.
class ShakeStrength {
public:
    ShakeStrength() = default;
    ShakeStrength(bool is3D, Engine::Vector3 strength3D, float strength) : m_isSwitch(is3D), m_a(strength3D), m_b(strength) {}
    // Decides which of the two strengths counts: true selects Strength3D, false selects Strength.
    // Both are stored and can be read either way, so callers must ask this first. With (false, {1,
    // 2, 3}, 0.5) the strength to use is 0.5 on all axes, although Strength3D still returns {1, 2,
    // 3}.
    bool Is3D() const { return m_isSwitch; }
    const Engine::Vector3& Strength3D() const { return m_a; }
    float Strength() const { return m_b; }
    ZELT_JSON_FIELDS(ShakeStrength, ZELT_NO_BASE, m_isSwitch, m_a, m_b)

private:
    // This flag and the two values below go into ZELT_JSON_FIELDS under these very identifiers, so
    // renaming them touches the stored fields too.
    bool m_isSwitch = false;
    Engine::Vector3 m_a;
    float m_b = 0;
};

class ShakeCommand final : public BaseCommand {
public:
    ZELT_STAGE_COMMAND(ShakeCommand)
    ShakeCommand() = default;
    // Leaves vibrato, randomness and ease at their initialisers of 10, 90 and 1. Only stored
    // fields can give them other values.
    ShakeCommand(float sec, ShakeStrength strength, bool isWait) : m_sec(sec), m_strength(strength), m_isWait(isWait) {}
    float Sec() const { return m_sec; }
    // Forwards to the nested ShakeStrength, so users of the command need not know that type. The
    // same order holds: check this before choosing between the two strengths.
    bool IsStrength3D() const { return m_strength.Is3D(); }
    const Engine::Vector3& Strength3D() const { return m_strength.Strength3D(); }
    float Strength() const { return m_strength.Strength(); }
    int Vibrato() const { return m_vibrato; }
    float Randomness() const { return m_randomness; }
    int Ease() const { return m_ease; }
    bool IsWait() const { return m_isWait; }
    ZELT_JSON_FIELDS(ShakeCommand, ZELT_NO_BASE, m_sec, m_strength, m_vibrato, m_randomness, m_ease, m_isWait)

private:
    float m_sec = 0;
    ShakeStrength m_strength;
    int m_vibrato = 10;
    float m_randomness = 90;
    int m_ease = 1;
    bool m_isWait = true;
};

// Selects a virtual camera by name. The record has no duration, so IsWait is all it says about
// timing.
class ChangeCameraCommand final : public BaseCommand {
public:
    ZELT_STAGE_COMMAND(ChangeCameraCommand)
    ChangeCameraCommand() = default;
    ChangeCameraCommand(std::string name, bool isWait) : m_virtualCameraName(std::move(name)), m_isWait(isWait) {}
    const std::string& VirtualCameraName() const { return m_virtualCameraName; }
    bool IsWait() const { return m_isWait; }
    ZELT_JSON_FIELDS(ChangeCameraCommand, ZELT_NO_BASE, m_virtualCameraName, m_isWait)

private:
    std::string m_virtualCameraName;
    bool m_isWait = false;
};

// ---- sound ----

class PlayBgmCommand final : public BaseCommand {
public:
    // Unlike the stop, pause and resume commands below, starting music has neither a fade nor a
    // wait flag.
    ZELT_STAGE_COMMAND(PlayBgmCommand)
    PlayBgmCommand() = default;
    explicit PlayBgmCommand(std::string bgmID) : m_bgmID(std::move(bgmID)) {}
    const std::string& BgmID() const { return m_bgmID; }
    ZELT_JSON_FIELDS(PlayBgmCommand, ZELT_NO_BASE, m_bgmID)

private:
    std::string m_bgmID;
};

// Stop, pause and resume of the music, each with a fade (0: at once).
#define ZELT_STAGE_BGM_FADE_COMMAND(Type)                                                   \
    class Type final : public BaseCommand {                                                \
    public:                                                                                \
        ZELT_STAGE_COMMAND(Type)                                                           \
        Type() = default;                                                                  \
        Type(float fadeSec, bool isWait) : m_fadeSec(fadeSec), m_isWait(isWait) {}         \
        float FadeSec() const { return m_fadeSec; }                                        \
        bool IsWait() const { return m_isWait; }                                           \
        ZELT_JSON_FIELDS(Type, ZELT_NO_BASE, m_fadeSec, m_isWait)                          \
                                                                                           \
    private:                                                                               \
        float m_fadeSec = 1;                                                               \
        bool m_isWait = false;                                                             \
    };

// The three classes have the same fields and differ only in type and TypeName, which is what tells
// the operations apart. Default-built, each has a fade of 1 second and does not wait.
ZELT_STAGE_BGM_FADE_COMMAND(StopBgmCommand)
ZELT_STAGE_BGM_FADE_COMMAND(PauseBgmCommand)
ZELT_STAGE_BGM_FADE_COMMAND(ResumeBgmCommand)

#undef ZELT_STAGE_BGM_FADE_COMMAND

enum class PlaySEType { Single = 0, Sequence = 1 };
// Has to be extended together with the enum, as with FadeType.
ZELT_ENUM_NAMES(PlaySEType, (Single)(Sequence));

// Holds either one effect or a sequence, with the play type saying which field counts. The type of
// the first constructor argument makes the choice: a string leaves Single and an empty list, while
// a vector of "A" and "B" sets Sequence and leaves the single ID empty.
class PlaySECommand final : public BaseCommand {
public:
    ZELT_STAGE_COMMAND(PlaySECommand)
    PlaySECommand() = default;
    PlaySECommand(std::string seID, bool isWait) : m_seID(std::move(seID)), m_isWait(isWait) {}
    PlaySECommand(std::vector<std::string> sequence, bool isWait)
        : m_playType(PlaySEType::Sequence), m_sequenceSEIDs(std::move(sequence)), m_isWait(isWait) {}
    // Check this rather than whether a field is empty. Both fields are stored, so a record read
    // from JSON may have the two filled at once.
    PlaySEType PlayType() const { return m_playType; }
    const std::string& SeID() const { return m_seID; }
    const std::vector<std::string>& SequenceSEIDs() const { return m_sequenceSEIDs; }
    bool IsWait() const { return m_isWait; }
    ZELT_JSON_FIELDS(PlaySECommand, ZELT_NO_BASE, m_playType, m_seID, m_sequenceSEIDs, m_isWait)

private:
    PlaySEType m_playType = PlaySEType::Single;
    std::string m_seID;
    std::vector<std::string> m_sequenceSEIDs;
    bool m_isWait = false;
};

// Stops one effect by cue name, or every effect without a name.
class StopSECommand final : public BaseCommand {
public:
    // A default-built record has an empty name, a fade of 0 and no wait, so it asks for every
    // effect to stop at once. A name lost on the way therefore widens the command instead of
    // disabling it.
    ZELT_STAGE_COMMAND(StopSECommand)
    StopSECommand() = default;
    StopSECommand(std::string name, float fadeSec, bool isWait) : m_stopSEName(std::move(name)), m_fadeSec(fadeSec), m_isWait(isWait) {}
    const std::string& StopSEName() const { return m_stopSEName; }
    float FadeSec() const { return m_fadeSec; }
    bool IsWait() const { return m_isWait; }
    ZELT_JSON_FIELDS(StopSECommand, ZELT_NO_BASE, m_stopSEName, m_fadeSec, m_isWait)

private:
    std::string m_stopSEName;
    float m_fadeSec = 0;
    bool m_isWait = false;
};

#undef ZELT_STAGE_COMMAND

}  // namespace Zelt::App::Event
