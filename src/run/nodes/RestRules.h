#pragma once
// The rest site's rules without its scene: the arrival heal, the rest button's heal and text values,
// the enhancement count and the locks, and the confirmed choice that the resume point keeps. The rest
// scene and runsim drive it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/scenes/SceneArguments.h"
#include "run/reward/RunContext.h"
#include "save/records/CardData.h"

namespace Zelt::App::Run {

struct RestHealOffer {
    int rate = 0;   // percent of the maximum HP
    int bonus = 0;  // the rest-heal charms' flat amount
    int hp = 0;     // HP before the rest
    int after = 0;  // HP after it, clamped to the maximum
    int heal = 0;
    bool interactable = true;
};

struct CardEnhanceOffer {
    int num = 0;  // how many cards one enhancement raises
    bool allMax = false;
    bool locked = false;
    bool interactable = false;
};

// A card an enhancement may raise: one below its highest level.
bool IsEnhanceable(const std::shared_ptr<Save::Parameter::CardData>& card);
// An enhancement's work on the chosen cards: each one that may rise goes up a level, each once and at
// most num of them. Returns the raised cards, in the order chosen.
std::vector<std::shared_ptr<Save::Parameter::CardData>> RaiseCards(
    const std::vector<std::shared_ptr<Save::Parameter::CardData>>& cards, int num);

// The rest button's numbers for a master rate; tells the rest-heal charms that they fired.
RestHealOffer ComputeRestHeal(RunContext& run, int freeRestCureRate);
// 1 + the passive enhancement-count charms (told that they fired), never below 0.
CardEnhanceOffer ComputeCardEnhance(RunContext& run);

// The line telling what an enhancement raised: format ("Upgraded: {0}") filled once with every raised
// card's name at its new level (its ID when it has none), copies of one card named once with their
// count ("Ember Cut+ ×2"); empty when nothing was raised.
std::string EnhancedText(const std::vector<std::shared_ptr<Save::Parameter::CardData>>& raised, const std::string& format);

class RestModel {
public:
    using Status = SceneManagement::RestArgs::Status;
    using CardPtr = std::shared_ptr<Save::Parameter::CardData>;
    // Keeps a confirmed status: the resume point, and with an enhancement the deck it changed.
    using StatusSaver = std::function<void(const SceneManagement::RestArgs& args, Status status)>;

    // The store's resume point with the run and deck slots.
    static void SaveToStore(const SceneManagement::RestArgs& args, Status status);

    // args may be null (a scene opened without them): nothing is confirmed or saved then.
    RestModel(RunContext& run, std::shared_ptr<SceneManagement::RestArgs> args, StatusSaver saver = SaveToStore);

    // The scene's start: the arrival heal (not again when resumed after a confirmed choice, whose saved
    // HP holds it), the master row (its ID's, else the first), both offers.
    void Setup();

    Status CurrentStatus() const { return m_args ? m_args->CurrentStatus() : Status::Select; }
    const RestHealOffer& Heal() const { return m_heal; }
    const CardEnhanceOffer& Enhance() const { return m_enhance; }

    // The rest: the status is kept first, then the heal is added, so a resume adds it once.
    bool ConfirmRest();
    // A resumed rest's closing part: the heal of the confirmed rest.
    void ApplyRestHeal();
    // The enhancement dialog's work without its window: RaiseCards with this site's count.
    std::vector<CardPtr> EnhanceCards(const std::vector<CardPtr>& cards) const { return RaiseCards(cards, m_enhance.num); }
    // An enhancement the dialog confirmed: the first card shows after it, the status is kept.
    bool ConfirmEnhance(const std::vector<CardPtr>& enhanced);

private:
    void StatusConfirmed(Status status);

    RunContext& m_run;
    std::shared_ptr<SceneManagement::RestArgs> m_args;
    StatusSaver m_saver;
    RestHealOffer m_heal;
    CardEnhanceOffer m_enhance;
};

}  // namespace Zelt::App::Run
