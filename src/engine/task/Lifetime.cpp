#include "engine/task/Lifetime.h"

#include <utility>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/task/TaskFrame.h"

namespace Zelt::Engine {
namespace {

Lifetime* g_ambient = nullptr;

}  // namespace

Lifetime* detail::AmbientAccess::Exchange(Lifetime* owner) { return std::exchange(g_ambient, owner); }

Lifetime::AmbientScope::AmbientScope(Lifetime& owner) : m_previous(std::exchange(g_ambient, &owner)) {}
Lifetime::AmbientScope::~AmbientScope() { g_ambient = m_previous; }

Lifetime* Lifetime::Ambient() { return g_ambient; }

Lifetime::Lifetime() = default;

Lifetime::~Lifetime() { EndLifetime(); }

void Lifetime::Bind(std::shared_ptr<IDisposable> disposable) {
    if (!disposable) throw ArgumentError("Lifetime::Bind needs a disposable.");
    OnEnd([disposable = std::move(disposable)] { disposable->Dispose(); });
}

void Lifetime::OnEnd(std::function<void()> fn) {
    if (!fn) throw ArgumentError("Lifetime::OnEnd needs a callback.");
    if (m_ended) {
        fn();
        return;
    }
    m_bound.push_back(std::move(fn));
}

void Lifetime::EndLifetime() {
    if (m_ended) return;
    m_ended = true;
    // Owned frames unwind first, while everything they may touch is still bound.
    try {
        m_destroy.Cancel();
    } catch (...) {
        Log::Exception(std::current_exception());
    }
    // Entries bound meanwhile ran at once, so this list only shrinks.
    auto bound = std::exchange(m_bound, {});
    for (auto& entry : bound) {
        try {
            entry();
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
}

TaskScope::~TaskScope() { End(); }

}  // namespace Zelt::Engine
