/*
 * Tests that run custom render passes inside a drawn frame and check the resulting pixels. The
 * frame is 200 by 100 pixels, with one camera on each half, and its draw list holds markers at
 * which the passes of a camera run. Passes get there by being enqueued directly, by a renderer
 * feature, or from the signal raised as a camera begins rendering. The pipeline and the command
 * buffer pool are static state shared by the tests, so the fixture resets both before and after
 * each one. The last test repeats the check on an SDL window renderer.
 */
#include <memory>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Material.h"
#include "engine/render/RenderPass.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace Zelt::Engine::Test {
namespace {

// Red inverted is cyan, and green inverted is magenta.
const Color kCyan(0.0f, 1.0f, 1.0f, 1.0f);
const Color kMagenta(1.0f, 0.0f, 1.0f, 1.0f);

// Inverts the colour of its camera's target.
class InvertPass : public IRenderPass {
public:
    using IRenderPass::IRenderPass;
    void Execute(RenderContext& context) override {
        ++runs;
        sawDepth = context.HasDepth() || context.HasNormal();
        // The view covers the camera's own part of the frame, with coordinates starting at 0, so
        // the other half is left alone.
        const PixelView target = context.Target(RenderTargetIdentifier::CameraTarget());
        for (int y = 0; y < target.height; ++y) {
            for (int x = 0; x < target.width; ++x) {
                const Color c = target.GetPixel(x, y);
                // Alpha is kept. Inverting twice restores the colour, so an even number of runs on
                // one image would look like none; the run counter tells them apart.
                target.SetPixel(x, y, Color(1.0f - c.r, 1.0f - c.g, 1.0f - c.b, c.a));
            }
        }
    }
    int runs = 0;
    // Starts as true so that reading false proves the pass ran and found neither depth nor
    // normals.
    bool sawDepth = true;
};

// Copies the camera image through a material into a temporary target and back, as the post effects do.
class MaterialCopyPass : public IRenderPass {
public:
    explicit MaterialCopyPass(Material& m) : IRenderPass(RenderPassEvent::AfterSky), material(m) {}
    void Execute(RenderContext& context) override {
        CommandBuffer& cmd = CommandBufferPool::Get("CopyPass");
        // A width and height of -1 ask for the size of the camera's target.
        cmd.GetTemporaryRT(kTemp, -1, -1);
        cmd.Blit(RenderTargetIdentifier::CameraTarget(), kTemp, &material);
        // The way back uses no material, so the tint is applied only once.
        cmd.Blit(kTemp, RenderTargetIdentifier::CameraTarget());
        cmd.SetGlobalFloat("_Amount", 2.0f);
        context.ExecuteCommandBuffer(cmd);
        // The commands above are only recorded until the buffer is executed, so the temporary
        // target can be looked up only from here on.
        tempSize = {static_cast<float>(context.Target(kTemp).width), static_cast<float>(context.Target(kTemp).height)};
        CommandBufferPool::Release(cmd);
    }
    static constexpr int kTemp = 17;
    // Held by reference, so the material must outlive every drawing that runs this pass.
    Material& material;
    Vector2 tempSize;
};

class TestFeature : public RendererFeature {
public:
    void Create() override {
        ++created;
        // Made here so that the pass exists before the first drawing asks for it. The one object
        // is queued for each camera, and its run counter adds up over all of them.
        pass = std::make_shared<InvertPass>();
    }
    void AddRenderPasses(PassQueue& queue, const Camera& camera) override {
        seen.push_back(&camera);
        queue.EnqueuePass(pass);
    }
    int created = 0;
    std::shared_ptr<InvertPass> pass;
    std::vector<const Camera*> seen;
};

// The stand-in material's colour and texture; other material classes set them by their own names.
Material TintMaterial(Color color, std::shared_ptr<Texture> texture = nullptr) {
    Material material(Shader::Find("Sprites/Default"), "Tint");
    material.SetColor("_Color", color);
    if (texture) material.SetTexture("_MainTex", std::move(texture));
    return material;
}

class RenderPassTest : public RenderTest {
protected:
    RenderPassTest() {
        // Buffers or passes left from an earlier test would upset the pool counts and the pixels
        // checked here.
        RenderPipeline::Reset();
        CommandBufferPool::Reset();
        // The left camera is made first, and the tests expect the cameras to be visited in that
        // order.
        left = &MakeCamera("Left", Rect{0.0f, 0.0f, 0.5f, 1.0f});
        right = &MakeCamera("Right", Rect{0.5f, 0.0f, 0.5f, 1.0f});
    }
    ~RenderPassTest() override {
        // This body runs before the base fixture is destroyed, so the static state is cleared
        // while the fixture's members still exist.
        RenderPipeline::Reset();
        CommandBufferPool::Reset();
    }

