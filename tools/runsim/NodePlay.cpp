#include "runsim/NodePlay.h"

#include "app/scenes/SceneArguments.h"
#include "engine/text/EnumNames.h"
#include "run/nodes/TreasureRules.h"
#include "run/reward/RewardCommon.h"

namespace Zelt::Tools::RunSim {

namespace {

using Json = nlohmann::json;
using App::SceneManagement::RestArgs;

}  // namespace

std::string MoveName(const Json& move) {
    for (auto it = move.begin(); it != move.end(); ++it)
        if (it.key() != "pick" && it.key() != "cards") return it.key();
    return move.begin().key();
}

NodePlay::NodePlay(App::Run::RunContext& run, App::SceneManagement::SceneArgumentPtr args, Kind kind)
    : m_run(run), m_args(std::move(args)), m_kind(kind) {
    if (m_kind == Kind::BattleRewards) {
        m_panel.emplace(m_run);
        auto battle = std::dynamic_pointer_cast<App::SceneManagement::BattleArgs>(m_args);
        if (battle && battle->DrawnRewardPack()) m_panel->AppendReward(*battle->DrawnRewardPack());
        // A panel with nothing in it ends as soon as it waits.
        EndIfAllTaken();
    } else if (m_kind == Kind::Divination) {
        m_panel.emplace(m_run);
        auto divination = std::dynamic_pointer_cast<App::SceneManagement::DivinationArgs>(m_args);
        if (divination && divination->DrawnRewardPack()) m_panel->AppendReward(*divination->DrawnRewardPack());
        EndIfAllTaken();
    } else if (m_kind == Kind::Rest) {
        // runsim keeps no save: the confirmed status stays in the arguments.
        m_rest.emplace(m_run, std::dynamic_pointer_cast<RestArgs>(m_args),
                       [](const RestArgs&, App::Run::RestModel::Status) {});
        m_rest->Setup();
    }
}

bool NodePlay::Knows(const std::string& name) const {
    if (name == "leave") return true;
    if (m_kind == Kind::Rest) return name == "rest";
    if (name == "take" || name == "skip") return true;
    return m_kind == Kind::Treasure && name == "open";
}

NodePlay::Result NodePlay::EndIfAllTaken() {
    if (m_panel && m_panel->AllTaken()) m_ended = true;
    return m_ended ? Result::Ended : Result::Continue;
}

NodePlay::Result NodePlay::Apply(const Json& move, std::string& message) {
    const std::string name = MoveName(move);
    // Leaving a panel that closed itself (everything taken, or nothing in it) is what the player does.
    if (m_ended && name == "leave") return Result::Ended;
    if (m_ended) {
        message = "the node has ended";
        return Result::Refused;
    }
    if (m_kind == Kind::Rest) return RestMove(name, move, message);
    return PanelMove(name, move, message);
}

NodePlay::Result NodePlay::PanelMove(const std::string& name, const Json& move, std::string& message) {
    if (name == "open") {
        if (m_panel) {
            message = "the box is open already";
            return Result::Refused;
        }
        auto treasure = std::dynamic_pointer_cast<App::SceneManagement::TreasureArgs>(m_args);
        m_panel.emplace(m_run);
        if (treasure) App::Run::FillTreasurePanel(*treasure, App::Run::UseTreasureCardCharms(m_run, *treasure), *m_panel);
        return EndIfAllTaken();
    }
    if (!m_panel) {
        message = "the box is not open yet";
        return Result::Refused;
    }
    if (name == "leave") {
        if (!m_panel->NextInteractable()) {
            message = "a reward that must be taken is still there";
            return Result::Refused;
        }
        m_ended = true;
        return Result::Ended;
    }
    const Json& value = move[name];
    if (!value.is_number_integer() || value.get<int>() < 0 ||
        value.get<std::size_t>() >= m_panel->Rewards().size()) {
        message = "'" + name + "' names no reward of the panel (0 to " + std::to_string(m_panel->Rewards().size()) + " - 1)";
        return Result::Refused;
    }
    const std::size_t index = value.get<std::size_t>();
    const auto& reward = m_panel->Rewards()[index];
    if (reward.IsGet()) {
        message = "reward " + std::to_string(index) + " was taken already";
        return Result::Refused;
    }
    const bool select = App::Run::RewardCommon::IsSelectKind(reward.GetRewardType());
    if (name == "skip") {
        // Declining a pick-one's choice (or passing a plain reward by): the reward stays.
        return Result::Continue;
    }
    const App::Run::RewardItems::RewardDataElement* chosen = nullptr;
    if (select) {
        const int pick = move.contains("pick") && move["pick"].is_number_integer() ? move["pick"].get<int>() : -1;
        if (pick < 0 || pick >= static_cast<int>(reward.Rewards().size())) {
            message = "a choice reward needs \"pick\" (0 to " + std::to_string(reward.Rewards().size()) + " - 1)";
            return Result::Refused;
        }
        chosen = reward.Rewards()[static_cast<std::size_t>(pick)].get();
    }
    // A take that fails (deck full, three special cards, a charm held) keeps the reward, as on screen.
    m_panel->Take(index, chosen);
    return EndIfAllTaken();
}

NodePlay::Result NodePlay::RestMove(const std::string& name, const Json& move, std::string& message) {
    const std::string choice = name == "leave" ? "skip" : move[name].is_string() ? move[name].get<std::string>() : "";
    if (choice == "skip") {
        m_ended = true;
        return Result::Ended;
    }
    if (choice == "heal") {
        if (!m_rest->ConfirmRest()) {
            message = "the rest is locked by a charm";
            return Result::Refused;
        }
        m_ended = true;
        return Result::Ended;
    }
    if (choice == "enhance") {
        if (!m_rest->Enhance().interactable) {
            message = "no card can be enhanced here";
            return Result::Refused;
        }
        std::vector<App::Run::RestModel::CardPtr> cards;
        if (move.contains("cards")) {
            if (!move["cards"].is_array()) {
                message = "'cards' must be a list of deck positions";
                return Result::Refused;
            }
            for (const auto& item : move["cards"]) {
                const int count = m_run.deck.CardDataList().Count();
                if (!item.is_number_integer() || item.get<int>() < 0 || item.get<int>() >= count) {
                    message = "'cards' names no deck position (0 to " + std::to_string(count) + " - 1)";
                    return Result::Refused;
                }
                cards.push_back(m_run.deck.CardDataList()[item.get<int>()]);
            }
        }
        // No card chosen: the window was closed and the choice is offered again.
        const auto raised = m_rest->EnhanceCards(cards);
        if (!m_rest->ConfirmEnhance(raised)) return Result::Continue;
        m_ended = true;
        return Result::Ended;
    }
    message = "'rest' is \"heal\", \"enhance\" (with \"cards\") or \"skip\"";
    return Result::Refused;
}

Json NodePlay::PanelJson() const {
    Json out = Json::array();
    if (!m_panel) return out;
    for (const auto& reward : m_panel->Rewards()) {
        Json entry{{"kind", std::string(Engine::EnumName(reward.GetRewardType()))}, {"taken", reward.IsGet()}};
        if (reward.ForceGet()) entry["forced"] = true;
        Json ids = Json::array();
        for (const auto& element : reward.Rewards()) {
            if (reward.GetRewardType() == App::Run::RewardType::Money) ids.push_back(element->Count());
            else ids.push_back(element->MasterID());
        }
        entry[App::Run::RewardCommon::IsSelectKind(reward.GetRewardType()) ? "choices" : "id"] =
            ids.size() == 1 && !App::Run::RewardCommon::IsSelectKind(reward.GetRewardType()) ? ids[0] : ids;
        out.push_back(entry);
    }
    return out;
}

Engine::Task<bool> ShopPlayHost::ConfirmPurchaseTask(const App::Run::Shop::RackProduct&) { co_return confirm; }

Engine::Task<bool> ShopPlayHost::CardRemovalTask(int) {
    if (removeIndex < 0 || removeIndex >= m_run.deck.CardDataList().Count()) co_return false;
    App::Run::Shop::RemoveDeckCards(m_run, {m_run.deck.CardDataList()[removeIndex]});
    co_return true;
}

std::optional<App::Run::Shop::PurchaseResult> ShopPlay::Buy(Engine::HeadlessApplication& app,
                                                            App::Run::Shop::RackProduct& product) {
    auto task = rack.SubmitTask(product);
    if (!app.StepUntil([&] { return task.IsDone(); }, 600)) return std::nullopt;
    return task.Result();
}

}  // namespace Zelt::Tools::RunSim
