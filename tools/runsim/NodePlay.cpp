/*
 * Plays one rest or reward node of a run from JSON moves and tells whether the node goes on, has
 * ended or refused the move. The constructor fills one of two optionals by kind, and later calls
 * branch on that kind to reach the filled one. Apply hands a move to RestMove or PanelMove, and
 * Outcome turns the run's answer into a Result. Names should pass Knows first, because PanelMove
 * treats a name it does not single out as "take".
 */
#include "runsim/NodePlay.h"

#include "app/scenes/SceneArguments.h"
#include "engine/text/EnumNames.h"
#include "run/reward/RewardCommon.h"

namespace Zelt::Tools::RunSim {

namespace {

using Json = nlohmann::json;
using App::SceneManagement::RestArgs;

}  // namespace

// The JSON object keeps its keys sorted, so "cards" comes before "rest" and "pick" before "take".
// Skipping these two helpers makes {"cards":[0,2],"rest":"enhance"} a "rest" move.
std::string MoveName(const Json& move) {
    for (auto it = move.begin(); it != move.end(); ++it)
        if (it.key() != "pick" && it.key() != "cards") return it.key();
    // A move of helper keys alone returns its first key, which Knows turns down. The move must
    // have at least one key.
    return move.begin().key();
}

NodePlay::NodePlay(App::Run::RunContext& run, App::SceneManagement::SceneArgumentPtr args, Kind kind)
    : m_run(run), m_kind(kind) {
    using RewardKind = App::Run::RewardNode::Kind;
    if (m_kind == Kind::Rest) m_rest.emplace(m_run, std::dynamic_pointer_cast<RestArgs>(args));
    else m_reward.emplace(m_run, std::move(args), m_kind == Kind::Treasure ? RewardKind::Treasure : RewardKind::BattleRewards);
}

// Judges the name by the kind of node alone; the value and the node's present state are left to
// Apply.
bool NodePlay::Knows(const std::string& name) const {
    if (name == "leave") return true;
    if (m_kind == Kind::Rest) return name == "rest";
    if (name == "take" || name == "skip") return true;
    return m_kind == Kind::Treasure && name == "open";
}

// The message is written on a refusal and otherwise left alone. Ended is asked after the action,
// so a move that closes the node reports Ended at once.
NodePlay::Result NodePlay::Outcome(const App::Run::RunSubmit& done, std::string& message) const {
    if (!done) {
        message = done.reason;
        return Result::Refused;
    }
    return Ended() ? Result::Ended : Result::Continue;
}

NodePlay::Result NodePlay::Apply(const Json& move, std::string& message) {
    const std::string name = MoveName(move);
    // Leaving a node that closed itself (everything taken, or nothing in it) is what the player does.
    if (Ended() && name == "leave") return Result::Ended;
    if (m_kind == Kind::Rest) return RestMove(name, move, message);
    return PanelMove(name, move, message);
}

NodePlay::Result NodePlay::PanelMove(const std::string& name, const Json& move, std::string& message) {
    if (name == "open") return Outcome(m_reward->Open(), message);
    if (name == "leave") return Outcome(m_reward->Leave(), message);
    const auto* panel = m_reward->Panel();
    const Json& value = move[name];
    // The integer test comes first because reading a string as a number would throw. With three
    // rewards, 0 to 2 pass and -1, 3 or "1" are refused. Without an open panel the check is
    // skipped, and the reward node itself answers.
    if (panel && !m_reward->Ended() &&
        (!value.is_number_integer() || value.get<int>() < 0 || value.get<std::size_t>() >= panel->Rewards().size())) {
        message = "'" + name + "' names no reward of the panel (0 to " + std::to_string(panel->Rewards().size()) + " - 1)";
        return Result::Refused;
    }
    // Reached with an unchecked value when there is no open panel, so anything unusable becomes 0
    // instead of throwing.
    const std::size_t index = value.is_number_integer() && value.get<long long>() >= 0 ? value.get<std::size_t>() : 0;
    if (name == "skip") return Outcome(m_reward->Skip(index), message);
    // -1 tells Take that no usable pick was given.
    const int pick = move.contains("pick") && move["pick"].is_number_integer() ? move["pick"].get<int>() : -1;
    return Outcome(m_reward->Take(index, pick), message);
}

NodePlay::Result NodePlay::RestMove(const std::string& name, const Json& move, std::string& message) {
    // "leave" becomes "skip" whatever its value. A "rest" value that is not a string becomes empty
    // and falls through to the refusal at the end.
    const std::string choice = name == "leave" ? "skip" : move[name].is_string() ? move[name].get<std::string>() : "";
    if (choice == "skip") return Outcome(m_rest->Skip(), message);
    if (choice == "heal") return Outcome(m_rest->Heal(), message);
    if (choice == "enhance") {
        std::vector<int> cards;
        if (move.contains("cards")) {
            if (!move["cards"].is_array()) {
                message = "'cards' must be a list of deck positions";
                return Result::Refused;
            }
            const int count = m_run.deck.CardDataList().Count();
            // The whole list is checked before Enhance is called, so one bad position refuses the
            // move with nothing changed. A deck of 10 takes 0 to 9.
            for (const auto& item : move["cards"]) {
                if (!item.is_number_integer() || item.get<int>() < 0 || item.get<int>() >= count) {
                    message = "'cards' names no deck position (0 to " + std::to_string(count) + " - 1)";
                    return Result::Refused;
                }
                cards.push_back(item.get<int>());
            }
        }
        return Outcome(m_rest->Enhance(cards), message);
    }
    message = "'rest' is \"heal\", \"enhance\" (with \"cards\") or \"skip\"";
    return Result::Refused;
}

Json NodePlay::PanelJson() const {
    Json out = Json::array();
    // A rest node has no reward object, so it gives an empty list, as does a reward node without a
    // panel.
    const auto* panel = m_reward ? m_reward->Panel() : nullptr;
    if (!panel) return out;
    // Entries keep the panel's order, so an entry's place is the index that "take" and "skip"
    // expect.
    for (const auto& reward : panel->Rewards()) {
        Json entry{{"kind", std::string(Engine::EnumName(reward.GetRewardType()))}, {"taken", reward.IsGet()}};
        if (reward.ForceGet()) entry["forced"] = true;
        Json ids = Json::array();
        for (const auto& element : reward.Rewards()) {
            if (reward.GetRewardType() == App::Run::RewardType::Money) ids.push_back(element->Count());
            else ids.push_back(element->MasterID());
        }
        // Select kinds list "choices" as an array even for one element. Other kinds give a bare
        // "id" for exactly one element and an array otherwise: "a", but ["a","b"].
        entry[App::Run::RewardCommon::IsSelectKind(reward.GetRewardType()) ? "choices" : "id"] =
            ids.size() == 1 && !App::Run::RewardCommon::IsSelectKind(reward.GetRewardType()) ? ids[0] : ids;
        out.push_back(entry);
    }
    return out;
}

}  // namespace Zelt::Tools::RunSim
