#pragma once
// Status overlays: small always-on-top lines over the game (frames per second coloured by how close
// the game runs to its target, memory in use, CPU, named section timings), each with its switch in the
// console's "StatusList" group; the device report; and the section timer.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/MathColor.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace Zelt::Engine::Profiler {
class Sampler;
}

namespace Zelt::Engine::Ui {
class Image;
class Text;
}  // namespace Zelt::Engine::Ui

namespace Zelt::App::DebugTools {

class DebugStatus;
class UIOperator;

class DebugStatusText final : public Engine::Component {
public:
    Engine::Ui::Text* m_text = nullptr;
    Engine::Ui::Image* m_backImage = nullptr;
    Engine::Ui::Image* m_lineImage = nullptr;

    void Initialize(DebugStatus& status, const std::string& key, UIOperator* uiOperator);
    const std::string& Key() const { return m_key; }
    const std::string& Name() const { return m_name; }
    const std::string& Value() const { return m_value; }
    void SetName(const std::string& name);
    void SetValue(const std::string& value);
    Engine::Color LineColor() const { return m_lineColor; }
    void SetLineColor(Engine::Color color);
    // The line's and the overlay's nodes are both active.
    bool IsActive() const;
    // Runs builder with the panel's operator inside a group named after the key.
    void AddDebugMenu(const std::function<void(UIOperator&)>& builder);
    void DeleteStatus();

protected:
    void OnDestroy() override { m_subscriptions.Dispose(); }

private:
    void Refresh();
    bool m_isInitialize = false;
    Engine::Handle<DebugStatus> m_debugStatus;
    UIOperator* m_uiOperator = nullptr;
    std::string m_key, m_name, m_value;
    Engine::Color m_lineColor{1.0f, 1.0f, 1.0f, 1.0f};
    Engine::CompositeDisposable m_subscriptions;
};

// One accent colour from the ratio of frames per second to the target frame rate.
struct ColorSetting {
    float m_ratio = 0.0f;
    Engine::Color m_color;
};
std::vector<ColorSetting> DefaultFpsColors(float alpha);
// The first setting whose ratio is at most ratio, or the last one.
const ColorSetting& PickFpsColor(const std::vector<ColorSetting>& settings, float ratio);

// The memory line's pause while the player touches the screen: set at a change to touching, cleared
// once no change has come for keepTime and the last answer was not touching.
class TouchHold {
public:
    explicit TouchHold(double keepSeconds = 6.0) : m_keep(keepSeconds) {}
    void Observe(bool touching, double now);
    bool IsInputFlag() const { return m_flag; }

private:
    double m_keep;
    bool m_flag = true;
    bool m_last = false;
    bool m_seen = false;
    double m_lastChange = 0.0;
};

// The refresh period of a timed line: whole seconds, at least 1.
int RefreshPeriodSeconds(int time);

class DebugStatus final : public Engine::Component {
public:
    static constexpr const char* k_debugStatusPanelName = "DebugStatus";

    // The overlay under parent (a canvas), top left.
    static DebugStatus& Build(Engine::SceneNode& parent);

    // Once: hides the overlay, registers its panel and starts the built-in lines.
    void Initialize();
    DebugStatusText* CreateStatus(const std::string& key, bool startActive);
    void DeleteStatus(const std::string& key);
    UIOperator* Operator() const { return m_uiOperator; }

    // The memory source's reading; by default the process's resident size in KB.
    static std::function<std::int64_t()>& UsedMemorySize();

protected:
    void LateUpdate() override;
    void OnDestroy() override { m_subscriptions.Dispose(); }

private:
    void UpdateFps();
    void UpdateMemory();

    bool m_isInitialize = false;
    std::map<std::string, Engine::Handle<DebugStatusText>> m_statusList;
    UIOperator* m_uiOperator = nullptr;
    Engine::CompositeDisposable m_subscriptions;

    // The built-in lines.
    Engine::Handle<DebugStatusText> m_fps;
    std::vector<ColorSetting> m_colorSettings;
    Engine::Handle<DebugStatusText> m_memory;
    bool m_memoryAuto = true;
    int m_memoryTime = 0;
    bool m_memoryInputStop = false;
    TouchHold m_touch;
    double m_nextRefresh = 0.0;
};

// The device and build report.
class DebugInfoGetter {
public:
    virtual ~DebugInfoGetter() = default;
    virtual std::string GetAllInfo();
    virtual std::string GetDateTime();
    virtual std::string GetBasicDeviceInfo();
    virtual std::string GetAppVersion();
    virtual std::string GetCommitHash();
    virtual std::string GetCommitCount();
    virtual std::string GetBuildTime();
    virtual std::string GetBuildNumber() { return {}; }
    virtual std::string GetMoreDetailedInfo() { return {}; }
    virtual std::string GetSceneNames();
    virtual std::string GetLogs();
};

// A status line "CustomSampler/<label>" with the engine sampler of that name's time in the frame before,
// "N.NNms", refreshed every frame while the line shows. Without a console (the facade off) it makes the
// sampler and nothing else: no line, no per-frame work. Begin and End do nothing; the sampler is timed
// where it is placed (Engine::Profiler).
class DebugStatusCustomSampler {
public:
    static constexpr const char* k_keyPrefix = "CustomSampler/";
    DebugStatusCustomSampler() = default;
    explicit DebugStatusCustomSampler(const std::string& label) { Create(label); }
    ~DebugStatusCustomSampler() { Dispose(); }
    DebugStatusCustomSampler(const DebugStatusCustomSampler&) = delete;
    DebugStatusCustomSampler& operator=(const DebugStatusCustomSampler&) = delete;

    void Create(const std::string& label);
    void Begin() {}
    void End() {}
    // Stops the refresh and deletes the line.
    void Dispose();
    const std::string& Label() const { return m_label; }
    Engine::Profiler::Sampler* Sampler() const { return m_sampler; }
    // The line, while it exists.
    DebugStatusText* Line() const { return m_line.Get(); }

private:
    std::string m_label;
    Engine::Profiler::Sampler* m_sampler = nullptr;
    Engine::Handle<DebugStatusText> m_line;
};

// Logs the time a section took: "[name] message N.NNms".
class DebugSectionProfiler {
public:
    class Sector {
    public:
        explicit Sector(std::string name);
        ~Sector() { Dispose(); }
        Sector(const Sector&) = delete;
        Sector& operator=(const Sector&) = delete;
        void Log(const std::string& message);
        void Dispose();
        const std::string Name;

    private:
        double m_begin;
        bool m_disposed = false;
    };
};

}  // namespace Zelt::App::DebugTools
