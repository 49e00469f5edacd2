/*
 * Shows the current run's HP and money and the player's character icon. On Start the HP and money
 * areas subscribe to the run record in the save store and compare each new value with the last
 * one; the first only fills the text, while later ones also raise a coloured pop-up that
 * PlayThenDefault animates and clears. Areas marked for play records subscribe to nothing on
 * Start. The watches hold the record weakly, and handles are resolved again after a wait because a
 * component can be destroyed in between.
 */
#include "run/status/RunStatusViews.h"

#include <utility>

#include "core/util/SystemReadiness.h"
#include "engine/anim/UiTween.h"
#include "engine/assets/Stowage.h"
#include "engine/render/Texture.h"
#include "engine/rx/ObservableSources.h"
#include "engine/text/HtmlColor.h"
#include "master/records/Character.h"
#include "master/records/MstMemoryManager.h"
#include "save/store/UserData.h"
#include "sound_settings/sound/SystemSE.h"
#include "ui/panels/ClipPlayerExtensions.h"
#include "ui/panels/ImageExtensions.h"

namespace Zelt::App::DungeonMenu {

using namespace Engine;

namespace {

constexpr const char* k_moneySE = "se_sys_Money";
constexpr const char* k_defaultState = "Default";

// Plays the change state, then the player's default state once it has ended; not awaited.
// Plays a pop-up's change state, then its default state, where the pop-up's text goes until the next
// change; a newer change that took the player over keeps it, and its text.
Task<> PlayThenDefault(Handle<ClipPlayer> player, std::string state, Handle<Ui::Text> text) {
    ClipPlayer* live = player.Get();
    if (!live || !ClipPlayerExtensions::HasState(live, state)) co_return;
    auto play = ClipPlayerExtensions::PlayTask(*live, state);
    co_await play;
    // The player may have gone during the wait, so the earlier pointer is not used again.
    ClipPlayer* after = player.Get();
    if (!after) co_return;
    // If a gain's clip ends while the loss state is already playing, the text belongs to the loss,
    // so this call leaves without clearing it.
    for (const auto& other : after->States())
        if (other.IsPlaying() && other.Name() != state && other.Name() != k_defaultState) co_return;
    ClipPlayerExtensions::SafePlay(after, k_defaultState);
    if (Ui::Text* t = text.Get()) t->SetText({});
}

void SetText(const Handle<Ui::Text>& text, const std::string& value) {
    if (Ui::Text* t = text.Get()) t->SetText(value);
}

using MapParameterPtr = std::shared_ptr<Save::Parameter::MapParameter>;

// The run record of the store, or null outside a run.
MapParameterPtr RunRecord() { return Save::UserData::Instance().Map().Data(); }

}  // namespace

// A loss brings its sign with the number and only a gain has a plus added: 5 gives +5 and -3 gives
// -3, each inside its colour tag. Zero gives an empty text.
std::string ChangePopupText(int diff, const Color& countUpColor, const Color& countDownColor) {
    if (diff == 0) return {};
    if (diff < 0)
        return "<color=#" + ColorToHtmlRGBA(countDownColor.r, countDownColor.g, countDownColor.b, countDownColor.a) +
               ">" + std::to_string(diff) + "</color>";
    return "<color=#" + ColorToHtmlRGBA(countUpColor.r, countUpColor.g, countUpColor.b, countUpColor.a) + ">+" +
           std::to_string(diff) + "</color>";
}

// ---- HpGaugeViewArea ----

void HpGaugeViewArea::ChangeAnimationData::Play(int diff) {
    if (diff == 0) return;
    SetText(m_countChangeText, ChangePopupText(diff, m_countUpColor, m_countDownColor));
    if (m_countChangeClipPlayer)
        PlayThenDefault(m_countChangeClipPlayer, diff > 0 ? m_countChangeAnimationName : m_countDownAnimationName,
                        m_countChangeText)
            .Forget();
}

void HpGaugeViewArea::SetParts(const Parts& parts) {
    m_gaugeImage = parts.gaugeImage;
    m_hpText = parts.hpText;
    m_maxHPText = parts.maxHPText;
    m_hpChangeData = parts.hpChange;
    m_maxHPChangeData = parts.maxHPChange;
}

// Sets the gauge and both texts at once, with no tween, pop-up or watch. HP 45 of 60 fills the
// gauge to 0.75; a maximum of 0 shows it empty.
void HpGaugeViewArea::SetDataDirect(int hp, int maxHp) {
    if (Ui::Image* gauge = m_gaugeImage.Get())
        gauge->SetFillAmount(maxHp > 0 ? static_cast<float>(hp) / static_cast<float>(maxHp) : 0.0f);
    SetText(m_hpText, std::to_string(hp));
    SetText(m_maxHPText, "/" + std::to_string(maxHp));
}

// An area for play records takes its values through SetDataDirect; watching here would overwrite a
// stored run's values with the current run's.
void HpGaugeViewArea::Start() {
    if (!m_useForPlayRecord) Setup();
}

void HpGaugeViewArea::Setup() {
    // The watches wait for nothing: before the system is ready there is no run record to show anyway.
    MapParameterPtr map = RunRecord();
    if (!map) return;
    // Weak, so the watches do not keep the record alive once its owners drop it; they read 0 from
    // then on.
    std::weak_ptr<Save::Parameter::MapParameter> weak = map;
    Handle<HpGaugeViewArea> self(this);
    // The ratio of an empty maximum shows an empty gauge rather than a division by zero.
    auto ratio = [weak] {
        auto m = weak.lock();
        return m && m->MaxHP() > 0 ? m->GetHPPercent() : 0.0f;
    };
    // Shared because the callback outlives this call. The first value fills the gauge directly,
    // and later ones move it with a short tween.
    auto first = std::make_shared<bool>(true);
    Rx::ObserveEveryValueChanged(ratio, *this)
        .Subscribe([self, first](const float& value) {
            HpGaugeViewArea* view = self.Get();
            Ui::Image* gauge = view ? view->m_gaugeImage.Get() : nullptr;
            if (!gauge) return;
            if (*first) {
                *first = false;
                gauge->SetFillAmount(value);
            } else {
                Tween::FillAmount(*gauge, value, 0.1f);
            }
        })
        .AddTo(*this);
    // Follows one number and pops up its changes. The text handle is copied into the watch, so
    // SetParts has to come before Setup; data points into this view and is used only after self is
    // found alive. HP going from 50 to 42 shows 42 and pops up -8.
    auto watch = [this, weak, self](auto get, Handle<Ui::Text> text, ChangeAnimationData* data, const char* prefix) {
        auto last = std::make_shared<std::optional<int>>();
        Rx::ObserveEveryValueChanged([weak, get] {
            auto m = weak.lock();
            return m ? get(*m) : 0;
        }, *this)
            .Subscribe([self, last, text, data, prefix](const int& value) {
                if (!self) return;
                SetText(text, prefix + std::to_string(value));
                if (last->has_value() && value != **last) data->Play(value - **last);
                *last = value;
            })
            .AddTo(*this);
    };
    watch([](const Save::Parameter::MapParameter& m) { return m.HP(); }, m_hpText, &m_hpChangeData, "");
    watch([](const Save::Parameter::MapParameter& m) { return m.MaxHP(); }, m_maxHPText, &m_maxHPChangeData, "/");
}

// ---- MoneyViewArea ----

void MoneyViewArea::SetParts(const Parts& parts) {
    m_moneyText = parts.moneyText;
    m_countChangeClipPlayer = parts.countChangeClipPlayer;
    m_countChangeText = parts.countChangeText;
}

void MoneyViewArea::MoneyCountChange(int moneyDiff) {
    // A difference below 1 reads as a loss, as the money never changes by 0 here.
    const Color& color = moneyDiff < 1 ? m_countDownColor : m_countUpColor;
    std::string text = "<color=#" + ColorToHtmlRGBA(color.r, color.g, color.b, color.a) + ">" +
                       (moneyDiff < 1 ? "" : "+") + std::to_string(moneyDiff) + "</color>";
    SetText(m_countChangeText, text);
    // Gains and losses play the same sound; the HP changes above play none.
    Sound::SystemSE::Play(k_moneySE);
    PlayThenDefault(m_countChangeClipPlayer, moneyDiff < 1 ? m_countDownAnimationName : m_countChangeAnimationName,
                    m_countChangeText)
        .Forget();
}

void MoneyViewArea::Start() {
    if (m_useForPlayRecord) return;
    MapParameterPtr map = RunRecord();
    if (!map) return;
    std::weak_ptr<Save::Parameter::MapParameter> weak = map;
    Handle<MoneyViewArea> self(this);
    auto last = std::make_shared<std::optional<int>>();
    Rx::ObserveEveryValueChanged([weak] {
        auto m = weak.lock();
        return m ? m->Money() : 0;
    }, *this)
        .Subscribe([self, last](const int& value) {
            MoneyViewArea* view = self.Get();
            if (!view) return;
            SetText(view->m_moneyText, std::to_string(value));
            // The first value has nothing to be compared with, so opening with 100 money pops up
            // nothing; a fall to 70 then passes -30.
            if (last->has_value() && value != **last) view->MoneyCountChange(value - **last);
            *last = value;
        })
        .AddTo(*this);
}

// ---- PlayableCharacterIconView ----

void PlayableCharacterIconView::Awake() {
    if (Ui::Image* image = m_iconImage.Get()) image->SetEnabled(false);
}

void PlayableCharacterIconView::Start() {
    if (Ui::Image* image = m_iconImage.Get()) image->SetEnabled(false);
    Handle<PlayableCharacterIconView> self(this);
    Handle<Ui::Image> image = m_iconImage;
    // The lambda captures nothing and takes its handles as parameters: parameters are copied into
    // the coroutine's frame, while captures would be gone with the temporary lambda once the
    // coroutine resumed after a wait.
    [](Handle<PlayableCharacterIconView> self, Handle<Ui::Image> image) -> Task<> {
        // The save store and the master tables are read only after this wait, and the image is
        // checked again then because it may have gone.
        auto ready = SystemReadiness::WaitAsync();
        co_await ready;
        const auto& player = Save::UserData::Instance().Player().Data();
        const auto& characters = Mst::MstMemoryManager::Character();
        if (!player || !characters || !image) co_return;
        const auto& character = characters->FindByID(Mst::MstString::Borrow(player->PlayableCharacterID()));
        if (!character) co_return;
        const std::string address(character->Icon().View());
        if (address.empty() || !Stowage::Locate<Sprite>(address)) co_return;
        // The view's destroy token ties the load to the view's lifetime. The image is enabled only
        // once the load has ended, so it stays hidden until then.
        auto load = UI::ImageExtensions::LoadSpriteTask(*image, address, self ? self->DestroyToken() : CancellationToken{});
        co_await load;
        if (Ui::Image* live = image.Get()) live->SetEnabled(true);
    }(self, image).Forget();
}

}  // namespace Zelt::App::DungeonMenu
