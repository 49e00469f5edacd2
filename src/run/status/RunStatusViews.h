#pragma once
// The run's status display: the HP gauge, the money and the character icon. The live views poll the run
// record once per frame and show a pop-up with each change after the first value; a gauge or money view
// made for a status panel shows only what it is given.

#include <string>

#include "engine/anim/ClipPlayer.h"
#include "engine/runtime/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace Zelt::App::DungeonMenu {

// The text of one change pop-up: "<color=#RRGGBBAA>-5</color>" for a loss, "<color=#RRGGBBAA>+12</color>"
// for a gain; empty for no change.
std::string ChangePopupText(int diff, const Engine::Color& countUpColor, const Engine::Color& countDownColor);

class HpGaugeViewArea : public Engine::Component {
public:
    static constexpr bool kCloneable = false;

    struct ChangeAnimationData {
        Engine::Color m_countUpColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
        Engine::Color m_countDownColor{0.0f, 1.0f, 1.0f, 1.0f};
        Engine::Handle<Engine::ClipPlayer> m_countChangeClipPlayer;
        std::string m_countChangeAnimationName = "CountChange";
        std::string m_countDownAnimationName = "CountDown";
        Engine::Handle<Engine::Ui::Text> m_countChangeText;

        // Writes the pop-up text and plays its state; nothing for 0.
        void Play(int diff);
    };

    struct Parts {
        Engine::Ui::Image* gaugeImage = nullptr;
        Engine::Ui::Text* hpText = nullptr;
        Engine::Ui::Text* maxHPText = nullptr;
        ChangeAnimationData hpChange;
        ChangeAnimationData maxHPChange;
    };
    void SetParts(const Parts& parts);
    void SetUseForPlayRecord(bool value) { m_useForPlayRecord = value; }
    bool UseForPlayRecord() const { return m_useForPlayRecord; }

    void SetDataDirect(int hp, int maxHp);

    Engine::Ui::Image* GaugeImage() const { return m_gaugeImage.Get(); }
    ChangeAnimationData& HpChange() { return m_hpChangeData; }
    ChangeAnimationData& MaxHPChange() { return m_maxHPChangeData; }

protected:
    void Start() override;

private:
    void Setup();

    bool m_useForPlayRecord = false;
    Engine::Handle<Engine::Ui::Image> m_gaugeImage;
    Engine::Handle<Engine::Ui::Text> m_hpText;
    Engine::Handle<Engine::Ui::Text> m_maxHPText;
    ChangeAnimationData m_hpChangeData;
    ChangeAnimationData m_maxHPChangeData;
};

class MoneyViewArea : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    struct Parts {
        Engine::Ui::Text* moneyText = nullptr;
        Engine::ClipPlayer* countChangeClipPlayer = nullptr;
        Engine::Ui::Text* countChangeText = nullptr;
    };
    void SetParts(const Parts& parts);
    void SetUseForPlayRecord(bool value) { m_useForPlayRecord = value; }

    void MoneyCountChange(int moneyDiff);
    std::string MoneyText() const { return m_moneyText ? m_moneyText->GetText() : std::string(); }

    std::string m_countChangeAnimationName = "CountChange";
    std::string m_countDownAnimationName = "CountDown";
    Engine::Color m_countUpColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    Engine::Color m_countDownColor{0.0f, 1.0f, 1.0f, 1.0f};

protected:
    void Start() override;

private:
    bool m_useForPlayRecord = false;
    Engine::Handle<Engine::Ui::Text> m_moneyText;
    Engine::Handle<Engine::ClipPlayer> m_countChangeClipPlayer;
    Engine::Handle<Engine::Ui::Text> m_countChangeText;
};

class PlayableCharacterIconView : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    void SetIconImage(Engine::Ui::Image* image) { m_iconImage = image; }

protected:
    void Awake() override;
    void Start() override;

private:
    Engine::Handle<Engine::Ui::Image> m_iconImage;
};

}  // namespace Zelt::App::DungeonMenu
