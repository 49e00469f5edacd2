#pragma once
// The shop's rack without its views: the product slots with their price labels, the removal service,
// free mode and the purchase transaction. The shop scene draws it and runsim plays it headless; both
// reach the player's answers (confirmation, the card to remove) and the cues through IShopHost, so
// the rack itself calls no sound or dialog service.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Signal.h"
#include "engine/task/Task.h"
#include "master/records/Shop.h"
#include "master/records/ShopProduct.h"
#include "run/reward/RunContext.h"
#include "save/records/BattleParameter.h"
#include "save/records/CardData.h"
#include "save/records/CharmData.h"

namespace Zelt::App::Run::Shop {

enum class ProductKind { Card, Charm, Removal };
enum class PriceTone { Normal, NotEnough, Discount };

// A price with its colour. Every SetPrice watches the money from then on: the tone turns NotEnough
// while the money is below the price and back to that call's tone otherwise; the free price shows the
// discount tone until the money next changes.
class PriceLabel {
public:
    void SetPrice(int price, bool isDiscount, int money);
    void SetFreePrice();
    void ResetPrice(int money) { SetPrice(m_defaultPrice, m_isDiscount, money); }
    // Called once per frame with the run's money; acts only when the money changed.
    void ObserveMoney(int money);

    int Price() const { return m_price; }
    bool IsDiscount() const { return m_isDiscount; }
    PriceTone Tone() const { return m_tone; }
    std::string Text() const { return std::to_string(m_price); }

private:
    int m_price = 0;
    bool m_isDiscount = false;
    int m_defaultPrice = 0;
    PriceTone m_tone = PriceTone::Normal;
    PriceTone m_baseTone = PriceTone::Normal;
    bool m_watching = false;
    int m_watchedMoney = 0;
};

struct RackProduct {
    ProductKind kind = ProductKind::Card;
    int positionIndex = -1;  // the rack slot; -1 for the removal service
    bool executed = true;    // sold, or never set up
    bool shown = false;
    bool saleBadge = false;
    std::shared_ptr<const Mst::Class::ShopProduct> mstProduct;
    std::shared_ptr<Save::Parameter::CardData> card;    // what a card purchase adds
    std::shared_ptr<Save::Parameter::CharmData> charm;  // what a charm purchase adds
    std::vector<std::string> glossaryIDs;               // keyword commentary of the product
    PriceLabel label;

    int Price() const { return label.Price(); }
};

enum class PurchaseResult { Busy, Unavailable, NotEnoughMoney, Declined, Refused, Bought };
const char* PurchaseResultName(PurchaseResult result);

// What the rack asks of the scene (or of a headless player).
class IShopHost {
public:
    virtual ~IShopHost() = default;
    // The in-run menu's pause counter, raised for the whole transaction.
    virtual void MenuInputStop() {}
    virtual void MenuInputStart() {}
    // A system sound effect by cue.
    virtual void PlaySe(std::string_view cue) = 0;
    // The toast when the money is short.
    virtual void ShowNotEnoughMoney(const std::string& iconAddress, const std::string& text) {
        (void)iconAddress;
        (void)text;
    }
    // Whether the player confirms buying this card or charm.
    virtual Engine::Task<bool> ConfirmPurchaseTask(const RackProduct& product) = 0;
    // Lets the player remove `count` cards from the run deck; true when cards were removed (which also
    // counts one removal on the run, see RemoveDeckCards).
    virtual Engine::Task<bool> CardRemovalTask(int count) = 0;
};

// Removes exactly these cards from the run deck and counts one removal.
void RemoveDeckCards(RunContext& run, const std::vector<std::shared_ptr<Save::Parameter::CardData>>& cards);

// What arriving at a shop gives the run, once a visit before anything is bought: the charms' shop heal.
void ArriveAtShop(RunContext& run);

// The detail window's state: which view shows, and the card preview's level with its switch caption.
class ProductDetail {
public:
    enum class View { None, Card, Charm, Removal };
    static constexpr const char* k_upgradeTextKey = "UI_SHOP_UPGRADE";
    static constexpr const char* k_downgradeTextKey = "UI_SHOP_DOWNGRADE";

