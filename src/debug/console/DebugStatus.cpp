/*
 * Draws the status lines over the game, builds the device report and times code sections.
 * DebugStatus owns the lines by key: CreateStatus makes or reuses a child node, and DeleteStatus
 * drops the node and its table entry together. Each frame LateUpdate pushes the frame rate into
 * its line and, on a timer, the memory reading; a line rewrites its text only when its name or
 * value changes. The console's UI operator reaches a line only if the panel callback has stored it
 * before the line is made. A custom sampler's line refreshes itself through a component on its own
 * node, and the section timer needs no overlay, only the log.
 */
#include "debug/console/DebugStatus.h"

#include <sys/utsname.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "app/boot/DebugPanel.h"
#include "debug/console/BuildInfo.h"
#include "debug/console/DebugConsole.h"
#include "debug/console/DebugLogProvider.h"
#include "debug/console/UIOperator.h"
#include "engine/app/Application.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputDevice.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/DateTime.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Profiler.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Scenes.h"
#include "engine/text/Format.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::DebugTools {

namespace Layout = UI::TemplateLayout;
using Engine::SceneNode;

namespace {

constexpr const char* k_fpsKey = "zelt-DebugMenu/FPS";
constexpr const char* k_memoryKey = "zelt-DebugMenu/Memory";
constexpr const char* k_cpuKey = "zelt-DebugMenu/Profiler/CPU";

// Seconds on a clock that never goes backwards, counted from the first call, so only the
// difference of two readings means anything.
double RealSeconds() {
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

// Reads the kernel's per-process status text and returns 0 when the file cannot be opened or has
// no such line.
std::int64_t ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The search is pinned to position 0, so it is a prefix test. The number starts after the 6
    // characters of the prefix; stoll skips the blanks before it and stops at the unit behind it.
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6));
    return 0;
}

// A mouse with its left button down; else a touch screen being touched.
bool IsTouching() {
    // Where a mouse exists its button alone decides, pressed or not, and the touch screen is not
    // asked.
    if (const auto* mouse = Engine::InputSystem::FindFirst<Engine::Mouse>()) {
        const auto* left = mouse->TryGetControl("LeftButton");
        return left && left->IsPressed();
    }
    if (const auto* touch = Engine::InputSystem::FindFirst<Engine::Touchscreen>()) {
        const auto* press = touch->TryGetControl("Press");
        return press && press->IsPressed();
    }
    return false;
}

}  // namespace

// ---- one line ----

void DebugStatusText::Initialize(DebugStatus& status, const std::string& key, UIOperator* uiOperator) {
    // A second call would add a second switch for the same line to the console.
    if (m_isInitialize) return;
    m_isInitialize = true;
    m_debugStatus = &status;
    m_uiOperator = uiOperator;
    m_key = key;
    // The name starts as the key and may change later; the key stays, since the overlay's table,
    // the console group and DeleteStatus go by it.
    m_name = key;
    if (m_lineImage) m_lineColor = m_lineImage->GetColor();
    Refresh();
    // Without an operator the line still works, it just has no switch in the console.
    if (!m_uiOperator) return;
    UIOperator::VerticalGroup group(*m_uiOperator, "StatusList");
    // The switch's callback holds a handle and not the node itself, so a click after the node is
    // gone does nothing.
    Engine::Handle<SceneNode> self(&GetNode());
    m_subscriptions.Add(m_uiOperator->AddToggle(key, GetNode().ActiveSelf(), [self](bool on) {
                                          if (auto* node = self.Get()) node->SetActive(on);
                                      }).Disposable);
}

void DebugStatusText::SetName(const std::string& name) {
    if (name == m_name) return;
    m_name = name;
    Refresh();
}

void DebugStatusText::SetValue(const std::string& value) {
    // Called every frame for some lines; an equal value leaves the text component untouched.
    if (value == m_value) return;
    m_value = value;
    Refresh();
}

void DebugStatusText::SetLineColor(Engine::Color color) {
    // Kept even when there is no image, so LineColor still answers with the last colour set.
    m_lineColor = color;
    if (m_lineImage) m_lineImage->SetColor(color);
}

