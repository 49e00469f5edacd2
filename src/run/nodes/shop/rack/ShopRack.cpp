/*
 * Turns a drawn shop into purchasable slots and runs each purchase as one guarded coroutine. Setup
 * must come first: it fills the slots and then prices them, because a price goes to a slot that
 * already holds its product. After that ObserveMoney recolours the prices as the run's money
 * moves, and SubmitTask takes a product through the availability, money and confirmation checks,
 * hands it over and charges for it last. The detail state sits beside this, changed by focus,
 * previews and finished sales, and raises a version number when it moves.
 */
#include "run/nodes/shop/rack/ShopRack.h"

#include <algorithm>

#include "charm/CharmAbilityShortCut.h"
#include "engine/runtime/Log.h"
#include "engine/task/Waits.h"
#include "master/records/Card.h"
#include "master/records/Character.h"
#include "master/records/Charm.h"
#include "master/records/Glossary.h"
#include "master/records/MstMemoryManager.h"
#include "progress/commission/ProgressEvents.h"
#include "run/nodes/ShopPrices.h"

namespace Zelt::App::Run::Shop {

namespace {

using Mst::MstMemoryManager;
using Mst::MstString;
using Save::Parameter::CardData;
using Save::Parameter::CharmData;

constexpr const char* k_buySE = "se_add_Buy";
constexpr const char* k_previewSE = "se_sys_Decision01";

std::string ButtonName(const RackProduct& product) {
    if (product.kind == ProductKind::Removal) return "CardRemovalButton";
    return "ProductButton_" + std::to_string(product.positionIndex);
}

}  // namespace

const char* PurchaseResultName(PurchaseResult result) {
    switch (result) {
        case PurchaseResult::Busy: return "Busy";
        case PurchaseResult::Unavailable: return "Unavailable";
        case PurchaseResult::NotEnoughMoney: return "NotEnoughMoney";
        case PurchaseResult::Declined: return "Declined";
        case PurchaseResult::Refused: return "Refused";
        case PurchaseResult::Bought: return "Bought";
    }
    return "Unknown";
}

// The sale flag picks the resting tone and a short purse overrides it: a discounted 80 with 50 in
// hand shows NotEnough, then Discount once ObserveMoney sees 80 or more. m_defaultPrice is left
// alone here; SetFreePrice fills it.
void PriceLabel::SetPrice(int price, bool isDiscount, int money) {
    m_price = price;
    m_isDiscount = isDiscount;
    m_baseTone = isDiscount ? PriceTone::Discount : PriceTone::Normal;
    m_watching = true;
    m_watchedMoney = money;
    m_tone = money < m_price ? PriceTone::NotEnough : m_baseTone;
}

// Needs a SetPrice before it, since the price saved here is what ResetPrice brings back: 120
// becomes 0 with 120 kept, and the later reset shows 120 again. A second call in a row would save
// 0 over it.
void PriceLabel::SetFreePrice() {
    m_defaultPrice = m_price;
    m_price = 0;
    m_tone = PriceTone::Discount;
}

void PriceLabel::ObserveMoney(int money) {
    // A label that never got a price, such as an empty slot's, is not watching and keeps its tone.
    if (!m_watching || money == m_watchedMoney) return;
    m_watchedMoney = money;
    m_tone = money < m_price ? PriceTone::NotEnough : m_baseTone;
}

void RemoveDeckCards(RunContext& run, const std::vector<std::shared_ptr<CardData>>& cards) {
    for (const auto& card : cards) {
        run.deck.CardDataList().Remove(card);
        if (card) ZELT_LOG_INFO("<color=red>[Deck]removed:</color> [" + card->CardID() + "]");
    }
    // One call counts as one removal however many cards it took. Setup prices the removal service
    // from this count, so a rack already set up keeps its old price.
    run.map.SetCardRemovalCount(run.map.CardRemovalCount() + 1);
}

void ArriveAtShop(RunContext& run) {
    CharmCommon::CharmAbilityShortCut::Heal(Mst::Class::CharmAbility::AbilityTiming::ShopArrived, &run.map);
}

ShopRack::ShopRack(RunContext& run, IShopHost& host) : m_run(run), m_host(host) {
    m_slots.resize(k_slotCount);
    for (int i = 0; i < k_slotCount; ++i) m_slots[static_cast<std::size_t>(i)].positionIndex = i;
    m_removal.kind = ProductKind::Removal;
}

// Changes the slot only once the master record is found. An early return leaves a fresh slot at
// its defaults, executed and not shown, so SubmitTask would refuse it and Setup logs it.
void ShopRack::SetupProduct(RackProduct& slot, std::shared_ptr<const Mst::Class::ShopProduct> product,
                            const Save::Parameter::DrawnShopData::DrawnProductData& drawn) {
    using Type = Mst::Class::ShopProduct::ShopProductType;
    if (product->Type() == Type::Card) {
        auto card = MstMemoryManager::Card()->FindByID(product->MasterID());
        if (!card) return;
        slot.kind = ProductKind::Card;
        // The level is clamped to the card's levels.
        slot.card = std::make_shared<CardData>(card->ID().Str(), product->Level());
        slot.glossaryIDs = slot.card->GetCommentaryGlossaryIDs();
    } else if (product->Type() == Type::Charm) {
        auto charm = MstMemoryManager::Charm()->FindByID(product->MasterID());
        if (!charm) return;
        slot.kind = ProductKind::Charm;
        slot.charm = std::make_shared<CharmData>(
            charm->ID().Str(), std::make_shared<std::vector<std::string>>(drawn.SubCharmAbilityIDList()));
        slot.glossaryIDs = slot.charm->GetCommentaryGlossaryIDs();
    } else {
        return;
    }
    slot.mstProduct = std::move(product);
    slot.executed = false;
    slot.shown = true;
}

void ShopRack::Setup(const Mst::Class::Shop& shop, const Save::Parameter::DrawnShopData& drawn) {
    const int money = m_run.map.Money();
    m_removal.label.SetPrice(CardRemovalPrice(shop, m_run.map.CardRemovalCount()), false, money);
    m_removal.executed = false;
    m_removal.shown = true;

    for (const auto& entry : drawn.DrawnProductDatas()) {
        const int index = entry.PositionIndex();
        auto product = MstMemoryManager::ShopProduct()->FindByID(MstString::Borrow(entry.ProductID()));
        if (index >= 0 && index < SlotCount() && product) SetupProduct(Slot(index), std::move(product), entry);
        if (index < 0 || index >= SlotCount() || !Slot(index).shown)
            Engine::Log::Error("商品データの作成に失敗 " + entry.ProductID());
    }

    const ShopPrices prices = ComputeShopPrices(m_run, shop, drawn);
    m_isFreeBuy = prices.isFreeBuy;
    for (const auto& price : prices.products) {
        if (price.positionIndex < 0 || price.positionIndex >= SlotCount()) continue;
        RackProduct& slot = Slot(price.positionIndex);
        // The shown test comes first because it guarantees mstProduct is set. The ID test keeps a
        // price from landing on another product that holds the same position.
        if (!slot.shown || slot.mstProduct->ID().View() != price.productID) continue;
        slot.label.SetPrice(price.regularPrice, price.isDiscount, money);
        slot.saleBadge = price.isDiscount;
        // Must follow SetPrice, so that the regular price is the one kept for the end of free
        // mode.
        if (m_isFreeBuy) slot.label.SetFreePrice();
    }
    // If slot 0 was never filled it still counts as executed, and the detail stays hidden.
    m_detail.ShowProduct(Slot(0));
}

bool ShopRack::IsAvailableForPurchase(const RackProduct& product) const {
    if (product.executed) return false;
    // A full deck blocks cards alone; charms and the removal service stay available.
    return product.kind != ProductKind::Card || !m_run.deck.IsCapacityCardMax();
}

void ShopRack::ObserveMoney() {
    const int money = m_run.map.Money();
    for (auto& slot : m_slots) slot.label.ObserveMoney(money);
    m_removal.label.ObserveMoney(money);
}

void ShopRack::ShowUpgrade(const RackProduct* current) {
    if (!current || current->kind != ProductKind::Card || !IsAvailableForPurchase(*current)) return;
    if (!current->card) return;
    m_host.PlaySe(k_previewSE);
    m_detail.ShowUpgradeCard(current->card);
}

void ShopRack::UpgradeSwitch() {
    if (!m_detail.FocusCard()) return;
    m_host.PlaySe(k_previewSE);
    m_detail.OnUpgradeSwitch();
}

// Tries the character's own line first, the base ID plus '_' and the character ID. Without any
// text there is no toast, but the caller still refuses the purchase. An unknown character just
// leaves the icon address empty.
void ShopRack::NotifyNotEnoughMoney() {
    const std::string& characterID = m_run.map.PlayableCharacterID();
    auto glossary = MstMemoryManager::Glossary();
    if (!glossary) return;
    std::string id = k_notificationBaseID;
    id += '_';
    id += characterID;
    auto row = glossary->FindByMasterID(id);
    // Content without a line of the character's own falls back to the shop's common line.
    if (!row) row = glossary->FindByMasterID(k_notificationBaseID);
    if (!row) return;
    std::string icon;
    if (auto character = MstMemoryManager::Character()->FindByID(MstString::Borrow(characterID)))
        icon = character->Icon().Str();
    m_host.ShowNotEnoughMoney(icon, row->Text().Str());
}

// True means the player really received the product. On false SubmitTask charges nothing and
// leaves the product unsold, so it can be tried again.
Engine::Task<bool> ShopRack::HandOverTask(RackProduct& product) {
    switch (product.kind) {
        case ProductKind::Card:
            m_run.deck.CardDataList().Add(product.card);
            if (product.card) ZELT_LOG_INFO("<color=red>[Shop]card:</color> [" + product.card->CardID() + "]");
            co_return true;
        case ProductKind::Charm:
            co_return m_run.map.GainCharm(product.charm);
        case ProductKind::Removal:
            co_return co_await m_host.CardRemovalTask(1);
    }
    co_return false;
}

// The product is held by reference across the waits, so it must be one of the rack's own. Those
// stay put because m_slots is sized once, in the constructor.
Engine::Task<PurchaseResult> ShopRack::SubmitTask(RackProduct& product) {
    // Has to return before the guard below exists, or a refused second submit would clear the
    // running transaction's busy flag and menu pause.
    if (m_busy) co_return PurchaseResult::Busy;
    m_busy = true;
    m_host.MenuInputStop();
    // Given back on every way out, a thrown hand-over included.
    struct Release {
        ShopRack& rack;
        ~Release() {
            rack.m_busy = false;
            rack.m_host.MenuInputStart();
        }
    } release{*this};

    if (!IsAvailableForPurchase(product)) {
        m_host.PlaySe("se_sys_Error");
        ZELT_LOG_INFO("<color=red>購入不可: </color>" + ButtonName(product));
        co_return PurchaseResult::Unavailable;
    }
    // Fixed for the whole transaction: ending free mode resets the labels below, yet the amount
    // charged and announced stays this one. Money equal to the price is enough.
    const int price = product.Price();
    if (m_run.map.Money() < price) {
        ZELT_LOG_INFO("<color=red>購入不可: </color>" + ButtonName(product));
        NotifyNotEnoughMoney();
        co_return PurchaseResult::NotEnoughMoney;
    }
    m_host.PlaySe("se_sys_Decision01");
    if (product.kind != ProductKind::Removal && !co_await m_host.ConfirmPurchaseTask(product))
        co_return PurchaseResult::Declined;
    co_await Engine::NextFrame();
    if (!co_await HandOverTask(product)) co_return PurchaseResult::Refused;

    // Sold and paid in the same step as the hand-over's end.
    product.executed = true;
    product.glossaryIDs.clear();
    // The money is read again because the hand-over ran in between: 200 raised to 230 meanwhile,
    // less a price of 80, leaves 150.
    m_run.map.SetMoney(m_run.map.Money() - price);
    Progress::RaisePayMoney(price);
    m_host.PlaySe(k_buySE);
    // The removal service keeps its price in free mode, so it uses up no free purchase.
    if (m_isFreeBuy && product.kind != ProductKind::Removal) {
        m_run.map.SetFreeBuyCount(m_run.map.FreeBuyCount() - 1);
        // Going from 2 to 1 keeps the rack free; going from 1 to 0 restores the slots' saved
        // prices, toned by the money left after this payment.
        if (m_run.map.FreeBuyCount() < 1) {
            m_isFreeBuy = false;
            const int money = m_run.map.Money();
            for (auto& slot : m_slots) slot.label.ResetPrice(money);
        }
    }
    product.saleBadge = false;
    m_detail.Hide();
    // Listeners see the finished sale, but m_busy is still set, so a submit made from one returns
    // Busy.
    m_onPurchase.Invoke(product, price);
    co_return PurchaseResult::Bought;
}

void ProductDetail::SetFace(std::shared_ptr<CardData> face) {
    m_faceCard = std::move(face);
    m_upgradeMark = m_faceCard && !m_faceCard->IsMaxLevel();
    ++m_version;
}

void ProductDetail::ShowCard(std::shared_ptr<CardData> card) {
    // Hide may drop the detail's own reference to this card; the by-value parameter keeps it
    // alive.
    Hide();
    if (!card) return;
    m_view = View::Card;
    SetFace(card);
    m_focusCard = std::move(card);
}

void ProductDetail::ShowUpgradeCard(std::shared_ptr<CardData> card) {
    if (!card) return;
    // The preview goes between levels 1 and 2, whatever level the product itself has.
    auto preview = std::make_shared<CardData>(card->CardID(), m_upgradeMark ? 2 : 1);
    SetFace(std::move(preview));
    m_focusCard = std::move(card);
}

void ProductDetail::ShowCharm(std::shared_ptr<CharmData> charm) {
    Hide();
    if (!charm) return;
    m_view = View::Charm;
    m_focusCharm = std::move(charm);
    ++m_version;
}

void ProductDetail::ShowRemoval() {
    Hide();
    m_view = View::Removal;
    // Announced as the others are: after a blank detail (a sold product's), Hide changed nothing, and the
    // removal's panel would stay hidden until the focus went elsewhere.
    ++m_version;
}

void ProductDetail::Hide() {
    // The focus card is tested too because ShowUpgradeCard sets it without touching the view. With
    // nothing to clear the version stays the same.
    if (m_view == View::None && !m_focusCard) return;
    m_view = View::None;
    m_focusCard.reset();
    m_focusCharm.reset();
    m_faceCard.reset();
    m_upgradeMark = false;
    ++m_version;
}

void ProductDetail::OnUpgradeSwitch() {
    if (m_focusCard) ShowUpgradeCard(m_focusCard);
}

void ProductDetail::ShowProduct(const RackProduct& product) {
    if (product.executed) {
        Hide();
        return;
    }
    switch (product.kind) {
        case ProductKind::Card: ShowCard(product.card); break;
        case ProductKind::Charm: ShowCharm(product.charm); break;
        case ProductKind::Removal: ShowRemoval(); break;
    }
}

}  // namespace Zelt::App::Run::Shop