    static Camera& MakeCamera(const std::string& name, Rect viewport) {
        auto& camera = SceneNode::Create(name).AddComponent<Camera>();
        camera.SetViewportRect(viewport);
        return camera;
    }

    // Target pixels, origin top-left.
    static DrawCommand Fill(float x, float y, float w, float h, Color c) {
        DrawCommand cmd;
        // Corners run bottom-left, top-left, top-right, bottom-right. The indices below make two
        // triangles that share the diagonal from bottom-left to top-right.
        const Vector2 p[4] = {{x, y + h}, {x, y}, {x + w, y}, {x + w, y + h}};
        for (int i : {0, 1, 2, 0, 2, 3}) cmd.vertices.push_back(DrawVertex{p[i], c, Vector2{}});
        return cmd;
    }
    // A marker without vertices. It only says at which point of the draw list the passes of this
    // camera and event run.
    static DrawCommand PassPoint(const Camera& camera, RenderPassEvent event) {
        DrawCommand cmd;
        cmd.kind = DrawKind::Pass;
        cmd.camera = &camera;
        cmd.passEvent = event;
        return cmd;
    }
    // Red everywhere, the passes after the sky, a green box in each half, the passes at the end.
    std::vector<DrawCommand> Frame() const {
        // The order decides what a pass sees: after the sky only the red background exists, while
        // after the UI the green boxes are there too. The boxes cover x and y from 10 to 29, and
        // the same shifted right by 100 for the other half.
        return {Fill(0, 0, 200, 100, kRed),
                PassPoint(*left, RenderPassEvent::AfterSky),
                PassPoint(*right, RenderPassEvent::AfterSky),
                Fill(10, 10, 20, 20, kGreen),
                Fill(110, 10, 20, 20, kGreen),
                PassPoint(*left, RenderPassEvent::AfterUi),
                PassPoint(*right, RenderPassEvent::AfterUi)};
    }
    SoftwareRenderer& DrawFrame() {
        // Created on the first drawing and reused by later ones in the same test.
        if (!renderer) renderer = std::make_unique<SoftwareRenderer>(sprites);
        renderer->Draw(Frame());
        return *renderer;
    }
    // Target pixels, origin top-left.
    Color Pixel(int x, int y) const { return renderer->GetPixel(x, y); }

