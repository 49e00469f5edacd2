#pragma once
// The node lottery of one mission: which candidate every level gets, by weight, within the mission's
// least and most nodes per kind. Drawn once, on the mission's first visit, from the run's map stream.

#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "master/records/MissionLevel.h"
#include "master/records/MissionNode.h"
#include "master/records/MissionNodeLimit.h"
#include "run/reward/RunContext.h"

namespace Zelt::App::Run {

class MapBuilder {
public:
    using NodeType = Mst::Class::MissionNode::NodeType;
    using LevelPtr = std::shared_ptr<const Mst::Class::MissionLevel>;
    using NodePtr = std::shared_ptr<const Mst::Class::MissionNode>;

    class NodeLimitInfo {
    public:
        struct Info {
            Mst::Class::MissionNodeLimit limit;
            int count = 0;
        };
        // False (nothing built) when two rows share a type.
        bool TryBuild(const std::vector<std::shared_ptr<const Mst::Class::MissionNodeLimit>>& rows);
        void Increase(NodeType type);
        void Decrease(NodeType type);
        bool IsIncreasable(NodeType type) const;
        bool IsDecreasible(NodeType type) const;
        std::vector<std::pair<NodeType, int>> GetShortageInfos() const;
        int Count(NodeType type) const;

    private:
        Info* Find(NodeType type);
        const Info* Find(NodeType type) const;
        std::vector<std::pair<NodeType, Info>> m_typeToLimitInfo;  // in row order
    };

    struct UndecidedInfo {
        LevelPtr level;
        std::vector<NodePtr> missionNodes;
        NodePtr missionNode;
        bool isUsed = false;
    };

    explicit MapBuilder(RunContext& run) : m_run(run) {}

    // Appends one drawn stage per level to the run's list. False, with an error logged and nothing
    // appended, when the mission's limit rows cannot be used.
    bool Build(const std::string& missionId);
    // Builds only when the mission's first level by Index has no drawn stage yet (a first visit);
    // returns whether it drew.
    bool BuildIfNeeded(const std::string& missionId);

    // The steps of Build, open to tests.
    bool ReplaceMissionNode(NodeType targetType);
    NodeLimitInfo& LimitInfo() { return m_limitInfo; }
    std::list<UndecidedInfo>& Undecideds() { return m_undecideds; }

private:
    void RewriteMissionNode(std::list<UndecidedInfo>::iterator node, NodeType targetType);
    NodePtr DrawByWeight(const std::vector<NodePtr>& candidates);
    void AddDecideData(const Mst::Class::MissionLevel& level, const Mst::Class::MissionNode& node);

    RunContext& m_run;
    std::string m_missionID;
    NodeLimitInfo m_limitInfo;
    std::list<UndecidedInfo> m_undecideds;
};

}  // namespace Zelt::App::Run
