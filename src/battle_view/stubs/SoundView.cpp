/*
 * Sets up the battle's sound when the view awakes. Sound effects are played from broker messages
 * through a subscription bound to this view. The music is looked up just once: the scene arguments
 * give the stage ID, that finds the battle row, and the row names the music.
 */
#include "battle_view/stubs/SoundView.h"

#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "battle/flow/ReceiveEventMessages.h"
#include "engine/rx/MessageBroker.h"
#include "master/records/Battle.h"
#include "master/records/MstMemoryManager.h"
#include "sound_settings/sound/SystemBGM.h"
#include "sound_settings/sound/SystemSE.h"

namespace Zelt::App::Battle::View {

void SoundView::Awake() {
    Engine::MessageBroker::Default()
        .Receive<SendSEData>()
        .Subscribe([](const SendSEData& data) { Sound::SystemSE::Play(data.SeID); })
        .AddTo(*this);
    // The battle's own music, from its stage row.
    auto* manager = SceneManagement::SceneTransitionManager::TryInstance();
    // Each lookup passes null on, so a missing manager, argument, database or row means no music
    // is started here, while the sound effects still work.
    auto args = manager ? manager->Args().Get<SceneManagement::BattleArgs>(SceneManagement::SceneName::k_Battle) : nullptr;
    auto& master = Mst::MstMemoryManager::Instance();
    // The table is null whenever args is null, which lets the row lookup below use args without
    // its own check.
    auto table = args && master.IsDatabaseAvailable() ? Mst::MstMemoryManager::Battle() : nullptr;
    if (auto row = table ? table->FindByID(Mst::MstString(args->BattleStageID())) : nullptr)
        Sound::SystemBGM::Play(row->BgmID().View(), Sound::BgmProcessor::BGMType::Battle, Sound::SystemBGM::EqualBgmMode::Ignore);
}

}  // namespace Zelt::App::Battle::View
