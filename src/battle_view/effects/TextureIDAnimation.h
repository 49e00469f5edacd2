#pragma once
// Texture-ID animation: animation events "SetAnimationTextureID" name a node (a renderer of the model),
// a material of it and a texture number ("Face,0" and 3); the component swaps that material's base
// texture (and its shadow-colour texture) to the numbered picture of the node's authored lists. Nodes,
// materials and list entries are resolved once per node parameter and then served from maps.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/render/RenderComponent.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace Zelt::Engine {
class Material;
class Texture;
}  // namespace Zelt::Engine

namespace ZeltKit::TextureAnimation {

namespace Utilities {

struct NodeParameterUtility {
    static constexpr int k_nodeNameIndex = 0;
    static constexpr int k_materialIndex = 1;
    static bool TrySplitNodeParameter(std::string_view nodeParameter, std::string& nodeName, int& materialID);
    static bool TryGetNodeName(std::string_view nodeParameter, std::string& nodeName);
    static int SplitMaterialID(std::string_view nodeParameter);
    static std::string CommaDelimitedString(std::string_view nodeName, int materialID);
    static void ExceptionErrorMessage(std::string_view failure, std::string_view nodeParameter);
};

struct RegexUtility {
    static constexpr const char* k_patternToRemoveDigitsFormEnd = "\\d+$";
    static std::string StringRemoveDigitsFormEnd(std::string_view text);
    static bool IsSequence(std::string_view name);
    static bool TryGetSequenceNumber(std::string_view name, int& number);
    static bool ExtractedNumberMatches(std::string_view name, int number);
};

struct TextureAssetFetcher {
    static bool IsSequenceImage(std::string_view filePath, std::string_view textureName);
};

}  // namespace Utilities

namespace Animations {

struct MaterialTextures {
    std::vector<int> m_materialIds;
    std::vector<std::shared_ptr<Zelt::Engine::Texture>> m_baseMapTextures;
    std::vector<std::shared_ptr<Zelt::Engine::Texture>> m_shadowMapTextures;
    int MaterialIDsCount() const { return static_cast<int>(m_materialIds.size()); }
};

struct NodeTextures {
    std::vector<MaterialTextures> m_materialTexturesList;
};

struct AnimationNodeIndexData {
    explicit AnimationNodeIndexData(int nodeIndex) : m_nodeIndex(nodeIndex) {}
    int m_nodeIndex = -1;
    int m_MaterialTexturesIndex = -1;
};

class ITextureIDAnimationHandler {
public:
    virtual ~ITextureIDAnimationHandler() = default;
    virtual void SetAnimationTextureID(const Zelt::Engine::AnimationEvent& animationEvent) = 0;
};

class TextureIDAnimation final : public Zelt::Engine::Component,
                                 public ITextureIDAnimationHandler,
                                 public Zelt::Engine::IAnimationEventReceiver {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_functionName = "SetAnimationTextureID";

    // Authored: the nodes (a node's position is its index) and their texture lists by node index.
    std::vector<Zelt::Engine::Handle<Zelt::Engine::RenderComponent>> m_renderers;
    std::vector<NodeTextures> m_nodeTextures;

    void SetAnimationTextureID(const Zelt::Engine::AnimationEvent& animationEvent) override;
    void OnAnimationEvent(const Zelt::Engine::AnimationEvent& animationEvent) override;
    const std::map<std::string, int>& NodeNameToIndexDirectory();

protected:
    void OnDestroy() override;

private:
    bool TryGetAnimationNodeIndexData(const std::string& nodeParameter, AnimationNodeIndexData*& data);
    bool TryGetAndRegisterRendererIndex(const std::string& nodeName, int& index);
    bool TryGetAndRegisterMaterial(const std::string& nodeParameter, int nodeIndex,
                                   std::shared_ptr<Zelt::Engine::Material>& material);
    NodeTextures& GetNodeTextures(int nodeIndex);
    void SetMaterialTexture(Zelt::Engine::Material& material, const MaterialTextures& textures, int textureID,
                            const std::string& nodeParameter);

    std::map<std::string, std::shared_ptr<Zelt::Engine::Material>> m_materialDictionary;
    std::optional<std::map<std::string, int>> m_nodeNameToIndexDirectory;
    std::map<std::string, std::optional<AnimationNodeIndexData>> m_nodeParameterToAnimationNodeIndexData;
};

}  // namespace Animations

}  // namespace ZeltKit::TextureAnimation
