/*
 * Builds the texts of a run's summary panel and fills the panel with them. The model's functions
 * are static and keep no state of their own. The view is wired by SetParts first; SetupTask then
 * writes its arguments into the parts, starts the icon load and, for a running clock, subscribes a
 * timer that rewrites the time text. Icon loads can overlap, so the view tracks which name is
 * shown, which is awaited and which are loading.
 */
#include "run/status/PlayStatus.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "core/text/Language.h"
#include "core/text/TextTable.h"
#include "engine/assets/Stowage.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/rx/ObservableSources.h"
#include "engine/rx/ObservableTimeOperators.h"
#include "engine/text/Format.h"
#include "master/records/Enemy.h"
#include "master/records/Glossary.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App::PlayRecord::Status {

using namespace Engine;
using Reason = Save::Parameter::PlayRecordData::ReasonID;

// A reason without a case of its own gets the playing sentence.
const char* PlayStatusModel::ProgressTextKey(Reason reason) {
    switch (reason) {
        case Reason::ClearChapter: return k_progressTextKeyClearChapter;
        case Reason::ClearCircuit: return k_progressTextKeyClearCircuit;
        case Reason::DefeatByEnemy: return k_progressTextKeyDefeatByEnemy;
        case Reason::Defeat: return k_progressTextKeyDefeat;
        case Reason::Retire: return k_progressTextKeyRetire;
        default: return k_progressTextKeyPlaying;
    }
}

std::string PlayStatusModel::CreateProgressText(Reason reason, int chapter, const std::string& areaNameID,
                                                int nodeCount, const std::string& enemyID) {
    const char* key = ProgressTextKey(reason);
    // Stays empty when no ID is given or the enemy table has no such row; the sentence is still
    // built, with nothing in the enemy's place.
    std::string enemyName;
    if (!enemyID.empty()) {
        if (const auto& enemies = Mst::MstMemoryManager::Enemy())
            if (const auto& enemy = enemies->FindByID(Mst::MstString::Borrow(enemyID)))
                enemyName = std::string(enemy->Name().View());
    }
    Mst::Tables::GlossaryTable::Ptr glossary;
    const auto& table = Mst::MstMemoryManager::Glossary();
    if (!table || !table->TryFindByMasterID(std::string_view(key), glossary) || !glossary) {
        Log::Error(Format("到達度のテキストが有りません({0},{1})", key, Language::CurrentLanguageName()));
        return {};
    }
    const std::string areaName = TextTable::GetUIText(areaNameID);
    // The glossary text's placeholders are {0} chapter, {1} area, {2} node count and {3} enemy.
    // The chapter counts from zero but is shown from one, so chapter 0 reads as 1.
    return Format(std::string(glossary->Text().View()), chapter + 1, areaName, nodeCount, enemyName);
}

std::string PlayStatusModel::GetTimeString(float seconds) {
    // Rounded to the millisecond first, as a duration would be.
    const std::int64_t ms = static_cast<std::int64_t>(std::llround(static_cast<double>(seconds) * 1000.0));
    constexpr std::int64_t k_cap = ((99LL * 60 + 59) * 60 + 59) * 1000;
    // The last second keeps its fraction: 359,999,999 ms still divides down to 99:59:59. A longer
    // or a negative time gets that same text without dividing.
    if (ms > k_cap + 999 || ms < 0) return "99:59:59";
    // For 3725.5 seconds, ms is 3,725,500 and totalSeconds is 3725: 1 hour, 62 % 60 = 2 minutes
    // and 5 seconds, so 01:02:05.
    const std::int64_t totalSeconds = ms / 1000;
    return Format("{0:00}:{1:00}:{2:00}", totalSeconds / 3600, (totalSeconds / 60) % 60, totalSeconds % 60);
}

void PlayStatusView::SetParts(const Parts& parts) {
    m_iconImage = parts.iconImage;
    m_nameText = parts.nameText;
    m_styleText = parts.styleText;
    m_costumeNameText = parts.costumeNameText;
    m_difficultyText = parts.difficultyText;
    m_money = parts.money;
    m_progressText = parts.progressText;
    m_timeText = parts.timeText;
    m_createTimeText = parts.createTimeText;
    m_hpGaugeViewArea = parts.hpGauge;
}

