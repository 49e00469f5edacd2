/*
 * Loads a timeline from JSON text, plays it on a new child node and removes that node once the
 * playback graph has ended. Both public tasks run through PlayTimeline; the stage variant also
 * binds the tracks to the owner and first stops an earlier stage timeline, which it recognises by
 * the child node's name.
 */
#include "sound_settings/sound/ContentTimelines.h"

#include "engine/anim/ClipDirector.h"
#include "engine/assets/Asset.h"
#include "engine/assets/AssetHandle.h"
#include "engine/assets/Stowage.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Sound {

namespace {

constexpr const char* k_stageTimelineNode = "StageTimeline";

Engine::Task<> PlayTimeline(Engine::SceneNode& owner, std::string key, bool bindToOwner) {
    if (!Engine::Stowage::Locate<Engine::TextAsset>(key)) co_return;
    // The owner can be destroyed while the load is awaited; the handle shows that afterwards,
    // which the bare reference could not.
    Engine::Handle<Engine::SceneNode> parent(&owner);
    auto load = Engine::Stowage::LoadAsync<Engine::TextAsset>(key, owner.DestroyToken());
    Engine::AssetHandle<Engine::TextAsset> text = co_await load;
    if (!parent) co_return;
    // Stopped after the load, so the earlier timeline runs on until the new one is ready, and
    // before the new node exists, so the search cannot find that one.
    if (bindToOwner) StopStageTimelines(*parent);
    auto& node = Engine::SceneNode::Create(bindToOwner ? k_stageTimelineNode : key, parent.Get());
    auto& director = node.AddComponent<Engine::ClipDirector>(Engine::Timeline::FromJson(text->Text()));
    director.SetWrapMode(Engine::DirectorWrapMode::None);
    if (bindToOwner)
        for (const auto& track : director.GetTimeline()->Tracks()) director.Bind(*track, parent.Get());
    director.Play();
    Engine::Handle<Engine::ClipDirector> playing(&director);
    // A director destroyed along with its owner ends the wait too; the check after it then leaves
    // nothing to destroy.
    Engine::FrameWait ended = Engine::WaitUntil([playing] { return !playing || !playing->IsGraphValid(); });
    co_await ended;
    if (playing) Engine::Destroy(playing->GetNode());
}

}  // namespace

Engine::Task<> PlayTimelineOnceTask(Engine::SceneNode& owner, std::string key) {
    co_await PlayTimeline(owner, std::move(key), false);
}

Engine::Task<> PlayStageTimelineTask(Engine::SceneNode& target, std::string key) {
    co_await PlayTimeline(target, std::move(key), true);
}

void StopStageTimelines(Engine::SceneNode& target) {
    auto& transform = target.GetTransform();
    for (int i = 0; i < transform.ChildCount(); ++i) {
        Engine::SceneNode& child = transform.GetChild(i).GetNode();
        if (child.Name() != k_stageTimelineNode) continue;
        // Only the director is stopped; removing the node is left to the PlayTimeline call still
        // waiting on it.
        if (auto* director = child.GetComponent<Engine::ClipDirector>()) director->Stop();
    }
}

}  // namespace Zelt::App::Sound
