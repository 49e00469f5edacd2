#include "engine/rx/MessageBroker.h"

#include <algorithm>
#include <utility>

namespace Zelt::Engine {

namespace {

// The thread's emptied channels by message type id. Its destructor runs at thread exit, maybe
// before that of a broker with static storage: that one then only lets its channels go.
struct BrokerSpareChannels {
    std::vector<std::shared_ptr<RxDetail::ObserverListBase>> byId;
    ~BrokerSpareChannels();
};
thread_local constinit bool t_brokerSpareGone = false;
thread_local BrokerSpareChannels t_brokerSpare;

BrokerSpareChannels::~BrokerSpareChannels() { t_brokerSpareGone = true; }

}  // namespace

MessageBroker& MessageBroker::Default() {
    static MessageBroker broker;
    return broker;
}

MessageBroker::~MessageBroker() { Release(*m_channels); }

void MessageBroker::Grow(Channels& channels, std::size_t size) {
    if (size > channels.capacity() && !t_brokerSpareGone)
        channels.reserve(std::max(size, t_brokerSpare.byId.size()));
    channels.resize(size);
}

MessageBroker::ChannelPtr MessageBroker::TakeSpare(std::size_t id) {
    if (t_brokerSpareGone) return nullptr;
    auto& spare = t_brokerSpare.byId;
    if (id >= spare.size()) return nullptr;
    return std::move(spare[id]);
}

void MessageBroker::DropReceivers() {
    // By index, a slot with receivers held while it is cleared: ending a receiver may reenter this
    // broker. Most channels have none left by then (they ended with what held them), only the gaps
    // they left, which are compacted away so that a publish never walks them.
    for (std::size_t id = 0; id < m_channels->size(); ++id) {
        auto* list = (*m_channels)[id].get();
        if (!list) continue;
        if (list->Empty()) {
            list->Clear();
            continue;
        }
        const auto channel = (*m_channels)[id];
        channel->Clear();
    }
}

void MessageBroker::Release(Channels& channels) {
    // By index and each slot taken out first: ending a receiver may reenter this broker.
    for (std::size_t id = 0; id < channels.size(); ++id) {
        auto channel = std::move(channels[id]);
        if (!channel || channel.use_count() != 1) continue;
        channel->Clear();
        if (t_brokerSpareGone || channel.use_count() != 1 || !channel->Empty()) continue;
        auto& spare = t_brokerSpare.byId;
        if (id >= spare.size()) spare.resize(id + 1);
        if (!spare[id]) spare[id] = std::move(channel);
    }
    channels.clear();
}

}  // namespace Zelt::Engine
