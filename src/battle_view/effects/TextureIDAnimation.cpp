/*
 * Turns an animation event into a texture swap on one material of one renderer. The event's string
 * is resolved step by step: its node name to a renderer index, its number to a material, and that
 * number again to an entry of the node's texture lists; the event's integer then picks the picture
 * in that entry. Results are kept in maps keyed by the whole string, so a later event with the
 * same string goes almost straight to the swap. The stored indices point into the renderer and
 * texture lists, so those lists must keep their order until OnDestroy empties everything together.
 */
#include "battle_view/effects/TextureIDAnimation.h"

#include <cctype>
#include <charconv>
#include <initializer_list>
#include <stdexcept>

#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneNode.h"

namespace ZeltKit::TextureAnimation {

namespace Engine = Zelt::Engine;

namespace {

// Messages are joined piecewise: GCC 12 warns falsely about long literal + string chains.
std::string Join(std::initializer_list<std::string_view> parts) {
    // The parts may view temporaries such as std::to_string results; these live until the full
    // expression that calls Join ends, and the returned text is a copy of its own.
    std::string text;
    for (std::string_view part : parts) text.append(part);
    return text;
}

}  // namespace

namespace Utilities {

namespace {

constexpr const char* k_fullWidthSpace = "\u3000";

// The parts are views into the caller's text and must not outlive it. There is at least one part,
// even for empty text, and empty parts are kept: "Face,0" gives "Face" and "0", "Face," gives
// "Face" and "".
std::vector<std::string_view> SplitAtCommas(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) return parts;
        start = comma + 1;
    }
}

// The parts of a node parameter; throws with the failure's text when it cannot be read.
std::pair<std::string, int> Split(std::string_view nodeParameter) {
    if (nodeParameter.empty()) throw std::invalid_argument("The node parameter is empty.");
    const auto parts = SplitAtCommas(nodeParameter);
    // A name without a comma, such as "Face", yields one part and stops here; parts after the
    // second are ignored.
    if (parts.size() <= static_cast<std::size_t>(NodeParameterUtility::k_materialIndex))
        throw std::out_of_range("Index was outside the bounds of the array.");
    const std::string_view digits = parts[NodeParameterUtility::k_materialIndex];
    int id = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // The whole part has to be a number: from_chars skips no spaces and takes no plus sign, so
    // "Face, 0" and "Face,0x" both fail, as does a value too large for int. "Face,-1" does parse,
    // to -1.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        throw std::invalid_argument("Input string was not in a correct format.");
    return {std::string(parts[NodeParameterUtility::k_nodeNameIndex]), id};
}

std::size_t TrailingDigitsStart(std::string_view text) {
    // Walks back over the closing run of digits: "face_012" gives 5, and a text without closing
    // digits gives its full length. The cast matters because isdigit is undefined for negative
    // char values, which UTF-8 bytes can be.
    std::size_t at = text.size();
    while (at > 0 && std::isdigit(static_cast<unsigned char>(text[at - 1]))) --at;
    return at;
}

}  // namespace

bool NodeParameterUtility::TrySplitNodeParameter(std::string_view nodeParameter, std::string& nodeName,
                                                 int& materialID) {
    try {
        auto [name, id] = Split(nodeParameter);
        nodeName = std::move(name);
        materialID = id;
        return true;
    } catch (const std::exception& e) {
        // The failure is logged here and both outputs are reset, so a caller that ignores the
        // result sees an empty name and -1 rather than old values.
        ExceptionErrorMessage(e.what(), nodeParameter);
        nodeName.clear();
        materialID = -1;
        return false;
    }
}

bool NodeParameterUtility::TryGetNodeName(std::string_view nodeParameter, std::string& nodeName) {
    if (nodeParameter.empty()) {
        ExceptionErrorMessage("The node parameter is empty.", nodeParameter);
        nodeName.clear();
        return false;
    }
    // The number is not looked at, so "Face" alone succeeds here and fails later, when the
    // material number is split off.
    nodeName = std::string(SplitAtCommas(nodeParameter)[k_nodeNameIndex]);
    return true;
}

// Returns -1 when the text cannot be read, after logging why; callers have to treat a negative
// number as no slot.
int NodeParameterUtility::SplitMaterialID(std::string_view nodeParameter) {
    try {
        return Split(nodeParameter).second;
    } catch (const std::exception& e) {
        ExceptionErrorMessage(e.what(), nodeParameter);
        return -1;
    }
}

std::string NodeParameterUtility::CommaDelimitedString(std::string_view nodeName, int materialID) {
    // The inverse of the split: "Face" and 0 give "Face,0". A name that itself holds a comma would
    // not come back whole.
    return std::string(nodeName) + "," + std::to_string(materialID);
}

