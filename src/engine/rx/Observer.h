#pragma once
// The receiving side of a stream.

#include <exception>
#include <memory>
#include <utility>

#include "engine/task/FramePool.h"

namespace Zelt::Engine {

template <class T>
class IObserver {
public:
    virtual ~IObserver() = default;
    virtual void OnNext(const T& value) = 0;
    virtual void OnError(std::exception_ptr error) = 0;
    virtual void OnCompleted() = 0;
};

template <class T>
using ObserverPtr = std::shared_ptr<IObserver<T>>;

namespace RxDetail {
// Streams make and drop many small shared objects (sources, stages, sinks, removers): pooled blocks.
template <class T, class... Args>
std::shared_ptr<T> MakeShared(Args&&... args) {
    return MakePooled<T>(std::forward<Args>(args)...);
}
}  // namespace RxDetail

// What Observable<T>::Create hands to its subscribe function; copyable, keeps the observer alive.
template <class T>
class Observer {
public:
    explicit Observer(ObserverPtr<T> target) : m_target(std::move(target)) {}

    void OnNext(const T& value) const { m_target->OnNext(value); }
    void OnError(std::exception_ptr error) const { m_target->OnError(std::move(error)); }
    void OnCompleted() const { m_target->OnCompleted(); }

private:
    ObserverPtr<T> m_target;
};

}  // namespace Zelt::Engine
