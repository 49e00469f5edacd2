/*
 * Shows an enemy's coming actions as an icon, with a number where one applies, on that enemy's
 * status panel. NextEventActionView receives the orders, finds the panel and passes them to
 * NextEventActionSetter, which spawns a NextEventView, waits until the panel is active, attaches
 * the icon and fills it. The picture is loaded before the text is set up and the entry animation
 * plays. Coroutines and callbacks reach scene objects through handles, since an enemy and its
 * panel can go while they wait. When the order is removed, the icon plays its exit and destroys
 * its node.
 */
#include "battle_view/NextEventViews.h"

#include <typeinfo>

#include "battle/flow/EnemyThinkingAction.h"
#include "battle/tokens/Enemy.h"
#include "battle_view/StatusViews.h"
#include "engine/assets/Stowage.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Lifecycle.h"
#include "engine/task/Waits.h"
#include "ui/panels/ImageExtensions.h"

namespace Zelt::App::Battle::View {

namespace {

using namespace TokenActionOrder;
using ActionType = Mst::Class::EnemyAction::ActionType;
using AttackOption = Mst::Class::EnemyAction::AttackOptionType;
using BuffType = Mst::Class::Buff::BuffType;

// Matches the exact dynamic type, so an order of a class derived from T does not count as T. Null
// matches nothing.
template <class T>
bool Is(const EnemyActionOrder* order) {
    return order && typeid(*order) == typeid(T);
}

// Replaces every {0}. The search restarts from the front each time, which ends because the digits
// put in can never form a new placeholder.
std::string Format(const std::string& format, int value0) {
    std::string out = format;
    for (std::size_t at; (at = out.find("{0}")) != std::string::npos;) out.replace(at, 3, std::to_string(value0));
    return out;
}

// Fills {0} first and {1} after it: "{0}x{1}" with 6 and 3 becomes "6x3".
std::string Format(const std::string& format, int value0, int value1) {
    std::string out = Format(format, value0);
    for (std::size_t at; (at = out.find("{1}")) != std::string::npos;) out.replace(at, 3, std::to_string(value1));
    return out;
}

// The flat look of an icon whose picture does not exist: a colour by kind of action.
Engine::Color FlatColor(const std::string& address) {
    // The first matching group wins, and the match is case-sensitive: "Debuff" does not contain
    // "Buff", so the two never mix. An empty address matches no word and ends at the grey below.
    auto has = [&](const char* word) { return address.find(word) != std::string::npos; };
    if (has("Attack") || has("ArmorPenetration") || has("LifeDrain") || has("Sacrifice") || has("SelfDestruction"))
        return Engine::Color(0.86f, 0.26f, 0.22f, 1.0f);
    if (has("Protection")) return Engine::Color(0.30f, 0.62f, 0.95f, 1.0f);
    if (has("Debuff") || has("Steal")) return Engine::Color(0.62f, 0.36f, 0.85f, 1.0f);
    if (has("Buff") || has("Charge")) return Engine::Color(0.95f, 0.72f, 0.22f, 1.0f);
    if (has("Heal") || has("Cure") || has("Release")) return Engine::Color(0.35f, 0.80f, 0.45f, 1.0f);
    return Engine::Color(0.62f, 0.66f, 0.72f, 1.0f);
}

}  // namespace

// ---- NextEventView ----

void NextEventView::SetParts(Engine::Ui::Text* text, Engine::Ui::Image* icon) {
    m_text = text;
    m_icon = icon;
    // Stays disabled until a setup has a number to show, so an icon without one leaves no
    // placeholder text.
    if (auto* t = m_text.Get()) t->SetEnabled(false);
}

void NextEventView::Awake() {
    // Done here as well as in SetParts, so the text starts disabled whichever of the two runs
    // last.
    if (auto* t = m_text.Get()) t->SetEnabled(false);
}

void NextEventView::OnEnable() {
    // Replays the entry when the view is enabled again. Before the setup is done there is nothing
    // to present, and the setup plays the entry itself.
    if (m_isAssetLoaded) PlayEntry();
}

void NextEventView::PlayEntry() {
    ++m_entryCount;
    PlayEntryAnim();
}

std::string NextEventView::Text() const {
    // A disabled text reads as empty, so the result is what the player can see and not a leftover
    // string.
    auto* t = m_text.Get();
    return t && t->Enabled() ? t->GetText() : std::string();
}

namespace {

// A kind's picture; a name outside the list fails at once, so the list stays every picture asked for.
std::string Address(std::string_view name) {
    for (const char* known : NextEventView::k_iconNames)
        if (name == known) return std::string(NextEventView::k_addressHead) + known + ".png";
    throw Engine::ArgumentOutOfRangeError("name");
}

}  // namespace

std::vector<std::string> NextEventView::IconAssetAddresses() {
    std::vector<std::string> addresses;
    for (const char* name : k_iconNames) addresses.push_back(Address(name));
    return addresses;
}

// Picks the picture by the order's exact type, and for attacks and buffs by their master record
// too. A null order fits no branch and reaches the throw at the end, as does a type not handled
// here.
std::string NextEventView::GetIconAssetAddress(const EnemyActionOrder* order) {
    if (Is<EnemyNoneActionOrder>(order)) return Address("None");
    if (Is<EnemyChargeActionOrder>(order)) return Address("Charge");
    if (Is<EnemyAttackActionOrder>(order)) {
        // An attack without an action record counts as Invalid and falls through to the plain
        // attack picture.
        const auto option = order->EnemyAction() ? order->EnemyAction()->AttackOption() : AttackOption::Invalid;
        if (option == AttackOption::LifeDrain) return Address("LifeDrain");
        if (option == AttackOption::Penetration) return Address("ArmorPenetration");
        return Address("Attack");
    }
    if (Is<EnemyBuffActionOrder>(order)) {
        const auto& buff = static_cast<const EnemyBuffActionOrder*>(order)->MstBuff();
        // Protection is told apart only among real buffs; a missing record takes the debuff
        // picture.
        if (buff && buff->IsBuff()) return Address(buff->Type() == BuffType::Protection ? "Protection" : "Buff");
        return Address("Debuff");
    }
    if (Is<EnemyHealActionOrder>(order)) return Address("Heal");
    if (Is<EnemyAddCardActionOrder>(order)) return Address("AddCard");
    if (Is<EnemySummonActionOrder>(order)) return Address("Summon");
    if (Is<EnemyCureActionOrder>(order)) return Address("Cure");
    if (Is<EnemyReleaseActionOrder>(order)) return Address("Release");
    if (Is<EnemyEscapeActionOrder>(order)) return Address("Escape");
    if (Is<EnemySelfDestructionActionOrder>(order)) return Address("SelfDestruction");
    if (Is<EnemySacrificeActionOrder>(order)) return Address("Sacrifice");
    if (Is<EnemyStealActionOrder>(order)) return Address("Steal");
    if (Is<EnemyArmorPenetrationActionOrder>(order)) return Address("ArmorPenetration");
    // Orders of the action type LifeDrain have no icon of their own: without one their icon would
    // never be set up nor removed. They show the life-drain picture of the attacks.
    if (Is<EnemyLifeDrainActionOrder>(order)) {
        // Static, so the warning is logged once for the whole run and not for each such order.
        static bool logged = false;
        if (!logged) {
            logged = true;
            Engine::Log::Warning("NextEventView: EnemyLifeDrainActionOrder has no icon; using " + Address("LifeDrain"));
        }
        return Address("LifeDrain");
    }
    throw Engine::ArgumentOutOfRangeError("enemyActionOrder");
}

// Takes the address by value, because the coroutine can outlive the caller's string.
Engine::Task<> NextEventView::LoadSprite(std::string address) {
    auto* icon = m_icon.Get();
    if (!icon) co_return;
    // Without a picture to load, the icon becomes a flat colour and the setup goes on as usual;
    // SetIcon enables it either way.
    if (address.empty() || !Engine::Stowage::Locate<Engine::Sprite>(address)) {
        icon->SetColor(FlatColor(address));
        co_return;
    }
    auto load = UI::ImageExtensions::LoadSpriteTask(*icon, address, DestroyToken());
    co_await load;
}

void NextEventView::SetIcon(const std::string& sprite) {
    m_iconAddress = sprite;
    // Called after the load, so the image is first drawn when it already has its picture or flat
    // colour.
    if (auto* icon = m_icon.Get()) icon->SetEnabled(true);
}

Engine::Task<> NextEventView::SetupSingleAsync(EnemyActionOrderPtr order) {
    // Worked out before the first wait, so an order without a known picture fails before anything
    // is loaded.
    const std::string address = GetIconAssetAddress(order.get());
    auto load = LoadSprite(address);
    co_await load;
    SetupSingle(order, address);
}

void NextEventView::SetupSingle(const EnemyActionOrderPtr& order, const std::string& sprite) {
    SetIcon(sprite);
    const auto* o = order.get();
    // Only these kinds show their preview value. Others, such as a heal or a summon, stay an icon
    // alone.
    if (Is<EnemyAttackActionOrder>(o) || Is<EnemySacrificeActionOrder>(o) || Is<EnemyBuffActionOrder>(o) ||
        Is<EnemySelfDestructionActionOrder>(o))
        SetupValueNumberText(order);
    // Set before the entry plays; from here on OnEnable may replay it.
    m_isAssetLoaded = true;
    PlayEntry();
}

Engine::Task<> NextEventView::SetupMultipleAsync(EnemyActionOrders orders) {
    // The first order decides the picture for the whole group. An empty list passes null, which
    // makes GetIconAssetAddress throw.
    const std::string address = GetIconAssetAddress(orders.empty() ? nullptr : orders.front().get());
    auto load = LoadSprite(address);
    co_await load;
    SetupMultiple(orders, address);
}

// Chooses one text for several orders. Orders of one kind show a count, with the value added for
// attacks and sacrifices; a mixed group shows the first value worth showing. If no order has one,
// the text stays disabled.
void NextEventView::SetupMultiple(const EnemyActionOrders& orders, const std::string& sprite) {
    SetIcon(sprite);
    auto typeOf = [](const EnemyActionOrderPtr& o) {
        return o && o->EnemyAction() ? o->EnemyAction()->Type() : ActionType::InValid;
    };
    auto buffOf = [](const EnemyActionOrderPtr& o) {
        return o && o->EnemyAction() ? std::string(o->EnemyAction()->BuffID().View()) : std::string();
    };
    // A repeat needs at least two orders; a single one takes the mixed path below.
    bool alike = orders.size() >= 2;
    if (alike) {
        const ActionType first = typeOf(orders.front());
        for (const auto& o : orders) {
            // Buffs must also share their buff ID, or two different buffs would be shown as one
            // buff done twice.
            if (typeOf(o) != first || (first == ActionType::BuffDebuff && buffOf(o) != buffOf(orders.front()))) {
                alike = false;
                break;
            }
        }
    }
    const int count = static_cast<int>(orders.size());
    if (alike) {
        const auto* first = orders.front().get();
        // Three alike attacks whose first order previews 6 pass the value 6 and the count 3; the
        // previews of the other two are not read.
        if (Is<EnemyAttackActionOrder>(first) || Is<EnemySacrificeActionOrder>(first))
            SetupMultipleValueNumberText(orders.front(), count);
        else
            SetupMultipleActionCountText(count);
    } else {
        // Stops at the first order with a value, because a second subscription would write to the
        // same text. A plain buff followed by attacks of 8 and 5 shows 8.
        for (const auto& o : orders) {
            const auto* p = o.get();
            bool shows = Is<EnemyAttackActionOrder>(p) || Is<EnemySacrificeActionOrder>(p);
            if (!shows && Is<EnemyBuffActionOrder>(p)) {
                const auto& buff = static_cast<const EnemyBuffActionOrder*>(p)->MstBuff();
                // In a mixed group a buff gives a number only if it is of type SpecialDamage,
                // unlike in SetupSingle, where any buff does.
                shows = buff && buff->Type() == BuffType::SpecialDamage;
            }
            if (shows) {
                SetupValueNumberText(o);
                break;
            }
        }
    }
    m_isAssetLoaded = true;
    PlayEntry();
}

// Keeps the number live: each new preview value rewrites the text while the icon is up.
void NextEventView::SetupValueNumberText(const EnemyActionOrderPtr& order) {
    auto* text = m_text.Get();
    if (!text || !order) return;
    text->SetEnabled(true);
    Engine::Handle<Engine::Ui::Text> handle(text);
    // The callback gets its own copy of the format and a handle to the text, so it uses nothing of
    // this view.
    const std::string format = m_actionTextFormat;
    m_disposables.Add(order->ReadOnlyPreviewValueRP().AsObservable().Subscribe([handle, format](int value) {
        if (auto* t = handle.Get()) t->SetText(Format(format, value));
    }));
}

void NextEventView::SetupMultipleValueNumberText(const EnemyActionOrderPtr& order, int count) {
    auto* text = m_text.Get();
    if (!text || !order) return;
    text->SetEnabled(true);
    Engine::Handle<Engine::Ui::Text> handle(text);
    const std::string format = m_multiAttackTextFormat;
    // Only the value follows the order; the count stays as it was at setup.
    m_disposables.Add(order->ReadOnlyPreviewValueRP().AsObservable().Subscribe([handle, format, count](int value) {
        if (auto* t = handle.Get()) t->SetText(Format(format, value, count));
    }));
}

// Written once with the count as {0}, since no changing value is involved.
void NextEventView::SetupMultipleActionCountText(int count) {
    auto* text = m_text.Get();
    if (!text) return;
    text->SetEnabled(true);
    text->SetText(Format(m_multiActionTextFormat, count));
}

Engine::Task<> NextEventView::Remove() {
    // Cleared first, so that enabling the view during the exit does not play the entry again.
    m_isAssetLoaded = false;
    PlayExitAnim();
    try {
        // Gives the exit animation half a second before the node goes. The view's own token
        // cancels the wait if the view is destroyed sooner.
        auto wait = Engine::Delay(0.5f, DestroyToken());
        co_await wait;
    } catch (const Engine::OperationCanceledError&) {
        // Cancelled means the view is already being destroyed, so nothing is left to do here.
        co_return;
    }
    if (IsAlive()) Engine::Destroy(GetNode());
}

// ---- NextEventViewSpawner ----

NextEventView& NextEventViewSpawner::Spawn() {
    auto& node = PlaceUi(k_assetAddress, *m_parent.Get(), {0.0f, 0.0f}, {64.0f, 64.0f});
    auto& icon = PlaceUi("Icon", node, {0.0f, 0.0f}, {56.0f, 56.0f}).AddComponent<Engine::Ui::Image>();
    icon.SetRaycastTarget(false);
    // Drawn once it has its picture: an image without one is a plain white square.
    icon.SetEnabled(false);
    // The number beside the icon, not over its picture.
    auto& text = PlaceUi("Text", node, {72.0f, -8.0f}, {84.0f, 40.0f}).AddComponent<Engine::Ui::Text>();
    // The text starts at 72 - 42 = 30 from the node's centre, just past the icon's half width of
    // 28.
    text.SetFontSize(30.0f);
    text.SetRichText(true);
    text.SetAlignment(Engine::Ui::TextAnchor::MiddleLeft);
    text.SetRaycastTarget(false);
    auto& view = node.AddComponent<NextEventView>();
    view.SetParts(&text, &icon);
    return view;
}

// ---- NextEventActionSetter ----

NextEventActionSetter::NextEventActionSetter(NextEventViewSpawner& spawner, Engine::SceneObject& bindTarget,
                                             bool hideEnemyActions)
    : m_nextEventViewSpawner(&spawner), m_bindTarget(&bindTarget), m_hideEnemyActions(hideEnemyActions) {}

// Waits for the status panel, the parent of rootView's node, to become active. Returns true if it
// can take an icon, and false if the panel or the bind target is gone.
Engine::Task<bool> NextEventActionSetter::WaitPanelActive(StatusDecoratorRootView& rootView) {
    Engine::Handle<Engine::SceneNode> panel(rootView.GetNode().Parent());
    auto* target = m_bindTarget.Get();
    if (!target) co_return false;
    auto wait = Engine::WaitUntil(
        [panel] {
            // A vanished panel ends the wait too; otherwise it would go on until the bind target
            // is destroyed.
            auto* node = panel.Get();
            return !node || node->IsMarkedForDestroy() || node->ActiveInHierarchy();
        },
        target->DestroyToken());
    co_await wait;
    // The wait ends for either reason, so the panel is looked up again to tell which it was.
    auto* node = panel.Get();
    co_return node && !node->IsMarkedForDestroy();
}

Engine::Task<> NextEventActionSetter::SetSingleEvent(StatusDecoratorRootView& rootView, EnemyActionOrderPtr order) {
    // rootView may be destroyed during the wait, so after it only this handle is used.
    Engine::Handle<StatusDecoratorRootView> root(&rootView);
    auto& spawned = m_nextEventViewSpawner->Spawn();
    Engine::Handle<NextEventView> icon(&spawned);
    // The panel may go (its enemy defeated) before it is ever active: the icon goes with it.
    auto active = WaitPanelActive(rootView);
    const bool alive = co_await active;
    if (!alive || !root) {
        if (auto* view = icon.Get()) Engine::Destroy(view->GetNode());
        co_return;
    }
    // Attached while its image is still disabled; the setup below enables it once the picture is
    // loaded.
    root.Get()->AddNextEventIcon(*icon.Get(), m_hideEnemyActions);
    auto setup = icon.Get()->SetupSingleAsync(order);
    co_await setup;
    auto* target = m_bindTarget.Get();
    if (!target || !order) co_return;
    // The subscription lasts as long as the bind target. It holds the icon by handle, so a removal
    // after the icon is gone does nothing.
    order->OnRemoveAsObservable()
        .Subscribe([icon](const Engine::Unit&) {
            if (auto* view = icon.Get()) view->Remove().Forget();
        })
        .AddTo(*target);
}

// Shows a group of orders as one icon. The last order supplies both the pattern, which may name
// its own picture, and the removal signal, so the icon stays until that order is removed.
Engine::Task<> NextEventActionSetter::SetMultipleEvent(StatusDecoratorRootView& rootView, EnemyActionOrders orders) {
    if (orders.empty()) co_return;
    const EnemyActionOrderPtr last = orders.back();
    const auto& pattern = last ? last->EnemyActionPattern() : nullptr;
    const std::string iconKey = pattern ? std::string(pattern->ActionIcon().View()) : std::string();
    Engine::Handle<StatusDecoratorRootView> root(&rootView);
    auto& spawned = m_nextEventViewSpawner->Spawn();
    Engine::Handle<NextEventView> icon(&spawned);
    auto active = WaitPanelActive(rootView);
    const bool alive = co_await active;
    if (!alive || !root) {
        if (auto* view = icon.Get()) Engine::Destroy(view->GetNode());
        co_return;
    }
    root.Get()->AddNextEventIcon(*icon.Get(), m_hideEnemyActions);
    // Without a picture named by the pattern, the icon falls back to the one derived from the
    // orders' types.
    if (iconKey.empty()) {
        Engine::Log::Warning("<color=yellow> NextEventActionView：" +
                             (pattern ? std::string(pattern->ID().View()) : std::string()) +
                             " は複数の行動ですが、専用アイコンが設定されていません。</color>");
        if (orders.size() > 1) {
            auto setup = icon.Get()->SetupMultipleAsync(orders);
            co_await setup;
        } else {
            auto setup = icon.Get()->SetupSingleAsync(last);
            co_await setup;
        }
    } else {
        // The pattern's picture replaces only the icon; the text is still chosen from the orders.
        auto load = icon.Get()->LoadSprite(iconKey);
        co_await load;
        // Looked up again, since the icon may have been destroyed while the picture loaded.
        if (auto* view = icon.Get()) {
            if (orders.size() > 1)
                view->SetupMultiple(orders, iconKey);
            else
                view->SetupSingle(last, iconKey);
        }
    }
    auto* target = m_bindTarget.Get();
    if (!target || !last) co_return;
    last->OnRemoveAsObservable()
        .Subscribe([icon](const Engine::Unit&) {
            if (auto* view = icon.Get()) view->Remove().Forget();
        })
        .AddTo(*target);
}

// ---- NextEventActionView ----

void NextEventActionView::SetupView(IManageableBattleAction& manageable) {
    // The spawner is kept across calls, while the setter is rebuilt because the flag for hiding
    // actions comes from the battle at hand. A manageable that is not a BattleActionContext hides
    // nothing.
    if (!m_nextEventViewSpawner) m_nextEventViewSpawner = std::make_unique<NextEventViewSpawner>(GetNode());
    const auto* battle = dynamic_cast<const BattleActionContext*>(&manageable);
    m_nextEventActionSetter = std::make_unique<NextEventActionSetter>(*m_nextEventViewSpawner, *this,
                                                                      battle && battle->HidesEnemyActions());
    if (auto* thinking = manageable.GetAction<EnemyThinkingAction>()) {
        // Subscribed after the setter exists, as OnNextEvent drops orders that arrive without one.
        this->m_disposables.Add(thinking->OnNextEventAsObservable().Subscribe(
            [this](const EnemyThinkingAction::Orders& orders) { OnNextEvent(orders).Forget(); }));
    }
}

Engine::Task<> NextEventActionView::OnNextEvent(EnemyActionOrders orders) {
    // The orders came in by value, so they outlast the notification that started this coroutine.
    if (orders.empty() || !orders.back() || !m_nextEventActionSetter) co_return;
    // The last order names the enemy for the whole group. If its view, status panel or decorator
    // root cannot be found, no icon is made.
    auto enemy = orders.back()->EnemyPointer();
    if (!enemy) co_return;
    TokenViewBase* view = nullptr;
    if (!TryGetView(enemy->Guid(), view) || !view) co_return;
    auto* panel = StatusViewOf(*view);
    auto* root = panel ? panel->GetStatusDecoratorRootView() : nullptr;
    if (!root) co_return;
    if (orders.size() > 1) {
        auto set = m_nextEventActionSetter->SetMultipleEvent(*root, orders);
        co_await set;
    } else {
        auto set = m_nextEventActionSetter->SetSingleEvent(*root, orders.back());
        co_await set;
    }
}

}  // namespace Zelt::App::Battle::View
