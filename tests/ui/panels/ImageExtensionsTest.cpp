/*
 * Exercises loading textures into raw image elements by key, and checks that each use taken from
 * Stowage is given back. Loads are started through ImageExtensions, frames are stepped to let them
 * finish, and the use counts are then compared with the texture the element shows. The cases cover
 * overlapping, failed and cancelled loads, explicit release and destroyed elements. The last test
 * also checks that the bookkeeping tables shrink as elements go.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets/Stowage.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Lifecycle.h"
#include "engine/task/CancellationToken.h"
#include "engine/ui/TextureImage.h"
#include "ui/UiTestSupport.h"
#include "ui/panels/ImageExtensions.h"

namespace Zelt::App::UI {
namespace {

using namespace Zelt::Engine;

class RawImageLoadTest : public Testing::UiFixture {
protected:
    // The templates build nothing; registering them only makes the three keys loadable. Card/none
    // is left out so that it can serve as the unknown key.
    RawImageLoadTest() {
        for (const char* key : {"Card/a", "Card/b", "Card/c"}) Stowage::RegisterTemplate(key, [](SceneNode&) {});
    }

    // The node member follows the latest element only, so a test that makes several must destroy
    // each one before making the next.
    Ui::TextureImage& MakeRawImage() {
        node = &SceneNode::CreateUi("Picture");
        return node->AddComponent<Ui::TextureImage>();
    }

    SceneNode* node = nullptr;
};

TEST_F(RawImageLoadTest, TheNewerLoadWinsAndEveryReplacedTextureIsReleased) {
    auto& raw = MakeRawImage();
    raw.SetTexture("SceneTexture");
    // Both loads start before any frame runs, so the second overtakes the first while that is
    // still pending. The first task still completes, but its texture is neither shown nor held.
    auto first = ImageExtensions::LoadRawImageTask(raw, "Card/a");
    EXPECT_EQ(raw.Texture(), "");  // cleared before the load, though nothing was registered
    auto second = ImageExtensions::LoadRawImageTask(raw, "Card/b");
    app.StepFrames(2);
    EXPECT_TRUE(first.IsDone());
    EXPECT_TRUE(second.IsDone());
    EXPECT_EQ(raw.Texture(), "Card/b");
    EXPECT_EQ(Stowage::UseCount("Card/a"), 0);
    EXPECT_EQ(Stowage::UseCount("Card/b"), 1);

    // Even with the texture cleared by hand, the next load releases what the element still holds.
    raw.SetTexture("");
    // The old use is dropped inside the call itself, before any frame runs. What counts is the use
    // recorded for the element, not the texture name it shows at the moment.
    auto third = ImageExtensions::LoadRawImageTask(raw, "Card/c");
    EXPECT_EQ(Stowage::UseCount("Card/b"), 0);
    app.StepFrames(2);
    EXPECT_EQ(raw.Texture(), "Card/c");
    EXPECT_EQ(Stowage::UseCount("Card/c"), 1);

    // An empty address warns and keeps the texture.
    auto empty = ImageExtensions::LoadRawImageTask(raw, "");
    EXPECT_TRUE(empty.IsDone());
    const auto warnings = app.Log().Lines(LogLevel::Warning);
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), "アドレスが指定されていません"), 1);
    EXPECT_EQ(raw.Texture(), "Card/c");
    EXPECT_EQ(Stowage::UseCount("Card/c"), 1);

    ImageExtensions::ReleaseRawImage(raw);
    EXPECT_EQ(raw.Texture(), "");
    EXPECT_EQ(Stowage::UseCount("Card/c"), 0);
    ImageExtensions::ReleaseRawImage(raw);  // nothing left to release
    EXPECT_EQ(raw.Texture(), "");
}

// The old texture goes before the new key is tried, so a failed load leaves the element blank
// rather than showing the previous picture.
TEST_F(RawImageLoadTest, AnUnknownKeyIsLoggedAsAnExceptionAfterTheOldTextureIsReleased) {
    auto& raw = MakeRawImage();
    auto load = ImageExtensions::LoadRawImageTask(raw, "Card/a");
    app.StepFrames(2);
    ASSERT_EQ(raw.Texture(), "Card/a");
    auto unknown = ImageExtensions::LoadRawImageTask(raw, "Card/none");
    app.StepFrames(2);
    EXPECT_EQ(unknown.Status(), TaskStatus::Succeeded);  // the failure never reaches the caller
    EXPECT_EQ(raw.Texture(), "");
    EXPECT_EQ(Stowage::UseCount("Card/a"), 0);
    // The failure is logged exactly once, as an exception naming the key.
    const auto exceptions = app.Log().Lines(LogLevel::Exception);
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_NE(exceptions[0].find("Card/none"), std::string::npos);
    EXPECT_FALSE(app.Log().Contains("指定されたkeyがStowageに登録されていません"));
}

TEST_F(RawImageLoadTest, CancelledOrDestroyedElementsHoldNothing) {
    auto& raw = MakeRawImage();
    CancellationTokenSource cts;
    // Cancelled before the first frame. Callers can't tell this from the task's status, which is
    // Succeeded, and no exception is logged either.
    auto cancelled = ImageExtensions::LoadRawImageTask(raw, "Card/a", cts.Token());
    cts.Cancel();
    app.StepFrames(2);
    EXPECT_EQ(cancelled.Status(), TaskStatus::Succeeded);
    EXPECT_EQ(raw.Texture(), "");
    EXPECT_EQ(Stowage::UseCount("Card/a"), 0);
    EXPECT_TRUE(app.Log().Lines(LogLevel::Exception).empty());

    auto loaded = ImageExtensions::LoadRawImageTask(raw, "Card/b");
    app.StepFrames(2);
    EXPECT_EQ(Stowage::UseCount("Card/b"), 1);
    // A load still running when the element goes is dropped too.
    auto pending = ImageExtensions::LoadRawImageTask(raw, "Card/c");
    EXPECT_EQ(Stowage::UseCount("Card/b"), 0);
    Destroy(*node);
    app.StepFrames(2);
    EXPECT_TRUE(pending.IsDone());
    EXPECT_EQ(Stowage::UseCount("Card/c"), 0);
}

TEST_F(RawImageLoadTest, DestroyingTheElementReleasesItsTexture) {
    auto& raw = MakeRawImage();
    auto load = ImageExtensions::LoadRawImageTask(raw, "Card/a");
    app.StepFrames(2);
    ASSERT_EQ(Stowage::UseCount("Card/a"), 1);
    Destroy(*node);
    app.StepFrames(1);
    EXPECT_EQ(Stowage::UseCount("Card/a"), 0);
}


TEST_F(RawImageLoadTest, TheTablesHoldOnlyLiveElementsAndOneEndHookEach) {
    ImageExtensions::OnDidReload();
    auto& raw = MakeRawImage();
    // Four loads on one element, with Card/a used twice, must leave one entry in each table rather
    // than four.
    for (const char* key : {"Card/a", "Card/b", "Card/c", "Card/a"}) {
        auto load = ImageExtensions::LoadRawImageTask(raw, key);
        app.StepFrames(2);
    }
    auto sizes = ImageExtensions::Sizes();
    EXPECT_EQ(sizes.textureLoads, 1u);
    EXPECT_EQ(sizes.releases, 1u);
    EXPECT_EQ(sizes.watched, 1u);
    Destroy(*node);
    app.StepFrames(1);
    EXPECT_EQ(Stowage::UseCount("Card/a"), 0);

    // Elements come and go (freed memory is reused for the next one): nothing of the gone ones stays.
    for (int i = 0; i < 50; ++i) {
        auto& next = MakeRawImage();
        auto load = ImageExtensions::LoadRawImageTask(next, i % 2 ? "Card/b" : "Card/c");
        app.StepFrames(2);
        Destroy(*node);
        app.StepFrames(1);
    }
    sizes = ImageExtensions::Sizes();
    EXPECT_EQ(sizes.textureLoads, 0u);
    EXPECT_EQ(sizes.releases, 0u);
    EXPECT_EQ(sizes.watched, 0u);
    EXPECT_EQ(Stowage::UseCount("Card/b"), 0);
    EXPECT_EQ(Stowage::UseCount("Card/c"), 0);
}

}  // namespace
}  // namespace Zelt::App::UI
