#pragma once
// The event stage's objects drawn with our pictures, in the flat presentation: a stage setting whose
// template key names a picture rather than a template stands for a flat object of that picture,
// built on first use. A figure (a character) stands on its feet at its node, about 60 % of the
// screen high; a backdrop (a picture cut into tiles, "<key>/<row>_<column>.png") covers the whole
// view and takes its tint through its background controller; an icon is a small badge.

#include <string>

namespace Zelt::Engine {
class SceneNode;
}

namespace Zelt::App::Event {

class StageArt {
public:
    static constexpr const char* k_templatePrefix = "EventStage/";
    static constexpr int k_backdropTiles = 4;
    // The world's view: the stage camera shows this many units high (16:9 wide).
    static constexpr float k_viewHeight = 10.8f;
    // The layer the stage's pictures are drawn on: only the event camera sees it, so a camera change
    // is not drawn over by the screen's other cameras.
    static constexpr int k_stageLayer = 9;
    // Draw orders: a backdrop a scenario shows stands in front of the event node's own (its area's
    // stage, shown from the start), so a scenario with a stage of its own is seen on it.
    static constexpr int k_backdropOrder = -100;
    static constexpr int k_nodeBackdropOrder = -110;
    // Puts a spawned backdrop behind the scenario's backdrops.
    static void SendBehindScenarioBackdrops(Engine::SceneNode& backdrop);
    // The template to instantiate for a settings key: the key itself when it names a template or
    // nothing we know, else the flat object of its picture (registered now if it is new).
    static std::string TemplateFor(const std::string& key);
};

}  // namespace Zelt::App::Event