namespace {
void Put(const Handle<Ui::Text>& text, const std::string& value) {
    if (Ui::Text* t = text.Get()) t->SetText(value);
}
}  // namespace

Task<> PlayStatusView::SetupTask(SetupArgs args) {
    m_args = std::move(args);
    m_timerDisposable = std::make_unique<CompositeDisposable>();
    Put(m_nameText, m_args.m_charaName);
    // Not awaited, so the texts below are written without waiting for the picture, which follows
    // when its load ends.
    SetCharaIconTask(m_args.m_charaIcon).Forget();
    Put(m_styleText, m_args.m_styleName);
    Put(m_costumeNameText, m_args.m_costumeName);
    Put(m_difficultyText, m_args.m_difficulty);
    if (auto* gauge = m_hpGaugeViewArea.Get()) gauge->SetDataDirect(m_args.m_hp, m_args.m_maxHp);
    Put(m_money, std::to_string(m_args.m_money));
    Put(m_progressText, m_args.m_progressText);
    Put(m_timeText, PlayStatusModel::GetTimeString(m_args.m_time));
    if (m_args.m_isTimeUpdate) {
        Handle<PlayStatusView> self(this);
        // Updates at most once a second on the unscaled clock, so the game's time scale does not
        // bend it. With m_time 100, an origin of 20 and the clock at 35, the text shows 115
        // seconds, 00:01:55.
        m_timerDisposable->Add(Rx::EveryFrame().ThrottleFirst(1.0f, TimeKind::Unscaled).Subscribe([self](const int&) {
            PlayStatusView* view = self.Get();
            if (!view) return;
            const float now = static_cast<float>(Time::UnscaledTime());
            Put(view->m_timeText,
                PlayStatusModel::GetTimeString(view->m_args.m_time + (now - view->m_args.m_addTimeOrigin)));
        }));
    }
    Put(m_createTimeText, m_args.m_createTimeText);
    co_return;
}

void PlayStatusView::ReleaseIconTex() { m_iconSpr.reset(); }

Task<> PlayStatusView::SetCharaIconTask(std::string iconName) {
    if (iconName == m_setIconName || iconName == m_nextIconName) co_return;
    m_setIconName.clear();
    m_nextIconName = iconName;
    if (Ui::Image* image = m_iconImage.Get()) {
        // The image lets go of the old sprite before the handle that holds it is released below.
        image->SetSprite("");
        image->SetEnabled(false);
    }
    ReleaseIconTex();
    // The load under way for this address shows it when it ends.
    if (iconName.empty() || m_loadingIconNames.count(iconName)) co_return;
    // A character without a picture shows none.
    if (!Stowage::Locate<Sprite>(iconName)) co_return;
    // Entered before the wait and erased after it, so a second request for the same name finds the
    // load under way. Asking for A, then B, then A again while both load starts A once; A is shown
    // and B is dropped.
    m_loadingIconNames.insert(iconName);
    Handle<PlayStatusView> self(this);
    std::optional<AssetHandle<Sprite>> loaded;
    // A cancelled load ends quietly and other exceptions are logged; both go on below, so a live
    // view still takes the name off the loading set.
    try {
        auto load = Stowage::LoadAsync<Sprite>(iconName, DestroyToken());
        loaded.emplace(co_await load);
    } catch (const OperationCanceledError&) {
    } catch (const std::exception& e) {
        // A missing icon leaves the image hidden; the rest of the panel shows as usual.
        Log::Exception(e);
    }
    if (!self) co_return;  // what was loaded goes with the frame
    m_loadingIconNames.erase(iconName);
    // A newer request came in meanwhile: this image is let go.
    if (!loaded || m_nextIconName != iconName) co_return;
    m_setIconName = iconName;
    m_iconSpr = std::move(loaded);
    m_nextIconName.clear();
    if (Ui::Image* image = m_iconImage.Get()) {
        image->SetSprite(iconName);
        image->SetEnabled(true);
    }
}

}  // namespace Zelt::App::PlayRecord::Status
