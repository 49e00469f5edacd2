/*
 * Turns battle events into music, sound effects and voice lines. Setup subscribes handlers to the
 * streams of the battle's actions and tokens and to the message broker, and ties each subscription
 * to this component. The music handlers share the ID of the chosen track, while the effect
 * handlers keep no state and just play a cue. Voices need more order: SetupVoice reads the
 * character and costume first, starts loading the voice banks in the background, and sets up
 * enemies and the partner as they appear. Most lines then go through PlayBattleVoice, whose
 * completion callback closes the speaker's voice scope or lets the battle's result go on.
 */
#include "battle_view/direction/SoundView.h"

#include <algorithm>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleResultAction.h"
#include "battle/flow/BattleStartAction.h"
#include "battle/flow/CardDrawActions.h"
#include "battle/flow/CardMakeAction.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/flow/PlayerFocusActions.h"
#include "battle/flow/SpecialCardActions.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/input/CardChoiceAction.h"
#include "battle/input/PlayerThinkingDeckTopViewAction.h"
#include "battle/input/PlayerThinkingHandAction.h"
#include "battle/input/PlayerThinkingSpecialCardAction.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/Health.h"
#include "battle/tokens/Token.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/Waits.h"
#include "master/records/Battle.h"
#include "master/records/Card.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/SpecialCard.h"
#include "master/records/Enemy.h"
#include "master/records/EnemyAction.h"
#include "master/records/EnemyActionPattern.h"
#include "save/records/MapParameter.h"
#include "save/records/SettingParameter.h"
#include "save/store/UserData.h"
#include "sound_settings/sound/SystemBGM.h"
#include "sound_settings/sound/SystemSE.h"
#include "sound_settings/sound/SystemVoice.h"

