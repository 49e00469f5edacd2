#include "save/store/SaveHandlerBase.h"

#include <algorithm>
#include <climits>

#include "engine/prefs/PreferenceStore.h"
#include "engine/rx/ObservableSources.h"
#include "engine/runtime/Time.h"

namespace Zelt::App::Save::Handler {

using Engine::Log;
using Engine::PreferenceStore;

void SaveHandlerBase::Initialize() {
    if (m_flushSubject) return;
    m_flushSubject.emplace();
    // The throttle runs on unscaled time, so saves still reach the disk while the game is paused.
    m_requests = m_flushSubject->AsObservable().Subscribe([this](Engine::Unit) {
        double now = Engine::Time::UnscaledTime();
        m_lastRequest = now;
        if (!m_pendingSince) m_pendingSince = now;
    });
    // Without a pending request the tick has nothing to do, so it keeps no frame busy.
    m_ticks = Engine::Rx::EveryFrame(Engine::FramePhase::Update, [this] { return m_pendingSince ? 0 : INT_MAX; })
                  .Subscribe([this](int) { OnFrame(); });
}

void SaveHandlerBase::OnFrame() {
    if (!m_pendingSince) return;
    double now = Engine::Time::UnscaledTime();
    if (m_retryAt) {
        if (now >= *m_retryAt) RunSave();
        return;
    }
    if (now - m_lastRequest >= k_throttleSeconds || now - *m_pendingSince >= k_maxPostponeSeconds) RunSave();
}

bool SaveHandlerBase::HasKey(const std::string& key) { return PreferenceStore::Instance().Has(key); }

std::optional<std::string> SaveHandlerBase::ReadText(const std::string& key) {
    auto& store = PreferenceStore::Instance();
    if (!store.Has(key)) return std::nullopt;
    return store.GetString(key);
}

void SaveHandlerBase::WriteText(const std::string& key, const std::string& text) {
    PreferenceStore::Instance().SetString(key, text);
    SaveReserve(key);
}

bool SaveHandlerBase::HoldsText(const std::string& key) {
    auto value = PreferenceStore::Instance().GetValue(key);
    return !value || std::holds_alternative<std::string>(*value);
}

bool SaveHandlerBase::WasSetAside(const std::string& key) { return PreferenceStore::Instance().WasSetAside(key); }

void SaveHandlerBase::KeepCopy(const std::string& key, const std::string& copyKey) {
    auto value = PreferenceStore::Instance().GetValue(key);
    if (!value) return;
    PreferenceStore::Instance().SetValue(copyKey, std::move(*value));
    SaveReserve(copyKey);
}

void SaveHandlerBase::Remove(const std::string& key) { PreferenceStore::Instance().Delete(key); }

void SaveHandlerBase::SaveReserve(const std::string& key) {
    m_isSaving.SetValue(true);
    if (m_flushSubject) {
        m_flushSubject->OnNext(Engine::Unit{});
    } else {
        // Not initialised: no throttle runs, so remember the request for FlushNow.
        double now = Engine::Time::UnscaledTime();
        m_lastRequest = now;
        if (!m_pendingSince) m_pendingSince = now;
    }
    ZELT_LOG_INFO("Save Reserve: " + Engine::LogEscape(key));
}

bool SaveHandlerBase::OnSave() { return PreferenceStore::Instance().Flush(); }

std::string SaveHandlerBase::FailureReason() const {
    const std::string& error = PreferenceStore::Instance().LastFlushError();
    return error.empty() ? std::string("the save data could not be written") : error;
}

void SaveHandlerBase::RunSave() {
    ZELT_LOG_INFO("<color=lime>" + TypeName() + ".RunSave START</color>");
    bool ok = OnSave();
    ZELT_LOG_INFO("<color=lime>" + TypeName() + ".RunSave END</color>");
    if (ok) {
        m_pendingSince.reset();
        m_retryAt.reset();
        m_retryDelay = k_retrySeconds;
        m_failingSince.reset();
        if (!m_failure.Value().empty()) {
            Log::Info("<color=lime>" + TypeName() + ": saving works again.</color>");
            m_failure.SetValue(std::string());
        }
        m_isSaving.SetValue(false);
        return;
    }
    // The flag stays up (the saving mark shows, quit paths keep waiting); try again later.
    Log::Error("<color=red>" + TypeName() + ".RunSave failed; retrying</color>");
    const double now = Engine::Time::UnscaledTime();
    if (!m_failingSince) m_failingSince = now;
    if (now - *m_failingSince >= k_failureNoticeSeconds) {
        std::string reason = FailureReason();
        if (reason != m_failure.Value()) m_failure.SetValue(std::move(reason));
    }
    m_retryAt = now + m_retryDelay;
    m_retryDelay = std::min(m_retryDelay * 2.0, k_maxRetrySeconds);
}

bool SaveHandlerBase::FlushNow() {
    if (m_pendingSince) RunSave();
    return !m_pendingSince;
}

}  // namespace Zelt::App::Save::Handler
