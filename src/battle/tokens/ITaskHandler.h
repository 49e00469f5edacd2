#pragma once
// The completion handle of a waiting battle step, as the view that plays the step sees it.

namespace Zelt::App::Battle {

class ITaskHandler {
public:
    virtual ~ITaskHandler() = default;
    virtual bool IsCompleted() const = 0;
    // Called once by the view when its presentation is over, also when it had nothing to show.
    virtual void DoComplete() = 0;
};

}  // namespace Zelt::App::Battle
