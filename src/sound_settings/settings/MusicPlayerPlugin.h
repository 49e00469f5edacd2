#pragma once
// The phone music player's platform-neutral side: the picked piece of each music situation kept in the
// preference store under "PluginBGM_<situation>" as the JSON text the picker delivered, the queries on
// it, and the picking state machine (the picker's answers, the one-second window after which the
// closed-picker callback runs, the orientation check). The native picker and playback are the phone's;
// without them the picker entry reports "opened" at once and nothing is ever picked.

#include <functional>
#include <optional>
#include <string>

#include "sound_settings/sound/SystemBGM.h"

namespace Zelt::App::Settings {

using BGMType = Sound::BgmProcessor::BGMType;

class MusicPlayerPlugin {
public:
    struct Info {
        std::string title;
        std::string artist;
        std::string album;
        std::string url;
    };
    enum class Orientation { Unknown = 0, Portrait = 1, LandscapeLeft = 3, LandscapeRight = 4 };

    // The native picker entry; the default (no plug-in) reports the picker open at once.
    std::function<void(MusicPlayerPlugin&)> openPicker = [](MusicPlayerPlugin& self) { self.OnMediaPickerOpen(""); };
    // The clock of the one-second window (seconds) and the screen size; unscaled time and the screen by default.
    std::function<double()> now;
    std::function<std::pair<int, int>()> screenSize;

    static std::string MusicPlayerPluginSaveKeyName(BGMType type);
    // Empty text is not stored; text that is not a JSON object is refused with a warning. True when stored.
    static bool SaveMusicInfo(BGMType type, const std::string& infoString);
    static void DeleteMusicInfo(BGMType type);
    static std::string GetMusicInfo(BGMType type);
    // Nothing when nothing valid is stored (stored text that is not a JSON object is reported and refused).
    static std::optional<Info> ReadInfo(BGMType type);
    static std::optional<std::string> GetMusicTitle(BGMType type);
    static std::optional<std::string> GetMusicArtist(BGMType type);
    static std::optional<std::string> GetMusicAlbum(BGMType type);
    static std::optional<std::string> GetMusicURL(BGMType type);
    static bool IsCanPlay(BGMType type);
    bool IsPlayURL(BGMType type) const;

    // Playback only keeps the address asked to play; all answer false.
    bool Play(BGMType type, int volume);
    bool Stop();

    void GatName(BGMType type, std::function<void(bool errorClose)> closed, std::function<void()> picked);
    void OnMediaPickerOpen(const std::string& status);
    void OnMediaPicker(const std::string& infoString);
    void OnMediaPickerDidCancel(const std::string& infoString);
    void OnMediaPickerDidError(const std::string&) {}
    void Start() { m_oldOrientation = GetOrientation(); }
    // Once a frame.
    void Update();
    Orientation GetOrientation() const;
    bool IsPicking() const { return m_inout; }

private:
    double Now() const;
    std::pair<int, int> Screen() const;
    void RunClosed();

    BGMType m_type = BGMType::Etc;
    std::string m_bgmURL;
    std::function<void(bool)> m_gatNameCallback;
    std::function<void()> m_gatNameSetCallback;
    bool m_inout = false;
    bool m_isOpen = false;
    bool m_isCall = false;
    double m_startTime = 0.0;
    double m_callTime = 0.0;
    bool m_errorClose = false;
    int m_startScreenWidth = 0;
    int m_startScreenHeight = 0;
    Orientation m_oldOrientation = Orientation::Unknown;
};

}  // namespace Zelt::App::Settings
