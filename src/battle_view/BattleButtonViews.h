#pragma once
// The small HUD parts around the hand: the energy counter, the turn-end button and the operation
// guide, and the look that shows a HUD part's states on screen.

#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "battle/tokens/EnergyData.h"
#include "battle/view/ViewContract.h"
#include "battle_view/BattleHUD.h"
#include "battle_view/BattleMenuViews.h"
#include "core/input/KeyHints.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/scene/Transform.h"
#include "engine/runtime/Signal.h"
#include "engine/ui/Text.h"
#include "ui/common/KeyGuideText.h"

namespace Zelt::App::Battle {
class CardUsingAction;
}

namespace Zelt::App::Battle::View {

// Shows a HUD part's animation states: its show and hide as a fade of its group, a tint of one
// graphic per named state of a look player, and a short pulse of a node while a pulse state plays.
class HudLook final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;

    // Makes `node` fade with `hud` through a canvas group of its own (added when missing, like the
    // look itself); with `pointerOnlyWhileShown` the node also takes the pointer only while the HUD is
    // shown. The look returned can take tints and pulses too.
    static HudLook& FadeWith(Engine::SceneNode& node, UI::AnimatableUI* hud, bool pointerOnlyWhileShown = false);

    void SetHud(UI::AnimatableUI* hud, Engine::Ui::CanvasGroup* group);
    void SetTint(Engine::ClipPlayer* player, Engine::Ui::Graphic* graphic,
                 std::vector<std::pair<std::string, Engine::Color>> colors);
    void SetPulse(Engine::ClipPlayer* player, std::string state, Engine::Transform* target);

protected:
    void LateUpdate() override;

private:
    void ApplyPointer();

    Engine::Handle<UI::AnimatableUI> m_hud;
    Engine::Handle<Engine::Ui::CanvasGroup> m_group;
    bool m_pointerOnlyWhileShown = false;
    Engine::Handle<Engine::ClipPlayer> m_tintPlayer;
    Engine::Handle<Engine::Ui::Graphic> m_tintGraphic;
    std::vector<std::pair<std::string, Engine::Color>> m_tints;
    Engine::Handle<Engine::ClipPlayer> m_pulsePlayer;
    std::string m_pulseState;
    Engine::Handle<Engine::Transform> m_pulseTarget;
};

// A player of the named states, each lasting `seconds` (the show and hide states of a HUD part and its
// looks).
std::shared_ptr<const Engine::ClipSet> HudClips(const std::vector<std::string>& states, float seconds);

class EnergyView final : public BattleHUD, public Helper::IViewInitializable {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_update = "Update";
    static constexpr const char* k_valid = "valid";
    static constexpr const char* k_invalid = "invalid";

    struct Parts {
        Engine::Ui::Text* countText = nullptr;
        // Plays "valid" and "invalid".
        Engine::ClipPlayer* stateAnimator = nullptr;
        // Plays "Update".
        Engine::ClipPlayer* updateAnimation = nullptr;
    };
    void SetParts(const Parts& parts);

    void Setup(IManageableBattleAction& manageable) override;
    void UpdateEnergyCount(const IEnergyData& energyData);
    void OnUpdateEnergyIfShow(const IEnergyData& energyData);
    void OnUpdateEnergyIfShowAfter(const IEnergyData& energyData);

    int PrevCount() const { return m_prevCount; }
    Engine::Ui::Text* CountText() const { return m_countText.Get(); }

protected:
    void OnDestroy() override;

private:
    void PlayState(const char* state);
    void PlayUpdate();

    Engine::Handle<Engine::Ui::Text> m_countText;
    Engine::Handle<Engine::ClipPlayer> m_stateAnimator;
    Engine::Handle<Engine::ClipPlayer> m_updateAnimation;
    int m_prevCount = 0;
    std::shared_ptr<Engine::CompositeDisposable> m_subscriptions = std::make_shared<Engine::CompositeDisposable>();
};

class TurnEndButtonView final : public BattleHUD, public Helper::IViewInitializable {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_highlight = "Highlight";
    static constexpr const char* k_invalid = "Invalid";
    static constexpr const char* k_selectSe = "se_sys_Select";

