#pragma once
// A guide line that names the keys of the device used last: the entries' key hints and captions
// (InputManagement::KeyGuideLine), written again when the player picks up a pad or goes back to the
// keyboard and mouse, and when the language changes.

#include <string>
#include <vector>

#include "core/input/KeyHints.h"
#include "engine/rx/Disposables.h"
#include "engine/runtime/Signal.h"
#include "engine/scene/Component.h"

namespace Zelt::App::UI {

class KeyGuideText : public Engine::Component {
public:
    // The UI text key of what goes between two entries.
    static constexpr const char* k_separatorKey = "Common_GuideSeparator";

    // Shows entries on the node's text at once, with the device in use.
    void SetEntries(std::vector<InputManagement::KeyGuideEntry> entries);
    // What goes between two entries instead of the separator text ("\n": one entry a line); empty
    // goes back to the separator text.
    void SetSeparator(std::string separator);
    InputManagement::KeyDevice ShownKeys() const { return m_device; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Refresh();

    std::vector<InputManagement::KeyGuideEntry> m_entries;
    std::string m_separator;
    InputManagement::KeyDevice m_device = InputManagement::KeyDevice::Keyboard;
    Engine::DisposablePtr m_follow;
    Engine::Connection m_localeChanged;
};

}  // namespace Zelt::App::UI
