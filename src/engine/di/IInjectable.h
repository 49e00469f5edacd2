#pragma once
// Method injection: an object that takes its dependencies from a resolver after construction.

namespace Zelt::Engine {

class Resolver;

class IInjectable {
public:
    virtual ~IInjectable() = default;
    virtual void Inject(const Resolver& resolver) = 0;
};

}  // namespace Zelt::Engine
