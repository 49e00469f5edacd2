/*
 * Feeds a timeline's camera shots to a CameraBrain. Each ProcessFrame resolves the track's binding
 * to a brain and each shot's exposed name to a virtual camera, turns overlaps into weights with
 * ShotWeights, and hands the result over as an override keyed by the mixer's address. The override
 * lasts until no shot has weight, the binding changes, the graph stops or the mixer is destroyed.
 * CameraSystem::Install registers the mixer for its track kind.
 */
#include "engine/render/CameraTrack.h"

#include <algorithm>
#include <numeric>

#include "engine/anim/ClipDirector.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::Engine {
namespace {

constexpr const char* kTrackKind = "camera";
constexpr const char* kShotKind = "cameraShot";

// Accepts the wanted component itself, its node, or another component on the same node, tried in
// that order.
template <class T>
T* Resolve(SceneObject* object) {
    if (!object) return nullptr;
    if (auto* found = dynamic_cast<T*>(object)) return found;
    if (auto* node = dynamic_cast<SceneNode*>(object)) return node->GetComponent<T>();
    if (auto* component = dynamic_cast<Component*>(object)) return component->GetNode().GetComponent<T>();
    return nullptr;
}

bool& Installed() {
    static bool installed = false;
    return installed;
}

}  // namespace

// The brain must not keep an override under the address of a destroyed mixer, since nothing would
// release it.
CameraTrackMixer::~CameraTrackMixer() { Release(); }

// Works in order of start time, each shot taking its share from all earlier ones. With A from 0 to
// 4 and B from 3 to 6, time 3.25 gives B 0.25 and A 0.75. The result is indexed like clips;
// skipped clips get 0.
std::vector<float> CameraTrackMixer::ShotWeights(std::span<const WeightedClip> clips, double time) {
    std::vector<float> weights(clips.size(), 0.0f);
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].clip && clips[i].weight > 0.0f) order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return clips[a].clip->start < clips[b].clip->start; });
    double earlierEnd = 0.0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const TimelineClip& clip = *clips[order[k]].clip;
        float fadeIn = 1.0f;
        // Fades over the overlap only when the earlier shots end inside this one; a shot set inside a
        // longer one cuts in and out.
        if (k > 0 && earlierEnd > clip.start && earlierEnd < clip.End()) {
            fadeIn = Math::Clamp01(static_cast<float>((time - clip.start) / (earlierEnd - clip.start)));
        }
        for (std::size_t j = 0; j < k; ++j) weights[order[j]] *= 1.0f - fadeIn;
        weights[order[k]] = fadeIn;
        earlierEnd = k == 0 ? clip.End() : std::max(earlierEnd, clip.End());
    }
    // Clip weights are applied after the fades, so the sum may be below 1; the brain divides by
    // the total.
    for (std::size_t i = 0; i < clips.size(); ++i) weights[i] *= clips[i].weight;
    return weights;
}

void CameraTrackMixer::ProcessFrame(ClipDirector& director, const Track& track, double time,
                                    std::span<const WeightedClip> clips) {
    CameraBrain* brain = Resolve<CameraBrain>(director.GetBinding(track));
    if (brain != m_brain.Get()) {
        // Released before the handle is replaced, or the former brain would stay overridden.
        Release();
        m_brain = Handle<CameraBrain>(brain);
    }
    if (!brain) return;

    std::vector<WeightedClip> shots;
    std::vector<VirtualCamera*> cameras;
    for (const WeightedClip& weighted : clips) {
        // Shots that cannot be shown are dropped before weighting, so they take no share from the
        // others. shots and cameras stay parallel by index.
        if (!weighted.clip || weighted.weight <= 0.0f || weighted.clip->kind != kShotKind) continue;
        VirtualCamera* camera = Resolve<VirtualCamera>(director.GetExposed(weighted.clip->exposedName));
        if (!camera) continue;
        shots.push_back(weighted);
        cameras.push_back(camera);
    }
    const std::vector<float> weights = ShotWeights(shots, time);
    std::vector<CameraShot> live;
    for (std::size_t i = 0; i < shots.size(); ++i) {
        if (weights[i] > 0.0f) live.push_back({cameras[i], weights[i]});
    }
    if (live.empty()) {
        brain->ReleaseOverride(this);
    } else {
        brain->SetOverride(this, std::move(live));
    }
}

void CameraTrackMixer::OnGraphStop(ClipDirector& director, const Track& track) {
    (void)director, (void)track;
    Release();
}

void CameraTrackMixer::Release() {
    if (CameraBrain* brain = m_brain.Get()) brain->ReleaseOverride(this);
    // Clearing the handle makes a repeated Release, such as a graph stop followed by destruction,
    // do nothing.
    m_brain = nullptr;
}

namespace CameraSystem {

void Install() {
    TimelineRegistry::RegisterTrack<CameraTrackMixer>(kTrackKind, "CameraBrain");
    Installed() = true;
}

bool IsInstalled() { return Installed(); }

void Reset() {
    TimelineRegistry::UnregisterTrack(kTrackKind);
    Installed() = false;
}

}  // namespace CameraSystem

}  // namespace Zelt::Engine
