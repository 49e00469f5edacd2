/*
 * Drives a canvas group's alpha from keys mapped to the states of a clip player. Each Apply picks
 * the mapped state played last, remembers its name and evaluates its keys at the state's current
 * time. The remembered name is what holds the picture when no newer mapped state turns up.
 */
#include "ui/common/ClipStateFade.h"

#include <algorithm>

namespace Zelt::App::UI {

ClipStateFade& ClipStateFade::Map(const std::string& state, std::vector<Key> keys) {
    for (auto& entry : m_entries) {
        if (entry.state == state) {
            entry.keys = std::move(keys);
            return *this;
        }
    }
    m_entries.push_back(Entry{state, std::move(keys)});
    return *this;
}

const ClipStateFade::Entry* ClipStateFade::Find(const std::string& state) const {
    for (const auto& entry : m_entries)
        if (entry.state == state) return &entry;
    return nullptr;
}

float ClipStateFade::Evaluate(const std::string& state, float normalizedTime) const {
    const Entry* entry = Find(state);
    if (!entry || entry->keys.empty()) return 1.0f;
    const auto& keys = entry->keys;
    // Times past the end count as 1, so a finished state stays on its last key.
    float t = std::clamp(normalizedTime, 0.0f, 1.0f);
    if (t <= keys.front().time) return keys.front().alpha;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        // Interpolates linearly between neighbouring keys: with {0, 0} and {0.5, 1}, time 0.25
        // gives u = 0.5 and alpha 0.5. Two keys at the same time make a jump, with the earlier one
        // used at exactly that time.
        if (t <= keys[i].time) {
            float span = keys[i].time - keys[i - 1].time;
            float u = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
            return keys[i - 1].alpha + (keys[i].alpha - keys[i - 1].alpha) * u;
        }
    }
    return keys.back().alpha;
}

void ClipStateFade::Apply() {
    Engine::ClipPlayer* player = m_player.Get();
    Engine::Ui::CanvasGroup* group = m_group.Get();
    if (!player || !group) return;
    // The latest played mapped state leads, whether it still plays or not: one slow frame can start and
    // end a short state between two samples, and its end must still be the picture's.
    const Engine::ClipPlayerState* latest = nullptr;
    for (const auto& state : player->States()) {
        // The highest stamp among mapped states wins. With A at 4, an unmapped B at 7 and C at 5,
        // C is chosen.
        if (state.PlayStamp() == 0 || (latest && state.PlayStamp() <= latest->PlayStamp())) continue;
        if (Find(state.Name())) latest = &state;
    }
    if (latest && latest->Name() != m_last) m_last = latest->Name();
    if (!m_last.empty())
        if (const auto* state = player->FindState(m_last)) group->SetAlpha(Evaluate(m_last, state->NormalizedTime()));
    // Comes after the alpha is set, so the pointer follows this sample's value and not the
    // previous one.
    if (m_pointerWhileShown) group->SetBlocksRaycasts(group->Alpha() > 0.0f);
}

ClipStateFade& ClipStateFade::TakePointerWhileShown() {
    m_pointerWhileShown = true;
    // Applied at once so that the pointer setting is right before the next LateUpdate.
    Apply();
    return *this;
}

ClipStateFade& ClipStateFade::AddTo(Engine::SceneNode& node, Engine::ClipPlayer& player, float initialAlpha) {
    auto& group = node.AddComponent<Engine::Ui::CanvasGroup>();
    group.SetAlpha(initialAlpha);
    group.SetBlocksRaycasts(false);
    auto& fade = node.AddComponent<ClipStateFade>();
    fade.SetClipPlayer(&player);
    fade.SetGroup(&group);
    return fade;
}

}  // namespace Zelt::App::UI
