/*
 * Plays reward panels, rest sites and shops one move at a time, answering each attempt with a
 * RunSubmit that is either taken or names why it was refused. Such a move first checks that the
 * node has not ended, then that it fits the node's state, and only then touches the run.
 * LegalMoves lists what can be submitted next and leaves the run as it is. A treasure has to pass
 * OpenLid and Fill before its panel exists, while other reward nodes own a panel from
 * construction. Shop purchases are tasks: BuyTask hands one to the caller, Buy steps it to its end
 * on headless frames.
 */
#include "run/session/RunNodes.h"

#include <limits>

#include "app/scenes/SceneArguments.h"
#include "engine/runtime/Random.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/Shop.h"
#include "run/reward/RewardCommon.h"

namespace Zelt::App::Run {

namespace {

const char* const k_ended = "the node has ended";

}  // namespace

// ---- Reward panels ----

RewardNode::RewardNode(RunContext& run, SceneManagement::SceneArgumentPtr args, Kind kind)
    : m_run(run), m_args(std::move(args)), m_kind(kind) {
    // An unset panel is how the other methods recognise a box that is still to be filled, so a
    // treasure must not get one here; Fill creates it.
    if (m_kind != Kind::Treasure) m_panel.emplace(m_run);
}

RewardNode::RewardNode(RunContext& run) : m_run(run), m_kind(Kind::Given) { m_panel.emplace(m_run); }

RewardNode::RewardNode(RunContext& run, const Save::Parameter::DrawnRewardPackData* pack) : RewardNode(run) {
    // The delegated constructor has already made the panel, so the pack can go straight in. A null
    // pack leaves it empty.
    if (pack) m_panel->AppendReward(*pack);
}

int RewardNode::DrawnSeed() {
    // Each call advances the process's rewards stream, so an extra call would shift the draws that
    // follow on it.
    return Engine::Random::Stream(Engine::RandomStream::Rewards).Range(0, std::numeric_limits<int>::max());
}

void RewardNode::Arrive() {
    // m_cards doubles as the mark that the arrival has happened: a second call returns here, and
    // no charm is used twice. That lets OpenLid call Arrive whether or not the scene did so
    // earlier.
    if (m_kind != Kind::Treasure || m_cards) return;
    auto treasure = std::dynamic_pointer_cast<SceneManagement::TreasureArgs>(m_args);
    m_cards = treasure ? UseTreasureCardCharms(m_run, *treasure) : TreasureCards{};
}

// The guard shared by OpenLid and Fill. A default RunSubmit has ok set, so returning {} means go
// on, and !refused at the callers means that the move was refused.
RunSubmit RewardNode::Shut() const {
    if (Ended()) return RunSubmit::Refuse(k_ended);
    if (m_kind != Kind::Treasure) return RunSubmit::Refuse("only a treasure box opens");
    return {};
}

RunSubmit RewardNode::OpenLid() {
    if (auto refused = Shut(); !refused) return refused;
    if (m_lidOpen) return RunSubmit::Refuse("the box is open already");
    // Fill dereferences m_cards, so the arrival has to be settled before the lid counts as open.
    Arrive();
    m_lidOpen = true;
    if (std::dynamic_pointer_cast<SceneManagement::TreasureArgs>(m_args)) TellTreasureOpened();
    return {};
}

RunSubmit RewardNode::Fill() {
    if (auto refused = Shut(); !refused) return refused;
    if (!m_lidOpen) return RunSubmit::Refuse("the box is not open yet");
    // A second fill would replace the panel and forget which of its rewards were taken.
    if (m_panel) return RunSubmit::Refuse("the box's contents are in the panel already");
    m_panel.emplace(m_run);
    if (auto treasure = std::dynamic_pointer_cast<SceneManagement::TreasureArgs>(m_args)) FillTreasurePanel(*treasure, *m_cards, *m_panel);
    return {};
}

RunSubmit RewardNode::Open() {
    if (auto refused = OpenLid(); !refused) return refused;
    return Fill();
}

RunSubmit RewardNode::RewardAt(std::size_t index) const {
    if (Ended()) return RunSubmit::Refuse(k_ended);
    if (!m_panel) return RunSubmit::Refuse("the box is not open yet");
    // The index is unsigned, so this one test covers the range: with three rewards 0 to 2 pass,
    // and an empty panel refuses every index.
    if (index >= m_panel->Rewards().size())
        return RunSubmit::Refuse("no reward " + std::to_string(index) + " in the panel (0 to " +
                                 std::to_string(m_panel->Rewards().size()) + " - 1)");
    if (m_panel->Rewards()[index].IsGet()) return RunSubmit::Refuse("reward " + std::to_string(index) + " was taken already");
    return {};
}

RunSubmit RewardNode::Take(std::size_t index, int pick) {
    if (auto refused = RewardAt(index); !refused) return refused;
    const auto& reward = m_panel->Rewards()[index];
    const RewardItems::RewardDataElement* chosen = nullptr;
    // Only a choice reward reads pick; for the others it is ignored and chosen stays null. The
    // default pick of -1 is therefore refused for a choice and harmless for the rest.
    if (RewardCommon::IsSelectKind(reward.GetRewardType())) {
        if (pick < 0 || pick >= static_cast<int>(reward.Rewards().size()))
            return RunSubmit::Refuse("a choice reward needs \"pick\" (0 to " + std::to_string(reward.Rewards().size()) + " - 1)");
        chosen = reward.Rewards()[static_cast<std::size_t>(pick)].get();
    }
    // A take that fails (deck full, three special cards, a charm held) keeps the reward, as on screen.
    m_panel->Take(index, chosen);
    // The answer is ok even when the rules kept the reward, so a caller that needs to know whether
    // it was taken has to look at the reward's IsGet.
    return {};
}

RunSubmit RewardNode::Leave() {
    if (Ended()) return RunSubmit::Refuse(k_ended);
    if (!m_panel) return RunSubmit::Refuse("the box is not open yet");
    if (!CanLeave()) return RunSubmit::Refuse("a reward that must be taken is still there");
    m_ended = true;
    return {};
}

void RewardNode::LegalMoves(std::vector<RunMove>& moves) const {
    moves.clear();
    if (Ended()) return;
    // Between the lid opening and Fill there is no move to offer, so the list stays empty for that
    // stretch.
    if (!m_panel) {
        if (!m_lidOpen) moves.push_back(RunMove::Of(RunMove::Kind::OpenTreasure));
        return;
    }
    const auto& rewards = m_panel->Rewards();
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        const auto& reward = rewards[i];
        // CanTake makes this list narrower than what Take accepts: a take bound to fail is
        // answered ok there but not offered here.
        if (reward.IsGet() || !m_panel->CanTake(reward)) continue;
        const int index = static_cast<int>(i);
        if (!RewardCommon::IsSelectKind(reward.GetRewardType())) {
            moves.push_back(RunMove::Of(RunMove::Kind::TakeReward, index));
            continue;
        }
        // A choice among three elements at index 1 yields three moves, (1, 0), (1, 1) and (1, 2).
        for (std::size_t pick = 0; pick < reward.Rewards().size(); ++pick)
            moves.push_back(RunMove::Of(RunMove::Kind::TakeReward, index, static_cast<int>(pick)));
    }
    if (m_panel->NextInteractable()) moves.push_back(RunMove::Of(RunMove::Kind::LeaveRewards));
}

