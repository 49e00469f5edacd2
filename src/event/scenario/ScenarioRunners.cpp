/*
 * Carries out scenario commands by giving the registry one handler per command type. Handlers that
 * must wait for time or the player return a Task, while the others act at once. Text, voices and
 * dialogs go to the stage. Money and HP handlers work on the map record that Map() picks, and
 * leave it alone when the context says the change is a replayed one. Many handlers capture their
 * runner, so a runner must live as long as the registry may call it.
 */
#include "event/scenario/ScenarioRunners.h"

#include <cmath>
#include <cstdio>

#include "engine/runtime/Log.h"
#include "progress/achievement/AchievementManager.h"
#include "save/records/MapParameter.h"
#include "save/store/UserData.h"

#include "core/text/TextTable.h"
#include "engine/runtime/Errors.h"
#include "engine/task/TaskCompletionSource.h"
#include "engine/task/Waits.h"
#include "master/records/Glossary.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Event {

using Engine::CancellationToken;
using Engine::Task;

// An empty entry means no text and is returned as it is, without asking the table.
std::string GetStoryText(const std::string& entryName) {
    if (entryName.empty()) return entryName;
    return TextTable::GetStoryText(entryName);
}

// Unlike the plain actions, this handler returns a value: the registry receives whatever DoJump
// gives back.
void JumpCommandRunner::RegisterOperations(RunnerRegistry& registry) {
    registry.Add<JumpCommand>([](const JumpCommand& command) { return DoJump(command); });
}

void CommonCommandRunner::RegisterOperations(RunnerRegistry& registry) {
    // Needs no runner instance, whereas the dialog handler below captures this to reach the stage.
    registry.Add<WaitSecCommand>([](const WaitSecCommand& command, CancellationToken ct) { return WaitSec(command, ct); });
    registry.Add<SetSystemDialogCommand>(
        [this](const SetSystemDialogCommand& command, CancellationToken ct) { return SetSystemDialog(command, ct); });
}

Task<> CommonCommandRunner::WaitSec(const WaitSecCommand& command, CancellationToken ct) {
    // Zero and negative times finish at once, without starting a delay.
    if (command.WaitSec() <= 0) co_return;
    // Scaled time follows the game's time scale, so the wait is not tied to real seconds.
    co_await Engine::Delay(command.WaitSec(), Engine::TimeKind::Scaled, ct);
}

// The glossary goes first and the story text is the fallback, also when the glossary table is not
// there. A record that is found wins even if its text is empty; the flag picks its name instead of
// its text.
std::string CommonCommandRunner::GlossaryOrStoryText(const std::string& entry, bool name) {
    auto table = Mst::MstMemoryManager::Glossary();
    Mst::Tables::GlossaryTable::Ptr record;
    if (!entry.empty() && table && table->TryFindByMasterID(entry, record)) return name ? record->Name().Str() : record->Text().Str();
    return GetStoryText(entry);
}

// The token is left unnamed: the dialog is awaited without being given a way to cancel.
Task<> CommonCommandRunner::SetSystemDialog(const SetSystemDialogCommand& command, CancellationToken) {
    std::string title = GlossaryOrStoryText(command.TitleEntry(), true);
    std::string message = GlossaryOrStoryText(command.MessageEntry(), false);
    std::string button = GlossaryOrStoryText(command.ButtonEntry(), false);
    // Reached when no button entry was given and also when the entry led to empty text. The
    // glossary's OK text then fills in, and if it is missing the error is thrown before any dialog
    // appears.
    if (button.empty()) {
        auto table = Mst::MstMemoryManager::Glossary();
        Mst::Tables::GlossaryTable::Ptr ok;
        if (!table || !table->TryFindByMasterID("button_ok_0", ok))
            throw Engine::KeyNotFoundError("The glossary has no record button_ok_0.");
        button = ok->Text().Str();
    }
    co_await m_stage.ShowSystemDialog(std::move(title), std::move(message), std::move(button));
}

void TextBoxCommandRunner::RegisterOperations(RunnerRegistry& registry) {
    registry.Add<SetTextBoxCommand>([this](const SetTextBoxCommand& command, CancellationToken ct) { return SetTextBox(command, ct); });
    registry.Add<SetTextBoxActiveCommand>([this](const SetTextBoxActiveCommand& command) { SetTextBoxActive(command); });
}

