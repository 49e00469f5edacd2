#include "engine/rx/MessageBroker.h"

namespace Zelt::Engine {

MessageBroker& MessageBroker::Default() {
    static MessageBroker broker;
    return broker;
}

}  // namespace Zelt::Engine
