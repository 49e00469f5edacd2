/*
 * Decides where a scenario branches and makes a resumed event branch the same way again. Both
 * runners look up the outcome recorded for the command's index first: a valid one is replayed, -1
 * means nothing is recorded, so the new outcome is decided and stored, and -2 means a refused
 * record, so the outcome is decided but not stored. The player's choice also passes through the
 * option conditions, which read the run's map and deck records. SetContext has to come before
 * either operation; without a context both return an empty label.
 */
#include "event/scenario/ChoiceRunners.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "app/scenes/SceneArgumentUtility.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneShellServices.h"
#include "core/util/RandomExtensions.h"
#include "engine/runtime/Log.h"
#include "master/records/Card.h"
#include "save/records/DeckParameter.h"
#include "save/records/MapParameter.h"

namespace Zelt::App::Event {

namespace {

using Target = SelectConditionData::ConditionTarget;

// The whole text must be one decimal integer: "12" gives 12 and "-3" gives -3, while "12x", " 12",
// "+12" and a number too large for int all give 0. A malformed value therefore acts as the
// threshold 0 and raises no error.
int ParseValue(const std::string& text) {
    int n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    return ec == std::errc() && end == text.data() + text.size() ? n : 0;
}

// Every formula other than GreaterThanOrEqual counts as strictly less. With the value "50", an
// actual 50 passes the first and fails the second.
bool Compare(const SelectConditionData& condition, int actual) {
    const int n = ParseValue(condition.ConditionValue());
    return condition.Formula() == SelectConditionData::ConditionFormula::GreaterThanOrEqual ? actual >= n : actual < n;
}

// Whether `id` is one of the comma-separated parts (empty parts kept, nothing trimmed).
bool InList(std::string_view id, std::string_view list) {
    // Whole parts are compared: in "C1,C12" the id "C1" matches the first part only, and "C"
    // matches none. In "C1, C2" the second part keeps its leading space, so "C2" is not found.
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        // The part is tested before the exit below because the last one has no comma after it.
        if (list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start) == id) return true;
        if (comma == std::string_view::npos) return false;
        start = comma + 1;
    }
}

// The items are pointer-like; null entries are skipped, and an empty collection gives false.
template <class Items, class Pred>
bool Any(const Items& items, Pred pred) {
    for (const auto& item : items)
        if (item && pred(*item)) return true;
    return false;
}

// Null entries do not count, so the result can be lower than the collection's size.
template <class Items, class Pred>
int Count(const Items& items, Pred pred) {
    int n = 0;
    for (const auto& item : items)
        if (item && pred(*item)) ++n;
    return n;
}

// The outcome recorded for the command, or -1; one out of range is refused with a log line.
int RecordedIndex(EventContext& context, int commandIndex, std::size_t count, std::string_view what) {
    const auto& args = context.EventArgs();
    // A negative index means the command has no position to look up, so it runs as unrecorded.
    const auto* jump = args && commandIndex >= 0 ? args->GetJumpData(commandIndex) : nullptr;
    if (!jump) return -1;
    if (jump->SelectedIndex() >= 0 && static_cast<std::size_t>(jump->SelectedIndex()) < count) return jump->SelectedIndex();
    Engine::Log::Warning("The recorded " + std::string(what) + " " + std::to_string(jump->SelectedIndex()) + " of command " +
                         std::to_string(commandIndex) + " names none of its " + std::to_string(count) +
                         " entries; it runs as new");
    // Kept apart from -1 because the callers call Record only on -1: the refused entry stays, and
    // no second one is added for the same command.
    return -2;
}

// A fresh outcome joins the arguments' jump list and the run's resume point.
void Record(EventContext& context, int commandIndex, int selected) {
    const auto& args = context.EventArgs();
    if (!args || commandIndex < 0) return;
    // Added before the save, so that the saved arguments already hold this outcome.
    args->AddJumpData(commandIndex, selected);
    SceneManagement::SceneArgumentUtility::SaveSceneTransitionData(SceneManagement::SceneName::k_Event, args);
}

}  // namespace

bool IsConditionValid(const SelectConditionData& condition, const Save::Parameter::MapParameter& map,
                      Save::Parameter::DeckParameter& deck) {
    const auto& value = condition.ConditionValue();
    const auto& cards = deck.CardDataList();
    const auto charms = map.EquippedCharms();
    switch (condition.Condition()) {
        case Target::Money: return Compare(condition, map.Money());
        case Target::HP: return Compare(condition, map.HP());
        case Target::CardID: return Any(cards, [&](const auto& card) { return InList(card.CardID(), value); });
        // Categories are matched by enum name, so the condition's list holds names, not numbers.
        case Target::CardCategory:
            return Any(cards, [&](const auto& card) {
                return InList(Engine::EnumName(static_cast<Mst::Class::Card::CardCategory>(card.GetCardCategory())), value);
            });
        case Target::CardNum: return Compare(condition, cards.Count());
        case Target::AnyCardEnhance: return Any(cards, [](const auto& card) { return !card.IsMaxLevel(); });
        // The formula is not consulted here: one card of rarity n or higher is enough.
        case Target::AnyRarityCard: {
            const int n = ParseValue(value);
            return Any(cards, [n](const auto& card) { return card.GetRarity() >= n; });
        }
        case Target::CharmID: return Any(charms, [&](const auto& charm) { return InList(charm.CharmID(), value); });
        case Target::CharmNum: return Compare(condition, static_cast<int>(charms.size()));
        case Target::AnySubCharmAbility: return Any(charms, [](const auto& charm) { return charm.AnySubAbility(); });
        case Target::SpecialCardNum: return Compare(condition, deck.SpecialCardList().Count());
        // Charms that ignore loss are left out: three equipped charms, one of them with that
        // ability, compare as 2.
        case Target::LosePossibleCharmNum:
            return Compare(condition, Count(charms, [](const auto& charm) { return !charm.HasIgnoreCharmLostAbility(); }));
    }
    // Reached for a target that no case handles; the option carrying it is then not usable.
    return false;
}

