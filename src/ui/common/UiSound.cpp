/*
 * Passes cue names on to the system sound effects, dropping empty ones first.
 */
#include "ui/common/UiSound.h"

namespace Zelt::App::UI::UiSound {

void PlaySystemSE(std::string_view cue) {
    if (!cue.empty()) Sound::SystemSE::Play(cue);
}

void PlaySE(std::string_view cue) { PlaySystemSE(cue); }

}  // namespace Zelt::App::UI::UiSound