namespace Zelt::App::Battle::Direction {

namespace {

using Sound::SystemSE;

// The action and event types are deduced from the member pointer, so a call names only the stream,
// as in &CardDrawAction::OnCardDrawAsObservable. If the battle has no such action, nothing is
// subscribed and the call passes silently.
template <class TAction, class TEvent, class Fn>
void Follow(IManageableBattleAction& manageable, Engine::Component& owner, Fn&& fn,
            Engine::Observable<TEvent> (TAction::*stream)() const) {
    if (auto* action = manageable.GetAction<TAction>()) (action->*stream)().Subscribe(std::forward<Fn>(fn)).AddTo(owner);
}

// Makes an owned copy, so the text can be kept in members and coroutines without depending on the
// record's storage.
std::string Text(const Mst::MstString& s) { return std::string(s.View()); }

}  // namespace

void SoundView::Setup(IManageableBattleAction& manageable) {
    SetupBgm(manageable);
    SetupSE(manageable);
    SetupVoice(manageable);
}

void SoundView::SetupBgm(IManageableBattleAction& manageable) {
    // The entry handlers need the concrete context. With another kind of battle none of the music
    // is subscribed, the game clear and game over tracks included.
    auto* context = dynamic_cast<BattleActionContext*>(&manageable);
    if (!context) return;
    // A battle resumed as already won starts no battle music. Otherwise the flag true asks for the
    // running music to be faded out first.
    Follow(manageable, *this, [this, context](bool resumedAsWon) {
        if (!resumedAsWon) OnBattleEntry(*context, true);
    }, &BattleStartAction::OnBattleEntryAsObservable);
    // A changed music setting passes false: a newly chosen track starts at once, without the fade.
    Engine::MessageBroker::Default()
        .Receive<Sound::BgmSettingChangeData>()
        .Subscribe([this, context](const Sound::BgmSettingChangeData&) { OnBattleEntry(*context, false); })
        .AddTo(*this);
    Follow(manageable, *this, [this](const Engine::Unit&) { OnGameClear(); }, &BattleResultAction::OnGameClearAsObservable);
    Follow(manageable, *this, [this](const Engine::Unit&) { OnGameOver(); }, &BattleResultAction::OnGameOverAsObservable);
}

void SoundView::OnBattleEntry(IManageableBattleAction& manageable, bool isBeforeBgmStop) {
    auto* context = dynamic_cast<BattleActionContext*>(&manageable);
    if (!context || !context->MstBattle()) return;
    const bool boss = context->IsBossBattle();
    const auto& sound = Save::UserData::Instance().Sound().Data();
    // A current track that the settings still list for this kind of battle is kept, and nothing is
    // restarted. Without this return a settings change could draw another random track although
    // the playing one is still allowed.
    if (m_currentBgmID && sound &&
        (boss ? sound->ContainsOverrideBossBattleBgmID(*m_currentBgmID) : sound->ContainsOverrideBattleBgmID(*m_currentBgmID)))
        return;
    // The battle record's own track: used directly when there are no sound settings, and otherwise
    // handed to the random draw as its fallback.
    const std::string fallback = Text(context->MstBattle()->BgmID());
    m_currentBgmID = !sound ? fallback
                     : boss ? sound->GetRandomOverrideBossBattleBgmID(fallback)
                            : sound->GetRandomOverrideBattleBgmID(fallback);
    if (!isBeforeBgmStop) {
        Sound::SystemBGM::Play(*m_currentBgmID, boss ? Sound::BgmProcessor::BGMType::BattleBoss : Sound::BgmProcessor::BGMType::Battle,
                               Sound::SystemBGM::EqualBgmMode::Ignore);
        return;
    }
    // The fade runs on its own, so the entry handler returns at once and the battle does not wait
    // for the music.
    FadeThenPlay(boss).Forget();
}

Engine::Task<> SoundView::FadeThenPlay(bool boss) {
    auto fade = Sound::SystemBGM::FadeStopTask(k_bgmFadeSec, DestroyToken());
    co_await fade;
    // The track is read after the fade and not passed in. If entry chose A and a settings change
    // chose B during the fade, B is what starts here.
    if (!m_currentBgmID) co_return;
    Sound::SystemBGM::Play(*m_currentBgmID, boss ? Sound::BgmProcessor::BGMType::BattleBoss : Sound::BgmProcessor::BGMType::Battle,
                           Sound::SystemBGM::EqualBgmMode::Ignore);
}

void SoundView::OnGameClear() {
    SystemSE::Stop();
    Sound::SystemBGM::Play(k_bgmGameClear, Sound::SystemBGM::EqualBgmMode::Ignore);
}

// Unlike OnGameClear, this stops the running music outright before it plays the jingle.
void SoundView::OnGameOver() {
    SystemSE::Stop();
    Sound::SystemBGM::Stop();
    Sound::SystemBGM::Play(k_jingleGameOver, Sound::SystemBGM::EqualBgmMode::Ignore);
}

void SoundView::SetupSE(IManageableBattleAction& manageable) {
    // Makes a handler that ignores its event, so the same helper fits streams of cards, units and
    // tuples. It keeps only the pointer to the cue's name, so the name must outlive the
    // subscription, as a constant does.
    const auto play = [](const char* cue) { return [cue](const auto&) { SystemSE::Play(cue); }; };
    Engine::MessageBroker::Default()
        .Receive<SendSEData>()
        .Subscribe([](const SendSEData& data) { SystemSE::Play(data.SeID); })
        .AddTo(*this);
    TokenOperator::Token::OnAnyDamagedAsObservable(manageable)
        .Subscribe([](const TokenOperator::DamagedEvent& e) {
            // The sound of a hit that did nothing: both values must be below 1. A value of 0 with
            // a removed value of 0 sounds; 0 with a removed value of 5 stays silent, and so does
            // an event without a result.
            const auto& result = std::get<2>(e);
            if (result && result->Value() < 1 && result->DamageRemovedValue() < 1) SystemSE::Play(k_damageZero);
        })
        .AddTo(*this);
    Follow(manageable, *this, play(k_seCardSelect), &PlayerFocusHandCardAction::OnFocusAsObservable);
    Follow(manageable, *this, play(k_seCardSelect), &PlayerFocusHandNormalCardAction::OnFocusAsObservable);
    Follow(manageable, *this, play(SystemSE::k_decision), &CardUsingAction::OnPlayCardAsObservable);
    Follow(manageable, *this, play(SystemSE::k_decision), &SpecialCardUsingAction::OnStartSpecialCardUsingAsObservable);
    // A turn that ends automatically makes no sound; the decision cue answers only the player's
    // own choice.
    Follow(manageable, *this, [](bool automatic) {
        if (!automatic) SystemSE::Play(SystemSE::k_decision);
    }, &PlayerThinkingHandAction::OnTurnEndAsObservable);
    Follow(manageable, *this, play(SystemSE::k_select), &PlayerFocusSpecialCardAction::OnFocusAsObservable);
    Follow(manageable, *this, play(SystemSE::k_select), &PlayerFocusFieldEnemyAction::OnFocusAsObservable);
    // Only a set first element sounds; an empty or false one stays silent. The charm tree, special
    // card panel and turn end button handlers below filter their events in the same way.
    Follow(manageable, *this, [](const PlayerThinkingHandAction::SelectedTokenStatusEvent& e) {
        if (std::get<0>(e)) SystemSE::Play(SystemSE::k_select);
    }, &PlayerThinkingHandAction::OnSelectedTokenStatusAsObservable);
    Follow(manageable, *this, [](bool selected) {
        if (selected) SystemSE::Play(SystemSE::k_select);
    }, &PlayerThinkingHandAction::OnSelectedCharmTreeAsObservable);
    Follow(manageable, *this, [](bool focused) {
        if (focused) SystemSE::Play(SystemSE::k_select);
    }, &PlayerThinkingHandAction::OnSelectedSpecialCardPanelAsObservable);
    Follow(manageable, *this, [](const PlayerThinkingHandAction::SelectedTurnEndButtonEvent& e) {
        if (std::get<0>(e)) SystemSE::Play(SystemSE::k_select);
    }, &PlayerThinkingHandAction::OnSelectedTurnEndButtonAsObservable);
    // Opening the special cards plays two cues in the same step, the decision and the window;
    // leaving plays the window's closing cue alone.
    Follow(manageable, *this, [](const Engine::Unit&) {
        SystemSE::Play(SystemSE::k_decision);
        SystemSE::Play(SystemSE::k_windowOpen);
    }, &PlayerThinkingSpecialCardAction::OnEntryAsObservable);
    Follow(manageable, *this, play(SystemSE::k_windowClose), &PlayerThinkingSpecialCardAction::OnExitAsObservable);
    Follow(manageable, *this, play(k_cardSelectEffect), &CardChoiceAction::OnCardChoiceAsObservable);
    Follow(manageable, *this, play(SystemSE::k_error), &PlayerThinkingHandAction::OnFailedUseCardAsObservable);
    // Drawn cards, made cards and cards set in the deck top view share one cue. Events are not
    // merged here, so five draw events ask for it five times.
    Follow(manageable, *this, play(k_seCardDraw), &CardDrawAction::OnCardDrawAsObservable);
    Follow(manageable, *this, play(k_seCardDraw), &CardMakeAction::OnCardMakeAsObservable);
    Follow(manageable, *this, play(k_seCardDraw), &PlayerThinkingDeckTopViewAction::OnCardSetAsObservable);
    Follow(manageable, *this, play(k_seTelop), &PlayerTurnStartAction::OnTurnStartAsObservable);
    Follow(manageable, *this, play(k_seTelop), &EnemyTurnStartAction::OnTurnStartAsObservable);
    Follow(manageable, *this, play(k_seTelop), &SpecialCardUsingAction::OnUnitFormedAsObservable);
    // The moves to the cemetery, exclusion, assignment and deck, the replenishing move and the
    // moment before a used card's effect all share this cue.
    Follow(manageable, *this, play(k_cardMove), &CardUsingAction::OnBeforeCardUsingEffectAbilityAsObservable);
    Follow(manageable, *this, play(k_cardMove), &CardToCemeteryAction::OnCardToCemeteryAsObservable);
    Follow(manageable, *this, play(k_cardMove), &CardToExcludeAction::OnCardToExcludeAsObservable);
    Follow(manageable, *this, play(k_cardMove), &CardToAssignmentAction::OnCardToAssignmentAsObservable);
    Follow(manageable, *this, play(k_cardMove), &CardToDeckAction::OnCardToDeckAsObservable);
    Follow(manageable, *this, play(k_cardMove), &CardReplenishAction::OnMoveAsObservable);
}

// Plays one line of a voice group for the speaker named by tag. The callback is the caller's only
// sign that the line is over, so code that holds a scope or a task handler must release it there.
// It may be empty.
void SoundView::PlayBattleVoice(const std::string& voiceGroupID, const std::string& tag, std::function<void()> callback,
                                Mst::Tables::VoiceFormulaValue formulaValue) {
    // Without a voice manager nothing can speak; the completion runs at once, as for a missing line.
    if (!Sound::VoiceManager::TryInstance()) {
        if (callback) callback();
        return;
    }
    // The values go in this order: the caller's own, such as a damage amount, then the player's
    // character and costume. The last two are sent for enemy lines as well, whatever the tag.
    const Mst::Tables::VoiceFormulaValue values[] = {std::move(formulaValue), m_playableCharacterID, m_costumeID};
    Sound::SystemVoice::PlayForMaster(voiceGroupID, tag, values, std::move(callback), false);
}

// Chooses the voice group and who speaks it. In a boss battle Entry gives btl_voice_entry_boss
// spoken by the player's character, while BossEntry gives btl_voice_bossEntry with the flag set,
// so that the boss's tag is used. Types not listed keep the group that came with the message.
SoundView::VoiceCue SoundView::PlayableCharacterVoiceCue(const SendVoiceData& data, bool isNormalBattle) {
    using Type = TokenVoiceMarker::InputType;
    switch (data.Type) {
        case Type::Entry: return {isNormalBattle ? "btl_voice_entry_normal" : "btl_voice_entry_boss", false};
        case Type::Win: return {"btl_voice_win", false};
        case Type::Lose: return {"btl_voice_lose", false};
        case Type::BossEntry: return {"btl_voice_bossEntry", true};
        default: return {data.VoiceGroupID, false};
    }
}

void SoundView::PlayBattlePlayableCharacterVoice(const SendVoiceData& data) {
    const VoiceCue cue = PlayableCharacterVoiceCue(data, m_isNormalBattle);
    // The completion can come after this view is gone, so it holds a handle and checks it. It runs
    // after entry lines too, where ClearTaskHandler finds no handler and returns.
    PlayBattleVoice(cue.group, cue.bossTag ? m_bossEnemyTag : m_playableCharacterID,
                    [handle = Engine::Handle<SoundView>(this)] {
                        if (auto* self = handle.Get()) self->ClearTaskHandler();
                    });
}

void SoundView::ClearTaskHandler() {
    // The member is emptied before the checks, so a handler is completed here at most once, even
    // if a second line ends later or completing it leads back into this method.
    auto* handler = std::exchange(m_battleEndVoiceTaskHandler, nullptr);
    if (!handler || handler->IsCompleted()) return;
    // While the result is held, the handler is let go without being completed, and later calls no
    // longer see it.
    if (m_resultHold && m_resultHold()) return;
    handler->DoComplete();
}

void SoundView::SetupVoice(IManageableBattleAction& manageable) {
    auto* context = dynamic_cast<BattleActionContext*>(&manageable);
    if (!context) return;
    // The battle kind, character and costume are read before the subscriptions below, because the
    // cue choice and the voice formulas use them as soon as a message arrives.
    m_isNormalBattle = context->MstBattle() && context->MstBattle()->IsNormalBattle();
    if (const auto map = context->RunMap()) {
        m_playableCharacterID = map->PlayableCharacterID();
        m_costumeID = map->CostumeID();
    }
    // Gathers the player's character and those of the special cards, each once. With player a and
    // cards of b, a and b, the list is a, b, and one task loads both.
    std::vector<std::string> ids;
    if (!m_playableCharacterID.empty()) ids.push_back(m_playableCharacterID);
    // Without a master database the table is null, no card finds a row, and only the player's own
    // voices are loaded.
    const auto specialCards =
        Mst::MstMemoryManager::Instance().IsDatabaseAvailable() ? Mst::MstMemoryManager::SpecialCard() : nullptr;
    for (const auto& card : context->SpecialCardList()) {
        const auto row = card && specialCards ? specialCards->FindByID(Mst::MstString::Borrow(card->SpecialCardID())) : nullptr;
        if (!row) continue;
        std::string character = Text(row->Character());
        if (!character.empty() && std::find(ids.begin(), ids.end(), character) == ids.end()) ids.push_back(character);
    }
    // Not awaited: the rest of the setup goes on while the banks load.
    CharacterBattleVoiceLoadTask(std::move(ids)).Forget();
    // A card made during the battle can belong to a character that the list above did not hold, so
    // its voices are requested when it appears. Both ways of making a card, into the deck or
    // otherwise, lead here.
    const auto loadMade = [this](const BattleCardPtr& card) {
        if (!card || !card->MstCard()) return;
        std::string character = Text(card->MstCard()->Character());
        if (!character.empty()) CharacterBattleVoiceLoadTask({std::move(character)}).Forget();
    };
    Follow(manageable, *this, loadMade, &CardMakeAction::OnCardMakeToDeckAsObservable);
    Follow(manageable, *this, [loadMade](const CardMakeAction::CardMakeEvent& e) { loadMade(std::get<0>(e)); },
           &CardMakeAction::OnCardMakeAsObservable);
    Engine::MessageBroker::Default()
        .Receive<SendVoiceData>()
        .Subscribe([this](const SendVoiceData& data) { PlayBattlePlayableCharacterVoice(data); })
        .AddTo(*this);
    Follow(manageable, *this, [this](const BattleCardPtr& card) { m_readyBattleCardData = card; },
           &CardUsingAction::OnReadyCardUsingAsObservable);
    context->FieldEnemies()
        .ObserveReplace()
        .Subscribe([this](const Engine::CollectionReplaceEvent<TokenOperator::EnemyPtr>& e) {
            const auto& enemy = e.newValue;
            // The tag names both the voice bank and the speaker, so an enemy without one gets no
            // voices. A slot replaced with an empty value is passed over as well.
            if (enemy && enemy->MstEnemy() && !enemy->MstEnemy()->Tag().View().empty())
                SetupEnemyVoiceTask(enemy).Forget();
        })
        .AddTo(*this);
    m_battleEndVoiceTaskHandler = nullptr;
    Follow(manageable, *this, [this](ITaskHandler* handler) { HoldResultHandler(handler); },
           &BattleResultAction::OnTimelineStartAsObservable);
    // The partner is built after the views: its voices are set up once it exists.
    [](SoundView& self, BattleActionContext& context) -> Engine::Task<> {
        // The coroutine's lambda captures nothing and takes the view and context as parameters:
        // parameters live on in the coroutine's frame, while captures would be lost with the
        // temporary lambda. The view's destroy token bounds the wait, in case no partner ever
        // comes.
        auto wait = Engine::WaitUntil([&context] { return context.Partner() != nullptr; }, self.DestroyToken());
        co_await wait;
        self.SetupPlayerVoice(context, *context.Partner());
    }(*this, *context).Forget();
}

// Takes the list by value, since callers do not wait and their own lists are gone while the load
// still runs.
Engine::Task<> SoundView::CharacterBattleVoiceLoadTask(std::vector<std::string> ids) {
    auto* manager = Sound::VoiceManager::TryInstance();
    if (!manager || ids.empty()) co_return;
    // Turns the character IDs into bank names in place; the manager is asked for banks, not
    // characters.
    for (auto& id : ids) id = BankID(id);
    auto load = manager->AddDynamicSoundGroupCreatorsTask(GetNode(), std::move(ids));
    co_await load;
}

// Loads the enemy's bank first and subscribes to its events afterwards. The shared pointer keeps
// the enemy alive during the load; from then on the handlers hold it weakly, so that they do not
// prolong its life.
Engine::Task<> SoundView::SetupEnemyVoiceTask(std::shared_ptr<TokenOperator::Enemy> enemy) {
    const std::string tag = Text(enemy->MstEnemy()->Tag());
    // Without a voice manager the subscriptions are still made; PlayBattleVoice then completes
    // each line at once and its scope closes again.
    if (auto* manager = Sound::VoiceManager::TryInstance()) {
        auto load = manager->AddDynamicSoundGroupCreatorsTask(GetNode(), {BankID(tag)});
        co_await load;
    }
    // Kept for the BossEntry cue, which arrives as a message without knowing which enemy is the
    // boss.
    if (enemy->MstEnemy()->IsBossEnemy()) m_bossEnemyTag = tag;
    std::weak_ptr<TokenOperator::Enemy> weak = enemy;
    const auto speak = [this, weak, tag](const std::string& group) {
        auto held = weak.lock();
        if (!held || group.empty()) return;
        // The scope is opened just before the line and disposed by its completion. A shared
        // pointer holds it because std::function needs a copyable callback, and all copies must
        // refer to the same scope. The checks above come first, so a silent action opens none.
        auto scope = std::make_shared<TokenOperator::Token::PlayingVoiceScope>(held->CreatePlayingVoiceScope());
        PlayBattleVoice(group, tag, [scope] { scope->Dispose(); });
    };
    enemy->OnEnemyActionAsObservable()
        .Subscribe([speak](const TokenOperator::EnemyActionEvent& e) {
            const auto& [action, pattern, single] = e;
            // Without a pattern, or with one whose reaction group is empty, the action's own line
            // is spoken. A pattern with a reaction group speaks its own line, and only when single
            // is true. With action line x and pattern line y, an empty reaction group gives x, a
            // filled one gives y if single, otherwise silence.
            if (!pattern || pattern->EnemyReactionGroupID().View().empty()) {
                if (action) speak(Text(action->VoiceGroupID()));
            } else if (single) {
                speak(Text(pattern->VoiceGroupID()));
            }
        })
        .AddTo(*this);
    enemy->OnDamagedAsObservable()
        .Subscribe([this, weak, tag](const std::shared_ptr<DamageResult>& result) {
            auto held = weak.lock();
            if (!held || !result) return;
            auto scope = std::make_shared<TokenOperator::Token::PlayingVoiceScope>(held->CreatePlayingVoiceScope());
            // The damage goes along as the formula value, so a hit of 12 offers 12 to the
            // conditions that choose the line.
            PlayBattleVoice("enemy_voice_damage", tag, [scope] { scope->Dispose(); }, std::int32_t{result->Value()});
        })
        .AddTo(*this);
    enemy->OnDefeatAsObservable()
        .Subscribe([this, weak, tag](const TokenOperator::DefeatEvent& e) {
            auto held = weak.lock();
            // A defeat event whose second element is true is passed over without a line.
            if (!held || std::get<1>(e)) return;
            auto scope = std::make_shared<TokenOperator::Token::PlayingVoiceScope>(held->CreatePlayingVoiceScope());
            // The handler returns while the line still plays, so the tag and scope are passed by
            // value into the coroutine's frame. This line is awaited directly instead of going
            // through PlayBattleVoice, and it carries no formula value, character or costume.
            [](std::string tag, std::shared_ptr<TokenOperator::Token::PlayingVoiceScope> scope,
               Engine::CancellationToken ct) -> Engine::Task<> {
                if (Sound::VoiceManager::TryInstance()) {
                    auto play = Sound::SystemVoice::PlayForMasterTask("enemy_voice_lose", std::move(tag), std::monostate{}, false, ct);
                    co_await play;
                }
                // Outside the manager check, so the scope is also closed when there is no voice
                // manager and no line was played.
                scope->Dispose();
            }(tag, scope, DestroyToken()).Forget();
        })
        .AddTo(*this);
}

// Called once the partner exists. The card handlers keep a plain pointer to it, so the partner has
// to live as long as this view's subscriptions.
void SoundView::SetupPlayerVoice(IManageableBattleAction& manageable, TokenOperator::Partner& partner) {
    Engine::Handle<SoundView> self(this);
    TokenOperator::Partner* speaker = &partner;
    Follow(manageable, *this, [this, speaker](const BattleCardPtr& card) {
        if (!card || !card->MstCard()) return;
        // Choosing a card speaks its CardVoiceGroupID line; using it, further down, speaks the
        // separate VoiceGroupID line. A card without a choice line returns before a scope is
        // opened.
        const std::string group = Text(card->MstCard()->CardVoiceGroupID());
        if (group.empty()) return;
        auto scope = std::make_shared<TokenOperator::Token::PlayingVoiceScope>(speaker->CreatePlayingVoiceScope());
        PlayBattleVoice(group, m_playableCharacterID, [scope] { scope->Dispose(); });
    }, &CardChoiceAction::OnCardChoiceAsObservable);
    Follow(manageable, *this, [speaker](const BattleCardPtr&) {
        // Taking back the choice cuts the line short, but only while the partner reports a playing
        // voice. The stop goes by the last played voice ID, so without this check it could be
        // asked for when the partner is silent.
        if (speaker->IsPlayingVoice()) Sound::SystemVoice::Stop(Sound::SystemVoice::LastPlayVoiceID());
    }, &CardChoiceAction::OnCardChoiceCancelAsObservable);
    Follow(manageable, *this, [this](const CardUsingStartEvent& e) {
        const auto& card = std::get<0>(e);
        // No completion and no scope here: nothing in this view waits for the line of a used card
        // to end.
        if (card && card->MstCard()) PlayBattleVoice(Text(card->MstCard()->VoiceGroupID()), m_playableCharacterID, {});
    }, &CardUsingAction::OnStartCardUsingAsObservable);
    partner.OnDamagedAsObservable()
        .Subscribe([this](const std::shared_ptr<DamageResult>& result) {
            if (!result) return;
            // As with the enemies, the amount is the formula value, 7 for a hit of 7, but the
            // partner's damage line opens no scope.
            PlayBattleVoice("btl_voice_damage", m_playableCharacterID, {}, std::int32_t{result->Value()});
        })
        .AddTo(*this);
    (void)self;
}

}  // namespace Zelt::App::Battle::Direction