bool IsOptionUsable(const SelectData& option, Run::RunContext* run) {
    if (!run) return true;
    return std::all_of(option.ConditionDatas().begin(), option.ConditionDatas().end(),
                       [run](const SelectConditionData& c) { return IsConditionValid(c, run->map, run->deck); });
}

void SelectCommandRunner::RegisterOperations(RunnerRegistry& registry) {
    // The lambda keeps this runner's address, so the runner must outlive its registration.
    // Returning Task<std::string> makes it a LabelTask, which the engine awaits.
    registry.Add<SelectCommand>(
        [this](const SelectCommand& command, Engine::CancellationToken ct) { return SetSelectArea(command, ct); });
}

Engine::Task<std::string> SelectCommandRunner::SetSelectArea(const SelectCommand& command, Engine::CancellationToken ct) {
    if (!m_context) co_return std::string();
    const auto& options = command.SelectDatas();
    const int commandIndex = m_context->CommandIndex(command);
    const int recorded = RecordedIndex(*m_context, commandIndex, options.size(), "choice");
    // A repeated choice offers only what was chosen; a fresh one what the run's state allows.
    ChoiceOffer offer{command, {}, recorded >= 0 ? recorded : -1, &m_context->EventRandom()};
    // One flag per option, so that usable[i] belongs to options[i]. With recorded 1 of three
    // options the flags are false, true, false. The conditions are not checked again on a replay,
    // since the run's state may have changed since the choice was made.
    for (std::size_t i = 0; i < options.size(); ++i)
        offer.usable.push_back(recorded >= 0 ? static_cast<int>(i) == recorded : IsOptionUsable(options[i], m_context->Run()));
    if (offer.FirstUsable() < 0) {
        Engine::Log::Error("The choice of command " + std::to_string(commandIndex) + " has no usable option; the event goes on");
        co_return std::string();
    }
    auto& stage = m_context->Stage();
    co_await SceneManagement::SceneShellServices::RunTutorialTask("Event", ct);
    stage.MenuInputStart();
    const int selected = co_await stage.ChooseTask(offer, ct);
    stage.MenuInputStop();
    // The range is tested before usable is indexed with the answer.
    if (selected < 0 || static_cast<std::size_t>(selected) >= options.size() || !offer.usable[selected]) {
        Engine::Log::Error("The choice of command " + std::to_string(commandIndex) + " was answered with option " +
                           std::to_string(selected) + ", which is not usable; the event goes on");
        co_return std::string();
    }
    // Only now is the answer known to be valid. A replayed choice has its entry already.
    if (recorded == -1) Record(*m_context, commandIndex, selected);
    co_return options[selected].Label();
}

void RandomJumpCommandRunner::RegisterOperations(RunnerRegistry& registry) {
    // Without a token parameter and with a plain string result this registers as Label, so the
    // engine calls it without awaiting.
    registry.Add<RandomJumpCommand>([this](const RandomJumpCommand& command) { return RandomJump(command); });
}

std::string RandomJumpCommandRunner::RandomJump(const RandomJumpCommand& command) {
    if (!m_context) return {};
    const auto& datas = command.Datas();
    const int commandIndex = m_context->CommandIndex(command);
    // Must come before the draw, which ends by indexing datas with at least 0.
    if (datas.empty()) {
        Engine::Log::Error("The random jump of command " + std::to_string(commandIndex) + " has no entries; the event goes on");
        return {};
    }
    const int recorded = RecordedIndex(*m_context, commandIndex, datas.size(), "random jump");
    // A replay returns before the draw, so it takes no number from the event's random generator.
    if (recorded >= 0) return datas[recorded].Label();
    std::vector<int> weights;
    weights.reserve(datas.size());
    for (const auto& data : datas) weights.push_back(data.Weight());
    // The weights stand in the order of datas, so the drawn position names the entry directly. A
    // negative result becomes entry 0.
    const int drawn = std::max(0, ZeltKit::RandomExtensions::WeightedRandom(weights, m_context->EventRandom()));
    if (recorded == -1) Record(*m_context, commandIndex, drawn);
    return datas[drawn].Label();
}

}  // namespace Zelt::App::Event