// ---- Rest ----

RestNode::RestNode(RunContext& run, std::shared_ptr<SceneManagement::RestArgs> args, RestModel::StatusSaver saver)
    : m_run(run), m_rest(run, std::move(args), std::move(saver)) {
    m_rest.Setup();
}

RunSubmit RestNode::Heal() {
    if (m_ended) return RunSubmit::Refuse(k_ended);
    // A locked rest leaves the node open, so enhancing or skipping can still answer it.
    if (!m_rest.ConfirmRest()) return RunSubmit::Refuse("the rest is locked by a charm");
    m_ended = true;
    return {};
}

RunSubmit RestNode::Enhance(const std::vector<int>& cards) {
    if (m_ended) return RunSubmit::Refuse(k_ended);
    if (!m_rest.Enhance().interactable) return RunSubmit::Refuse("no card can be enhanced here");
    const int count = m_run.deck.CardDataList().Count();
    std::vector<CardPtr> chosen;
    // Every position is turned into a card before any card is raised, so one bad position refuses
    // the whole move with the deck unchanged.
    for (int position : cards) {
        if (position < 0 || position >= count)
            return RunSubmit::Refuse("no deck position " + std::to_string(position) + " (0 to " + std::to_string(count) + " - 1)");
        chosen.push_back(m_run.deck.CardDataList()[position]);
    }
    return EnhanceRaised(m_rest.EnhanceCards(chosen));
}

RunSubmit RestNode::EnhanceRaised(const std::vector<CardPtr>& raised) {
    if (m_ended) return RunSubmit::Refuse(k_ended);
    if (!m_rest.Enhance().interactable) return RunSubmit::Refuse("no card can be enhanced here");
    // Nothing raised: the window was closed and the choice is offered again.
    if (m_rest.ConfirmEnhance(raised)) m_ended = true;
    return {};
}

