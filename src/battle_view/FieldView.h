#pragma once
// The field's view of the combatants: spawns the partner's, each enemy's and each familiar's view when
// the model announces it, registers it by battle GUID, destroys it with its combatant, and plays the
// combatant timelines and effects the model asks for. Every such step is released here, exactly once.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "battle/tokens/ITaskHandler.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/TokenReaction.h"
#include "battle/view/ViewContract.h"
#include "battle_view/TokenViews.h"
#include "engine/anim/ClipDirector.h"
#include "engine/scene/Component.h"

namespace Zelt::App::Battle::View {

// The timeline director that asked for a combatant timeline, as far as the field needs it.
class ITimelineDirector {
public:
    virtual ~ITimelineDirector() = default;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual float DurationSec() const = 0;
    // The running graph, which a reaction's play follows; invalid when there is none to follow.
    virtual Engine::PlayableRef Playable() { return {}; }
};
// Finds the director driving a playable; none when the playable has none.
using TimelineDirectorLookup = std::function<ITimelineDirector*(TokenOperator::PlayableHandle)>;

class FieldView final : public Engine::Component, public Helper::ManagedView<TokenViewBase>::Publisher {
public:
    static constexpr bool kCloneable = false;

    struct Parts {
        Engine::SceneNode* partnerSpawnPoint = nullptr;
        EnemySpawnLayoutGroup* enemyLayoutGroup = nullptr;
        FamiliarSpawnLayout* familiarLayout = nullptr;
    };
    void SetParts(const Parts& parts);
    // The direction layer's lookup; without one a reaction has no director to pause or release early.
    void SetDirectorLookup(TimelineDirectorLookup lookup) { m_directorLookup = std::move(lookup); }

    void AddToken(TokenViewBase& tokenView) { Register(&tokenView); }
    bool IsShowEnemyHUD() const { return m_isShowEnemyHUD; }
    PartnerView* PartnerViewInst() const { return m_partnerViewInst.Get(); }
    EnemySpawner* GetEnemySpawner() const { return m_enemySpawner.get(); }
    std::size_t ViewCount() const { return static_cast<std::size_t>(Views.Count()); }

    // The reactions, started by the streams and awaited by nobody; public for tests.
    Engine::Task<> OnSpawnPartner(TokenOperator::Partner* partner, ITaskHandler* handler);
    Engine::Task<> OnSpawnEnemy(TokenOperator::EnemyPtr enemy, std::string effectAddress,
                                ITaskHandler* handler);
    Engine::Task<> OnSpawnFamiliar(TokenOperator::Familiar* familiar, ITaskHandler* handler);
    Engine::Task<> OnPlayTokenReaction(TokenOperator::TokenReaction reaction, ITaskHandler* handler);
    Engine::Task<> OnPlayTokenEffect(TokenOperator::Token* token, std::string groupId, int index,
                                     ITaskHandler* handler);
    void OnActiveChangeToken(TokenOperator::Token* token, bool isActive);
    void OnDestroyToken(TokenOperator::Token* token);
    void OnPlayIdleAnimation();
    void OnPlayerCardSelecting();
    // Another enemy gained a shielding effect: every other registered enemy view shows it.
    void OnEnemyShielding(const std::string& shieldingGuid);

protected:
    void SetupView(IManageableBattleAction& manageable) override;
    void OnDestroy() override { this->m_disposables.Dispose(); }

private:
    TokenViewBase* Find(const TokenOperator::Token* token) const;

    Engine::Handle<Engine::SceneNode> m_partnerSpawnPoint;
    std::unique_ptr<PartnerSpawner> m_partnerSpawner;
    std::unique_ptr<EnemySpawner> m_enemySpawner;
    std::unique_ptr<FamiliarSpawner> m_familiarSpawner;
    TokenModelSpawner m_tokenModelSpawner;
    TimelineDirectorLookup m_directorLookup;
    bool m_isShowEnemyHUD = false;
    Engine::Handle<PartnerView> m_partnerViewInst;
};

}  // namespace Zelt::App::Battle::View
