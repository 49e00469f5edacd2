/*
 * Runs purchases through a ShopRack on small master tables and checks the money, deck, charms,
 * sounds and menu pauses each one leaves behind. The fixture publishes the tables, fills a drawn
 * stock and hands the rack a scripted host that answers its dialogs and records its calls. A
 * purchase is a coroutine, so a test starts it and steps the app until it is done. Setup reads the
 * run's state when it prices the stock, so whatever should affect prices has to be in place before
 * the rack is built. The later tests drive a price label and a product detail on their own, then a
 * shop node around the rack.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/testkit/TestApp.h"
#include "master/records/Glossary.h"
#include "master/records/MasterLanguage.h"
#include "run/RunTestSupport.h"
#include "run/nodes/ShopPrices.h"
#include "run/nodes/shop/rack/ShopRack.h"
#include "run/nodes/shop/ShopTestSupport.h"
#include "run/session/RunNodes.h"
#include "save/SaveTestSupport.h"

namespace Zelt::App::Run::Shop {
namespace {

using namespace Run::Testing;
using Shop::Testing::DrawnSlot;
using Save::Parameter::CardData;
using Save::Parameter::DrawnShopData;
using PT = Mst::Class::ShopProduct::ShopProductType;

// The player's answers, scripted; records what the rack asked.
class ScriptedShopHost final : public IShopHost {
public:
    explicit ScriptedShopHost(RunContext& run) : m_run(run) {}

    void MenuInputStop() override { ++stops; }
    void MenuInputStart() override { ++starts; }
    void PlaySe(std::string_view cue) override { sounds.emplace_back(cue); }
    void ShowNotEnoughMoney(const std::string& icon, const std::string& text) override { toasts.push_back(icon + "|" + text); }
    // The call is counted before the wait, so a held dialog already shows in confirms. The answer
    // is read after the wait, so a test can still change it while the dialog is held.
    Engine::Task<bool> ConfirmPurchaseTask(const RackProduct&) override {
        ++confirms;
        co_await Engine::WaitUntil([this] { return !holdConfirm; });
        co_return confirm;
    }
    // Ends one frame later, as a dialog would, rather than within the call. An index outside the
    // deck, such as -1, plays a cancelled dialog: it returns false and leaves the deck alone.
    Engine::Task<bool> CardRemovalTask(int count) override {
        removalCounts.push_back(count);
        co_await Engine::NextFrame();
        if (removeIndex < 0 || removeIndex >= m_run.deck.CardDataList().Count()) co_return false;
        // The card is handed over as the deck's own object, not by its ID: the test decks hold
        // several c1 cards, and only the object tells them apart.
        RemoveDeckCards(m_run, {m_run.deck.CardDataList()[removeIndex]});
        co_return true;
    }
    int Count(const std::string& cue) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), cue)); }

    bool confirm = true;
    bool holdConfirm = false;
    int removeIndex = 0;
    int stops = 0, starts = 0, confirms = 0;
    std::vector<int> removalCounts;
    std::vector<std::string> sounds, toasts;

private:
    // A reference, so the run has to outlive the host; the owners below declare or inherit the run
    // before it.
    RunContext& m_run;
};

// ProductID and Weight are the same for every row because the tests write the drawn slots by hand;
// only type, master ID and level differ.
ShopProduct::Fields ShopProductRow(std::string id, PT type, std::string master, int level = 1) {
    ShopProduct::Fields f{};
    f.ID = id;
    f.ProductID = "g";
    f.Weight = 1;
    f.Type = type;
    f.MasterID = master;
    f.Level = level;
    return f;
}

// A shop of two cards (one with two levels, 7 on a half discount), a charm of 40, a three-level card
// and the removal service at 50 + 25 per removal.
class ShopRackTest : public RunRulesTest {
protected:
    void SetUp() override {
        RunRulesTest::SetUp();
        // Two above the three starting cards, so the full-deck cases are reached by adding two.
        saveMaster->settings["MaxDeckCard"] = 5;
        saveMaster->settings["MaxMoney"] = 9999;
        // One row per level, six in all: c1 has level 1, c2 levels 1 and 2, c3 levels 1 to 3.
        // These rows decide how far a product's level is lowered and whether the detail has a
        // level 2 to preview.
        for (const auto& [card, levels] : std::vector<std::pair<std::string, int>>{{"c1", 1}, {"c2", 2}, {"c3", 3}})
            for (int level = 1; level <= levels; ++level) {
                Save::Parameter::MstCardLevelRow row;
                row.cardID = card;
                row.level = level;
                saveMaster->cardLevels.push_back(row);
            }
        // Installs the fake for the whole process, which is why TearDown has to put the default
        // back.
        Save::Parameter::SaveMaster::Set(saveMaster);

        Mst::Class::Shop::Fields shop{};
        shop.ID = "shop1";
        shop.RackID = "rack";
        shop.BaseCardRemovalPrice = 50;
        shop.UpdateCardRemovalPrice = 25;
        slots[*Mst::TableSlot("Shop")] = Mst::Testing::MakeTable<Mst::Tables::ShopTable>({shop});
        Put<Mst::Tables::CardTable>(slots, "Card", std::vector<Card::Fields>{CardRow("c1", "", 50), CardRow("c2", "", 7),
                                                                            CardRow("c3", "", 30)});
        // Has an effect only in a test that equips the charm "disc", which carries it; the plain
        // fixture sells without it.
        Put<Mst::Tables::CharmAbilityTable>(slots, "CharmAbility", std::vector<CharmAbility::Fields>{
            AbilityRow("half", CharmAbility::AbilityType::Discount, "50")});
        Put<Mst::Tables::CharmTable>(slots, "Charm", std::vector<Charm::Fields>{CharmRow("m1", "", "", 40),
                                                                               CharmRow("disc", "half")});
        // p_c3 asks for level 9 of a card that ends at 3. p_bad has an invalid type and p_gone
        // names a card the table lacks; the default stock leaves both out, and the setup test
        // draws them.
        Put<Mst::Tables::ShopProductTable>(slots, "ShopProduct", std::vector<ShopProduct::Fields>{
            ShopProductRow("p_c1", PT::Card, "c1"), ShopProductRow("p_c2", PT::Card, "c2"),
            ShopProductRow("p_m1", PT::Charm, "m1"), ShopProductRow("p_c3", PT::Card, "c3", 9),
            ShopProductRow("p_bad", PT::InValid, "c1"), ShopProductRow("p_gone", PT::Card, "nocard")});
        Glossary::Fields toast{};
        toast.ID = "gl1";
        // The key ends in the character's ID, so the toast is found only for a run played as
        // "hero".
        toast.MasterID = "Notif_ShopNotEnoughMoney_hero";
        // Uses the language in force, so the lookup finds the row whatever language the test
        // process runs in.
        toast.Laungage = Mst::MasterLanguage::CurrentKey();
        toast.Text = "Short of money";
        Put<Mst::Tables::GlossaryTable>(slots, "Glossary", std::vector<Glossary::Fields>{toast});
        Publish();

        drawn.SetShopID("shop1");
        // Slot 1 carries the drawn half discount: 7 becomes 3.5 and is sold at 4.
        drawn.SetDrawnProductDatas({DrawnSlot(0, "p_c1"), DrawnSlot(1, "p_c2", 0.5f), DrawnSlot(2, "p_m1"), DrawnSlot(3, "p_c3")});
        map.SetMoney(100);
        // Three separate objects with the same ID, so a test that cares which one went has to
        // compare pointers.
        for (int i = 0; i < 3; ++i) deck.CardDataList().Add(std::make_shared<CardData>("c1"));
    }
    void TearDown() override {
        // The fake is taken out before the base fixture is torn down, so later tests do not read
        // this shop's limits.
        Save::Parameter::SaveMaster::ResetToDefault();
        RunRulesTest::TearDown();
    }

    // Looks the row up on each call, so it reads the tables published last. It dereferences the
    // result unchecked and therefore needs SetUp to have published shop1.
    const Mst::Class::Shop& ShopRow() const { return *Mst::MstMemoryManager::Shop()->FindByID(Mst::MstString("shop1")); }
    // Each call makes a new rack from the same drawn stock and the run as it stands. Set the
    // removal count, free purchases and charms first; a second call plays a resumed visit.
    std::unique_ptr<ShopRack> Build() {
        auto rack = std::make_unique<ShopRack>(run, host);
        rack->Setup(ShopRow(), drawn);
        return rack;
    }
    // Starts the purchase and steps up to 30 frames for its result. It throws on a timeout because
    // a gtest ASSERT cannot be used in a function that returns a value. With holdConfirm set, it
    // ends only for a submit that is turned away before the dialog.
    PurchaseResult Submit(ShopRack& rack, RackProduct& product) {
        auto task = rack.SubmitTask(product);
        if (!app.StepUntil([&] { return task.IsDone(); }, 30)) throw std::runtime_error("the purchase did not end");
        return task.Result();
    }

    Engine::Test::TestApp app;
    std::shared_ptr<Save::Test::FakeMaster> saveMaster = std::make_shared<Save::Test::FakeMaster>();
    ScriptedShopHost host{run};
    DrawnShopData drawn;
};

TEST_F(ShopRackTest, SetupPricesTheSlotsAndHidesWhatCannotBeSold) {
    // Four draws can be sold. The other four cannot be placed: an invalid type, a missing card, an
    // unknown product and an index equal to the slot count.
    drawn.SetDrawnProductDatas({DrawnSlot(0, "p_c1"), DrawnSlot(1, "p_c2", 0.5f), DrawnSlot(2, "p_m1"), DrawnSlot(3, "p_c3"),
                                DrawnSlot(4, "p_bad"), DrawnSlot(5, "p_gone"), DrawnSlot(6, "p_none"), DrawnSlot(ShopRack::k_slotCount, "p_c1")});
    // Two earlier removals make the service cost 50 + 2 * 25 = 100.
    map.SetCardRemovalCount(2);
    auto rack = Build();

    struct Expect {
        int slot;
        bool shown;
        int price;
        bool discount;
    };
    for (const auto& e : std::vector<Expect>{{0, true, 50, false}, {1, true, 4, true},  // 3.5 rounds to even
                                             {2, true, 40, false}, {3, true, 30, false}, {4, false, 0, false},
                                             {5, false, 0, false}, {6, false, 0, false}, {7, false, 0, false}}) {
        SCOPED_TRACE(e.slot);
        const RackProduct& slot = rack->Slot(e.slot);
        EXPECT_EQ(slot.shown, e.shown);
        // A hidden slot carries the same flag as a sold one, so both are closed to purchases.
        EXPECT_EQ(slot.executed, !e.shown);
        EXPECT_EQ(slot.Price(), e.price);
        EXPECT_EQ(slot.saleBadge, e.discount);
    }
    // The text up to the product ID matches all four failures; the next check adds an ID to pick
    // out a single one.
    EXPECT_EQ(Count(Engine::LogLevel::Error, "商品データの作成に失敗 "), 4);
    EXPECT_EQ(Count(Engine::LogLevel::Error, "商品データの作成に失敗 p_none"), 1);
    // A level above the card's highest is sold at the highest.
    EXPECT_EQ(rack->Slot(3).card->Level(), 3);
    EXPECT_EQ(rack->Removal().Price(), 100);
    EXPECT_FALSE(rack->IsFreeBuy());
    // The first slot's card is shown in the detail.
    EXPECT_EQ(rack->Detail().Shown(), ProductDetail::View::Card);
    EXPECT_EQ(rack->Detail().FocusCard(), rack->Slot(0).card);
}

TEST_F(ShopRackTest, CharmDiscountStacksOnTheDrawnOneAndMarksEvenAZeroReduction) {
    Equip("disc");
    map.SetMoney(100);
    // c1 now costs 1, where half rounds to 0: the price cannot move, yet the product must still be
    // marked as discounted.
    Put<Mst::Tables::CardTable>(slots, "Card", std::vector<Card::Fields>{CardRow("c1", "", 1), CardRow("c2", "", 7),
                                                                        CardRow("c3", "", 30)});
    Publish();
    auto rack = Build();
    EXPECT_EQ(rack->Slot(0).Price(), 1);  // 1 - R(0.5) = 1 - 0
    EXPECT_TRUE(rack->Slot(0).saleBadge);
    EXPECT_EQ(rack->Slot(0).label.Tone(), PriceTone::Discount);
    // The charm works on the reduced price. Taken from the full 7 it would remove another 4 and
    // leave 0.
    EXPECT_EQ(rack->Slot(1).Price(), 2);  // 7 -> 4 drawn, then 4 - R(2)
    EXPECT_EQ(rack->Slot(2).Price(), 20);
    EXPECT_EQ(rack->Removal().Price(), 50);  // no discount on the removal
    EXPECT_FALSE(rack->Removal().label.IsDiscount());
}

// A run of its own for one case of a table.
struct ShopCaseRun {
    // The same start as the fixture's, made afresh for each case because a purchase changes the
    // money and the deck. The character has to be "hero" for the toast text to be found.
    ShopCaseRun() {
        map.SetPlayableCharacterID("hero");
        map.SetMoney(100);
        for (int i = 0; i < 3; ++i) deck.CardDataList().Add(std::make_shared<CardData>("c1"));
    }
    // Adds cards until the deck reports its limit, here from 3 to 5. The limit comes from the
    // installed save master, so the fixture must be set up first.
    void FillDeck() {
        while (!deck.IsCapacityCardMax()) deck.CardDataList().Add(std::make_shared<CardData>("c1"));
    }
    // The order of these members matters: the run is built from the three before it and the host
    // keeps a reference to the run, so each must exist before its user and be destroyed after it.
    Save::Parameter::MapParameter map;
    Save::Parameter::DeckParameter deck;
    Engine::RandomStreams streams{5};
    RunContext run{map, deck, streams};
    ScriptedShopHost host{run};
};

struct TransactionCase {
    const char* name;
    int slot;  // -1: the removal
    // Runs after the rack's Setup and before the submit, so it changes the run under a stock that
    // is already priced.
    std::function<void(ShopCaseRun&)> before;
    PurchaseResult result;
    int money;
    int deckSize;
    int charms;
    bool sold;
};

TEST_F(ShopRackTest, TransactionsChangeEverythingOrNothing) {
    auto noop = [](ShopCaseRun&) {};
    // Puts on the very charm slot 2 sells, with an empty list, so that buying it is refused with
    // the money untouched.
    auto equip = [](ShopCaseRun& r) {
        r.map.TryAddCharm(std::make_shared<Save::Parameter::CharmData>("m1", std::make_shared<std::vector<std::string>>()));
    };
    // Each row gives the whole state expected afterwards. A card takes 100 to 50 and the deck from
    // 3 to 4; a removal takes the same 50 and leaves 2 cards. Money of 50 against a price of 50 is
    // enough, 49 is not. A full deck blocks a card but not a charm.
    const std::vector<TransactionCase> cases = {
        {"card", 0, noop, PurchaseResult::Bought, 50, 4, 0, true},
        {"money equal to the price", 0, [](ShopCaseRun& r) { r.map.SetMoney(50); }, PurchaseResult::Bought, 0, 4, 0, true},
        {"too poor", 0, [](ShopCaseRun& r) { r.map.SetMoney(49); }, PurchaseResult::NotEnoughMoney, 49, 3, 0, false},
        {"declined", 0, [](ShopCaseRun& r) { r.host.confirm = false; }, PurchaseResult::Declined, 100, 3, 0, false},
        {"card with a full deck", 0, [](ShopCaseRun& r) { r.FillDeck(); }, PurchaseResult::Unavailable, 100, 5, 0, false},
        {"charm with a full deck", 2, [](ShopCaseRun& r) { r.FillDeck(); }, PurchaseResult::Bought, 60, 5, 1, true},
        {"charm already equipped", 2, equip, PurchaseResult::Refused, 100, 3, 1, false},
        {"hidden slot", 5, noop, PurchaseResult::Unavailable, 100, 3, 0, false},
        {"removal", -1, noop, PurchaseResult::Bought, 50, 2, 0, true},
        {"removal cancelled", -1, [](ShopCaseRun& r) { r.host.removeIndex = -1; }, PurchaseResult::Refused, 100, 3, 0,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShopCaseRun r;
        ShopRack rack(r.run, r.host);
        rack.Setup(ShopRow(), drawn);
        // Called after Setup on purpose: money, deck and charms have to be checked when the
        // purchase is submitted, not remembered from when the stock was priced.
        c.before(r);
        RackProduct& product = c.slot < 0 ? rack.Removal() : rack.Slot(c.slot);
        int notices = 0;
        auto connection = rack.OnPurchase().Connect([&](const RackProduct&, int) { ++notices; });
        const bool bought = c.result == PurchaseResult::Bought;

        auto task = rack.SubmitTask(product);
        ASSERT_TRUE(app.StepUntil([&] { return task.IsDone(); }, 30));
        EXPECT_EQ(task.Result(), c.result);
        EXPECT_EQ(r.map.Money(), c.money);
        EXPECT_EQ(r.deck.CardDataList().Count(), c.deckSize);
        EXPECT_EQ(static_cast<int>(r.map.EquippedCharms().size()), c.charms);
        // Slot 5 is not drawn, so it counts as executed without having been sold.
        EXPECT_EQ(product.executed, c.sold || !product.shown);
        EXPECT_EQ(r.host.Count("se_add_Buy"), bought ? 1 : 0);
        EXPECT_EQ(notices, bought ? 1 : 0);
        // One stop and one start in every case, including those that end early: an outcome that
        // skipped the start would leave the menu paused.
        EXPECT_EQ(r.host.stops, 1);
        EXPECT_EQ(r.host.starts, 1);
        EXPECT_FALSE(rack.IsBusy());
        // Only an unavailable product sounds the error. A refusal or a declined dialog passes
        // without it, and short money shows the toast instead.
        EXPECT_EQ(r.host.Count("se_sys_Error"), c.result == PurchaseResult::Unavailable ? 1 : 0);
        EXPECT_EQ(r.host.toasts.size(), c.result == PurchaseResult::NotEnoughMoney ? 1u : 0u);
        if (!r.host.toasts.empty()) {
            // The host joins icon and text with a bar, so this also says that the icon is empty.
            EXPECT_EQ(r.host.toasts[0], "|Short of money");
        }
        if (bought) {
            EXPECT_EQ(rack.Detail().Shown(), ProductDetail::View::None);
        }
    }
}

TEST_F(ShopRackTest, RemovalTakesThatCardAndCountsOnceAndSellsOnce) {
    auto rack = Build();
    // Held by pointer, since all three cards are c1 and an ID could not show which one was taken.
    auto second = deck.CardDataList()[1];
    host.removeIndex = 1;
    EXPECT_EQ(Submit(*rack, rack->Removal()), PurchaseResult::Bought);
    EXPECT_EQ(host.removalCounts, std::vector<int>{1});
    EXPECT_EQ(host.confirms, 0);  // the removal dialog asks for itself
    EXPECT_EQ(map.CardRemovalCount(), 1);
    for (const auto& card : deck.CardDataList()) EXPECT_NE(card, second);

    // The service sells once per rack: a second submit ends before the dialog and leaves the
    // removal count at 1.
    EXPECT_EQ(Submit(*rack, rack->Removal()), PurchaseResult::Unavailable);
    EXPECT_EQ(host.Count("se_sys_Error"), 1);
    EXPECT_EQ(map.CardRemovalCount(), 1);

    // The same stock built again (a resumed visit) is all on sale, the removal at the raised price.
    EXPECT_EQ(Submit(*rack, rack->Slot(0)), PurchaseResult::Bought);
    auto again = Build();
    EXPECT_FALSE(again->Slot(0).executed);
    EXPECT_FALSE(again->Removal().executed);
    // The new rack reads the count of 1 from the map: 50 + 25 = 75. The drawn stock keeps no
    // record of sales, so slot 0 is on offer again.
    EXPECT_EQ(again->Removal().Price(), 75);
}

// A removal count from edited storage must price the removal out of reach: the price used to wrap
// negative, and buying it then paid the player up to the money limit.
TEST_F(ShopRackTest, RemovalPriceSaturatesAtHugeRemovalCounts) {
    // The three counts pass the int limit at different steps. 85899345 * 25 = 2147483625 still
    // fits and only the added 50 goes over 2147483647; the other two already go over in the
    // multiplication.
    for (int count : {85899345, 1 << 30, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(CardRemovalPrice(ShopRow(), count), std::numeric_limits<int>::max());
    }
    EXPECT_EQ(CardRemovalPrice(ShopRow(), 2), 100);
    map.SetCardRemovalCount(std::numeric_limits<int>::max());
    auto rack = Build();
    EXPECT_EQ(rack->Removal().Price(), std::numeric_limits<int>::max());
    EXPECT_EQ(Submit(*rack, rack->Removal()), PurchaseResult::NotEnoughMoney);
    EXPECT_EQ(map.Money(), 100);
    // The failed purchase must also leave the count alone: it is at the int limit, and one more
    // would overflow it.
    EXPECT_EQ(map.CardRemovalCount(), std::numeric_limits<int>::max());
}

TEST_F(ShopRackTest, FreeModeEndsAfterItsProductPurchasesNotAfterARemoval) {
    // Has to be set before Build, because Setup decides there whether the stock is free.
    map.SetFreeBuyCount(2);
    auto rack = Build();
    ASSERT_TRUE(rack->IsFreeBuy());
    for (int slot : {0, 1, 2, 3}) {
        EXPECT_EQ(rack->Slot(slot).Price(), 0);
        EXPECT_EQ(rack->Slot(slot).label.Text(), "0");
        EXPECT_EQ(rack->Slot(slot).label.Tone(), PriceTone::Discount);
    }
    std::vector<int> paid;
    auto connection = rack->OnPurchase().Connect([&](const RackProduct&, int price) { paid.push_back(price); });

    EXPECT_EQ(Submit(*rack, rack->Removal()), PurchaseResult::Bought);  // full price, keeps the free count
    EXPECT_EQ(map.Money(), 50);
    EXPECT_EQ(map.FreeBuyCount(), 2);
    // The money changed: the free labels take their last price's colour, still at 0.
    rack->ObserveMoney();
    // The last real price is 50 and 50 is left after the removal. Equal money is enough, so the
    // colour is normal; slot 1 goes back to its discount colour.
    EXPECT_EQ(rack->Slot(0).label.Tone(), PriceTone::Normal);
    EXPECT_EQ(rack->Slot(1).label.Tone(), PriceTone::Discount);
    EXPECT_EQ(rack->Slot(0).Price(), 0);

    EXPECT_EQ(Submit(*rack, rack->Slot(0)), PurchaseResult::Bought);
    EXPECT_TRUE(rack->IsFreeBuy());
    // The second free product takes the count from 1 to 0, which ends free mode and brings the
    // real prices back within the same purchase.
    EXPECT_EQ(Submit(*rack, rack->Slot(2)), PurchaseResult::Bought);
    EXPECT_FALSE(rack->IsFreeBuy());
    EXPECT_EQ(map.FreeBuyCount(), 0);
    EXPECT_EQ(map.Money(), 50);
    // Listeners get the price that was charged: 50 for the removal, then 0 for each free product.
    EXPECT_EQ(paid, (std::vector<int>{50, 0, 0}));
    // The unsold products are back at their prices with their discount look.
    EXPECT_EQ(rack->Slot(1).Price(), 4);
    EXPECT_EQ(rack->Slot(1).label.Tone(), PriceTone::Discount);
    EXPECT_EQ(rack->Slot(3).Price(), 30);
    EXPECT_EQ(rack->Slot(3).label.Tone(), PriceTone::Normal);
    EXPECT_EQ(Submit(*rack, rack->Slot(3)), PurchaseResult::Bought);
    EXPECT_EQ(map.Money(), 20);
}

TEST_F(ShopRackTest, ASecondSubmitDuringATransactionBuysNothing) {
    auto rack = Build();
    host.holdConfirm = true;
    // Stays open at the held confirmation, so the submits below meet a rack in the middle of a
    // transaction.
    auto first = rack->SubmitTask(rack->Slot(0));
    app.StepFrames(2);
    ASSERT_TRUE(rack->IsBusy());
    // Both the product being bought and another one are turned away. Submit can finish here
    // although the dialog is held, because a busy rack answers without asking.
    EXPECT_EQ(Submit(*rack, rack->Slot(0)), PurchaseResult::Busy);
    EXPECT_EQ(Submit(*rack, rack->Slot(2)), PurchaseResult::Busy);
    host.holdConfirm = false;
    ASSERT_TRUE(app.StepUntil([&] { return first.IsDone(); }, 30));
    EXPECT_EQ(first.Result(), PurchaseResult::Bought);
    EXPECT_EQ(Submit(*rack, rack->Slot(0)), PurchaseResult::Unavailable);
    EXPECT_EQ(deck.CardDataList().Count(), 4);
    EXPECT_EQ(map.Money(), 50);
    EXPECT_EQ(host.confirms, 1);
    // Compares the totals rather than a fixed number: whatever the rejected submits do with the
    // menu, stops and starts have to balance.
    EXPECT_EQ(host.stops, host.starts);
}

TEST(ShopPriceLabelTest, ColourFollowsMoneyAndTheLastPriceCall) {
    struct Step {
        const char* what;
        std::function<void(PriceLabel&)> act;
        PriceTone tone;
        int price;
    };
    // One label goes through all the steps, so each expectation depends on the calls before it and
    // the order cannot be changed.
    PriceLabel label;
    // Being short of money wins over the discount colour: 30 against 20 shows as not enough, and
    // 30 against 30 as discounted. Observing an unchanged 30 keeps the free look. The reset brings
    // back the last real price of 30, which 10 cannot pay.
    const std::vector<Step> steps = {
        {"priced with enough money", [](PriceLabel& l) { l.SetPrice(50, false, 60); }, PriceTone::Normal, 50},
        {"money drops below", [](PriceLabel& l) { l.ObserveMoney(49); }, PriceTone::NotEnough, 50},
        {"money equal again", [](PriceLabel& l) { l.ObserveMoney(50); }, PriceTone::Normal, 50},
        {"discounted while short", [](PriceLabel& l) { l.SetPrice(30, true, 20); }, PriceTone::NotEnough, 30},
        {"enough for the discount", [](PriceLabel& l) { l.ObserveMoney(30); }, PriceTone::Discount, 30},
        {"free", [](PriceLabel& l) { l.SetFreePrice(); }, PriceTone::Discount, 0},
        {"same money, still free look", [](PriceLabel& l) { l.ObserveMoney(30); }, PriceTone::Discount, 0},
        {"reset while short", [](PriceLabel& l) { l.ResetPrice(10); }, PriceTone::NotEnough, 30},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.act(label);
        EXPECT_EQ(label.Tone(), s.tone);
        EXPECT_EQ(label.Price(), s.price);
        EXPECT_EQ(label.Text(), std::to_string(s.price));
    }
    // The discount outlives both the free price and the reset, even while the colour shows short
    // money.
    EXPECT_TRUE(label.IsDiscount());
}

TEST_F(ShopRackTest, DetailPreviewTogglesBetweenLevelsOneAndTwo) {
    struct Case {
        std::string card;
        int level;
        std::vector<std::pair<int, const char*>> faces;  // shown, then after each switch
    };
    const char* up = ProductDetail::k_upgradeTextKey;
    const char* down = ProductDetail::k_downgradeTextKey;
    // c2 switches back and forth between its two levels. c1 has no level 2 and stays put. c3 goes
    // from 1 to 2 and stops there, still captioned as an upgrade because it has a level 3.
    for (const auto& c : std::vector<Case>{{"c2", 1, {{1, up}, {2, down}, {1, up}}},
                                           {"c2", 2, {{2, down}, {1, up}, {2, down}}},
                                           {"c1", 1, {{1, down}, {1, down}}},
                                           {"c3", 1, {{1, up}, {2, up}, {2, up}}}}) {
        SCOPED_TRACE(c.card + " at " + std::to_string(c.level));
        ProductDetail detail;
        auto card = std::make_shared<CardData>(c.card, c.level);
        detail.ShowCard(card);
        for (std::size_t i = 0; i < c.faces.size(); ++i) {
            // The first entry is what ShowCard alone produces, so the switch starts with the
            // second.
            if (i > 0) detail.OnUpgradeSwitch();
            EXPECT_EQ(detail.FaceCard()->Level(), c.faces[i].first) << i;
            EXPECT_STREQ(detail.CaptionKey(), c.faces[i].second) << i;
            EXPECT_EQ(detail.FocusCard(), card);  // the product's own card, not the preview
        }
    }

    auto rack = Build();
    ProductDetail& detail = rack->Detail();
    // North toggles only a card that can still be bought; every toggle's cue goes to the host.
    const char* cue = "se_sys_Decision01";
    detail.ShowProduct(rack->Slot(1));
    rack->ShowUpgrade(&rack->Slot(1));
    EXPECT_EQ(detail.FaceCard()->Level(), 2);
    rack->UpgradeSwitch();
    EXPECT_EQ(detail.FaceCard()->Level(), 1);
    // ShowUpgrade and UpgradeSwitch each made one toggle, and each sounded the cue once.
    EXPECT_EQ(host.Count(cue), 2);
    detail.ShowProduct(rack->Slot(2));
    rack->ShowUpgrade(&rack->Slot(2));
    rack->UpgradeSwitch();
    EXPECT_EQ(detail.Shown(), ProductDetail::View::Charm);
    EXPECT_EQ(host.Count(cue), 2);
    EXPECT_EQ(Submit(*rack, rack->Slot(1)), PurchaseResult::Bought);
    // Taken after the purchase, so any cue it plays does not count against the silent calls below.
    const int cues = host.Count(cue);
    detail.ShowProduct(rack->Slot(1));
    EXPECT_EQ(detail.Shown(), ProductDetail::View::None);
    const int version = detail.Version();
    detail.OnUpgradeSwitch();
    rack->UpgradeSwitch();
    rack->ShowUpgrade(&rack->Slot(1));
    // With nothing shown, neither the detail's own switch nor the rack's two may raise the
    // version, which would make the view redraw for nothing.
    EXPECT_EQ(detail.Version(), version);
    EXPECT_EQ(detail.FaceCard(), nullptr);
    EXPECT_EQ(host.Count(cue), cues);
}

// The view redraws the detail only on a new version: each product focused after a blank detail (a sold
// product's) announces its view, the removal's panel too.
TEST_F(ShopRackTest, EveryDetailShownAfterABlankOneComesWithANewVersion) {
    auto rack = Build();
    ProductDetail& detail = rack->Detail();
    // Slot 1 is sold first so that focusing it gives the blank detail every case starts from.
    ASSERT_EQ(Submit(*rack, rack->Slot(1)), PurchaseResult::Bought);
    struct Case {
        const char* name;
        RackProduct* product;
        ProductDetail::View view;
    };
    for (const Case& c : {Case{"card", &rack->Slot(0), ProductDetail::View::Card}, Case{"charm", &rack->Slot(2), ProductDetail::View::Charm},
                          Case{"removal", &rack->Removal(), ProductDetail::View::Removal}}) {
        SCOPED_TRACE(c.name);
        detail.ShowProduct(rack->Slot(1));
        ASSERT_EQ(detail.Shown(), ProductDetail::View::None);
        const int blank = detail.Version();
        detail.ShowProduct(*c.product);
        EXPECT_EQ(detail.Shown(), c.view);
        // Only a difference from the blank version is required, not a step of one.
        EXPECT_NE(detail.Version(), blank);
    }
}

// The shop scene's node: its purchases ask the scene's own answers, not the headless ones, and the
// arrival's heal waits until the scene has set up its rack.
TEST_F(ShopRackTest, AScenesNodeAsksTheScenesHostArrivesWhenToldAndOffersNothingOnceLeft) {
    // Puts a charm in play that heals 5 on arriving at a shop. The hero stands at 30 of 50, so the
    // whole heal fits and shows as 35.
    Put<Mst::Tables::CharmAbilityTable>(slots, "CharmAbility", std::vector<CharmAbility::Fields>{
        AbilityRow("half", CharmAbility::AbilityType::Discount, "50"),
        AbilityRow("welcome", CharmAbility::AbilityType::Heal, "5", CharmAbility::AbilityTiming::ShopArrived)});
    Put<Mst::Tables::CharmTable>(slots, "Charm", std::vector<Charm::Fields>{CharmRow("m1", "", "", 40), CharmRow("welcomer", "welcome")});
    Publish();
    Equip("welcomer");
    map.SetMaxHP(50);
    map.SetHP(30);
    ShopNode node(run, host);
    node.Setup(ShopRow(), drawn);
    // Setup alone must not heal; the arrival is a separate call, made once the scene is ready.
    EXPECT_EQ(map.HP(), 30);
    node.Arrive();
    EXPECT_EQ(map.HP(), 35);

    host.confirm = false;
    auto task = node.BuyTask(node.rack.Slot(0));
    ASSERT_TRUE(app.StepUntil([&] { return task.IsDone(); }, 30));
    EXPECT_EQ(task.Result(), PurchaseResult::Declined);
    EXPECT_EQ(host.confirms, 1);
    EXPECT_EQ(map.Money(), 100);

    std::vector<RunMove> moves;
    node.LegalMoves(moves);
    EXPECT_FALSE(moves.empty());
    ASSERT_TRUE(node.Leave());
    EXPECT_TRUE(node.Ended());
    // The vector still holds the moves from before, so the node has to clear it even when it has
    // nothing to offer.
    node.LegalMoves(moves);
    EXPECT_TRUE(moves.empty());
    // Leaving twice is turned down with a reason rather than ending the node again.
    EXPECT_EQ(node.Leave().reason, "the node has ended");
}

}  // namespace
}  // namespace Zelt::App::Run::Shop