void DebugStatusText::Refresh() {
    if (m_text) m_text->SetText(m_name + " : " + m_value);
}

bool DebugStatusText::IsActive() const {
    auto* status = m_debugStatus.Get();
    return GetNode().ActiveInHierarchy() && status && status->GetNode().ActiveInHierarchy();
}

void DebugStatusText::AddDebugMenu(const std::function<void(UIOperator&)>& builder) {
    // Does nothing without an operator, so the caller's controls are then never made. The builder
    // must keep its own subscriptions, as the memory line's does in the overlay's list.
    if (!builder || !m_uiOperator) return;
    UIOperator::VerticalGroup group(*m_uiOperator, m_key);
    builder(*m_uiOperator);
}

void DebugStatusText::DeleteStatus() {
    // Goes through the overlay so that the table entry goes with the node.
    if (auto* status = m_debugStatus.Get()) status->DeleteStatus(m_key);
}

// ---- colours and timing rules ----

std::vector<ColorSetting> DefaultFpsColors(float alpha) {
    // The order matters to PickFpsColor, which takes the first match: ratios must fall, and the
    // final 0 catches every slower rate.
    return {{0.9f, Engine::Color(0.0f, 1.0f, 0.0f, alpha)},
            {0.7f, Engine::Color(1.0f, 1.0f, 0.0f, alpha)},
            {0.5f, Engine::Color(1.0f, 0.5f, 0.0f, alpha)},
            {0.0f, Engine::Color(1.0f, 0.0f, 0.0f, alpha)}};
}

// With the default colours and a target of 60, 45 frames per second give 0.75: 0.9 is too high,
// 0.7 fits, so the line turns yellow. The list must not be empty, and the result refers into it,
// so it must outlive the use.
const ColorSetting& PickFpsColor(const std::vector<ColorSetting>& settings, float ratio) {
    for (const auto& setting : settings)
        if (setting.m_ratio <= ratio) return setting;
    return settings.back();
}

// With the default 6 seconds, a touch at 10 raises the flag, a release at 12 restarts the wait,
// and the first call at 18 or later clears it. A touch held down never clears it, however long it
// lasts.
void TouchHold::Observe(bool touching, double now) {
    // The first call counts as a change whatever its answer, so the flag, which starts raised,
    // stays up for the keep time even if nobody touches the screen.
    if (!m_seen || touching != m_last) {
        m_seen = true;
        m_last = touching;
        m_lastChange = now;
        if (touching) m_flag = true;
        return;
    }
    if (!m_last && now - m_lastChange >= m_keep) m_flag = false;
}

// Keeps a setting of 0, the lower end of the slider and the starting value, from refreshing on
// every frame.
int RefreshPeriodSeconds(int time) { return time < 1 ? 1 : time; }

// ---- the overlay ----

std::function<std::int64_t()>& DebugStatus::UsedMemorySize() {
    // One reader shared by all overlays. It is returned by reference, so assigning to the result
    // replaces the source; an emptied one makes UpdateMemory show 0.
    static std::function<std::int64_t()> reader = ResidentKilobytes;
    return reader;
}

DebugStatus& DebugStatus::Build(SceneNode& parent) {
    auto& node = SceneNode::CreateUi("DebugStatus", &parent);
    auto& rect = *node.GetRectTransform();
    // Anchors and pivot share the parent's top left corner, so the position below is an inset of
    // 12 from the left and 12 down from the top.
    rect.SetAnchorMin({0.0f, 1.0f});
    rect.SetAnchorMax({0.0f, 1.0f});
    rect.SetPivot({0.0f, 1.0f});
    rect.SetAnchoredPosition({12.0f, -12.0f});
    rect.SetSizeDelta({420.0f, 300.0f});
    auto& layout = node.AddComponent<Engine::Ui::VerticalLayoutGroup>();
    layout.SetControlChildSize(true, true);
    layout.SetForceExpand(true, false);
    layout.SetSpacing(2.0f);
    return node.AddComponent<DebugStatus>();
}