// Without a context voices are played; otherwise the setting for the kind of scenario, event or
// story, decides.
bool TextBoxCommandRunner::IsPlayVoice() const {
    if (!m_context) return true;
    switch (m_context->Type()) {
        case EventContext::EventType::Event: return m_context->Settings().isEventScenarioPlayVoice;
        case EventContext::EventType::Story: return m_context->Settings().isStoryScenarioPlayVoice;
    }
    return true;
}

// Does nothing without a context, while SetTextBox throws in that case.
void TextBoxCommandRunner::SetTextBoxActive(const SetTextBoxActiveCommand& command) {
    if (m_context) m_context->Stage().SetTextBoxActive(command.IsActive());
}

// Shows one line, starts its voices and then waits until the player moves on or the run is
// cancelled. The input is opened only for the length of that wait.
Task<> TextBoxCommandRunner::SetTextBox(const SetTextBoxCommand& command, CancellationToken ct) {
    if (!m_context) throw Engine::InvalidOperationError("The text box runner has no event context.");
    auto& stage = m_context->Stage();
    auto& input = m_context->InputData();
    // The cursor is hidden while the speaker and the line are being replaced.
    stage.SetCursorActive(false);
    stage.SetSpeakerName(GetStoryText(command.SpeakerNameEntry()));
    stage.SetText(GetStoryText(command.TextEntry()));
    stage.SetCursorActive(true);
    // Kept in a local because the same list is needed again to stop the voices. A single voice
    // becomes a list of one, even when its ID is empty.
    std::vector<std::string> voices =
        command.PlayType() == PlayVoiceType::Multiple ? command.MultiVoiceIDs() : std::vector<std::string>{command.VoiceID()};
    if (IsPlayVoice()) stage.PlayVoices(voices);
    // The first submit of the event's input or tap on the screen, whichever comes first.
    Engine::TaskCompletionSource<> advanced;
    // Submit and tap share this handler. TrySetResult lets the first one finish the wait and makes
    // a later one harmless.
    auto done = [advanced]() mutable { advanced.TrySetResult(); };
    auto submit = input.OnSubmit().Connect(done);
    auto tap = input.OnTap().Connect(done);
    stage.MenuInputStart();
    input.Valid = true;
    // Comes after the handlers are connected and the input is valid, so a listener that answers at
    // once still completes the wait.
    input.OnWaitingForPlayer().Invoke();
    // Cancelling competes with the player's input for the same source, and whichever comes first
    // settles it.
    auto cancelled = ct.Register([advanced, ct]() mutable { advanced.TrySetCanceled(ct); });
    try {
        co_await advanced.Task();
    } catch (const Engine::OperationCanceledError&) {
        // The run is ending (a skip): the input and the menu stay as they are.
        stage.StopVoices(voices);
        // Passed on so that the caller sees a cancelled run and not a line the player has
        // finished.
        throw;
    }
    // Reached only when the player moved on. It closes what was opened before the wait, so later
    // input does not count for this line.
    input.Valid = false;
    stage.MenuInputStop();
    stage.StopVoices(voices);
}

void EventCommandRunner::RegisterOperations(RunnerRegistry& registry) {
    registry.Add<BattleSetCommand>([this](const BattleSetCommand& command) { BattleSet(command); });
    registry.Add<MoneyChangeCommand>([this](const MoneyChangeCommand& command) { MoneyGet(command); });
    registry.Add<MoneyDoubleCommand>([this](const MoneyDoubleCommand& command) { MoneyDouble(command); });
    registry.Add<HPChangeCommand>([this](const HPChangeCommand& command) { HPChange(command); });
    registry.Add<MaxHPChangeCommand>([this](const MaxHPChangeCommand& command) { MaxHPChange(command); });
}

