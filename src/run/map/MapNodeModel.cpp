/*
 * Turns a chosen node into a scene name and the arguments that scene starts with. Decision records
 * the step on the run's map, then hands over by kind to one builder, which finds its master rows
 * through the node's StageID and draws from the run's random streams. Within a stream the number
 * and order of draws decide what a seed gives, so adding, dropping or moving a draw changes what
 * follows it in that stream. Building also changes the run itself: a battle refills the shuffled
 * deck and an event is added to the executed ones, so a builder is not a preview.
 */
#include "run/map/MapNodeModel.h"

#include <algorithm>

#include "app/scenes/SceneName.h"
#include "charm/CharmAbilityShortCut.h"
#include "core/util/RandomExtensions.h"
#include "engine/runtime/Guid.h"
#include "engine/runtime/Log.h"
#include "master/records/MapDataUtility.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/Shop.h"
#include "master/records/ShopChara.h"
#include "master/records/ShopRack.h"
#include "master/records/Treasure.h"
#include "progress/commission/ProgressEvents.h"
#include "run/reward/RewardCommon.h"
#include "save/records/CharmSubAbilityDraw.h"

namespace Zelt::App::Run {

namespace {

using Mst::MstMemoryManager;
using Mst::MstString;
using SceneManagement::SceneName;
using CharmCommon::CharmAbilityShortCut;
using Stream = Engine::RandomStream;

bool Contains(const std::vector<std::string>& items, const std::string& value) {
    return std::find(items.begin(), items.end(), value) != items.end();
}

// Stable order by fresh GUIDs from the given generator.
template <class T>
std::vector<T> ShuffleByGuid(std::vector<T> items, Engine::IGameRandom& random) {
    // One key is drawn per item, in item order, and only the keys and indices are sorted. Each
    // index occurs once, so the later move out of items never touches an element twice.
    std::vector<std::pair<Engine::Guid, std::size_t>> keys;
    for (std::size_t i = 0; i < items.size(); ++i) keys.emplace_back(Engine::Guid::NewGuid(random), i);
    std::stable_sort(keys.begin(), keys.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    std::vector<T> shuffled;
    shuffled.reserve(items.size());
    for (const auto& [key, index] : keys) shuffled.push_back(std::move(items[index]));
    return shuffled;
}

}  // namespace

// The run is held by reference and must outlive the model. The level and the node are read without
// a null check once a decision needs them; only the mission may be null, which gives an empty
// background.
MapNodeModel::MapNodeModel(RunContext& run, NodeKind kind, std::shared_ptr<const Mst::Class::Mission> mission,
                           std::shared_ptr<const Mst::Class::MissionLevel> level,
                           std::shared_ptr<const Mst::Class::MissionNode> node)
    : m_run(run), m_kind(kind), m_mission(std::move(mission)), m_level(std::move(level)), m_node(std::move(node)) {}

// The type tells which table StageID points into. Only a battle is looked up here, because its
// rank is in the battle row. Boss is asked before elite, so a battle that is both counts as
// BossBattle.
MapNodeModel::NodeKind MapNodeModel::NodeKindOf(const Mst::Class::MissionNode& candidate) {
    using Type = Mst::Class::MissionNode::NodeType;
    switch (candidate.Type()) {
        case Type::First: return NodeKind::Start;
        case Type::Event: return NodeKind::Event;
        case Type::Treasure: return NodeKind::Treasure;
        case Type::Shop: return NodeKind::Shop;
        case Type::Rest: return NodeKind::Rest;
        case Type::Battle: {
            auto battle = MstMemoryManager::Battle()->FindByID(candidate.StageID());
            if (!battle) return NodeKind::Default;
            if (battle->IsBossBattle()) return NodeKind::BossBattle;
            return battle->IsEliteBattle() ? NodeKind::EliteBattle : NodeKind::Battle;
        }
        default: return NodeKind::Default;
    }
}

// Must name the same kinds that Decision sends to DecisionBattle: MapVisit passes this answer on
// to tell whether the deck slot has to be saved with the resume point.
bool MapNodeModel::ShufflesDeck(NodeKind kind) {
    return kind == NodeKind::Battle || kind == NodeKind::EliteBattle || kind == NodeKind::BossBattle;
}

std::string MapNodeModel::Background() const { return m_mission ? m_mission->Background().Str() : std::string(); }

NodeScene MapNodeModel::Decision() {
    if (inputStop) inputStop();
    // From here the run stands on the chosen level, even when the node then opens no scene. A
    // Default node moves the index but leaves no passed node type; a Start node is recorded as
    // passed and still ends in the empty scene below.
    m_run.map.SetCurrentNodeIndex(m_level->Index());
    if (m_kind != NodeKind::Default) m_run.map.AddPassedNodeType(m_kind);
    Progress::RaiseEnterSpace(m_kind);
    switch (m_kind) {
        case NodeKind::Battle:
        case NodeKind::EliteBattle:
        case NodeKind::BossBattle: return DecisionBattle();
        case NodeKind::Event: {
            // DecideEvent may replace the node's own event, so the ID is looked up again here: its
            // last resort is the node's own event, which it returns without a passed check.
            const std::string eventID = DecideEvent();
            // Only content the master check refused gets here: the node opens nothing.
            if (!MstMemoryManager::DungeonEvent()->FindByID(MstString::Borrow(eventID))) {
                Engine::Log::Error("このイベントは存在しない:" + eventID);
                return {};
            }
            auto args = std::make_shared<EventArgs>(eventID, SceneName::k_Map);
            args->SetBackground(Background());
            return {SceneName::k_Event, args};
        }
        case NodeKind::Treasure: return {SceneName::k_Treasure, CreateTreasureArgument()};
        case NodeKind::Shop: return {SceneName::k_Shop, CreateShopArgument()};
        case NodeKind::Rest: return {SceneName::k_Rest, CreateRestArgument()};
        default: return {};
    }
}

void MapNodeModel::ShuffleDeck(RunContext& run) {
    // Each card keyed by a fresh GUID in deck order, then sorted: one buffer, the cards never copied twice.
    auto& random = run.Random(Stream::Shuffles);
    std::vector<std::pair<Engine::Guid, Save::Parameter::DeckParameter::CardPtr>> keyed;
    keyed.reserve(static_cast<std::size_t>(run.deck.CardDataList().Count()));
    for (const auto& card : run.deck.CardDataList()) keyed.emplace_back(Engine::Guid::NewGuid(random), card);
    // Stable by insertion, in place: a deck is short, and std::stable_sort would take a buffer.
    for (std::size_t i = 1; i < keyed.size(); ++i) {
        // Insertion sort on the keys: larger keys move one place right until the item fits. The
        // strict comparison leaves equal keys in deck order. Cards A, B, C with keys 5, 2, 9 come
        // out as B, A, C.
        auto item = std::move(keyed[i]);
        std::size_t j = i;
        for (; j > 0 && item.first < keyed[j - 1].first; --j) keyed[j] = std::move(keyed[j - 1]);
        keyed[j] = std::move(item);
    }
    // The list is emptied first, so a second shuffle replaces the first one instead of adding the
    // deck to it again. The deck's own card list is only read and keeps its order.
    auto& target = run.deck.ShuffledCardDataList();
    target.Clear();
    for (auto& [key, card] : keyed) target.Add(std::move(card));
}

std::shared_ptr<BattleArgs> MapNodeModel::CreateBattleArgument() {
    // The last battle is the level with the highest Index in the mission, whatever the table
    // order. With indices 0, 3, 2 the level at 3 is kept, and only its node sets the flag. Of
    // equal indices the first one found wins.
    const Mst::Class::MissionLevel* last = nullptr;
    for (const auto& level : MstMemoryManager::MissionLevel()->FindByMissionID(m_level->MissionID()))
        if (!last || level->Index() > last->Index()) last = level.get();
    const bool isLastBattle = last && last->ID() == m_level->ID();

    auto battle = MstMemoryManager::Battle()->FindByID(m_node->StageID());
    // Stays -1, the value the other two draws pass, unless a charm of the run overwrites it. Only
    // the card reward takes the overwritten count.
    int cardCount = -1;
    CharmAbilityShortCut::TryGetOverwriteBattleRewardCardCount(cardCount, &m_run.map);

    auto& random = m_run.Random(Stream::Rewards);
    auto pack = std::make_shared<Save::Parameter::DrawnRewardPackData>();
    std::vector<DrawnReward> rewards;
    // A draw that gives nothing still adds an empty DrawnReward, so the positions stay fixed: 0
    // charm, 1 card, 2 special card. Dropping the empty ones would move a card into the charm's
    // place.
    auto draw = [&](const MstString& rewardID, int maxNum) {
        auto drawn = RewardCommon::GetDrawnReward(m_run, random, rewardID.View(), maxNum, nullptr);
        rewards.push_back(drawn ? std::move(*drawn) : DrawnReward());
    };
    if (battle) {
        pack->SetDropMoney(battle->RewardMoney());
        draw(battle->RewardCharmID(), -1);
        draw(battle->RewardCardID(), cardCount);
        draw(battle->RewardSpecialCardID(), -1);
    } else {
        // A missing battle row keeps the same shape, three empty rewards, and sets no drop money.
        rewards.resize(3);
    }
    pack->SetDrawnRewards(std::move(rewards));

    // The map scene saves the deck slot with the resume point.
    ShuffleDeck(m_run);

    auto args = std::make_shared<BattleArgs>();
    args->SetMissionLevelID(m_level->ID().Str());
    args->SetIsLastBattle(isLastBattle);
    args->SetBattleStageID(m_node->StageID().Str());
    args->SetIsLastMap(Mst::MapDataUtility::IsLastMap(m_run.map.MapID(), m_run.map.MissionOrder()));
    args->SetDrawnRewardPack(std::move(pack));
    return args;
}

NodeScene MapNodeModel::DecisionBattle() {
    // Built before the story is looked for, so the rewards are drawn and the deck is shuffled once
    // on either path. With an unread story the finished battle arguments travel inside the
    // event's, together with the battle scene's name. A story ID without a master row goes
    // straight to the battle.
    auto args = CreateBattleArgument();
    Save::Parameter::MstStoryRow row;
    if (m_run.story && m_run.story->TryUnreadMissionBeforeStory(m_level->ID().Str(), row)) {
        if (auto story = MstMemoryManager::Story()->FindByID(MstString::Borrow(row.id))) {
            auto event = std::make_shared<EventArgs>(*story, SceneName::k_Battle, args, true);
            return {SceneName::k_Event, event};
        }
    }
    return {SceneName::k_Battle, args};
}

// The checks run from cheap to costly and stop at the first refusal. The executed events are read
// from the run's own list, not from the list DecideEvent keeps of its tries.
bool MapNodeModel::IsValidEvent(const std::string& eventID) {
    if (Contains(m_run.map.ExecutedEventIDs(), eventID)) {
        ZELT_LOG_WARNING("このイベントは既に実行済み:" + eventID);
        return false;
    }
    auto row = MstMemoryManager::DungeonEvent()->FindByID(MstString::Borrow(eventID));
    if (!row) {
        ZELT_LOG_WARNING("このイベントは存在しない:" + eventID);
        return false;
    }
    if (Contains(row->CachedIgnoreCharacters(), m_run.map.PlayableCharacterID())) {
        ZELT_LOG_WARNING("現在のプレイアブルキャラではこのイベントを実行できない:" + eventID);
        return false;
    }
    for (const auto& rewardID : row->CachedRewardIDs()) {
        // A trial draw: the reward is thrown away and only its absence counts. It is given the
        // Events stream that RedrawEvent also picks from, so the order of these checks is part of
        // what a seed gives.
        if (!RewardCommon::GetDrawnReward(m_run, m_run.Random(Stream::Events), rewardID, -1, nullptr)) {
            ZELT_LOG_WARNING("このイベントで受け取れない可能性のある報酬が存在する:" + eventID);
            return false;
        }
    }
    return true;
}

// Picks by weight among the rows of the node's group that have the node's type, leaving out the
// node's own row and the events already checked. Candidates and weights are filled side by side,
// so the drawn index fits both. An empty string means that no row was left.
std::string MapNodeModel::RedrawEvent(const std::vector<std::string>& alreadyCheckedIDs) {
    std::vector<std::shared_ptr<const Mst::Class::MissionNode>> candidates;
    std::vector<std::int32_t> weights;
    for (const auto& row : MstMemoryManager::MissionNode()->FindByGroupID(m_node->GroupID())) {
        if (Contains(alreadyCheckedIDs, row->StageID().Str()) || row->Type() != m_node->Type() ||
            row->ID() == m_node->ID()) {
            continue;
        }
        candidates.push_back(row);
        weights.push_back(row->Weight());
    }
    if (candidates.empty()) return {};
    const int index = ZeltKit::RandomExtensions::WeightedRandom(weights, m_run.Random(Stream::Events));
    return candidates[static_cast<std::size_t>(index)]->StageID().Str();
}

// Starts with the node's own event and redraws until IsValidEvent accepts one. Say the node's own
// event is A, its group holds A, B and C, and the run has executed A and B: A is refused,
// RedrawEvent can only give C, and C is added to the executed events if it passes. Were there no
// C, the reset would empty both lists and B could be drawn again.
std::string MapNodeModel::DecideEvent() {
    const std::string own = m_node->StageID().Str();
    std::string eventID = own;
    std::vector<std::string> tried = m_run.map.ExecutedEventIDs();
    bool resetDone = false;
    for (int redraws = 0; !IsValidEvent(eventID); ++redraws) {
        // At the limit no redraw is made and the reset is skipped too, so next stays empty and the
        // loop ends below with the node's own event.
        std::string next = redraws < k_maxEventRedraws ? RedrawEvent(tried) : std::string();
        if (next.empty() && !resetDone && redraws < k_maxEventRedraws) {
            // Every event of the run may come again.
            Engine::Log::Error("代わりになるイベントが存在しません");
            resetDone = true;
            tried.clear();
            // Both lists have to be emptied: RedrawEvent filters by the local one, but
            // IsValidEvent reads the run's and would refuse every repeated event again.
            m_run.map.ClearExecutedEventID();
            next = RedrawEvent(tried);
        }
        if (next.empty()) {
            // Nothing of the group can run even after the reset: the node opens its own event.
            Engine::Log::Error("代わりになるイベントが存在しません: " + own);
            eventID = own;
            break;
        }
        eventID = next;
        // Refused events are remembered here only, so each redraw has fewer rows to pick from. The
        // run's list gets just the event that is finally opened.
        tried.push_back(eventID);
    }
    ZELT_LOG_INFO("このイベントで決定：<color=lime>" + eventID + "</color>");
    m_run.map.AddExecutedEventID(eventID);
    return eventID;
}

// Draws nothing and leaves the run unchanged: the rest scene gets the node's StageID as its rest
// ID.
std::shared_ptr<RestArgs> MapNodeModel::CreateRestArgument() const {
    auto args = std::make_shared<RestArgs>();
    args->SetRestID(m_node->StageID().Str());
    args->SetBackground(Background());
    return args;
}

namespace {

// Whether a product offers what a drawn one (its row, null when none) does.
bool Repeats(const Mst::Class::ShopProduct& product, const Mst::Class::ShopProduct* drawn) {
    return drawn && drawn->Type() == product.Type() && drawn->MasterID() == product.MasterID();
}

}  // namespace

// With drawn null only the product's own check applies. CreateShopArgument applies the same two
// rules in its own loop, on rows and answers it keeps, so a change to either rule concerns both
// places.
bool MapNodeModel::CheckUsable(const Mst::Class::ShopProduct& product, const std::vector<DrawnProduct>* drawn) {
    if (drawn) {
        for (const auto& entry : *drawn)
            if (Repeats(product, MstMemoryManager::ShopProduct()->FindByID(MstString::Borrow(entry.ProductID())).get()))
                return false;
    }
    return UsableKind(product);
}

bool MapNodeModel::UsableKind(const Mst::Class::ShopProduct& product) {
    using Type = Mst::Class::ShopProduct::ShopProductType;
    switch (product.Type()) {
        case Type::Card: return RewardChecker::CheckUsableCard(m_run, product.MasterID().View());
        case Type::Charm: return RewardChecker::CheckUsableCharm(m_run, product.MasterID().View());
        default: return true;
    }
}

std::shared_ptr<ShopArgs> MapNodeModel::CreateShopArgument() {
    auto shop = MstMemoryManager::Shop()->FindByID(m_node->StageID());
    auto data = std::make_shared<Save::Parameter::DrawnShopData>();
    auto args = std::make_shared<ShopArgs>();
    args->SetBackground(Background());
    // The arguments share this data object, which is filled further down. When the shop row is
    // missing they go out with the background and empty shop data.
    args->SetDrawnShopData(data);
    if (!shop) {
        Engine::Log::Error("Shop not found: " + m_node->StageID().Str());
        return args;
    }
    data->SetShopID(shop->ID().Str());
    auto rackRows = MstMemoryManager::ShopRack()->FindByRackID(shop->RackID());
    // The slots are served in shuffled order, so the rack's first slot has no fixed first claim on
    // a product or a discount. Each entry carries its PositionIndex, since the order of the
    // entries no longer tells its place.
    auto slots = ShuffleByGuid(std::vector<std::shared_ptr<const Mst::Class::ShopRack>>(rackRows.begin(), rackRows.end()),
                               m_run.Random(Stream::Shuffles));
    auto& random = m_run.Random(Stream::Shop);
    // How many discounts this shop may give, at least one even when MaxDiscountNum is 0: that
    // calls Range(1, 2), and a maximum of 3 calls Range(1, 4).
    int allowance = random.Range(1, std::max(shop->MaxDiscountNum(), 1) + 1);

    std::vector<DrawnProduct> entries;
    entries.reserve(slots.size());
    // The drawn entries' rows, found once each rather than again for every later candidate.
    const auto products = MstMemoryManager::ShopProduct();
    std::vector<const Mst::Class::ShopProduct*> drawnRows;
    drawnRows.reserve(slots.size());
    // One pair of buffers for every slot's lottery.
    std::vector<std::shared_ptr<const Mst::Class::ShopProduct>> candidates;
    std::vector<std::int32_t> weights;
    // Slots share product groups, and nothing of the run changes while the shop draws: each group's
    // rows are checked once (0 unknown, 1 usable, 2 not), when a slot first needs them.
    struct GroupCheck {
        std::string_view productID;
        std::vector<std::uint8_t> usable;
    };
    std::vector<GroupCheck> checked;
    for (const auto& slot : slots) {
        candidates.clear();
        weights.clear();
        const auto group = products->FindByProductID(slot->ProductID());
        // A slot's ProductID is the key of a product group, while the entry's ProductID set below
        // is the ID of one row. The stored views point into the slots' rows, which the slots
        // vector holds until the shop is done.
        auto check = std::find_if(checked.begin(), checked.end(),
                                  [&](const GroupCheck& c) { return c.productID == slot->ProductID().View(); });
        if (check == checked.end())
            check = checked.insert(checked.end(), {slot->ProductID().View(), std::vector<std::uint8_t>(group.Count(), 0)});
        std::size_t row = 0;
        for (const auto& product : group) {
            // The index moves on before either continue, which keeps the answers lined up with the
            // group's rows. It is a reference, so the check below is stored for later slots. A
            // repeated product is skipped first and stays 0.
            auto& usable = check->usable[row++];
            if (std::any_of(drawnRows.begin(), drawnRows.end(), [&](const auto* drawn) { return Repeats(*product, drawn); }))
                continue;
            if (usable == 0) usable = UsableKind(*product) ? 1 : 2;
            if (usable != 1) continue;
            candidates.push_back(product);
            weights.push_back(product->Weight());
        }
        // A slot with nothing left to offer gets no entry and makes no lottery draw, so the shop
        // can hold fewer products than the rack has slots.
        if (candidates.empty()) continue;
        const auto& product = candidates[static_cast<std::size_t>(ZeltKit::RandomExtensions::WeightedRandom(weights, random))];
        DrawnProduct entry;
        entry.SetPositionIndex(slot->PositionIndex());
        entry.SetProductID(product->ID().Str());
        // The allowance is used up only by products marked for discount, in the order the slots
        // are served. The rate is the part of the price that remains: 30 percent gives 30 * -0.01
        // + 1.0, about 0.7, and 1.0 means the full price.
        if (allowance >= 1 && product->IsDiscount()) {
            const int percent = random.Range(product->DiscountMin(), product->DiscountMax() + 1);
            entry.SetIsDiscount(true);
            entry.SetDiscountRate(static_cast<float>(percent) * -0.01f + 1.0f);
            --allowance;
        } else {
            entry.SetIsDiscount(false);
            entry.SetDiscountRate(1.0f);
        }
        if (product->Type() == Mst::Class::ShopProduct::ShopProductType::Charm)
            entry.SetSubCharmAbilityIDList(
                Save::Parameter::DrawSubCharmAbilityIDs(product->MasterID().Str(), m_run.map.StyleID(), random));
        entries.push_back(std::move(entry));
        drawnRows.push_back(products->FindByID(MstString::Borrow(entries.back().ProductID())).get());
    }
    data->SetDrawnProductDatas(std::move(entries));

    // The keeper is the row with the lowest Priority whose character is not the one being played;
    // of equal priorities the first in the table stays. Without such a row the character ID is
    // left unset and the shop still opens.
    std::shared_ptr<const Mst::Class::ShopChara> keeper;
    const std::string& character = m_run.map.PlayableCharacterID();
    for (const auto& row : MstMemoryManager::ShopChara()->All()) {
        if (row->CharacterID().View() == character) continue;
        if (!keeper || row->Priority() < keeper->Priority()) keeper = row;
    }
    if (keeper) data->SetCharacterID(keeper->ID().Str());
    else Engine::Log::Error("No shopkeeper of another character for " + character);
    return args;
}

std::shared_ptr<TreasureArgs> MapNodeModel::CreateTreasureArgument() {
    auto& random = m_run.TreasureRandom();
    auto args = std::make_shared<TreasureArgs>();
    args->SetBackground(Background());
    auto pack = std::make_shared<Save::Parameter::DrawnRewardPackData>();
    args->SetDrawnRewardPack(pack);

    auto groupRows = MstMemoryManager::Treasure()->FindByGroupID(m_node->StageID());
    std::vector<std::shared_ptr<const Mst::Class::Treasure>> rows(groupRows.begin(), groupRows.end());
    std::vector<std::int32_t> weights;
    for (const auto& row : rows) weights.push_back(row->Weight());
    const int index = ZeltKit::RandomExtensions::WeightedRandom(weights, random);
    // A group without rows still opens the treasure scene, with the background and an empty reward
    // pack but no treasure ID.
    if (index < 0) {
        Engine::Log::Error("Treasure group without rows: " + m_node->StageID().Str());
        return args;
    }
    const auto& row = rows[static_cast<std::size_t>(index)];
    args->SetTreasureID(row->ID().Str());
    pack->SetDropMoney(RewardCommon::DrawMoney(random, row->DropMoneyWeight(), row->DropMoneyMin(), row->DropMoneyMax()));

    std::vector<DrawnReward> rewards;
    IDList drawnMasterIDs;
    // Money, rewards and appended cards are drawn in this order from one generator. Each reward
    // draw is given the master IDs drawn before it, so the order of the IDs in the row matters. A
    // reward that cannot be drawn is left out, unlike in a battle's pack, which keeps empty
    // places.
    for (const auto& rewardID : Save::Parameter::SplitIDs(row->RewardID().View())) {
        auto drawn = RewardCommon::GetDrawnReward(m_run, random, rewardID, -1, &drawnMasterIDs);
        if (!drawn) continue;
        // The ID is read before the next line moves the reward away.
        drawnMasterIDs.push_back(drawn->DrawRewardMasterID());
        rewards.push_back(std::move(*drawn));
    }
    pack->SetDrawnRewards(std::move(rewards));

    std::vector<TreasureArgs::AppendCardData> cards;
    for (auto& [charm, card] : CharmAbilityShortCut::GetCardToDeck(CharmCommon::AbilityTiming::TreasureArrived, random,
                                                                   &m_run.map))
        cards.emplace_back(charm, card);
    args->SetAppendCardDatas(std::move(cards));
    return args;
}

}  // namespace Zelt::App::Run
