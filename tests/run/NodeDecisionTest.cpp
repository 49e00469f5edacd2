/*
 * Runs map nodes of several kinds through MapNodeModel and checks the scene, the drawn rewards or
 * goods, and the traces a decision leaves in the map, the deck, the commission board and the log.
 * A test writes master rows into the slots table set, and Model() publishes them before it looks
 * up the mission and level rows and builds the node model. Tests then call Decision() for the full
 * path with its side effects, or one Create...Argument() method for the draw alone. The map, deck
 * and random streams are shared by the models built within a test, so equipped charms, the mission
 * order and earlier draws carry over from one model to the next. The later tests send scene
 * arguments through JSON and back, and repeat a draw sequence from a fixed seed.
 */
#include <gtest/gtest.h>

#include <set>

#include "RunTestSupport.h"
#include "app/scenes/SceneArgumentUtility.h"
#include "app/scenes/SceneName.h"
#include "master/records/Commission.h"
#include "master/records/DungeonEvent.h"
#include "master/records/Mission.h"
#include "master/records/MissionLottery.h"
#include "run/map/MapNodeModel.h"
#include "progress/commission/CommissionManager.h"
#include "run/nodes/ShopPrices.h"

namespace Zelt::App::Run::Testing {
namespace {

using RT = Reward::RewardType;
using Kind = Save::Parameter::MapParameter::NodeType;
using PT = ShopProduct::ShopProductType;
using NodeIDs = std::vector<std::string>;
using SceneManagement::SceneArgumentUtility;
using SceneManagement::SceneName;

// Builds one shop product row. The group goes into ProductID, the key that rack slots refer to,
// while ID names the single row. The weight is the same for each row, so no product in a group is
// favoured by its data. The discount bounds are percentages off: 10 and 30 allow price rates from
// 0.9 down to 0.7.
ShopProduct::Fields Product(std::string id, std::string group, PT type, std::string master, bool discount = false,
                            int min = 0, int max = 0) {
    ShopProduct::Fields f{};
    f.ID = id;
    f.ProductID = group;
    f.Weight = 1;
    f.Type = type;
    f.MasterID = master;
    f.Level = 1;
    f.IsDiscount = discount;
    f.DiscountMin = min;
    f.DiscountMax = max;
    return f;
}

// Base data for node decisions: one mission with two levels, a few cards and charms, and a map set
// to that mission. Tests add the tables for the node kind they decide.
class NodeDecisionTest : public RunRulesTest {
protected:
    void SetUp() override {
        RunRulesTest::SetUp();
        // The ID c1 is used by a card priced 100 and, below, by a charm priced 40. A lookup or
        // duplicate check that ignored the product type would mix the two up. The price 7 of c2
        // gives the half-way case in the price test.
        Put<Mst::Tables::CardTable>(slots, "Card", std::vector<Card::Fields>{CardRow("c1", "", 100), CardRow("c2", "", 7),
                                                                            CardRow("c3", "", 5), CardRow("c4"), CardRow("c5")});
        Put<Mst::Tables::CharmTable>(slots, "Charm", std::vector<Charm::Fields>{CharmRow("c1", "", "", 40), CharmRow("owned"),
                                                                               CharmRow("ch2")});
        Mission::Fields mission{};
        mission.MissionID = "m1";
        mission.Background = "bg1";
        slots[*Mst::TableSlot("Mission")] = Mst::Testing::MakeTable<Mst::Tables::MissionTable>({mission});
        // The lottery ties order 1 of map1 to the mission. As it is the sole row, order 1 is also
        // the last map of the run, which the battle test relies on.
        MissionLottery::Fields lottery{};
        lottery.MapID = "map1";
        lottery.Order = 1;
        lottery.MissionID = "m1";
        slots[*Mst::TableSlot("MissionLottery")] = Mst::Testing::MakeTable<Mst::Tables::MissionLotteryTable>({lottery});
        // Both levels share group g. Level l2, with the higher number, is the final one, so a
        // battle there counts as the last battle and one in l1 does not.
        Put<Mst::Tables::MissionLevelTable>(slots, "MissionLevel",
                                            std::vector<MissionLevel::Fields>{Level("l1", 0, "g"), Level("l2", 1, "g")});
        // The second argument is the playable character. The shopkeeper choice and the event's
        // IgnoreCharacters list are both compared with "hero".
        map.SetMapID("map1", "hero");
        map.SetMissionOrder(1);
    }
    // Builds the model for one node of the given kind. It can be called again after a table
    // changes, because it publishes the slots on each call.
    MapNodeModel Model(Kind kind, const std::string& level, MissionNode::Fields node) {
        // Publishing has to come before the lookups below, otherwise they would search the tables
        // of the previous call.
        Publish();
        return MapNodeModel(run, kind, Mst::MstMemoryManager::Mission()->FindByMissionID(MstString("m1")),
                            Mst::MstMemoryManager::MissionLevel()->FindByID(MstString(level)),
                            std::make_shared<const MissionNode>(std::move(node)));
    }
    // Writes a Battle table with the single row b1. The three reward IDs end up in a fixed order
    // in the drawn pack: charm at index 0, card at 1, special card at 2.
    void Battle(std::string charm, std::string card, std::string special) {
        Mst::Class::Battle::Fields f{};
        f.ID = "b1";
        f.RewardMoney = 30;
        f.RewardCharmID = charm;
        f.RewardCardID = card;
        f.RewardSpecialCardID = special;
        slots[*Mst::TableSlot("Battle")] = Mst::Testing::MakeTable<Mst::Tables::BattleTable>({f});
    }
};

TEST_F(NodeDecisionTest, BattlePackHasThreeEntriesAndTheOverrideCapsCards) {
    Battle("", "cards", "nothing");
    // The draw follows a chain: "cards" leads to the CardSelect row, its group "cand" to three
    // sub-groups, and each of those to one card. With a single row per sub-group there is nothing
    // left to chance, so the IDs can be compared in order.
    Put<Mst::Tables::RewardTable>(slots, "Reward",
                                  std::vector<Reward::Fields>{RewardRow("sel", "cards", RT::CardSelect, "cand"),
                                                              RewardRow("k1", "cand", RT::Reward, "p1"),
                                                              RewardRow("k2", "cand", RT::Reward, "p2"),
                                                              RewardRow("k3", "cand", RT::Reward, "p3"),
                                                              RewardRow("p1a", "p1", RT::Card, "c1"),
                                                              RewardRow("p2a", "p2", RT::Card, "c2"),
                                                              RewardRow("p3a", "p3", RT::Card, "c3")});
    // The deck needs a card here so that the shuffled list checked below has something to take
    // over.
    deck.CardDataList().Add(std::make_shared<Save::Parameter::CardData>("c1"));
    auto model = Model(Kind::Battle, "l2", Node("n", "g", NodeType::Battle, 1, "b1"));
    // Decision() does more than create the arguments: it also moves the map on and prepares the
    // deck, which the checks after the pack cover.
    auto scene = model.Decision();
    EXPECT_EQ(scene.sceneName, SceneName::k_Battle);
    auto args = std::dynamic_pointer_cast<SceneManagement::BattleArgs>(scene.args);
    ASSERT_TRUE(args);
    EXPECT_TRUE(args->IsLastBattle());
    EXPECT_TRUE(args->IsLastMap());
    const auto& pack = *args->DrawnRewardPack();
    EXPECT_EQ(pack.DropMoney(), 30);
    ASSERT_EQ(pack.DrawnRewards().size(), 3u);
    // An empty reward ID and an ID without rows ("nothing") both give an invalid entry that still
    // holds its place. The card reward therefore stays at index 1 whatever the other two do.
    EXPECT_FALSE(pack.DrawnRewards()[0].IsValid());
    EXPECT_EQ(pack.DrawnRewards()[1].SubRewardPrimaryIDs(), (NodeIDs{"p1a", "p2a", "p3a"}));
    EXPECT_FALSE(pack.DrawnRewards()[2].IsValid());
    // Entering the battle filled the shuffled list from the deck: one card in, one card out.
    EXPECT_EQ(deck.ShuffledCardDataList().Count(), 1);
    // The node's index and kind are recorded in the map by the decision, not by the test.
    EXPECT_EQ(map.CurrentNodeIndex(), 1);
    EXPECT_EQ(map.PassedNodeTypes(), (std::vector<Kind>{Kind::Battle}));

    // The ability value "2" caps the card choices, so the third candidate p3a drops out and the
    // first two stay in order.
    Put<Mst::Tables::CharmAbilityTable>(slots, "CharmAbility", std::vector<CharmAbility::Fields>{AbilityRow(
                                                                   "o2", CharmAbility::AbilityType::OverwriteBattleRewardCard, "2")});
    Put<Mst::Tables::CharmTable>(slots, "Charm", std::vector<Charm::Fields>{CharmRow("cap", "o2")});
    Equip("cap");
    // Order 0 lies before the lottery's last order, and l1 is not the last level, so both flags
    // turn false. CreateBattleArgument() is called directly because the map and deck effects were
    // checked above.
    map.SetMissionOrder(0);
    auto capped = Model(Kind::Battle, "l1", Node("n", "g", NodeType::Battle, 1, "b1")).CreateBattleArgument();
    EXPECT_FALSE(capped->IsLastBattle());
    EXPECT_FALSE(capped->IsLastMap());
    EXPECT_EQ(capped->DrawnRewardPack()->DrawnRewards()[1].SubRewardPrimaryIDs(), (NodeIDs{"p1a", "p2a"}));
}

// Adds a shop with a configurable rack to the base data, and a shortcut that draws its goods.
class ShopDrawTest : public NodeDecisionTest {
protected:
    // Sets up shop1 with one rack position per entry of slotGroups. An entry names a product
    // group, so two positions may offer the same group and compete for its products.
    void Shop(int maxDiscount, std::vector<std::string> slotGroups, std::vector<ShopProduct::Fields> products) {
        Mst::Class::Shop::Fields shop{};
        shop.ID = "shop1";
        shop.RackID = "rack";
        // Removing a card costs the base plus one step per earlier removal: after two removals, 50
        // + 2 x 25 = 100.
        shop.BaseCardRemovalPrice = 50;
        shop.UpdateCardRemovalPrice = 25;
        shop.MaxDiscountNum = maxDiscount;
        slots[*Mst::TableSlot("Shop")] = Mst::Testing::MakeTable<Mst::Tables::ShopTable>({shop});
        std::vector<ShopRack::Fields> racks;
        for (std::size_t i = 0; i < slotGroups.size(); ++i) {
            ShopRack::Fields r{};
            r.ID = "r" + std::to_string(i);
            r.RackID = "rack";
            // The position follows the order of slotGroups. It decides which slots are offered a
            // discount first.
            r.PositionIndex = static_cast<int>(i);
            r.ProductID = slotGroups[i];
            racks.push_back(r);
        }
        Put<Mst::Tables::ShopRackTable>(slots, "ShopRack", racks);
        Put<Mst::Tables::ShopProductTable>(slots, "ShopProduct", products);
        std::vector<ShopChara::Fields> keepers;
        // k_hero has the lowest priority number but belongs to the character being played, so it
        // is passed over. Among the rest the lower number wins, which makes k_b the expected
        // keeper.
        for (auto [id, chara, priority] : {std::tuple{"k_hero", "hero", 0}, std::tuple{"k_b", "other", 5},
                                           std::tuple{"k_c", "third", 9}}) {
            ShopChara::Fields k{};
            k.ID = id;
            k.CharacterID = chara;
            k.Priority = priority;
            keepers.push_back(k);
        }
        Put<Mst::Tables::ShopCharaTable>(slots, "ShopChara", keepers);
    }
    // Makes a new model and a new draw on each call, while the random streams run on. Repeated
    // calls can therefore give different discounts.
    std::shared_ptr<SceneManagement::ShopArgs> Draw() {
        return Model(Kind::Shop, "l1", Node("n", "g", NodeType::Shop, 1, "shop1")).CreateShopArgument();
    }
};

TEST_F(ShopDrawTest, DiscountAllowanceGoesToTheFirstDiscountableSlots) {
    // Five groups with one product each fix what lies on the shelf, so the discounts are the part
    // that varies between rounds.
    std::vector<ShopProduct::Fields> products;
    for (int i = 1; i <= 5; ++i)
        products.push_back(Product("p" + std::to_string(i), "g" + std::to_string(i), PT::Card, "c" + std::to_string(i),
                                   true, 10, 30));
    Shop(3, {"g1", "g2", "g3", "g4", "g5"}, products);
    std::set<int> counts;
    // The number of discounted goods is itself random, so one draw could not show its range.
    // Thirty rounds check the limits again and again and collect the counts that occur.
    for (int round = 0; round < 30; ++round) {
        auto args = Draw();
        const auto& drawn = args->DrawnShopData()->DrawnProductDatas();
        ASSERT_EQ(drawn.size(), 5u);
        int discounted = 0;
        bool seenPlain = false;
        for (const auto& entry : drawn) {
            if (entry.IsDiscount()) {
                // Once a plain product has appeared, no discounted one may follow: the allowance
                // is spent from the first position onwards.
                EXPECT_FALSE(seenPlain);
                ++discounted;
                EXPECT_GE(entry.DiscountRate(), 0.7f);
                EXPECT_LE(entry.DiscountRate(), 0.9f);
                // Turns the rate back into a percentage off, for example 0.83 into 17, and
                // requires a whole number. The tolerance absorbs float error.
                const float steps = (1.0f - entry.DiscountRate()) * 100.0f;
                EXPECT_NEAR(steps, std::nearbyint(steps), 1e-3);
            } else {
                seenPlain = true;
                EXPECT_EQ(entry.DiscountRate(), 1.0f);
            }
        }
        // With discountable goods on the shelf at least one is reduced, and the shop's
        // MaxDiscountNum of 3 is the upper limit.
        EXPECT_GE(discounted, 1);
        EXPECT_LE(discounted, 3);
        counts.insert(discounted);
        EXPECT_EQ(args->DrawnShopData()->CharacterID(), "k_b");
        EXPECT_EQ(args->Background(), "bg1");
    }
    // A fixed number of discounts would pass the range checks above, so at least two different
    // counts must have turned up.
    EXPECT_GT(counts.size(), 1u);
}

TEST_F(ShopDrawTest, CheckUsableKeepsEachCardAndCharmOnce) {
    Equip("owned");
    // Traced by slot: the first takes pc1, the second finds c1 already drawn and stays empty, the
    // third refuses pc1b for the same reason and takes the charm pm1, and the fourth holds just
    // the owned charm and stays empty. Two products remain.
    Shop(0, {"cards", "cards", "both", "owned"},
         {Product("pc1", "cards", PT::Card, "c1"), Product("pc1b", "both", PT::Card, "c1"),
          Product("pm1", "both", PT::Charm, "c1"), Product("po", "owned", PT::Charm, "owned")});
    auto args = Draw();
    // A multiset keeps repeated IDs, so a product drawn twice would show up in the counts.
    std::multiset<std::string> ids;
    for (const auto& entry : args->DrawnShopData()->DrawnProductDatas()) ids.insert(entry.ProductID());
    // Two card slots offer only c1: one stays empty. The owned charm is never offered.
    EXPECT_EQ(ids.count("po"), 0u);
    EXPECT_EQ(ids.count("pc1") + ids.count("pc1b"), 1u);
    EXPECT_EQ(args->DrawnShopData()->DrawnProductDatas().size(), 2u);
    EXPECT_EQ(ids.count("pm1"), 1u);

    auto model = Model(Kind::Shop, "l1", Node("n", "g", NodeType::Shop, 1, "shop1"));
    auto charmProduct = Mst::MstMemoryManager::ShopProduct()->FindByID(MstString("pm1"));
    std::vector<MapNodeModel::DrawnProduct> drawn(1);
    // Only the product ID is filled in, so the check has to find the type and master ID behind it
    // in the product table.
    drawn[0].SetProductID("pc1");
    // The drawn card c1 does not block the charm c1, as type and ID must both match. The next line
    // shows that it does block another product selling the same card.
    EXPECT_TRUE(model.CheckUsable(*charmProduct, &drawn));
    EXPECT_FALSE(model.CheckUsable(*Mst::MstMemoryManager::ShopProduct()->FindByID(MstString("pc1b")), &drawn));
    // With no list of drawn goods the ownership test still applies, and it alone refuses this
    // charm.
    EXPECT_FALSE(model.CheckUsable(*Mst::MstMemoryManager::ShopProduct()->FindByID(MstString("po")), nullptr));
}

struct PriceCase {
    float rate;
    int price;
    int expected;
};

TEST_F(ShopDrawTest, PricesRoundTiesToEvenAndStackCharmDiscountAndFreeMode) {
    // Exact halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. Other values round
    // to the nearest, so 6.3 becomes 6.
    for (const auto& c : std::vector<PriceCase>{{0.5f, 5, 2}, {0.5f, 7, 4}, {0.7f, 100, 70}, {0.9f, 7, 6}, {1.0f, 0, 0}})
        EXPECT_EQ(RoundRatePrice(c.rate, c.price), c.expected) << c.rate << " " << c.price;

    // The draw is written by hand below, so the rack and its discount limit have no say in these
    // prices. The shop row supplies the removal price.
    Shop(0, {"a", "b"}, {Product("pa", "a", PT::Card, "c2"), Product("pb", "b", PT::Charm, "c1")});
    Put<Mst::Tables::CharmAbilityTable>(slots, "CharmAbility", std::vector<CharmAbility::Fields>{
                                                                   AbilityRow("d", CharmAbility::AbilityType::Discount, "50")});
    Put<Mst::Tables::CharmTable>(slots, "Charm", std::vector<Charm::Fields>{CharmRow("c1", "", "", 40), CharmRow("disc", "d")});
    // This test does not go through Model(), so it has to publish the tables itself before the
    // lookups.
    Publish();
    Save::Parameter::DrawnShopData drawn;
    std::vector<MapNodeModel::DrawnProduct> entries(2);
    // The entries are stored in reverse order of position. The result has to come back sorted by
    // position, with pa first.
    entries[0].SetPositionIndex(1);
    entries[0].SetProductID("pb");
    entries[1].SetPositionIndex(0);
    entries[1].SetProductID("pa");
    entries[1].SetIsDiscount(true);
    entries[1].SetDiscountRate(0.5f);
    drawn.SetDrawnProductDatas(entries);
    map.SetCardRemovalCount(2);
    const auto& shop = *Mst::MstMemoryManager::Shop()->FindByID(MstString("shop1"));

    auto plain = ComputeShopPrices(run, shop, drawn);
    // Two earlier removals give 50 + 2 x 25 = 100.
    EXPECT_EQ(plain.removalPrice, 100);
    ASSERT_EQ(plain.products.size(), 2u);
    EXPECT_EQ(plain.products[0].productID, "pa");
    EXPECT_EQ(plain.products[0].price, 4);  // 7 x 0.5 -> 4 (ties to even)
    EXPECT_EQ(plain.products[1].price, 40);
    EXPECT_FALSE(plain.products[1].isDiscount);

    // The charm's 50 percent is applied to the price that remains after the shop's own discount,
    // so the two reductions stack.
    Equip("disc");
    auto charmed = ComputeShopPrices(run, shop, drawn);
    EXPECT_EQ(charmed.products[0].price, 2);  // 4 - R(0.5 x 4)
    EXPECT_EQ(charmed.products[1].price, 20);
    // The charm alone marks the product as discounted, although its drawn entry was not.
    EXPECT_TRUE(charmed.products[1].isDiscount);
    EXPECT_EQ(Count(Engine::LogLevel::Info, "チャームによる割引：40→20"), 1);
    // The removal service is not a product, and the discount charm leaves its price as it was.
    EXPECT_EQ(charmed.removalPrice, 100);

    map.SetFreeBuyCount(1);
    auto free = ComputeShopPrices(run, shop, drawn);
    EXPECT_TRUE(free.isFreeBuy);
    // A free purchase sets the price to 0 but keeps the former price, charm discount included, in
    // regularPrice. Card removal still costs the full 100.
    EXPECT_EQ(free.products[1].price, 0);
    EXPECT_EQ(free.products[1].regularPrice, 20);
    EXPECT_EQ(free.removalPrice, 100);
}

TEST_F(NodeDecisionTest, TreasureDrawsMoneyDistinctRewardsAndCharmCards) {
    Treasure::Fields t{};
    t.ID = "t1";
    t.GroupID = "tg";
    t.Weight = 1;
    // A comma-separated list of reward groups. The empty part and the unknown group "none" add no
    // entry, unlike in a battle pack, where they keep a place. The second "charms" must yield the
    // charm that the first one left over.
    t.RewardID = "charms,,charms,none";
    t.DropMoneyWeight = 100;
    // Equal bounds leave a single possible amount, so the result can be compared exactly.
    t.DropMoneyMin = 9;
    t.DropMoneyMax = 9;
    slots[*Mst::TableSlot("Treasure")] = Mst::Testing::MakeTable<Mst::Tables::TreasureTable>({t});
    Put<Mst::Tables::RewardTable>(slots, "Reward", std::vector<Reward::Fields>{RewardRow("a", "charms", RT::Charm, "ch2"),
                                                                              RewardRow("b", "charms", RT::Charm, "c1")});
    // An AddToDeck ability timed for the arrival at a treasure: value "1" gives one copy of c4.
    Put<Mst::Tables::CharmAbilityTable>(slots, "CharmAbility", std::vector<CharmAbility::Fields>{AbilityRow(
        "add", CharmAbility::AbilityType::AddToDeck, "1", CharmAbility::AbilityTiming::TreasureArrived, "c4")});
    Put<Mst::Tables::CharmTable>(slots, "Charm", std::vector<Charm::Fields>{CharmRow("ch2"), CharmRow("c1"), CharmRow("adder", "add")});
    Equip("adder");
    // The node names the treasure group tg, not a treasure. The model draws the row t1 from that
    // group.
    auto args = Model(Kind::Treasure, "l1", Node("n", "g", NodeType::Treasure, 1, "tg")).CreateTreasureArgument();
    EXPECT_EQ(args->TreasureID(), "t1");
    EXPECT_EQ(args->DrawnRewardPack()->DropMoney(), 9);
    const auto& rewards = args->DrawnRewardPack()->DrawnRewards();
    ASSERT_EQ(rewards.size(), 2u);
    // The order of the two charms is random, so the test asks just that they differ.
    EXPECT_NE(rewards[0].DrawRewardMasterID(), rewards[1].DrawRewardMasterID());
    ASSERT_EQ(args->AppendCardDatas().size(), 1u);
    EXPECT_EQ(args->AppendCardDatas()[0].CardData()->CardID(), "c4");
}

TEST_F(NodeDecisionTest, EachDecidedNodeReachesTheCommissionBoardWithItsKind) {
    using MstCommission = Mst::Class::Commission;
    MstCommission::Fields row{};
    row.ID = "c_starts";
    row.Type = MstCommission::RequestType::Important;
    row.RequestElement1 = MstCommission::RequestElement1Type::EnterSpace;
    row.RequestElement2 = "Start";
    // Two matching entries are required, so the first one can be seen as progress before the
    // second clears the commission.
    row.RequestValue = 2;
    row.RewardID = "rw_starts";
    slots[*Mst::TableSlot("Commission")] = Mst::Testing::MakeTable<Mst::Tables::CommissionTable>({row});
    Publish();
    // The board is a singleton that outlives the test. Resetting it at both ends of the scope
    // keeps commissions from leaking in or out, and the destructor also runs when an ASSERT leaves
    // the test early.
    struct FreshBoard {
        FreshBoard() { App::Commission::CommissionManager::ResetInstance(); }
        ~FreshBoard() { App::Commission::CommissionManager::ResetInstance(); }
    } fresh;
    auto& board = App::Commission::CommissionManager::Instance();
    // Setup() has to follow the Publish() above, as the board takes its commissions from the
    // Commission table.
    board.Setup();
    ASSERT_EQ(board.ProgressingCommissions().size(), 1u);
    // A reference into the live commission, so the checks below see progress without fetching it
    // again.
    const auto& data = board.ProgressingCommissions().front()->Data();
    Model(Kind::Start, "l1", Node("n", "g", NodeType::First)).Decision();
    Model(Kind::Default, "l2", Node("n2", "g", NodeType::InValid)).Decision();
    EXPECT_EQ(data.ProgressingValue().Value(), 1) << "another kind counts nothing";
    Model(Kind::Start, "l1", Node("n", "g", NodeType::First)).Decision();
    EXPECT_TRUE(data.IsClear());
}

TEST_F(NodeDecisionTest, SubstituteEventSearchEnds) {
    DungeonEvent::Fields e1{};
    e1.ID = "ev1";
    e1.Address = "a1";
    DungeonEvent::Fields e2{};
    e2.ID = "ev2";
    e2.Address = "a2";
    // Matches the character set in SetUp(), so ev2 can never be taken in this test.
    e2.IgnoreCharacters = "hero";
    Put<Mst::Tables::DungeonEventTable>(slots, "DungeonEvent", std::vector<DungeonEvent::Fields>{e1, e2});
    Put<Mst::Tables::MissionNodeTable>(slots, "MissionNode",
                                       std::vector<MissionNode::Fields>{Node("n1", "eg", NodeType::Event, 1, "ev1"),
                                                                        Node("n2", "eg", NodeType::Event, 1, "ev2")});
    map.AddExecutedEventID("ev1");
    // ev1 was played, ev2 excludes the character: the search resets the played list and takes ev1 again.
    auto model = Model(Kind::Event, "l1", Node("n2", "eg", NodeType::Event, 1, "ev2"));
    auto scene = model.Decision();
    EXPECT_EQ(scene.sceneName, SceneName::k_Event);
    // The list was emptied by the reset and then received ev1 once more, which is why it holds one
    // entry and not two.
    EXPECT_EQ(map.ExecutedEventIDs(), (NodeIDs{"ev1"}));
    EXPECT_EQ(Count(Engine::LogLevel::Warning, "現在のプレイアブルキャラではこのイベントを実行できない:ev2"), 1);
    EXPECT_EQ(Count(Engine::LogLevel::Error, "代わりになるイベントが存在しません"), 1);

    // The node's own row is the only one and can never run: the search still ends.
    Put<Mst::Tables::MissionNodeTable>(slots, "MissionNode",
                                       std::vector<MissionNode::Fields>{Node("n2", "eg", NodeType::Event, 1, "ev2")});
    auto lonely = Model(Kind::Event, "l1", Node("n2", "eg", NodeType::Event, 1, "ev2"));
    // With no substitute left, the search hands back the node's own event even though the
    // character is excluded from it.
    EXPECT_EQ(lonely.DecideEvent(), "ev2");
    // The log count runs over the whole test: one from the first search and two more from this
    // one.
    EXPECT_EQ(Count(Engine::LogLevel::Error, "代わりになるイベントが存在しません"), 3);
}

TEST_F(NodeDecisionTest, EverySceneArgumentSurvivesJson) {
    Battle("", "", "");
    DungeonEvent::Fields e1{};
    e1.ID = "ev1";
    e1.Address = "a1";
    Put<Mst::Tables::DungeonEventTable>(slots, "DungeonEvent", std::vector<DungeonEvent::Fields>{e1});
    // Battle, event and rest arguments come from real decisions. The shop and treasure ones are
    // filled by hand, so their nested lists hold known values.
    auto battle = Model(Kind::Battle, "l1", Node("n", "g", NodeType::Battle, 1, "b1")).Decision();
    auto event = Model(Kind::Event, "l1", Node("n", "g", NodeType::Event, 1, "ev1")).Decision();
    auto rest = Model(Kind::Rest, "l1", Node("n", "g", NodeType::Rest, 1, "rest1")).Decision();
    auto shopArgs = std::make_shared<SceneManagement::ShopArgs>();
    auto data = std::make_shared<Save::Parameter::DrawnShopData>();
    std::vector<MapNodeModel::DrawnProduct> entries(1);
    entries[0].SetProductID("p");
    entries[0].SetIsDiscount(true);
    // 0.83 has no exact binary form, so the written number needs enough digits to give back the
    // same float.
    entries[0].SetDiscountRate(0.83f);
    entries[0].SetSubCharmAbilityIDList({"s1", "s2"});
    data->SetDrawnProductDatas(entries);
    data->SetCharacterID("k");
    shopArgs->SetDrawnShopData(data);
    auto treasure = std::make_shared<SceneManagement::TreasureArgs>();
    treasure->SetTreasureID("t1");
    treasure->SetAppendCardDatas({{std::make_shared<Save::Parameter::CharmData>("ch", false),
                                   std::make_shared<Save::Parameter::CardData>("c4")}});
    std::vector<NodeScene> scenes{battle, event, rest, {SceneName::k_Shop, shopArgs}, {SceneName::k_Treasure, treasure}};
    for (const auto& scene : scenes) {
        const std::string json = SceneArgumentUtility::ToJson(*scene.args);
        ASSERT_FALSE(json.empty()) << scene.sceneName;
        // The scene name tells the parser which argument type to create, so name and JSON have to
        // be kept together.
        auto back = SceneArgumentUtility::JsonParseArgs(scene.sceneName, json);
        ASSERT_TRUE(back) << scene.sceneName;
        // Comparing the second text with the first covers the written fields of each type without
        // listing them.
        EXPECT_EQ(SceneArgumentUtility::ToJson(*back), json) << scene.sceneName;
    }
    auto back = std::dynamic_pointer_cast<SceneManagement::ShopArgs>(
        SceneArgumentUtility::JsonParseArgs(SceneName::k_Shop, SceneArgumentUtility::ToJson(*shopArgs)));
    // Checks the float itself for exact equality, which the comparison of texts does not do
    // directly.
    EXPECT_EQ(back->DrawnShopData()->DrawnProductDatas()[0].DiscountRate(), 0.83f);
}

TEST_F(NodeDecisionTest, SameSeedSameBattleDraws) {
    Battle("charms", "", "");
    Put<Mst::Tables::RewardTable>(slots, "Reward", std::vector<Reward::Fields>{RewardRow("a", "charms", RT::Charm, "ch2"),
                                                                              RewardRow("b", "charms", RT::Charm, "c1")});
    std::vector<std::string> first, second;
    // Ten draws from the streams as the fixture leaves them. A new model is built each time, so
    // the sequence depends on the streams moving on between draws.
    for (int i = 0; i < 10; ++i)
        first.push_back(Model(Kind::Battle, "l1", Node("n", "g", NodeType::Battle, 1, "b1"))
                            .CreateBattleArgument()->DrawnRewardPack()->DrawnRewards()[0].DrawRewardPrimaryID());
    // Rewinds the streams. The two lists can match only if the fixture's starting state equals
    // seed 42 and both loops use up random numbers in the same way.
    streams.Seed(42);
    for (int i = 0; i < 10; ++i)
        second.push_back(Model(Kind::Battle, "l1", Node("n", "g", NodeType::Battle, 1, "b1"))
                             .CreateBattleArgument()->DrawnRewardPack()->DrawnRewards()[0].DrawRewardPrimaryID());
    EXPECT_EQ(first, second);
    // Both charms must occur, otherwise two constant lists would pass the comparison above.
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), 2u);
}

}  // namespace
}  // namespace Zelt::App::Run::Testing
