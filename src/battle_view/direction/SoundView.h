#pragma once
// The battle's sound: it only listens to the battle's streams and the broker and drives the sound layer.
// The music of the battle record (chosen again when the player changes the music settings), the result
// music or jingle, the cues of card, turn, cursor and window events, and the voices: the partner's
// entry, win and lose lines that timeline voice markers ask for (an elite or boss battle greets with
// the boss entry), card voices while the partner speaks, and the enemies' lines once their banks have
// loaded. The result sequence's handler is held until the result voice has ended.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/flow/BattleCard.h"
#include "battle/flow/ReceiveEventMessages.h"
#include "battle/tokens/ITaskHandler.h"
#include "battle/view/ViewContract.h"
#include "engine/scene/Component.h"
#include "engine/task/Task.h"
#include "master/records/Voice.h"

namespace Zelt::App::Battle::TokenOperator {
class Enemy;
class Partner;
}  // namespace Zelt::App::Battle::TokenOperator

namespace Zelt::App::Battle::Direction {

class SoundView final : public Engine::Component, public View::Helper::IViewInitializable {
public:
    static constexpr bool kCloneable = false;

    static constexpr const char* k_bgmGameClear = "bgm_battle_Result";
    static constexpr const char* k_jingleGameOver = "jingle_add_GameOver";
    static constexpr const char* k_seCardSelect = "se_btl_CardSlide";
    static constexpr const char* k_seCardDraw = "se_btl_CardDraw";
    static constexpr const char* k_seTelop = "se_btl_TurnStart";
    static constexpr const char* k_cardMove = "se_btl_CardMove";
    static constexpr const char* k_damageZero = "se_btl_Missed";
    static constexpr const char* k_cardSelectEffect = "se_btl_CardSelectEffect";
    static constexpr float k_bgmFadeSec = 1.0f;

    // The voice bank of a character ID or an enemy voice tag.
    static std::string BankID(const std::string& id) { return id + "/" + id + "_BattleVoice"; }

    // The group a timeline voice marker asks for, and whether the boss enemy's tag speaks it (else the
    // playable character's): an elite battle greets as a boss battle does.
    struct VoiceCue {
        std::string group;
        bool bossTag = false;
    };
    static VoiceCue PlayableCharacterVoiceCue(const SendVoiceData& data, bool isNormalBattle);

    void Setup(IManageableBattleAction& manageable) override;

    void OnBattleEntry(IManageableBattleAction& manageable, bool isBeforeBgmStop);
    void OnGameClear();
    void OnGameOver();
    void PlayBattlePlayableCharacterVoice(const SendVoiceData& data);
    void ClearTaskHandler();
    // The result sequence's handler, held until a battle voice of the playable character ends.
    void HoldResultHandler(ITaskHandler* handler) { m_battleEndVoiceTaskHandler = handler; }
    // Whether the result still waits for that voice.
    bool WaitsForResultVoice() const {
        return m_battleEndVoiceTaskHandler && !m_battleEndVoiceTaskHandler->IsCompleted();
    }
    // While held() is true a voice's end lets the handler go without completing it: the holder (the
    // result banner) completes it once it has played, so the result waits for both.
    void SetResultHold(std::function<bool()> held) { m_resultHold = std::move(held); }

    bool IsNormalBattle() const { return m_isNormalBattle; }
    const std::optional<std::string>& CurrentBgmID() const { return m_currentBgmID; }
    ITaskHandler* BattleEndVoiceTaskHandler() const { return m_battleEndVoiceTaskHandler; }
    const std::string& BossEnemyTag() const { return m_bossEnemyTag; }

protected:
    void OnDestroy() override {
        m_resultHold = {};
        ClearTaskHandler();
    }

private:
    void SetupBgm(IManageableBattleAction& manageable);
    void SetupSE(IManageableBattleAction& manageable);
    void SetupVoice(IManageableBattleAction& manageable);
    void SetupPlayerVoice(IManageableBattleAction& manageable, TokenOperator::Partner& partner);
    Engine::Task<> FadeThenPlay(bool boss);
    Engine::Task<> CharacterBattleVoiceLoadTask(std::vector<std::string> ids);
    Engine::Task<> SetupEnemyVoiceTask(std::shared_ptr<TokenOperator::Enemy> enemy);
    void PlayBattleVoice(const std::string& voiceGroupID, const std::string& tag, std::function<void()> callback,
                         Mst::Tables::VoiceFormulaValue formulaValue = {});

    bool m_isNormalBattle = true;
    std::optional<std::string> m_currentBgmID;
    std::string m_bossEnemyTag;
    std::string m_playableCharacterID;
    std::string m_costumeID;
    ITaskHandler* m_battleEndVoiceTaskHandler = nullptr;
    std::function<bool()> m_resultHold;
    BattleCardPtr m_readyBattleCardData;
};

}  // namespace Zelt::App::Battle::Direction
