/*
 * Turns battle state into what the HUD's counter, button, coin text and key guide show. The views
 * subscribe to model streams in Setup, and their callbacks rewrite a text, recompute a guide or
 * choose a clip state to play. HudLook supplies the visible side of those states: in LateUpdate it
 * reads which clip is playing and derives opacity, tint and scale from it. Linked scene objects
 * are fetched again at each use and checked for null, so a view with a part missing still runs.
 * Callbacks capture raw pointers to their view, which is why subscriptions are kept in groups that
 * can be disposed.
 */
#include "battle_view/BattleButtonViews.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleStartAction.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/flow/ReceiveEventMessages.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/input/PlayerFieldAffectActions.h"
#include "battle/input/PlayerHandChoiceActions.h"
#include "battle/input/PlayerThinkingDeckTopViewAction.h"
#include "battle/input/PlayerThinkingHandAction.h"
#include "battle/input/PlayerThinkingSpecialCardAction.h"
#include "core/input/KeyHints.h"
#include "core/text/TextTable.h"
#include "engine/rx/MessageBroker.h"
#include "engine/text/Format.h"
#include "engine/rx/ObservableSources.h"
#include "engine/scene/SceneNode.h"
#include "ui/common/KeyGuideText.h"
#include "ui/panels/ClipPlayerExtensions.h"

