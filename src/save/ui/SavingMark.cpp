/*
 * Drives a show/hide indicator from the store's saving flag and passes the store's failure reason
 * to an optional view. A change of the flag cancels the flow still playing and starts another,
 * which plays a transition to its end and then settles on the matching idle state. The view must
 * be set before Initialize, which otherwise subscribes to no failures.
 */
#include "save/ui/SavingMark.h"

#include "save/store/UserData.h"

namespace Zelt::App::Save::UI {

void SavingMark::Initialize() {
    auto saving = UserData::Instance().IsSavingRp();
    // A save already pending (the first start's defaults, a retry backing off) shows at once; a
    // lowered flag leaves the mark hidden as it starts.
    if (saving.Value()) PlayAnimation(true);
    saving.AsObservable().Skip(1).Subscribe([this](bool isSaving) { PlayAnimation(isSaving); }).AddTo(*this);
    if (!m_failureView) return;
    auto failure = UserData::Instance().SaveFailureRp();
    m_failureView(failure.Value());
    failure.AsObservable()
        .Skip(1)
        .Subscribe([this](const std::string& reason) {
            if (m_failureView) m_failureView(reason);
        })
        .AddTo(*this);
}

void SavingMark::ClearCts() {
    if (!m_cts) return;
    m_cts->Cancel();
    m_cts->Dispose();
    m_cts.reset();
}

void SavingMark::PlayAnimation(bool isSaving) {
    if (!m_animation) return;
    ClearCts();
    m_cts = std::make_unique<Engine::CancellationTokenSource>(
        Engine::CancellationTokenSource::CreateLinked({DestroyToken()}));
    PlayFlow(isSaving, m_cts->Token()).Forget();
}

Engine::Task<> SavingMark::PlayFlow(bool isSaving, Engine::CancellationToken ct) {
    auto animation = m_animation;
    co_await animation->PlayTask(isSaving ? k_show : k_hide, ct);
    // A cancelled flow must stop here, or its idle state would overwrite the transition that
    // replaced it.
    if (ct.IsCancellationRequested()) co_return;
    animation->Play(isSaving ? k_showIdle : k_hideIdle);
}

}  // namespace Zelt::App::Save::UI
