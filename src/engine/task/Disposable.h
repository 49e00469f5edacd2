#pragma once
// The one disposal role shared by subscriptions, handles and bound resources.

namespace Zelt::Engine {

class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

}  // namespace Zelt::Engine