namespace Zelt::App::Battle::View {

namespace {

// Gives the first playing state in the player's own order, or null when there is no player or
// nothing plays.
const Engine::ClipPlayerState* PlayingState(const Engine::ClipPlayer* player) {
    if (!player) return nullptr;
    for (const auto& state : player->States())
        if (state.IsPlaying()) return &state;
    return nullptr;
}

}  // namespace

// Builds a clip set in code, with names and lengths only. With seconds at 0.2, a state called
// "ShowIdle" gets length 0 and "Show" gets 0.2; the test is on the end of the name and is
// case-sensitive.
std::shared_ptr<const Engine::ClipSet> HudClips(const std::vector<std::string>& states, float seconds) {
    nlohmann::json json;
    json["states"] = nlohmann::json::array();
    for (const auto& name : states) {
        const bool idle = name.ends_with("Idle");
        json["states"].push_back({{"name", name}, {"length", idle ? 0.0f : seconds}});
    }
    return Engine::ClipSet::FromJson(json);
}

// Reuses a CanvasGroup or HudLook already on the node, so calling it again rebinds the same
// components instead of stacking new ones.
HudLook& HudLook::FadeWith(Engine::SceneNode& node, UI::AnimatableUI* hud, bool pointerOnlyWhileShown) {
    auto* group = node.GetComponent<Engine::Ui::CanvasGroup>();
    if (!group) group = &node.AddComponent<Engine::Ui::CanvasGroup>();
    auto* look = node.GetComponent<HudLook>();
    if (!look) look = &node.AddComponent<HudLook>();
    look->SetHud(hud, group);
    look->m_pointerOnlyWhileShown = pointerOnlyWhileShown;
    // Applied now rather than at the next LateUpdate, so a hidden part does not take the pointer
    // in between.
    look->ApplyPointer();
    return *look;
}

void HudLook::SetHud(UI::AnimatableUI* hud, Engine::Ui::CanvasGroup* group) {
    m_hud = hud;
    m_group = group;
}

// Without the pointer option the group's raycast and interaction flags are left as they are. With
// it, a HUD that no longer exists counts as hidden.
void HudLook::ApplyPointer() {
    auto* group = m_group.Get();
    if (!m_pointerOnlyWhileShown || !group) return;
    const auto* hud = m_hud.Get();
    const bool shown = hud && hud->IsShow();
    group->SetBlocksRaycasts(shown);
    group->SetInteractable(shown);
}

// Pairs clip state names with colours. LateUpdate applies a colour while its state plays; if a
// name is listed twice, the later entry wins.
void HudLook::SetTint(Engine::ClipPlayer* player, Engine::Ui::Graphic* graphic,
                      std::vector<std::pair<std::string, Engine::Color>> colors) {
    m_tintPlayer = player;
    m_tintGraphic = graphic;
    m_tints = std::move(colors);
}

void HudLook::SetPulse(Engine::ClipPlayer* player, std::string state, Engine::Transform* target) {
    m_pulsePlayer = player;
    m_pulseState = std::move(state);
    m_pulseTarget = target;
}

// Recomputes the look from the current clip state each frame and keeps no progress of its own, so
// an interrupted clip leaves nothing to undo.
void HudLook::LateUpdate() {
    if (auto* group = m_group.Get()) {
        const auto* hud = m_hud.Get();
        float alpha = hud && hud->IsShow() ? 1.0f : 0.0f;
        // The shown flag alone gives 1 or 0; a running show or hide clip overrides it with its
        // progress. At 30 percent of the clip, showing gives 0.3 and hiding gives 0.7.
        if (const auto* state = PlayingState(hud ? hud->ClipPlayer() : nullptr)) {
            if (state->Name() == UI::AnimatableUI::k_show) alpha = state->NormalizedTime();
            if (state->Name() == UI::AnimatableUI::k_hide) alpha = 1.0f - state->NormalizedTime();
        }
        group->SetAlpha(alpha);
        ApplyPointer();
    }
    if (auto* graphic = m_tintGraphic.Get()) {
        if (const auto* state = PlayingState(m_tintPlayer.Get())) {
            // With no match the graphic keeps its last colour, so a tint outlasts the clip that
            // set it.
            for (const auto& [name, color] : m_tints)
                if (name == state->Name()) graphic->SetColor(color);
        }
    }
    if (auto* target = m_pulseTarget.Get()) {
        // Scale starts from 1 each frame, so the target returns to its normal size once the pulse
        // state stops playing.
        float scale = 1.0f;
        auto* player = m_pulsePlayer.Get();
        if (player && player->IsPlaying(m_pulseState)) {
            const float t = player->State(m_pulseState).NormalizedTime();
            // Half a sine wave: 1 at the start, 1.25 at the middle and back to 1 at the end. The
            // clamp holds a time past the end at 1, where the sine is practically zero, instead of
            // letting the scale dip below 1.
            scale = 1.0f + 0.25f * std::sin(3.14159265f * std::fmin(t, 1.0f));
        }
        target->SetLocalScale({scale, scale, 1.0f});
    }
}

// ---- Energy counter ----

void EnergyView::SetParts(const Parts& parts) {
    m_countText = parts.countText;
    m_stateAnimator = parts.stateAnimator;
    m_updateAnimation = parts.updateAnimation;
}

void EnergyView::Setup(IManageableBattleAction& manageable) {
    const IEnergyData* energy = &manageable.ReadOnlyEnergy();
    auto& d = *m_subscriptions;
    auto current = energy->CurrentCountRP().AsObservable().Share();
    // The two filters split each change by visibility: a shown counter animates, a hidden one only
    // updates its text and remembered count.
    d.Add(current.Where([this](const int&) { return IsShow(); }).Subscribe([this, energy](const int&) {
        OnUpdateEnergyIfShow(*energy);
    }));
    d.Add(current.Where([this](const int&) { return !IsShow(); }).Subscribe([this, energy](const int&) {
        UpdateEnergyCount(*energy);
    }));
    d.Add(OnShowAfterAsObservable().Subscribe(
        [this, energy](const Engine::Unit&) { OnUpdateEnergyIfShowAfter(*energy); }));
    // The default count is a plain getter without a stream, so it is watched for changes; it forms
    // the right half of the text.
    d.Add(Engine::Rx::ObserveEveryValueChanged([energy] { return energy->DefaultCount(); }, *this)
              .Subscribe([this, energy](const int&) { UpdateEnergyCount(*energy); }));
    // The energy belongs to the battle: the subscriptions end with it or with this view.
    manageable.BattleEndDisposables().Add(m_subscriptions);
    UpdateEnergyCount(*energy);
    SetupHUD(HUDType::Energy);
}

// Writes text such as "2/3" and remembers the current count for the next comparison. The count is
// stored even when there is no text component.
void EnergyView::UpdateEnergyCount(const IEnergyData& energyData) {
    m_prevCount = energyData.CurrentCountRP().Value();
    if (auto* text = m_countText.Get())
        text->SetText(std::to_string(m_prevCount) + "/" + std::to_string(energyData.DefaultCount()));
}

void EnergyView::OnUpdateEnergyIfShow(const IEnergyData& energyData) {
    const int cur = energyData.CurrentCountRP().Value();
    // Read before UpdateEnergyCount overwrites it. Going from 0 to 3 plays the valid state and
    // from 2 to 0 the invalid one, while 3 to 2 crosses no boundary and changes only the number.
    const int prev = m_prevCount;
    if (prev < cur && prev == 0)
        PlayState(k_valid);
    else if (cur == 0 && cur < prev)
        PlayState(k_invalid);
    UpdateEnergyCount(energyData);
    PlayUpdate();
}

void EnergyView::OnUpdateEnergyIfShowAfter(const IEnergyData& energyData) {
    // The look follows the current energy: energy that ran out while the counter was hidden has
    // already rewritten the previous count, so it is not compared here.
    const int cur = energyData.CurrentCountRP().Value();
    PlayState(cur > 0 ? k_valid : k_invalid);
    UpdateEnergyCount(energyData);
    PlayUpdate();
}

void EnergyView::PlayState(const char* state) { ClipPlayerExtensions::SafePlay(m_stateAnimator.Get(), state); }

void EnergyView::PlayUpdate() {
    auto* player = m_updateAnimation.Get();
    if (!ClipPlayerExtensions::HasState(player, k_update)) return;
    player->Play(k_update);
    // Rewinds the state, so a second change during the animation starts it over.
    player->State(k_update).SetTime(0.0);
}

// Ends the callbacks before the base class tears down, since they use this view.
void EnergyView::OnDestroy() {
    m_subscriptions->Dispose();
    BattleHUD::OnDestroy();
}

// ---- Turn-end button ----

void TurnEndButtonView::Setup(IManageableBattleAction& manageable) {
    auto& d = *m_subscriptions;
    if (auto* start = manageable.GetAction<PlayerTurnStartAction>()) {
        d.Add(start->OnTurnStartAsObservable().Subscribe([this](const Engine::Unit&) {
            // A hidden button is skipped here, and its remembered focus stays as it was.
            if (IsShow()) OnFocus(false, false);
        }));
    }
    if (auto* end = manageable.GetAction<PlayerTurnEndAction>())
        d.Add(end->OnTurnEndAsObservable().Subscribe([this](const Engine::Unit&) { Play(k_invalid); }));
    if (auto* thinking = manageable.GetAction<PlayerThinkingHandAction>()) {
        d.Add(thinking->OnSelectedTurnEndButtonAsObservable().Subscribe(
            [this](const PlayerThinkingHandAction::SelectedTurnEndButtonEvent& e) {
                OnFocus(std::get<0>(e), std::get<1>(e));
            }));
    }
    // After the HUD's own show, the button's focus look is applied again.
    d.Add(Engine::MessageBroker::Default()
              .Receive<HUDChangeData>()
              .Where([](const HUDChangeData& data) {
                  return data.IsShow() && BattleEnumExtensions::HasHUDType(data.HUDType(), HUDType::TurnEndButton);
              })
              .DelayFrame(1)
              .Subscribe([this](const HUDChangeData&) { OnFocus(m_currentFocus, false); }));
    manageable.BattleEndDisposables().Add(m_subscriptions);
    SetupHUD(HUDType::TurnEndButton);
}

// Stores the focus before touching the look, because the reapplication after a show reads it. Each
// call with focus set also publishes the selection sound, even if the button already had focus.
void TurnEndButtonView::OnFocus(bool focus, bool fromPointer) {
    m_currentFocus = focus;
    auto* element = m_menuElementSelectorView.Get();
    if (!focus) {
        if (element) element->Deselect();
        Play(k_showIdle);
        return;
    }
    if (element) element->Select(fromPointer);
    Play(k_highlight);
    Engine::MessageBroker::Default().Publish(SendSEData{k_selectSe});
}

void TurnEndButtonView::Play(const char* state) { ClipPlayerExtensions::SafePlay(LookPlayer(), state); }

void TurnEndButtonView::OnDestroy() {
    m_subscriptions->Dispose();
    BattleHUD::OnDestroy();
}

// ---- BattleMoneyView

void BattleMoneyView::Setup(IManageableBattleAction& manageable) {
    // Allows Setup to run again: the old callbacks end, and a fresh group is made because a
    // disposed one would not keep new subscriptions.
    m_subscriptions->Dispose();
    m_subscriptions = std::make_shared<Engine::CompositeDisposable>();
    // The partner is reached through the concrete context; with any other implementation the view
    // stays unbound.
    auto* context = dynamic_cast<BattleActionContext*>(&manageable);
    if (!context) return;
    // The partner is made while the battle sets up, after the views: its coins are followed from then.
    auto bind = [this, context] {
        auto* partner = context->Partner();
        // Bind runs now and again on the two start events, so this check keeps a partner already
        // followed from being subscribed twice.
        if (!partner || m_bound == partner) return;
        m_bound = partner;
        m_subscriptions->Add(partner->Money().TotalCoinRP().Subscribe([this](int coins) {
            if (auto* text = m_text.Get()) text->SetText(Engine::Format("{0}", coins));
        }));
    };
    // Cleared because the earlier coin subscription has just been disposed; otherwise a repeated
    // Setup with the same partner would be turned away by the check in bind.
    m_bound = nullptr;
    bind();
    if (auto* start = context->GetAction<BattleStartAction>()) {
        // The subscriptions keep their own copies of bind, whose captures are by value, so they do
        // not depend on Setup's locals.
        m_subscriptions->Add(start->OnCompletedBattleSetupAsObservable().Subscribe([bind](const Engine::Unit&) { bind(); }));
        m_subscriptions->Add(start->OnBattleEntryAsObservable().Subscribe([bind](const bool&) { bind(); }));
    }
}

// ---- OperationGuideRootView

namespace {

using GuideLayer = OperationGuideRootView::Layer;

using InputManagement::HintKey;
using InputManagement::KeyGuide;
using InputManagement::KeyGuideEntry;

// One key a line: the box beside the hand is narrow and tall.
constexpr const char* k_lineSeparator = "\n";

// The entries' order is the order of the lines on screen. Labels are text keys that are translated
// later, and a layer without keys gives an empty list, which Refresh uses to hide the backing.
std::vector<KeyGuideEntry> LinesOf(GuideLayer layer) {
    switch (layer) {
        case GuideLayer::Hand:
            return {KeyGuide(HintKey::Submit, "BATTLE_GUIDE_PLAY"),
                    KeyGuide(HintKey::North, "BATTLE_GUIDE_TO_END_TURN"),
                    KeyGuide(HintKey::West, "BATTLE_BUTTON_SPECIAL_CARD"),
                    KeyGuide(HintKey::LeftTrigger, "DECK_TITLE_BATTLE_DECK"),
                    KeyGuide(HintKey::RightTrigger, "DECK_TITLE_BATTLE_CEMETERY"),
                    KeyGuide(HintKey::RightShoulder, "DECK_TITLE_BATTLE_EXCLUDE"),
                    KeyGuide(HintKey::Start, "BATTLE_GUIDE_MENU")};
        case GuideLayer::TurnEndButton:
            return {KeyGuide(HintKey::Submit, "BATTLE_GUIDE_END_TURN"), KeyGuide(HintKey::Cancel, "Common_Back"),
                    KeyGuide(HintKey::West, "BATTLE_BUTTON_SPECIAL_CARD"),
                    KeyGuide(HintKey::LeftTrigger, "DECK_TITLE_BATTLE_DECK"),
                    KeyGuide(HintKey::RightTrigger, "DECK_TITLE_BATTLE_CEMETERY"),
                    KeyGuide(HintKey::RightShoulder, "DECK_TITLE_BATTLE_EXCLUDE"),
                    KeyGuide(HintKey::Start, "BATTLE_GUIDE_MENU")};
        case GuideLayer::Target:
            return {KeyGuide(HintKey::SelectHorizontal, "BATTLE_GUIDE_CHOOSE"),
                    // With the mouse a click on an enemy, its figure or its panel, plays the card there.
                    KeyGuide(HintKey::Submit, "BATTLE_GUIDE_TARGET", "BATTLE_GUIDE_TARGET_OR_CLICK"),
                    KeyGuide(HintKey::Cancel, "Common_Back")};
        case GuideLayer::HandChoice:
            return {KeyGuide(HintKey::SelectHorizontal, "BATTLE_GUIDE_CHOOSE"),
                    KeyGuide(HintKey::Submit, "BATTLE_GUIDE_SELECT")};
        case GuideLayer::SpecialCard:
            return {KeyGuide(HintKey::SelectHorizontal, "BATTLE_GUIDE_CHOOSE"),
                    KeyGuide(HintKey::Submit, "BATTLE_GUIDE_USE"), KeyGuide(HintKey::Cancel, "Common_Back")};
        case GuideLayer::DeckTop:
            return {KeyGuide(HintKey::Submit, "BATTLE_GUIDE_CLOSE")};
        case GuideLayer::None:
            break;
    }
    return {};
}

}  // namespace

// Maps the exact action type that holds input to a guide layer. Choosing and discarding hand cards
// share one layer; no value or an unlisted type gives None, so no keys are named.
OperationGuideRootView::Layer OperationGuideRootView::LayerOf(const std::optional<std::type_index>& layer) {
    if (!layer) return Layer::None;
    if (*layer == typeid(PlayerThinkingHandAction)) return Layer::Hand;
    if (*layer == typeid(PlayerThinkingFieldAffectAction)) return Layer::Target;
    if (*layer == typeid(PlayerThinkingHandSelectAction) || *layer == typeid(PlayerThinkingHandDiscardAction))
        return Layer::HandChoice;
    if (*layer == typeid(PlayerThinkingSpecialCardAction)) return Layer::SpecialCard;
    if (*layer == typeid(PlayerThinkingDeckTopViewAction)) return Layer::DeckTop;
    return Layer::None;
}

std::string OperationGuideRootView::GuideText(Layer layer, InputManagement::KeyDevice device) {
    auto lookUp = [](std::string_view key) { return TextTable::GetUIText(std::string(key)); };
    return InputManagement::KeyGuideLine(LinesOf(layer), device, lookUp, k_lineSeparator);
}

void OperationGuideRootView::SetText(Engine::Ui::Text* text) {
    m_text = text;
    // Cleared first, so that a null text leaves no link to the previous guide and Refresh skips
    // that step.
    m_keyGuide = nullptr;
    if (!text) return;
    // The shared guide line follows the device in use and the language; this view only says which
    // layer's keys it names.
    auto* guide = text->GetNode().GetComponent<UI::KeyGuideText>();
    if (!guide) guide = &text->GetNode().AddComponent<UI::KeyGuideText>();
    guide->SetSeparator(k_lineSeparator);
    m_keyGuide = guide;
    Refresh();
}

void OperationGuideRootView::SetBack(Engine::Ui::Image* back) {
    m_back = back;
    Refresh();
}

// Falls back to the keyboard while no guide line is attached.
InputManagement::KeyDevice OperationGuideRootView::CurrentDevice() const {
    auto* guide = m_keyGuide.Get();
    return guide ? guide->ShownKeys() : InputManagement::KeyDevice::Keyboard;
}

void OperationGuideRootView::Setup(IManageableBattleAction& manageable) {
    if (auto* hand = manageable.GetAction<PlayerThinkingHandAction>()) {
        m_subscriptions->Add(hand->OnChangedInputLayerAsObservable().Subscribe(
            [this](const std::optional<std::type_index>& layer) {
                m_inputLayer = LayerOf(layer);
                Refresh();
            }));
        m_subscriptions->Add(hand->OnSelectedTurnEndButtonAsObservable().Subscribe(
            [this](const PlayerThinkingHandAction::SelectedTurnEndButtonEvent& e) {
                // Only remembered here; whether it changes the guide depends on the input layer,
                // which Refresh checks.
                m_turnEndSelected = std::get<0>(e);
                Refresh();
            }));
        // A card played from the hand's layer ends without a change of layer: the hand going round for
        // its next decision brings its keys back.
        m_subscriptions->Add(hand->OnPlayerThinkingHandAsObservable().Subscribe([this](const Engine::Unit&) { Refresh(); }));
    }
    m_cardUsing = manageable.GetAction<CardUsingAction>();
    if (m_cardUsing)
        m_subscriptions->Add(
            m_cardUsing->OnReadyCardUsingAsObservable().Subscribe([this](const BattleCardPtr&) { Refresh(); }));
    Refresh();
    SetupHUD(HUDType::OperationGuide);
}

// Derives the shown layer afresh from the input layer, the turn-end selection and the card in
// play, so callers may run it after any change and in any order. Hand with the turn-end button
// selected becomes TurnEndButton, but a Target layer stays Target whatever that flag says. If a
// card is then playing, either one becomes None, and the backing goes off with the empty list.
void OperationGuideRootView::Refresh() {
    m_layer = m_inputLayer == Layer::Hand && m_turnEndSelected ? Layer::TurnEndButton : m_inputLayer;
    // While a card plays, the hand's layer (a card without a target) or the target choice's (the target
    // is chosen once the strike begins) stays current but takes no key. The layers a play opens itself,
    // a choice of hand cards or the deck's top, take theirs.
    const bool playsFromLayer = m_layer == Layer::Hand || m_layer == Layer::TurnEndButton || m_layer == Layer::Target;
    if (playsFromLayer && m_cardUsing && m_cardUsing->IsPlaying()) m_layer = Layer::None;
    auto lines = LinesOf(m_layer);
    // The emptiness is read before the list is moved into the guide on the next line.
    if (auto* back = m_back.Get()) back->SetEnabled(!lines.empty());
    if (auto* guide = m_keyGuide.Get()) guide->SetEntries(std::move(lines));
}

void OperationGuideRootView::OnDestroy() {
    m_subscriptions->Dispose();
    BattleHUD::OnDestroy();
}

}  // namespace Zelt::App::Battle::View
