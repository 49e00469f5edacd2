/*
 * Turns requests from the battle into HUD messages and short notices. HUD requests go out on the
 * default message broker with a flag for show or hide. Notices pass through an INoticeDisplay: one
 * path looks its text up in the glossary and doesn't wait, the other takes it from reaction data,
 * publishes that data and waits for the display.
 */
#include "battle/flow/HUDChangeAction.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/CardMoveActions.h"
#include "engine/rx/MessageBroker.h"
#include "master/records/MstMemoryManager.h"
#include "battle/flow/IBattlePresentation.h"
#include "save/store/UserData.h"

namespace Zelt::App::Battle {

namespace {

// The battle's presentation shows the notice; without one nothing shows.
class PresentationDisplay final : public INoticeDisplay {
public:
    explicit PresentationDisplay(const BattleActionContext* context) : m_context(context) {}
    Engine::Task<> ExecuteTask(std::string icon, std::string text, float displayTime, std::string seID) override {
        auto* presentation = m_context ? m_context->Presentation() : nullptr;
        if (!presentation) co_return;
        // Built before the co_await: temporaries inside its expression may be destroyed twice.
        Engine::Task<> show =
            presentation->ShowNoticeTask(std::move(icon), std::move(text), displayTime, std::move(seID));
        co_await std::move(show);
    }

private:
    const BattleActionContext* m_context;
};

constexpr const char* k_noticeError = "se_sys_Negative";
constexpr const char* k_supportInvoke = "se_sys_SupportInvoke";

}  // namespace

void HUDChangeAction::Show(HUDType hudType) {
    auto* exclude = m_context->GetAction<CardToExcludeAction>();
    // Overrides the caller's own CardExclude bit both ways; a missing action counts as nothing
    // excluded.
    if (exclude && exclude->IsExcludeCard()) {
        hudType = hudType | HUDType::CardExclude;
    } else {
        hudType = hudType & ~HUDType::CardExclude;
    }
    Engine::MessageBroker::Default().Publish(HUDChangeData(hudType, true));
}

void HUDChangeAction::Hide(HUDType hudType) {
    // The mask goes out as given: CardExclude is hidden only when the caller includes it.
    Engine::MessageBroker::Default().Publish(HUDChangeData(hudType, false));
}

// The fallback keeps the raw context pointer; with a null context its notices finish at once.
CommunicationAction::CommunicationAction(std::shared_ptr<INoticeDisplay> display, const BattleActionContext* context)
    : m_display(display ? std::move(display) : std::make_shared<PresentationDisplay>(context)), m_context(context) {}

void CommunicationAction::Show(const std::string& masterID) {
    std::string characterID;
    // Without a map the character stays empty, so the key ends in the underscore, as in
    // "Notif_BattleCardLock_".
    const auto map = m_context ? m_context->RunMap() : Save::UserData::Instance().Map().Data();
    if (map) characterID = map->PlayableCharacterID();
    if (!Mst::MstMemoryManager::Instance().IsDatabaseAvailable()) return;
    Mst::Tables::GlossaryTable::Ptr row;
    if (!Mst::MstMemoryManager::Glossary()->TryFindByMasterID(masterID + "_" + characterID, row) || !row) return;
    std::string icon;
    // An unknown character costs only the icon; the text still shows.
    if (const auto& character = Mst::MstMemoryManager::Character()->FindByID(Mst::MstString::Borrow(characterID))) {
        icon = character->Icon().Str();
    }
    m_display->ExecuteTask(std::move(icon), row->Text().Str(), k_displaySec, k_noticeError).Forget();
}

Engine::Task<> CommunicationAction::ShowTask(std::shared_ptr<CardAbilityReactionData> reactionData) {
    // Set before the event, so a subscriber can already read the same data from the getter.
    m_currentShowAbilityReactionData = reactionData;
    m_onCardAbilityShow.OnNext(reactionData);
    // The destructor clears the current data however the coroutine ends, by return or by
    // exception. It writes through this, so the action must outlive the task.
    struct Clear {
        CommunicationAction* self;
        ~Clear() { self->m_currentShowAbilityReactionData.reset(); }
    } clear{this};
    // Null reaction data still reaches the display, as an empty icon and text.
    std::string icon = reactionData ? reactionData->NotificationIconAddress() : std::string();
    std::string text = reactionData ? reactionData->NotificationText() : std::string();
    // Built before the co_await: temporaries inside its expression may be destroyed twice.
    Engine::Task<> show = m_display->ExecuteTask(std::move(icon), std::move(text), k_displaySec, k_supportInvoke);
    co_await std::move(show);
}

}  // namespace Zelt::App::Battle