void DebugStatus::Initialize() {
    if (m_isInitialize) return;
    m_isInitialize = true;
    GetNode().SetActive(false);
    Engine::Handle<SceneNode> self(&GetNode());
    // Registered before the lines below are created, because each line takes m_uiOperator as it
    // stands at that moment.
    DebugCanvasManager::AddPanelMenu(k_debugStatusPanelName, [this, self](IDebugPanelBuilder& builder) {
        // A working console hands its UI operator through its panel builder.
        if (auto* panel = dynamic_cast<UIOperatorPanelBuilder*>(&builder)) {
            m_uiOperator = &panel->Operator();
            UIOperator::VerticalGroup group(*m_uiOperator, "Render");
            m_subscriptions.Add(m_uiOperator->AddToggle("表示 On/Off", GetNode().ActiveSelf(), [self](bool on) {
                                                    if (auto* node = self.Get()) node->SetActive(on);
                                                }).Disposable);
        }
    });
    // Frames per second.
    if (auto* fps = CreateStatus(k_fpsKey, true)) {
        fps->SetName("FPS");
        m_fps = fps;
        // The accent's own alpha carries over, so the rating changes the hue and not the
        // transparency. Colours already set are kept.
        if (m_colorSettings.empty()) m_colorSettings = DefaultFpsColors(fps->LineColor().a);
    }
    // Memory.
    if (auto* memory = CreateStatus(k_memoryKey, true)) {
        memory->SetName("Memory");
        m_memory = memory;
        // These controls act on the overlay's fields, so their subscriptions sit in the overlay's
        // list and end with it, not with the line.
        memory->AddDebugMenu([this](UIOperator& op) {
            m_subscriptions.Add(op.AddButton("MemoryUpdate", [this] { UpdateMemory(); }).Disposable);
            m_subscriptions.Add(op.AddToggle("MemoryAuto", m_memoryAuto, [this](bool on) { m_memoryAuto = on; }).Disposable);
            m_subscriptions.Add(op.AddSlider("MemoryAutoTime", static_cast<float>(m_memoryTime), 0.0f, 30.0f, true, [this](float v) {
                                      m_memoryTime = static_cast<int>(v);
                                      // Starts the new period at once; otherwise a change from 30
                                      // to 2 could still wait out the rest of the 30 seconds.
                                      m_nextRefresh = Engine::Time::UnscaledTime() + RefreshPeriodSeconds(m_memoryTime);
                                  }).Disposable);
            m_subscriptions.Add(op.AddToggle("MemoryAutoInputStop", m_memoryInputStop, [this](bool on) { m_memoryInputStop = on; })
                                    .Disposable);
        });
        m_nextRefresh = Engine::Time::UnscaledTime() + RefreshPeriodSeconds(m_memoryTime);
    }
    // CPU: a line without a value.
    if (auto* cpu = CreateStatus(k_cpuKey, true)) cpu->SetName("CPU");
}

