/*
 * Without a live bound object, callers share one source, cancelled at creation and never deleted,
 * so its token remains usable during shutdown.
 */
#include "core/assets/AssetLoader.h"

namespace Zelt::App::ResourceManagement::Detail {

Engine::CancellationToken BindToken(const Engine::Handle<Engine::SceneNode>& bind) {
    if (bind) return bind->DestroyToken();
    static Engine::CancellationTokenSource* ended = [] {
        auto* source = new Engine::CancellationTokenSource();
        source->Cancel();
        return source;
    }();
    return ended->Token();
}

}  // namespace Zelt::App::ResourceManagement::Detail