    Camera* left = nullptr;
    Camera* right = nullptr;
};

TEST_F(RenderPassTest, AnEnqueuedPassRunsAtItsEventOnItsCameraThisFrameOnly) {
    auto pass = std::make_shared<InvertPass>(RenderPassEvent::AfterSky);
    pass->ConfigureInput(PassInput::Depth | PassInput::Normal);
    RenderPipeline::EnqueuePass(*left, pass);
    DrawFrame();
    EXPECT_EQ(pass->runs, 1);
    // Asking for an input does not mean getting it: the software renderer offers neither depth nor
    // normals, though the request stays on the pass.
    EXPECT_FALSE(pass->sawDepth);
    EXPECT_TRUE(HasInput(pass->Input(), PassInput::Normal));
    EXPECT_TRUE(SameColor(Pixel(50, 50), kCyan));
    EXPECT_TRUE(SameColor(Pixel(20, 20), kGreen));  // drawn after the pass
    EXPECT_TRUE(SameColor(Pixel(150, 50), kRed));   // the other camera
    // The pass was queued for the frame that ends here. The next drawing does not run it, so the
    // background stays red.
    app.StepFrames(1);
    DrawFrame();
    EXPECT_EQ(pass->runs, 1);
    EXPECT_TRUE(SameColor(Pixel(50, 50), kRed));
}

TEST_F(RenderPassTest, AnAfterUiPassSeesEverythingDrawn) {
    RenderPipeline::EnqueuePass(*right, std::make_shared<InvertPass>(RenderPassEvent::AfterUi));
    DrawFrame();
    // This point lies inside the right box, which was green before the inversion.
    EXPECT_TRUE(SameColor(Pixel(120, 20), kMagenta));
    EXPECT_TRUE(SameColor(Pixel(150, 50), kCyan));
    EXPECT_TRUE(SameColor(Pixel(20, 20), kGreen));
}

TEST_F(RenderPassTest, FeaturesAddPassesForEveryCameraInEveryDrawing) {
    auto feature = std::make_shared<TestFeature>();
    RenderPipeline::AddFeature(feature);
    EXPECT_EQ(feature->created, 1);
    DrawFrame();
    DrawFrame();
    // Two drawings with two cameras each give four calls, and the one shared pass runs four times.
    EXPECT_EQ(feature->seen, (std::vector<const Camera*>{left, right, left, right}));
    EXPECT_EQ(feature->pass->runs, 4);
    // Added anew for each drawing, so each drawing inverts once.
    EXPECT_TRUE(SameColor(Pixel(50, 50), kCyan));
    EXPECT_TRUE(SameColor(Pixel(150, 50), kCyan));
    feature->SetActive(false);
    DrawFrame();
    EXPECT_TRUE(SameColor(Pixel(50, 50), kRed));
    // An inactive feature is still registered, so removing it succeeds.
    EXPECT_TRUE(RenderPipeline::RemoveFeature(*feature));
    EXPECT_TRUE(RenderPipeline::Features(0).empty());
    EXPECT_THROW(RenderPipeline::AddFeature(feature, -1), ArgumentOutOfRangeError);
}

TEST_F(RenderPassTest, BeginCameraRenderingEnqueuesForThatCameraAndDrawing) {
    auto pass = std::make_shared<InvertPass>();
    std::vector<const Camera*> begun;
    // The handler refers to this test's local variables, so it must not be called once the test
    // has ended.
    Connection c = RenderPipeline::BeginCameraRendering().Connect([&](const Camera& camera) {
        begun.push_back(&camera);
        // The signal comes before the camera's passes are run, so a pass queued here still takes
        // part in the same drawing.
        if (&camera == right) RenderPipeline::EnqueuePass(camera, pass);
    });
    DrawFrame();
    EXPECT_EQ(begun, (std::vector<const Camera*>{left, right}));
    EXPECT_EQ(pass->runs, 1);
    EXPECT_TRUE(SameColor(Pixel(50, 50), kRed));
    EXPECT_TRUE(SameColor(Pixel(150, 50), kCyan));
}

TEST_F(RenderPassTest, CommandBuffersCopyThroughATemporaryTargetAndAMaterial) {
    Material half = TintMaterial(Color(0.5f, 1.0f, 1.0f, 1.0f));
    auto pass = std::make_shared<MaterialCopyPass>(half);
    RenderPipeline::EnqueuePass(*left, pass);
    DrawFrame();
    // Red (1, 0, 0) times the tint (0.5, 1, 1) gives (0.5, 0, 0).
    EXPECT_TRUE(SameColor(Pixel(50, 50), Color(0.5f, 0.0f, 0.0f, 1.0f)));
    EXPECT_TRUE(SameColor(Pixel(150, 50), kRed));
    EXPECT_EQ(pass->tempSize, Vector2(100.0f, 100.0f));  // the camera target's size
    EXPECT_EQ(RenderPipeline::GlobalFloat("_Amount"), 2.0f);
    // The pool made one buffer, and the pass has handed it back.
    EXPECT_EQ(CommandBufferPool::CountAll(), 1);
    EXPECT_EQ(CommandBufferPool::CountInactive(), 1);
}

// Runs a buffer someone filled.
class BufferPass : public IRenderPass {
public:
    void Execute(RenderContext& context) override { context.ExecuteCommandBuffer(buffer); }
    CommandBuffer buffer{"Buffer"};
};

TEST_F(RenderPassTest, ABlitFromNothingFillsWithTheMaterialsTexture) {
    const std::vector<std::uint32_t> blue(16, 0x0000ffffu);  // 0xRRGGBBAA
    Material tinted = TintMaterial(Color(1.0f, 1.0f, 1.0f, 1.0f), Texture::FromPixels(4, 4, blue));
    auto pass = std::make_shared<BufferPass>();
    // With an empty source there is no image to copy, so the material's own texture fills the
    // target. The white tint leaves its blue unchanged.
    pass->buffer.Blit({}, RenderTargetIdentifier::CameraTarget(), &tinted);
    // This blit logs a warning and is skipped, so the blue from the one before stays.
    pass->buffer.Blit(99, RenderTargetIdentifier::CameraTarget());  // never allocated
    RenderPipeline::EnqueuePass(*right, pass);
    DrawFrame();
    EXPECT_TRUE(SameColor(Pixel(150, 50), Color(0.0f, 0.0f, 1.0f, 1.0f)));
    EXPECT_TRUE(SameColor(Pixel(50, 50), kRed));
    EXPECT_EQ(app.Log().Lines(LogLevel::Warning),
              (std::vector<std::string>{"Render: 'Buffer' blits from the temporary target 99, which is not allocated."}));
}

TEST_F(RenderPassTest, PooledBuffersAreReusedCleared) {
    CommandBuffer& first = CommandBufferPool::Get("First");
    first.SetGlobalFloat("_X", 1.0f);
    CommandBufferPool::Release(first);
    CommandBuffer& again = CommandBufferPool::Get("Again");
    // The released buffer is handed out again as the same object, with a new name and no commands.
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.Name(), "Again");
    EXPECT_TRUE(again.Commands().empty());
    // The first buffer is still in use, so the pool has to make a second one.
    CommandBuffer& other = CommandBufferPool::Get("Other");
    EXPECT_NE(&other, &again);
    EXPECT_EQ(CommandBufferPool::CountAll(), 2);
    CommandBufferPool::Release(other);
    // Releasing twice is refused, and so is a buffer that did not come from the pool.
    EXPECT_THROW(CommandBufferPool::Release(other), InvalidOperationError);
    CommandBuffer stray;
    EXPECT_THROW(CommandBufferPool::Release(stray), InvalidOperationError);
}

