/*
 * Keeps one picked piece per music situation in the preference store and runs the timing of a
 * picking. GatName stores the two callbacks and calls the picker, whose answers arrive through the
 * OnMediaPicker methods. Those answers only store the piece and set flags; Update, called each
 * frame, decides when the closed callback runs. The static queries parse the stored text anew on
 * each call, so they see a save or a delete at once.
 */
#include "sound_settings/settings/MusicPlayerPlugin.h"

#include "engine/data/Json.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"

namespace Zelt::App::Settings {

namespace {

// Only text that is not a JSON object fails. A field that is missing or not a string stays empty:
// {"title":"A","url":5} gives the title "A" and an empty address.
std::optional<MusicPlayerPlugin::Info> ParseInfo(const std::string& text) {
    auto json = Engine::Json::Parse(text);
    if (!json || !json->is_object()) return std::nullopt;
    MusicPlayerPlugin::Info info;
    auto field = [&](const char* key, std::string& out) {
        auto it = json->find(key);
        if (it != json->end() && it->is_string()) out = it->get<std::string>();
    };
    field("title", info.title);
    field("artist", info.artist);
    field("album", info.album);
    field("url", info.url);
    return info;
}

// These names are part of the preference keys, so renaming one would leave pieces already stored
// under the old key unread. A value outside the enum shares the key of Etc.
const char* TypeName(BGMType type) {
    switch (type) {
        case BGMType::Etc: return "Etc";
        case BGMType::Title: return "Title";
        case BGMType::Home: return "Home";
        case BGMType::Battle: return "Battle";
        case BGMType::BattleBoss: return "BattleBoss";
    }
    return "Etc";
}

}  // namespace

std::string MusicPlayerPlugin::MusicPlayerPluginSaveKeyName(BGMType type) { return std::string("PluginBGM_") + TypeName(type); }

bool MusicPlayerPlugin::SaveMusicInfo(BGMType type, const std::string& infoString) {
    if (infoString.empty()) return false;
    // The parse is only a check; the text is stored as delivered, with any further fields it
    // holds.
    if (!ParseInfo(infoString)) {
        Engine::Log::Warning("MusicPlayerPlugin: the picked piece for " + MusicPlayerPluginSaveKeyName(type) +
                             " is not valid JSON; it is not stored.");
        return false;
    }
    auto& store = Engine::PreferenceStore::Instance();
    store.SetString(MusicPlayerPluginSaveKeyName(type), infoString);
    store.Flush();
    return true;
}

void MusicPlayerPlugin::DeleteMusicInfo(BGMType type) {
    auto& store = Engine::PreferenceStore::Instance();
    store.Delete(MusicPlayerPluginSaveKeyName(type));
    store.Flush();
}

std::string MusicPlayerPlugin::GetMusicInfo(BGMType type) {
    return Engine::PreferenceStore::Instance().GetString(MusicPlayerPluginSaveKeyName(type), "");
}

std::optional<MusicPlayerPlugin::Info> MusicPlayerPlugin::ReadInfo(BGMType type) {
    const std::string text = GetMusicInfo(type);
    // An absent key and an empty stored text look the same here, and neither is worth a warning.
    if (text.empty()) return std::nullopt;
    auto info = ParseInfo(text);
    if (!info)
        Engine::Log::Warning("MusicPlayerPlugin: the stored piece under " + MusicPlayerPluginSaveKeyName(type) +
                             " is not valid JSON; it is ignored.");
    return info;
}

std::optional<std::string> MusicPlayerPlugin::GetMusicTitle(BGMType type) {
    auto info = ReadInfo(type);
    // Nullopt means that no valid piece is stored; an empty string means that the piece has no
    // title. The three getters below keep the same distinction.
    return info ? std::optional<std::string>(info->title) : std::nullopt;
}
std::optional<std::string> MusicPlayerPlugin::GetMusicArtist(BGMType type) {
    auto info = ReadInfo(type);
    return info ? std::optional<std::string>(info->artist) : std::nullopt;
}
std::optional<std::string> MusicPlayerPlugin::GetMusicAlbum(BGMType type) {
    auto info = ReadInfo(type);
    return info ? std::optional<std::string>(info->album) : std::nullopt;
}
std::optional<std::string> MusicPlayerPlugin::GetMusicURL(BGMType type) {
    auto info = ReadInfo(type);
    return info ? std::optional<std::string>(info->url) : std::nullopt;
}

bool MusicPlayerPlugin::IsCanPlay(BGMType type) {
    auto url = GetMusicURL(type);
    return url && !url->empty();
}

bool MusicPlayerPlugin::IsPlayURL(BGMType type) const {
    auto url = GetMusicURL(type);
    // After Stop the kept address is empty, and the test for that makes the answer false.
    return url && !url->empty() && !m_bgmURL.empty() && *url == m_bgmURL;
}

bool MusicPlayerPlugin::Play(BGMType type, int /*volume*/) {
    auto url = GetMusicURL(type);
    // A piece without an address leaves the previously kept one in place.
    if (url && !url->empty()) m_bgmURL = *url;
    return false;
}

bool MusicPlayerPlugin::Stop() {
    m_bgmURL.clear();
    return false;
}

double MusicPlayerPlugin::Now() const { return now ? now() : Engine::Time::UnscaledTime(); }

std::pair<int, int> MusicPlayerPlugin::Screen() const {
    return screenSize ? screenSize() : std::pair<int, int>{Engine::Screen::Width(), Engine::Screen::Height()};
}

void MusicPlayerPlugin::GatName(BGMType type, std::function<void(bool)> closed, std::function<void()> picked) {
    // Assumes an error until the picker answers: OnMediaPicker and OnMediaPickerDidCancel clear
    // the flag, so a close without either is reported to the callback as an error.
    m_errorClose = true;
    std::tie(m_startScreenWidth, m_startScreenHeight) = Screen();
    m_gatNameCallback = std::move(closed);
    m_gatNameSetCallback = std::move(picked);
    // The state has to be set before the picker is called. The default picker calls
    // OnMediaPickerOpen from inside openPicker, and resetting m_isOpen afterwards would lose that
    // answer.
    m_inout = true;
    m_isOpen = false;
    m_isCall = true;
    m_callTime = Now();
    if (openPicker) openPicker(*this);
    m_type = type;
}

void MusicPlayerPlugin::OnMediaPickerOpen(const std::string&) {
    // Starts the one-second window anew from the moment of opening, in place of the one counted
    // from the call.
    m_startTime = Now();
    m_isOpen = true;
}

void MusicPlayerPlugin::OnMediaPicker(const std::string& infoString) {
    // Cleared even when the text is then refused: the picker did answer, so the close is no error,
    // though the picked callback does not run.
    m_errorClose = false;
    // A piece that could not be stored is not reported as picked.
    if (SaveMusicInfo(m_type, infoString) && m_gatNameSetCallback) m_gatNameSetCallback();
}

void MusicPlayerPlugin::OnMediaPickerDidCancel(const std::string&) { m_errorClose = false; }

MusicPlayerPlugin::Orientation MusicPlayerPlugin::GetOrientation() const {
    const auto [width, height] = Screen();
    // Compares with the screen size taken when the picking began, which counts as landscape. After
    // a start at 1920 by 1080, a screen of 1080 by 1920 is Portrait, 1920 by 1080 is LandscapeLeft
    // and any other size is Unknown. A square screen meets both tests and gives Portrait.
    if (width == m_startScreenHeight && height == m_startScreenWidth) return Orientation::Portrait;
    if (width == m_startScreenWidth && height == m_startScreenHeight) return Orientation::LandscapeLeft;
    return Orientation::Unknown;
}

void MusicPlayerPlugin::RunClosed() {
    if (m_gatNameCallback) m_gatNameCallback(m_errorClose);
}

void MusicPlayerPlugin::Update() {
    if (m_isOpen) {
        // With the picker opened at 10.0, an update at 10.9 still waits and one at 11.0 closes.
        if (Now() - m_startTime < 1.0) return;
        m_startTime = Now();
        // The flags drop before the callback runs, so IsPicking already answers false inside it.
        m_inout = m_isOpen = false;
        RunClosed();
        return;
    }
    if (m_inout) {
        if (!m_isCall) {
            const Orientation orientation = GetOrientation();
            if (orientation == m_oldOrientation) return;
            m_oldOrientation = orientation;
            if (orientation == Orientation::Portrait) {
                m_isCall = true;
                m_callTime = Now();
                if (openPicker) openPicker(*this);
            }
            return;
        }
        // Reached when the picker was called but has not reported itself open. The picking then
        // ends a second after the call, so the caller is not left waiting.
        if (Now() - m_callTime < 1.0) return;
        m_callTime = Now();
        m_isCall = m_inout = m_isOpen = false;
        RunClosed();
        return;
    }
    const Orientation orientation = GetOrientation();
    if (orientation == m_oldOrientation) return;
    m_oldOrientation = orientation;
    if (orientation == Orientation::LandscapeLeft || orientation == Orientation::LandscapeRight) RunClosed();
}

}  // namespace Zelt::App::Settings
