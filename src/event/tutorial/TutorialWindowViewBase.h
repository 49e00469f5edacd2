#pragma once
// What the tutorial manager knows of its window: one run shows a title and its pages until the player
// pages past the last one, and the input pause the manager holds for the whole tutorial.

#include <memory>
#include <string>
#include <vector>

#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

namespace Zelt::App::Tutorial::View {

class TutorialWindowViewBase {
public:
    struct PageData {
        std::string Text;
        std::string ImageAddress;  // empty: no picture
    };
    struct SetupData {
        std::string Title;
        std::vector<PageData> Pages;
    };
    // Ends the pause when destroyed.
    class IInputPause {
    public:
        virtual ~IInputPause() = default;
    };

    virtual ~TutorialWindowViewBase() = default;
    // Shows the pages and completes once the player has paged past the last one and the window has
    // closed. ct ends only the wait for input; the window still closes before the cancellation goes on.
    virtual Engine::Task<> ExecTask(SetupData setupData, Engine::CancellationToken ct) = 0;
    virtual std::unique_ptr<IInputPause> InputPause() = 0;
    // Shows the window's objects for a run, and hides them after it.
    virtual void SetShown(bool shown) = 0;

    // Every distinct "{word}" (letters, digits, '_') replaced by that word for the controller in use.
    static std::string ReplacePlatformWords(const std::string& src);
};

// One input's effect on the page shown.
enum class PageInput {
    Submit,        // the submit button
    Cancel,        // the cancel button: forward on the first page, back elsewhere
    CancelButton,  // the on-screen cancel button: only back
    LeftClick,     // a left click on the background
};

struct PageStep {
    int index = 0;        // the page shown after the input
    bool closed = false;  // paged past the last page
    bool changed = false; // the page changed (refreshed, with its sound)
};

PageStep StepPage(int index, int pageCount, PageInput input);

struct PageGuides {
    bool back = false;
    bool next = false;
    bool close = false;
};

PageGuides GuidesFor(int index, int pageCount);

}  // namespace Zelt::App::Tutorial::View