namespace {

// Half to even, from the double the single-precision product widens to.
int RoundHalfEven(float value) { return static_cast<int>(std::nearbyint(static_cast<double>(value))); }

// Used for the log alone. The format drops trailing zeros: 1.5 gives "1.5" and 2 gives "2".
std::string Factor(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

}  // namespace

// Prefers the map of the context's run and falls back to the one in the user data. The caller does
// not own the result and must check it for null.
Save::Parameter::MapParameter* EventCommandRunner::Map() {
    if (m_context && m_context->Run()) return &m_context->Run()->map;
    return Save::UserData::Instance().Map().Data().get();
}

// The sign is kept, so a negative value takes HP away. Halves go to the even neighbour: 10 percent
// of a maximum of 75 is 7.5 and gives 8, while 10 percent of 25 is 2.5 and gives 2.
int EventCommandRunner::HPDelta(HPCalculateType type, int value, const Save::Parameter::MapParameter& map) {
    switch (type) {
        case HPCalculateType::Fixed: return value;
        case HPCalculateType::Percent: return RoundHalfEven(static_cast<float>(map.MaxHP() * value) * 0.01f);
        case HPCalculateType::CurrentHPPercent: return RoundHalfEven(static_cast<float>(map.HP() * value) * 0.01f);
    }
    // Only a type outside the enumeration gets here, and it changes nothing.
    return 0;
}

void EventCommandRunner::MoneyGet(const MoneyChangeCommand& command) {
    auto* map = Map();
    // A replayed change returns before the achievement call as well, so the same money is not
    // counted twice.
    if (!map || (m_context && m_context->SkipReplayed("money"))) return;
    map->SetMoney(map->Money() + command.Num());
    // The amount asked for, also when it was negative or clamped.
    Achievement::AchievementManager::Instance().OnAddMoney(command.Num());
    ZELT_LOG_INFO("金額変動: " + std::to_string(command.Num()));
}

// With 75 money and a factor of 1.5 the product is 112.5, which rounds to the even 112. It shares
// the "money" key with MoneyGet for the replay test.
void EventCommandRunner::MoneyDouble(const MoneyDoubleCommand& command) {
    auto* map = Map();
    if (!map || (m_context && m_context->SkipReplayed("money"))) return;
    const int money = map->Money();
    const int product = RoundHalfEven(static_cast<float>(money) * command.Magnification());
    map->SetMoney(product);
    // Logs the product as computed, before any limit the map puts on it.
    ZELT_LOG_INFO("金額倍化：" + std::to_string(money) + " × " + Factor(command.Magnification()) + " = " +
                  std::to_string(product));
}

void EventCommandRunner::HPChange(const HPChangeCommand& command) {
    auto* map = Map();
    if (!map || (m_context && m_context->SkipReplayed("HP"))) return;
    // Worked out from the map before it is changed, so a percentage refers to the HP the player
    // had when the command began.
    const int delta = HPDelta(command.CalculateType(), command.Value(), *map);
    map->SetHP(map->HP() + delta);
    ZELT_LOG_INFO("HP変動: " + std::to_string(delta));
}

// A percentage is taken of the old maximum, or of the current HP for CurrentHPPercent. Only the
// maximum is set here.
void EventCommandRunner::MaxHPChange(const MaxHPChangeCommand& command) {
    auto* map = Map();
    if (!map || (m_context && m_context->SkipReplayed("maximum HP"))) return;
    const int delta = HPDelta(command.CalculateType(), command.Value(), *map);
    map->SetMaxHP(map->MaxHP() + delta);
    ZELT_LOG_INFO("最大HP変動: " + std::to_string(delta));
}

// The handlers are empty on purpose: they give the spawn types an entry in the registry, though
// there is nothing left to do when the walk reaches them.
void SpawnCommandRunner::RegisterOperations(RunnerRegistry& registry) {
    registry.Add<SpawnCharacterCommand>([](const SpawnCharacterCommand&) {});
    registry.Add<SpawnBackgroundCommand>([](const SpawnBackgroundCommand&) {});
    registry.Add<SpawnIconCommand>([](const SpawnIconCommand&) {});
}

// Only hands the ID to the context; without one the command has no effect.
void EventCommandRunner::BattleSet(const BattleSetCommand& command) {
    if (m_context) m_context->BattleSet(command.BattleID());
}

}  // namespace Zelt::App::Event