    void SetMenuElement(MenuElementSelectorView* element) { m_menuElementSelectorView = element; }
    MenuElementSelectorView* MenuElement() const { return m_menuElementSelectorView.Get(); }
    // Plays "ShowIdle", "Highlight" and "Invalid"; without one they go to the HUD's own player. Apart
    // from the show and hide, a show does not overwrite the focus look.
    void SetLookPlayer(Engine::ClipPlayer* player) { m_lookPlayer = player; }
    Engine::ClipPlayer* LookPlayer() const { return m_lookPlayer ? m_lookPlayer.Get() : ClipPlayer(); }

    void Setup(IManageableBattleAction& manageable) override;
    void OnFocus(bool focus, bool fromPointer);
    void OnEnemyTurnStart() { Play(k_invalid); }
    bool CurrentFocus() const { return m_currentFocus; }

protected:
    void OnDestroy() override;

private:
    void Play(const char* state);

    Engine::Handle<MenuElementSelectorView> m_menuElementSelectorView;
    Engine::Handle<Engine::ClipPlayer> m_lookPlayer;
    bool m_currentFocus = false;
    std::shared_ptr<Engine::CompositeDisposable> m_subscriptions = std::make_shared<Engine::CompositeDisposable>();
};

// The operation guide: which key or pad button does what in the current input layer, in the words of
// the device last used. Nothing is shown while the player has nothing to press.
class OperationGuideRootView final : public BattleHUD, public Helper::IViewInitializable {
public:
    static constexpr bool kCloneable = false;

    // What the player may be pressing for; the guide's lines follow it. TurnEndButton is the hand's
    // layer with the cursor on the turn-end button, where the submit ends the turn.
    enum class Layer { None, Hand, Target, HandChoice, SpecialCard, DeckTop, TurnEndButton };

    // The text the guide writes its lines on, through the shared key guide on the text's node.
    void SetText(Engine::Ui::Text* text);
    Engine::Ui::Text* Text() const { return m_text.Get(); }
    // The box behind the lines: drawn only while there is a line to read.
    void SetBack(Engine::Ui::Image* back);
    void Setup(IManageableBattleAction& manageable) override;

    Layer CurrentLayer() const { return m_layer; }
    InputManagement::KeyDevice CurrentDevice() const;
    // The lines for a layer and a device ("[Enter] Play", one a line), in the current language.
    static std::string GuideText(Layer layer, InputManagement::KeyDevice device);
    static Layer LayerOf(const std::optional<std::type_index>& layer);

protected:
    void OnDestroy() override;

private:
    void Refresh();

    Engine::Handle<Engine::Ui::Text> m_text;
    Engine::Handle<UI::KeyGuideText> m_keyGuide;
    Engine::Handle<Engine::Ui::Image> m_back;
    Layer m_layer = Layer::None;
    Layer m_inputLayer = Layer::None;
    bool m_turnEndSelected = false;
    // Read while the hand's or the target choice's layer is current: while a card plays, neither takes keys.
    const CardUsingAction* m_cardUsing = nullptr;
    std::shared_ptr<Engine::CompositeDisposable> m_subscriptions = std::make_shared<Engine::CompositeDisposable>();
};

// The run's money during the battle (the in-run menu's bar, which shows it elsewhere, is hidden here):
// the partner's coins, following every change.
class BattleMoneyView final : public Engine::Component, public Helper::IViewInitializable {
public:
    static constexpr bool kCloneable = false;
    void SetText(Engine::Ui::Text* text) { m_text = text; }
    Engine::Ui::Text* Text() const { return m_text.Get(); }
    void Setup(IManageableBattleAction& manageable) override;

protected:
    void OnDestroy() override { m_subscriptions->Dispose(); }

private:
    Engine::Handle<Engine::Ui::Text> m_text;
    const void* m_bound = nullptr;  // the partner whose coins are shown
    std::shared_ptr<Engine::CompositeDisposable> m_subscriptions = std::make_shared<Engine::CompositeDisposable>();
};

// Marks where the battle's back input area is; it has no behaviour of its own.
class BackInputAreaView final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
};

}  // namespace Zelt::App::Battle::View