TEST_F(RenderPassTest, APassThatThrowsIsLoggedAndTheDrawingGoesOn) {
    class Throwing : public IRenderPass {
        void Execute(RenderContext&) override { throw InvalidOperationError("boom"); }
    };
    RenderPipeline::EnqueuePass(*left, std::make_shared<Throwing>());
    auto invert = std::make_shared<InvertPass>();
    // Queued after the throwing pass, so its one run shows that the rest of the queue is still
    // worked through.
    RenderPipeline::EnqueuePass(*left, invert);
    DrawFrame();
    EXPECT_EQ(invert->runs, 1);
    EXPECT_EQ(app.Log().Lines(LogLevel::Error), (std::vector<std::string>{"Render: a render pass failed: boom"}));
}

// On SDL's dummy video driver: the window's software renderer, read back as the display would show it.
TEST_F(RenderPassTest, TheWindowRendererRunsPassesOnTheWindowsPixels) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    // The window has the same size as the frame, so the pixel positions used elsewhere hold here
    // too.
    SDL_Window* window = SDL_CreateWindow("Passes", 0, 0, 200, 100, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    std::vector<std::uint8_t> pixels(200 * 100 * 4);
    auto invert = std::make_shared<InvertPass>();
    {
        // The inner block destroys the renderer before the window it draws to.
        WindowRenderer window_renderer(window, sprites);
        RenderPipeline::EnqueuePass(*left, invert);
        window_renderer.Draw(Frame());
        // The pixels must be read while the renderer still exists. Each row takes 200 * 4 = 800
        // bytes.
        ASSERT_EQ(SDL_RenderReadPixels(window_renderer.Native(), nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), 200 * 4), 0);
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    const auto at = [&](int x, int y) {
        // Four bytes per pixel, in the order red, green, blue, alpha. The pixel (50, 50) starts at
        // (50 * 200 + 50) * 4 = 40200.
        const std::uint8_t* p = pixels.data() + (y * 200 + x) * 4;
        return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
    };
    EXPECT_EQ(invert->runs, 1);
    EXPECT_TRUE(SameColor(at(50, 50), kCyan));
    EXPECT_TRUE(SameColor(at(20, 20), kGreen));
    EXPECT_TRUE(SameColor(at(150, 50), kRed));
}

}  // namespace
}  // namespace Zelt::Engine::Test