// Calling it again with a live key returns the same line, and startActive is then ignored. A line
// whose node is already marked for destruction counts as gone, so a delete followed by a create
// under the same key gives a fresh line.
DebugStatusText* DebugStatus::CreateStatus(const std::string& key, bool startActive) {
    if (auto it = m_statusList.find(key); it != m_statusList.end()) {
        if (auto* line = it->second.Get(); line && !line->GetNode().IsMarkedForDestroy()) return line;
        m_statusList.erase(it);
    }
    auto& node = SceneNode::CreateUi(key, &GetNode());
    auto& element = node.AddComponent<Engine::Ui::LayoutElement>();
    element.SetPreferredSize({420.0f, 34.0f});
    auto& back = node.AddComponent<Engine::Ui::Image>();
    back.SetColor(Engine::Color(0.0f, 0.0f, 0.0f, 0.6f));
    auto& accent = Layout::MakePanel("Accent", node, {-205.0f, 0.0f}, {8.0f, 34.0f}, Engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    auto& text = Layout::MakeLabel("Text", node, "", {10.0f, 0.0f}, {390.0f, 32.0f}, 22.0f, Engine::Ui::TextAnchor::MiddleLeft);
    auto& line = node.AddComponent<DebugStatusText>();
    // The parts must be set before Initialize, which reads the accent's colour and writes the
    // first text.
    line.m_text = &text;
    line.m_backImage = &back;
    line.m_lineImage = accent.GetComponent<Engine::Ui::Image>();
    m_statusList[key] = &line;
    line.Initialize(*this, key, m_uiOperator);
    node.SetActive(startActive);
    return &line;
}

// An unknown key is ignored. A line whose node has already gone only loses its table entry.
void DebugStatus::DeleteStatus(const std::string& key) {
    auto it = m_statusList.find(key);
    if (it == m_statusList.end()) return;
    if (auto* line = it->second.Get()) Engine::Destroy(line->GetNode());
    m_statusList.erase(it);
}

void DebugStatus::LateUpdate() {
    UpdateFps();
    if (auto* memory = m_memory.Get()) {
        // The refresh runs on the frame clock (virtual time headless).
        const double now = Engine::Time::UnscaledTime();
        // Observed on every frame, not just when a refresh is due, so that a short touch between
        // two refreshes is still seen.
        m_touch.Observe(IsTouching(), now);
        if (now >= m_nextRefresh) {
            // The deadline moves on even if the refresh is then skipped, so a paused line picks up
            // at a later tick and not at the moment the pause ends. Counting from now also means a
            // long stall causes one refresh, not a burst of them.
            m_nextRefresh = now + RefreshPeriodSeconds(m_memoryTime);
            if (memory->IsActive() && m_memoryAuto && (!m_memoryInputStop || !m_touch.IsInputFlag())) UpdateMemory();
        }
    }
}

void DebugStatus::UpdateFps() {
    auto* fps = m_fps.Get();
    if (!fps || !fps->IsActive() || m_colorSettings.empty()) return;
    const float delta = Engine::Time::UnscaledDeltaTime();
    // A frame without elapsed time would divide by zero; the line keeps its last value.
    if (delta <= 0.0f) return;
    const float perSecond = 1.0f / delta;
    const int target = Engine::Application::TargetFrameRate();
    // A target of 0 or less is no usable divisor, so 60 takes its place. A frame of 0.02 s gives
    // 50.0, a ratio of about 0.83 and the yellow accent.
    const float ratio = perSecond / static_cast<float>(target > 0 ? target : 60);
    fps->SetValue(Engine::Format("{0:f1}", perSecond));
    fps->SetLineColor(PickFpsColor(m_colorSettings, ratio).m_color);
}

void DebugStatus::UpdateMemory() {
    auto* memory = m_memory.Get();
    // Checked here too, because the console's button calls this directly, past the checks in
    // LateUpdate.
    if (!memory || !memory->IsActive()) return;
    const auto used = UsedMemorySize() ? UsedMemorySize()() : 0;
    memory->SetValue(Engine::Format("{0:F2}KB", static_cast<double>(used)));
}

// ---- the report ----

std::string DebugInfoGetter::GetAllInfo() {
    // Every part comes from a virtual method, so a subclass can replace one section and keep the
    // layout. Sections that return nothing, as the build number and the details do by default,
    // still print their heading.
    std::string out = GetDateTime();
    out += "\n\n[端末の基本情報]\n" + GetBasicDeviceInfo();
    out += "\n\n[アプリバージョン]\n" + GetAppVersion();
    out += "\n\n[コミットハッシュ]\n" + GetCommitHash();
    out += "\n\n[ビルド番号]\n" + GetBuildNumber();
    out += "\n\n[詳細情報]\n" + GetMoreDetailedInfo();
    out += "\n\n[ロードされているシーン]\n" + GetSceneNames();
    out += "\n\n[ログ]\n" + GetLogs();
    return out;
}

std::string DebugInfoGetter::GetDateTime() {
    const Engine::DateTime now = Engine::DateTime::Now();
    // There are 10,000 ticks in a millisecond, so 12,345,678 ticks are 1234 whole milliseconds, of
    // which the remainder 234 is printed.
    const int ms = static_cast<int>((now.ticks / 10'000) % 1000);
    return Engine::Format("{0:0000}/{1:00}/{2:00} {3:00}:{4:00}:{5:00}.{6:000}", now.Year(), now.Month(), now.Day(), now.Hour(),
                          now.Minute(), now.Second(), ms);
}

std::string DebugInfoGetter::GetBasicDeviceInfo() {
    utsname info{};
    // If the call fails, the system, model and name fields read "Unknown" and the report goes on.
    const bool known = ::uname(&info) == 0;
    const std::string system = known ? std::string(info.sysname) + " " + info.release : "Unknown";
    return "operatingSystem: " + system + "\n" + Engine::Format("deviceType: {0}\n", "Desktop") + "deviceModel: " +
           (known ? std::string(info.machine) : std::string("Unknown")) + "\n" + "deviceName: " +
           (known ? std::string(info.nodename) : std::string("Unknown"));
}

std::string DebugInfoGetter::GetAppVersion() { return Engine::Application::Version(); }
std::string DebugInfoGetter::GetCommitHash() { return BuildInfo::Hash(); }
std::string DebugInfoGetter::GetCommitCount() { return BuildInfo::CommitCount(); }
std::string DebugInfoGetter::GetBuildTime() { return BuildInfo::BuildTime(); }

std::string DebugInfoGetter::GetSceneNames() {
    std::string names;
    for (int i = 0; i < Engine::Scenes::Count(); ++i) {
        if (i > 0) names += "\n";
        names += Engine::Scenes::At(i).Name();
    }
    return names;
}

std::string DebugInfoGetter::GetLogs() {
    std::string logs;
    bool first = true;
    for (const auto& entry : DebugLogProvider::Instance().GetLogEntries()) {
        if (!first) logs += "\n";
        first = false;
        logs += entry.m_log + "\n" + entry.m_stackTrace;
    }
    return logs;
}

// ---- the custom sampler ----

namespace {

// On a custom sampler's line: its sampler's time of the frame before, each frame while the line shows.
class CustomSamplerRefresh final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    Engine::Profiler::Recorder recorder;

protected:
    void LateUpdate() override {
        // Found on its own node each frame, so it keeps no pointer to the line and is destroyed
        // along with it.
        auto* line = GetNode().GetComponent<DebugStatusText>();
        if (!line || !line->IsActive() || !recorder.IsValid()) return;
        // Nanoseconds to milliseconds: 1,500,000 become "1.50ms".
        line->SetValue(Engine::Format("{0:f2}ms", static_cast<double>(recorder.ElapsedNanoseconds()) * 0.000001));
    }
};

}  // namespace

void DebugStatusCustomSampler::Create(const std::string& label) {
    // Must come before the label changes, since the old line's key is built from the old label.
    Dispose();
    m_label = label;
    m_sampler = &Engine::Profiler::Sampler::Get(label);
    auto* line = DebugConsole::AddStatus(k_keyPrefix + label);
    if (!line) return;
    m_line = line;
    line->SetName(label);
    // A line that already has the component keeps that one and only gets the new recorder; a
    // second one would write the same value twice a frame.
    auto& refresh = line->GetNode().GetComponent<CustomSamplerRefresh>() ? *line->GetNode().GetComponent<CustomSamplerRefresh>()
                                                                          : line->GetNode().AddComponent<CustomSamplerRefresh>();
    refresh.recorder = m_sampler->GetRecorder();
}

void DebugStatusCustomSampler::Dispose() {
    if (m_label.empty() && !m_line) return;
    // The line goes, and with it its refresh and its recorder.
    if (m_line) DebugConsole::DeleteStatus(k_keyPrefix + m_label);
    // The label stays, so Label still answers, while the cleared handle makes a second call delete
    // nothing.
    m_line = nullptr;
}

// ---- the section timer ----

DebugSectionProfiler::Sector::Sector(std::string name) : Name(std::move(name)), m_begin(RealSeconds()) {}

void DebugSectionProfiler::Sector::Log(const std::string& message) {
    // Always measured from construction, not from the previous message: logs after 2 ms and after
    // 5 ms print 2.00ms and 5.00ms.
    Engine::Log::Info(Engine::Format("[{0}] {1} {2:0.00}ms", Name, message, (RealSeconds() - m_begin) * 1000.0));
}

void DebugSectionProfiler::Sector::Dispose() {
    // The destructor calls this as well, so an explicit call earlier must not print the total
    // twice.
    if (m_disposed) return;
    m_disposed = true;
    Log("All");
}

}  // namespace Zelt::App::DebugTools