void NodeParameterUtility::ExceptionErrorMessage(std::string_view failure, std::string_view nodeParameter) {
    // Two log entries result, first the parameter concerned and then the reason.
    Engine::Log::Error(Join({"stringParameterの分解時に例外が発生しました", k_fullWidthSpace, "stringParameter", nodeParameter}));
    Engine::Log::Error(std::string(failure));
}

std::string RegexUtility::StringRemoveDigitsFormEnd(std::string_view text) {
    return std::string(text.substr(0, TrailingDigitsStart(text)));
}

bool RegexUtility::IsSequence(std::string_view name) { return TrailingDigitsStart(name) < name.size(); }

bool RegexUtility::TryGetSequenceNumber(std::string_view name, int& number) {
    const std::size_t start = TrailingDigitsStart(name);
    // Set before the first exit, so a name without closing digits leaves -1 behind and not the
    // caller's old value.
    number = -1;
    if (start == name.size()) return false;
    const auto [end, error] = std::from_chars(name.data() + start, name.data() + name.size(), number);
    // Digits are certain here, so the one possible error is a number too large for int. Leading
    // zeros are fine: "face_012" gives 12.
    if (error != std::errc()) {
        number = -1;
        return false;
    }
    return true;
}

bool RegexUtility::ExtractedNumberMatches(std::string_view name, int number) {
    int found = -1;
    // The success flag is tested first; otherwise a name without digits would match a wanted
    // number of -1.
    return TryGetSequenceNumber(name, found) && found == number;
}

bool TextureAssetFetcher::IsSequenceImage(std::string_view filePath, std::string_view textureName) {
    // Cuts the path down to the bare file name before comparing: "a/b/face_01.png" becomes
    // "face_01", then "face_", which has to equal textureName exactly. Both slash kinds count as
    // separators.
    std::string_view file = filePath.substr(filePath.find_last_of("/\\") == std::string_view::npos
                                                ? 0
                                                : filePath.find_last_of("/\\") + 1);
    if (const auto dot = file.find_last_of('.'); dot != std::string_view::npos) file = file.substr(0, dot);
    return RegexUtility::StringRemoveDigitsFormEnd(file) == textureName;
}

}  // namespace Utilities

