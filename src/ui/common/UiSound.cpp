#include "ui/common/UiSound.h"

namespace Zelt::App::UI::UiSound {

namespace {
Sink& CurrentSink() {
    static Sink sink;
    return sink;
}
}  // namespace

void SetSink(Sink sink) { CurrentSink() = std::move(sink); }

void PlaySystemSE(std::string_view cue) {
    if (cue.empty()) return;
    if (Sink& sink = CurrentSink()) sink(std::string(cue));
}

void PlaySE(std::string_view cue) { PlaySystemSE(cue); }

}  // namespace Zelt::App::UI::UiSound