    void ShowCard(std::shared_ptr<Save::Parameter::CardData> card);
    // Toggles the preview between levels 1 and 2 of the card (silently: the rack plays the cue).
    void ShowUpgradeCard(std::shared_ptr<Save::Parameter::CardData> card);
    void ShowCharm(std::shared_ptr<Save::Parameter::CharmData> charm);
    void ShowRemoval();
    void Hide();
    // The switch clicked: toggles the preview while a card shows, else nothing.
    void OnUpgradeSwitch();
    // What the rack shows for a focused product (a sold one hides the window).
    void ShowProduct(const RackProduct& product);

    View Shown() const { return m_view; }
    const std::shared_ptr<Save::Parameter::CardData>& FocusCard() const { return m_focusCard; }
    const std::shared_ptr<Save::Parameter::CharmData>& FocusCharm() const { return m_focusCharm; }
    // The card the face shows (the preview level included).
    const std::shared_ptr<Save::Parameter::CardData>& FaceCard() const { return m_faceCard; }
    const char* CaptionKey() const { return m_upgradeMark ? k_upgradeTextKey : k_downgradeTextKey; }
    bool UpgradeMark() const { return m_upgradeMark; }
    // Counts the face rebuilds, so a view redraws only when the state moved.
    int Version() const { return m_version; }

private:
    void SetFace(std::shared_ptr<Save::Parameter::CardData> face);

    View m_view = View::None;
    std::shared_ptr<Save::Parameter::CardData> m_focusCard;
    std::shared_ptr<Save::Parameter::CharmData> m_focusCharm;
    std::shared_ptr<Save::Parameter::CardData> m_faceCard;
    bool m_upgradeMark = false;
    int m_version = 0;
};

class ShopRack {
public:
    // Enough slots for every position the rack master data draws.
    static constexpr int k_slotCount = 8;
    static constexpr const char* k_notificationBaseID = "Notif_ShopNotEnoughMoney";

    ShopRack(RunContext& run, IShopHost& host);

    // Builds the slots and every price: a drawn slot whose product or record is missing stays hidden
    // (logged) and the rest of the rack works.
    void Setup(const Mst::Class::Shop& shop, const Save::Parameter::DrawnShopData& drawn);

    int SlotCount() const { return static_cast<int>(m_slots.size()); }
    RackProduct& Slot(int index) { return m_slots.at(static_cast<std::size_t>(index)); }
    const RackProduct& Slot(int index) const { return m_slots.at(static_cast<std::size_t>(index)); }
    RackProduct& Removal() { return m_removal; }
    const RackProduct& Removal() const { return m_removal; }
    bool IsFreeBuy() const { return m_isFreeBuy; }
    bool IsBusy() const { return m_busy; }
    bool IsAvailableForPurchase(const RackProduct& product) const;
    // Gives every label the run's money once per frame.
    void ObserveMoney();
    // The North action: toggles the preview of the current card product while it can be bought.
    void ShowUpgrade(const RackProduct* current);
    // The detail window's switch: toggles the preview while a card shows.
    void UpgradeSwitch();
    ProductDetail& Detail() { return m_detail; }

    // One purchase: the product, the money and the sold mark change together or not at all. A submit
    // while another transaction runs is refused (Busy) and changes nothing.
    Engine::Task<PurchaseResult> SubmitTask(RackProduct& product);

    // One notice per completed purchase (card, charm or removal), with the price paid.
    Engine::Signal<const RackProduct&, int>& OnPurchase() { return m_onPurchase; }

private:
    Engine::Task<bool> HandOverTask(RackProduct& product);
    void NotifyNotEnoughMoney();
    void SetupProduct(RackProduct& slot, std::shared_ptr<const Mst::Class::ShopProduct> product,
                      const Save::Parameter::DrawnShopData::DrawnProductData& drawn);

    RunContext& m_run;
    IShopHost& m_host;
    std::vector<RackProduct> m_slots;
    RackProduct m_removal;
    bool m_isFreeBuy = false;
    bool m_busy = false;
    Engine::Signal<const RackProduct&, int> m_onPurchase;
    ProductDetail m_detail;
};

}  // namespace Zelt::App::Run::Shop