namespace Animations {

using Utilities::NodeParameterUtility;
using Utilities::RegexUtility;

namespace {

constexpr const char* k_fullWidthSpace = "\u3000";

// A renderer's own copy carries " (Instance)" after the authored name, which is what is numbered.
std::string_view AuthoredName(std::string_view name) {
    // The suffix hides the closing digits, so it has to go before a number is read. The loop also
    // handles repeats: "Face1 (Instance) (Instance)" becomes "Face1".
    constexpr std::string_view suffix = " (Instance)";
    while (name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix)
        name.remove_suffix(suffix.size());
    return name;
}

}  // namespace

void TextureIDAnimation::OnAnimationEvent(const Engine::AnimationEvent& animationEvent) {
    if (animationEvent.function == k_functionName) SetAnimationTextureID(animationEvent);
}

const std::map<std::string, int>& TextureIDAnimation::NodeNameToIndexDirectory() {
    if (!m_nodeNameToIndexDirectory) {
        // Built on the first call. Empty handles are skipped without shifting the indices of the
        // others, and emplace keeps the first of two renderers whose nodes share a name.
        m_nodeNameToIndexDirectory.emplace();
        for (std::size_t i = 0; i < m_renderers.size(); ++i)
            if (auto* renderer = m_renderers[i].Get())
                m_nodeNameToIndexDirectory->emplace(renderer->GetNode().Name(), static_cast<int>(i));
    }
    return *m_nodeNameToIndexDirectory;
}

void TextureIDAnimation::SetAnimationTextureID(const Engine::AnimationEvent& animationEvent) {
    const std::string& nodeParameter = animationEvent.stringParameter;
    AnimationNodeIndexData* data = nullptr;
    if (!TryGetAnimationNodeIndexData(nodeParameter, data)) return;
    std::shared_ptr<Engine::Material> material;
    // A stored nullptr marks an earlier failure: it is found here and ends at the check below,
    // without another search through the renderer's materials.
    if (auto it = m_materialDictionary.find(nodeParameter); it != m_materialDictionary.end()) {
        material = it->second;
    } else if (!TryGetAndRegisterMaterial(nodeParameter, data->m_nodeIndex, material)) {
        return;
    }
    if (!material) {
        Engine::Log::Error("対応するマテリアルは登録されていません");
        return;
    }
    const int textureID = animationEvent.intParameter;
    // -1 means the texture entry has not been looked up yet. A hit is stored through data, which
    // points into the map, so the next event skips the search; a miss stays -1 and is searched and
    // logged again.
    if (data->m_MaterialTexturesIndex == -1) {
        const int materialID = NodeParameterUtility::SplitMaterialID(nodeParameter);
        const auto& list = GetNodeTextures(data->m_nodeIndex).m_materialTexturesList;
        for (std::size_t i = 0; i < list.size() && data->m_MaterialTexturesIndex == -1; ++i)
            for (int id : list[i].m_materialIds)
                if (id == materialID) {
                    data->m_MaterialTexturesIndex = static_cast<int>(i);
                    break;
                }
        if (data->m_MaterialTexturesIndex == -1) {
            Engine::Log::Error(Join({"指定されたノードに対応するテクスチャアセット配列が存在しません\nSceneNode: ", GetNode().Name(),
                                     k_fullWidthSpace, "NodeParameter: ", nodeParameter}));
            return;
        }
    }
    const auto& textures =
        GetNodeTextures(data->m_nodeIndex).m_materialTexturesList[static_cast<std::size_t>(data->m_MaterialTexturesIndex)];
    SetMaterialTexture(*material, textures, textureID, nodeParameter);
}

bool TextureIDAnimation::TryGetAnimationNodeIndexData(const std::string& nodeParameter, AnimationNodeIndexData*& data) {
    // The key is the whole parameter, so "Face,0" and "Face,1" have separate entries even though
    // they share a renderer.
    if (auto it = m_nodeParameterToAnimationNodeIndexData.find(nodeParameter);
        it != m_nodeParameterToAnimationNodeIndexData.end()) {
        // An earlier failure drops the event silently.
        if (!it->second) return false;
        data = &*it->second;
        return true;
    }
    std::string nodeName;
    if (!NodeParameterUtility::TryGetNodeName(nodeParameter, nodeName)) return false;
    int index = -1;
    if (!TryGetAndRegisterRendererIndex(nodeName, index)) {
        Engine::Log::Warning(Join({"指定されたノードがオブジェクトに存在しません\nSceneNode: ", GetNode().Name(), k_fullWidthSpace,
                                   "node:", nodeName}));
        // Remembering the miss means the warning appears once per parameter, but also that a node
        // added later is not found under it until the map is cleared.
        m_nodeParameterToAnimationNodeIndexData.emplace(nodeParameter, std::nullopt);
        return false;
    }
    auto& stored = m_nodeParameterToAnimationNodeIndexData[nodeParameter];
    stored.emplace(index);
    // std::map does not move its elements on insertion, so this pointer stays valid until the
    // entry is erased.
    data = &*stored;
    return true;
}

bool TextureIDAnimation::TryGetAndRegisterRendererIndex(const std::string& nodeName, int& index) {
    // This call also makes sure the directory exists, which the writes through
    // m_nodeNameToIndexDirectory below rely on.
    const auto& directory = NodeNameToIndexDirectory();
    if (auto it = directory.find(nodeName); it != directory.end()) {
        index = it->second;
        return true;
    }
    // The directory may predate changes to the list or to node names, so the live list is scanned
    // before the child nodes are searched.
    for (std::size_t i = 0; i < m_renderers.size(); ++i) {
        if (auto* renderer = m_renderers[i].Get(); renderer && renderer->GetNode().Name() == nodeName) {
            index = static_cast<int>(i);
            m_nodeNameToIndexDirectory->insert_or_assign(nodeName, index);
            return true;
        }
    }
    for (auto* renderer : GetNode().GetComponentsInChildren<Engine::RenderComponent>()) {
        if (renderer->GetNode().Name() != nodeName) continue;
        // Taken before the append, so it is the new element's position: with three renderers
        // listed, the new one gets index 3.
        index = static_cast<int>(m_renderers.size());
        m_renderers.emplace_back(renderer);
        m_nodeNameToIndexDirectory->insert_or_assign(nodeName, index);
        return true;
    }
    return false;
}

bool TextureIDAnimation::TryGetAndRegisterMaterial(const std::string& nodeParameter, int nodeIndex,
                                                   std::shared_ptr<Engine::Material>& material) {
    const int materialID = NodeParameterUtility::SplitMaterialID(nodeParameter);
    auto* renderer = nodeIndex >= 0 && static_cast<std::size_t>(nodeIndex) < m_renderers.size()
                         ? m_renderers[static_cast<std::size_t>(nodeIndex)].Get()
                         : nullptr;
    // Stays empty when the renderer is gone, which leads to the slot error below.
    std::vector<std::shared_ptr<Engine::Material>> materials;
    if (renderer) materials = renderer->Materials();
    for (const auto& candidate : materials) {
        // Names count from 1 while IDs count from 0, hence the + 1. A name match beats the slot
        // order: with "eye2" in slot 0 and "face1" in slot 1, ID 0 picks "face1".
        if (candidate && RegexUtility::ExtractedNumberMatches(AuthoredName(candidate->Name()), materialID + 1)) {
            material = candidate;
            m_materialDictionary.insert_or_assign(nodeParameter, material);
            return true;
        }
    }
    if (materialID < 0 || static_cast<std::size_t>(materialID) >= materials.size()) {
        Engine::Log::Error(Join({"指定された連番マテリアルがマテリアルスロットに設定されていません\n", "SceneNode: ",
                                 GetNode().Name(), k_fullWidthSpace, "MaterialID: ", std::to_string(materialID)}));
        Engine::Log::Error("Index was outside the bounds of the array.");
        m_materialDictionary.insert_or_assign(nodeParameter, nullptr);
        return false;
    }
    // No name carried the number, so the ID serves as a plain slot index. The slot itself may be
    // empty; the caller checks for that.
    material = materials[static_cast<std::size_t>(materialID)];
    m_materialDictionary.insert_or_assign(nodeParameter, material);
    return true;
}

NodeTextures& TextureIDAnimation::GetNodeTextures(int nodeIndex) {
    const auto at = static_cast<std::size_t>(nodeIndex);
    if (at < m_nodeTextures.size()) return m_nodeTextures[at];
    return m_nodeTextures.emplace_back();
}

void TextureIDAnimation::SetMaterialTexture(Engine::Material& material, const MaterialTextures& textures,
                                            int textureID, const std::string& nodeParameter) {
    // Static, so the property name is turned into an ID once for all components.
    static const int shadowId = Engine::Shader::PropertyToID("_ShadowColorMap");
    auto outOfRange = [&](std::size_t size) {
        Engine::Log::Error(Join({"指定されたTextureIDがNode Texturesのサイズを超過しました\n", "SceneNode: ", GetNode().Name(),
                                 k_fullWidthSpace, "Node:", nodeParameter, k_fullWidthSpace, "TextureID: ",
                                 std::to_string(textureID), "\n",
                                 "Index was out of range. Must be non-negative and less than the size of the collection (",
                                 std::to_string(size), ")."}));
    };
    const auto id = static_cast<std::size_t>(textureID);
    // The sign is tested first because a negative number turns into a huge one in the cast.
    if (textureID < 0 || id >= textures.m_baseMapTextures.size()) return outOfRange(textures.m_baseMapTextures.size());
    const auto& base = textures.m_baseMapTextures[id];
    if (!base) {
        Engine::Log::Error(Join({"指定されたベースマップ用のテクスチャアセットの参照が有効ではありません\n", "SceneNode: ",
                                 GetNode().Name(), k_fullWidthSpace, "Node: ", material.Name(), k_fullWidthSpace,
                                 "TextureID: ", std::to_string(textureID)}));
        return;
    }
    // The base texture is set before the shadow list is checked, so a shadow failure below leaves
    // the new base with the previous shadow texture. An empty shadow list is no error: the
    // material simply gets no shadow swap.
    material.SetMainTexture(base);
    if (textures.m_shadowMapTextures.empty()) return;
    if (id >= textures.m_shadowMapTextures.size()) return outOfRange(textures.m_shadowMapTextures.size());
    const auto& shadow = textures.m_shadowMapTextures[id];
    if (!shadow) {
        Engine::Log::Error(Join({"指定されたシャドウマップ用のテクスチャアセットの参照が有効ではありません\n", "SceneNode: ",
                                 GetNode().Name(), k_fullWidthSpace, "Material: ", material.Name(), k_fullWidthSpace,
                                 "TextureID: ", std::to_string(textureID)}));
        return;
    }
    material.SetTexture(shadowId, shadow);
}

void TextureIDAnimation::OnDestroy() {
    // The maps go together with the lists they index, since a kept index would point at nothing.
    // Clearing also gives up this component's shared ownership of materials and textures.
    m_materialDictionary.clear();
    m_nodeNameToIndexDirectory.reset();
    m_nodeParameterToAnimationNodeIndexData.clear();
    for (auto& node : m_nodeTextures) {
        for (auto& entry : node.m_materialTexturesList) {
            entry.m_baseMapTextures.clear();
            entry.m_shadowMapTextures.clear();
        }
        node.m_materialTexturesList.clear();
    }
    m_nodeTextures.clear();
    m_renderers.clear();
}

}  // namespace Animations

}  // namespace ZeltKit::TextureAnimation