RunSubmit RestNode::Skip() {
    if (m_ended) return RunSubmit::Refuse(k_ended);
    m_ended = true;
    return {};
}

RunSubmit RestNode::Resume() {
    if (m_ended) return RunSubmit::Refuse(k_ended);
    if (m_rest.CurrentStatus() == RestModel::Status::Select) return RunSubmit::Refuse("no choice was confirmed here");
    // The heal is the only part a confirmed rest still owes; for any other confirmed status
    // nothing is added and the node just ends.
    if (m_rest.CurrentStatus() == RestModel::Status::Rest) m_rest.ApplyRestHeal();
    m_ended = true;
    return {};
}

void RestNode::LegalMoves(std::vector<RunMove>& moves) const {
    moves.clear();
    if (m_ended) return;
    if (m_rest.Heal().interactable && m_rest.CurrentStatus() == RestModel::Status::Select)
        moves.push_back(RunMove::Of(RunMove::Kind::RestHeal));
    if (m_rest.Enhance().interactable) {
        const auto& deck = m_run.deck.CardDataList();
        for (int i = 0; i < deck.Count(); ++i) {
            if (!IsEnhanceable(deck[i])) continue;
            RunMove move = RunMove::Of(RunMove::Kind::RestEnhance);
            // One move per card keeps the list short, though Enhance itself accepts several
            // positions at once.
            move.cards = {i};
            moves.push_back(std::move(move));
        }
    }
    moves.push_back(RunMove::Of(RunMove::Kind::RestSkip));
}

// ---- Shop ----

Engine::Task<bool> ShopNodeHost::ConfirmPurchaseTask(const Shop::RackProduct&) { co_return confirm; }

// A removeIndex outside the deck, such as the default -1, answers like a closed card window.
// Otherwise the card leaves the deck before the task reports true.
Engine::Task<bool> ShopNodeHost::CardRemovalTask(int) {
    if (removeIndex < 0 || removeIndex >= m_run.deck.CardDataList().Count()) co_return false;
    Shop::RemoveDeckCards(m_run, {m_run.deck.CardDataList()[removeIndex]});
    co_return true;
}

std::shared_ptr<const Mst::Class::Shop> ShopNode::ShopOf(const SceneManagement::ShopArgs* args) {
    if (!args || !args->DrawnShopData()) return nullptr;
    return Mst::MstMemoryManager::Shop()->FindByID(Mst::MstString::Borrow(args->DrawnShopData()->ShopID()));
}

// The rack keeps asking host for its answers, and host is declared before rack, so it is
// constructed by the time the rack receives it.
ShopNode::ShopNode(RunContext& run, const Mst::Class::Shop& shop, const Save::Parameter::DrawnShopData& drawn)
    : host(run), rack(run, host), m_run(run) {
    Setup(shop, drawn);
    Arrive();
}

ShopNode::ShopNode(RunContext& run, Shop::IShopHost& answers) : host(run), rack(run, answers), m_run(run) {}

void ShopNode::Arrive() { Shop::ArriveAtShop(m_run); }

Engine::Task<Shop::PurchaseResult> ShopNode::BuyTask(Shop::RackProduct& product) { return rack.SubmitTask(product); }

std::optional<Shop::PurchaseResult> ShopNode::Buy(Engine::HeadlessFrames& frames, Shop::RackProduct& product) {
    auto task = BuyTask(product);
    // A purchase still running after 600 frames is given up: its task is dropped on return and the
    // caller gets nullopt.
    if (!frames.StepUntil([&] { return task.IsDone(); }, 600)) return std::nullopt;
    return task.Result();
}

RunSubmit ShopNode::Leave() {
    if (m_ended) return RunSubmit::Refuse(k_ended);
    m_ended = true;
    return {};
}

void ShopNode::LegalMoves(std::vector<RunMove>& moves) const {
    moves.clear();
    if (m_ended) return;
    const int money = m_run.map.Money();
    for (int i = 0; i < rack.SlotCount(); ++i) {
        const auto& slot = rack.Slot(i);
        // A price equal to the money is still payable: 50 against 50 is listed, 51 is not.
        if (slot.shown && !slot.executed && slot.Price() <= money) moves.push_back(RunMove::Of(RunMove::Kind::Buy, i));
    }
    if (!rack.Removal().executed && rack.Removal().Price() <= money)
        for (int i = 0; i < m_run.deck.CardDataList().Count(); ++i) moves.push_back(RunMove::Of(RunMove::Kind::BuyRemoval, i));
    moves.push_back(RunMove::Of(RunMove::Kind::LeaveShop));
}

}  // namespace Zelt::App::Run
