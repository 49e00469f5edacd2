/*
 * Drives the encrypted bundle provider from a location to an opened or refused bundle, with real
 * files in a temporary content root and a fake transport in place of the network. A relative id is
 * read from the root, while an address with a scheme goes to the web client. On both routes the
 * bytes must match the listed SHA-256 digest and then open with the sugar's password, salted with
 * the bundle's name. Handles end only when the app steps, so tests step before reading a result.
 * Sources and sugar are static and are restored after each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <fstream>

#include "core/assets/BundleEncryptor.h"
#include "core/assets/EncryptedBundleAsset.h"
#include "core/assets/ZeltEncAssetBundleProvider.h"
#include "engine/assets/Stowage.h"
#include "engine/platform/Digest.h"
#include "engine/platform/WebFakeTransport.h"
#include "engine/runtime/Errors.h"
#include "engine/testkit/TestApp.h"

namespace ZeltKit {
namespace {

using namespace Zelt::Engine;

std::vector<std::uint8_t> TextBytes(std::string_view text) { return {text.begin(), text.end()}; }

class BundleProviderTest : public ::testing::Test {
protected:
    BundleProviderTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name together give each test its own directory, even when several
        // processes run at once.
        m_root = std::filesystem::temp_directory_path() /
                 ("zelt-bundles-" + std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root / "content" / "bundles");
        // Both values are shared by the whole process, so they are saved before this test
        // overwrites them.
        m_savedSources = BundleSources::Current();
        m_savedSugar = ZeltEncAssetBundleResource::sugar;
        // The pointer refers to a member of this fixture. The destructor puts the old sources back
        // before that member is destroyed, so no later test sees a dangling client.
        BundleSources::Current() = {.fileRoot = m_root / "content", .web = &m_web};
        m_contents = {{"Prefabs/Card.json", TextBytes("{\"cost\":1}")}, {"Texts/a.txt", TextBytes("abc")}};
    }
    ~BundleProviderTest() override {
        BundleSources::Current() = m_savedSources;
        ZeltEncAssetBundleResource::sugar = m_savedSugar;
        std::error_code ec;
        // The overload with an error code does not throw for a file that can't be removed; an
        // exception leaving a destructor would end the process.
        std::filesystem::remove_all(m_root, ec);
    }

    // The name is the salt, so it must equal the file name without extension under which the bytes
    // are later requested.
    std::vector<std::uint8_t> Encrypted(const std::string& name, const std::string& password) {
        return EncryptBundleBytes(AssetBundle::Build(m_contents), name, password);
    }
    // Writes the file and gives its digest, as the catalogue lists it.
    std::string WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
        // The temporary stream closes at the end of the statement, so the file is complete when
        // the digest is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return Digest::ToHex(Digest::Sha256(bytes));
    }
    // Provides and steps until the handle ends.
    Task<std::shared_ptr<ZeltEncAssetBundleResource>> Provide(BundleLocation location, int frames = 3) {
        // The handle is returned through its completion, so a failure does not show here. It is
        // thrown when the test calls Result().
        ProvideHandle handle(std::move(location));
        m_provider.Provide(handle);
        EXPECT_FALSE(handle.IsDone());  // never synchronous
        app.StepUntil([&] { return handle.IsDone(); }, frames);
        return handle.Completion();
    }

    Zelt::Engine::Test::TestApp app;
    // Must be declared before m_web, which takes a reference to it when it is constructed.
    FakeWebTransport m_transport;
    WebClient m_web{m_transport};
    ZeltEncAssetBundleProvider m_provider;
    std::filesystem::path m_root;
    AssetBundle::Contents m_contents;
    BundleSources m_savedSources;
    MakeSugar m_savedSugar;
};

TEST_F(BundleProviderTest, TheFileRouteOpensTheBundleWithTheSugarsPassword) {
    // The sugar is a callable that yields the password. The bundle below is written with the same
    // text, so the keys agree.
    ZeltEncAssetBundleResource::sugar = [] { return std::string("Zelt Product"); };
    const auto digest = WriteFile(m_root / "content/bundles/Battle.bundle", Encrypted("Battle", "Zelt Product"));
    auto task = Provide({.internalId = "bundles/Battle.bundle", .sha256 = digest});
    ASSERT_EQ(task.Status(), TaskStatus::Succeeded);
    auto resource = task.Result();
    ASSERT_NE(resource->GetAssetBundle(), nullptr);
    EXPECT_EQ(resource->GetAssetBundle()->LoadBytes("Texts/a.txt"), TextBytes("abc"));
    EXPECT_EQ(resource->GetProgress(), 1.0f);
    EXPECT_TRUE(m_transport.SentUrls().empty());

    const BundleLocation location{"bundles/Battle.bundle", {}};
    // Release takes the bundle away but not the resource object, which the shared pointer still
    // holds. The location needs no digest for this.
    m_provider.Release(&location, resource.get());
    EXPECT_EQ(resource->GetAssetBundle(), nullptr);
}

TEST_F(BundleProviderTest, ABundleThatWillNotOpenIsAFailure) {
    // Written with the default password, read with the product name: the key does not match.
    const auto digest = WriteFile(m_root / "content/bundles/Battle.bundle",
                                  Encrypted("Battle", BundleCryptoSettings().defaultPassword));
    ZeltEncAssetBundleResource::sugar = [] { return std::string("Zelt Product"); };
    auto task = Provide({.internalId = "bundles/Battle.bundle", .sha256 = digest});
    EXPECT_THROW(task.Result(), AssetLoadError);

    // The same file under another name (another salt) does not open either.
    ZeltEncAssetBundleResource::sugar = m_savedSugar;
    // The bytes and their digest are unchanged; only the salt taken from the name turns from
    // "Battle" into "Other".
    std::filesystem::copy_file(m_root / "content/bundles/Battle.bundle",
                               m_root / "content/bundles/Other.bundle");
    auto renamed = Provide({.internalId = "bundles/Other.bundle", .sha256 = digest});
    EXPECT_THROW(renamed.Result(), AssetLoadError);
    // With the default password and the first name the same file opens, which shows that the two
    // failures above were not caused by its content.
    auto original = Provide({.internalId = "bundles/Battle.bundle", .sha256 = digest});
    EXPECT_EQ(original.Status(), TaskStatus::Succeeded);
}

TEST_F(BundleProviderTest, MissingOrEscapingFilesFailWithoutAnyDownload) {
    std::filesystem::create_directories(m_root / "outside");
    // This file exists and is properly encrypted, so the refusal below is due to the path leaving
    // the root and not to a missing file.
    WriteFile(m_root / "outside/Evil.bundle", Encrypted("Evil", BundleCryptoSettings().defaultPassword));
    auto missing = Provide({.internalId = "bundles/Nope.bundle", .sha256 = "00"});
    EXPECT_THROW(missing.Result(), AssetLoadError);
    auto escaping = Provide({.internalId = "../outside/Evil.bundle", .sha256 = "00"});
    EXPECT_THROW(escaping.Result(), InvalidKeyError);
    EXPECT_TRUE(m_transport.SentUrls().empty());
    // A failed load must not leave a file behind at the requested place.
    EXPECT_FALSE(std::filesystem::exists(m_root / "content/bundles/Nope.bundle"));
}

// The file route checks the listed digest as the web route does: changed bytes never open.
TEST_F(BundleProviderTest, TheFileRouteOpensOnlyBytesMatchingTheListedDigest) {
    const auto bytes = Encrypted("Battle", BundleCryptoSettings().defaultPassword);
    const auto digest = WriteFile(m_root / "content/bundles/Battle.bundle", bytes);
    // The cipher is an XOR, so one flipped bit in the file flips the same bit of the plain text:
    // "abc" would read as "abb" ('c' 0x63 becomes 'b' 0x62) and the header would still parse.
    auto changed = bytes;
    changed.back() ^= 1;  // inside the last asset: without a digest it would open as changed content
    WriteFile(m_root / "content/bundles/Battle.bundle", changed);
    auto flipped = Provide({.internalId = "bundles/Battle.bundle", .sha256 = digest});
    // Checked first, because the try block below would also pass if Result() did not throw.
    ASSERT_EQ(flipped.Status(), TaskStatus::Faulted);
    try {
        flipped.Result();
    } catch (const AssetLoadError& e) {
        EXPECT_STREQ(e.what(), "The bundle 'bundles/Battle.bundle' does not match its SHA-256 digest.");
    }
    WriteFile(m_root / "content/bundles/Battle.bundle", bytes);
    // The right bytes are back, yet an empty digest is refused: a bundle without a listed digest
    // does not open.
    auto unlisted = Provide({.internalId = "bundles/Battle.bundle", .sha256 = {}});
    EXPECT_THROW(unlisted.Result(), AssetLoadError);
    // Hex digits are compared without regard to case. The cast to unsigned char is needed because
    // toupper is undefined for negative char values.
    std::string upper = digest;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto listed = Provide({.internalId = "bundles/Battle.bundle", .sha256 = upper});
    EXPECT_EQ(listed.Status(), TaskStatus::Succeeded);
}

TEST_F(BundleProviderTest, TheWebRouteOpensOnlyBytesMatchingTheListedDigest) {
    const auto bytes = Encrypted("Ui", BundleCryptoSettings().defaultPassword);
    const std::string digest = Digest::ToHex(Digest::Sha256(bytes));
    const std::string url = "https://cdn.example/b/Ui.bundle";

    ProvideHandle good(BundleLocation{url, digest});
    m_provider.Provide(good);
    // The request leaves during Provide, before any frame is stepped.
    EXPECT_EQ(m_transport.PendingUrls(), std::vector<std::string>{url});
    EXPECT_EQ(good.Progress(), 0.0f);  // downloading
    // The answer alone does not end the handle. Opening waits for the next step, so a caller never
    // sees completion from inside the transport's response.
    m_transport.RespondOk(url, bytes);
    EXPECT_FALSE(good.IsDone());  // opened in the operations step
    app.StepFrames(1);
    ASSERT_EQ(good.Completion().Status(), TaskStatus::Succeeded);
    EXPECT_EQ(good.Progress(), 1.0f);
    EXPECT_EQ(good.Completion().Result()->GetAssetBundle()->AssetNames().size(), 2u);

    ProvideHandle tampered(BundleLocation{url, digest});
    // The second request for the same address goes out again and gets its own answer, this time
    // with one bit changed.
    m_provider.Provide(tampered);
    auto changed = bytes;
    changed[20] ^= 1;
    m_transport.RespondOk(url, changed);
    app.StepFrames(1);
    EXPECT_THROW(tampered.Completion().Result(), AssetLoadError);
}

TEST_F(BundleProviderTest, EveryWebFetchEnds) {
    const std::string url = "https://cdn.example/b/Ui.bundle";
    ProvideHandle failed(BundleLocation{url, "00"});
    m_provider.Provide(failed);
    // An error answer must end the handle after one step, without a retry.
    m_transport.RespondFailure(url, 404, "HTTP status 404");
    app.StepFrames(1);
    EXPECT_THROW(failed.Completion().Result(), AssetLoadError);
    EXPECT_EQ(m_transport.SentUrls().size(), 1u);  // no second request

    // Without a digest the fetch is refused before anything is sent, so the count of sent requests
    // stays at 1.
    auto unlisted = Provide({.internalId = url, .sha256 = {}});
    EXPECT_THROW(unlisted.Result(), AssetLoadError);
    EXPECT_EQ(m_transport.SentUrls().size(), 1u);

    // With no web client the handle must fail and not wait for ever. The fixture's destructor
    // restores the pointer.
    BundleSources::Current().web = nullptr;
    auto noClient = Provide({.internalId = url, .sha256 = "00"});
    EXPECT_THROW(noClient.Result(), AssetLoadError);
}

// The file lies inside the content root and could be read directly, but the scheme alone picks the
// route. Only the request is checked, so the handle is left without an answer.
TEST_F(BundleProviderTest, AnAbsoluteFileAddressTakesTheWebRoute) {
    const auto path = m_root / "content/bundles/Ui.bundle";
    WriteFile(path, Encrypted("Ui", BundleCryptoSettings().defaultPassword));
    ProvideHandle handle(BundleLocation{"file://" + path.string(), "00"});
    m_provider.Provide(handle);
    EXPECT_EQ(m_transport.SentUrls(), std::vector<std::string>{"file://" + path.string()});
}

TEST_F(BundleProviderTest, ReleaseChecksItsArguments) {
    // A null location is an error of the caller and throws. A null resource only logs a warning,
    // since that is what a failed load leaves to release.
    EXPECT_THROW(m_provider.Release(nullptr, nullptr), ArgumentError);
    BundleLocation location{"bundles/Gone.bundle", {}};
    m_provider.Release(&location, nullptr);
    EXPECT_EQ(app.Log().Lines(LogLevel::Warning),
              (std::vector<std::string>{
                  "Releasing null asset bundle from location bundles/Gone.bundle.  This is an "
                  "indication that the bundle failed to load."}));
    struct OtherResource : IAssetBundleResource {
        AssetBundle* GetAssetBundle() override { return nullptr; }
    } other;
    // A resource of another type is accepted without an exception.
    m_provider.Release(&location, &other);
    EXPECT_EQ(m_provider.GetDefaultType(location), std::type_index(typeid(IAssetBundleResource)));
}

TEST_F(BundleProviderTest, CatalogueBundlesDecryptThroughStowage) {
    // Stowage keeps its state in statics, so it is reset here and again at the end to keep this
    // catalogue out of other tests.
    Stowage::Reset();
    Stowage::SetRoot(m_root / "content");
    EncryptedBundleAsset::Register();
    const auto bytes = Encrypted("Battle", BundleCryptoSettings().defaultPassword);
    const auto digest = WriteFile(m_root / "content/bundles/Battle.bundle", bytes);
    // Each bad entry fails for one reason. Wrong has a matching digest but was salted as "Battle",
    // Changed lists the digest of the unchanged bytes, and Unlisted names no digest at all.
    const auto wrongDigest = WriteFile(m_root / "content/bundles/Wrong.bundle", bytes);
    auto changed = bytes;
    changed.back() ^= 1;  // inside the last asset: without a digest it would open as changed content
    WriteFile(m_root / "content/bundles/Changed.bundle", changed);
    WriteFile(m_root / "content/bundles/Battle2.bundle", bytes);
    std::ofstream(m_root / "content/catalogue.json")
        << R"({"entries":[{"key":"Bundles/Battle","type":"EncryptedBundle","path":"bundles/Battle.bundle","sha256":")"
        << digest << R"("},
                          {"key":"Bundles/Wrong","type":"EncryptedBundle","path":"bundles/Wrong.bundle","sha256":")"
        << wrongDigest << R"("},
                          {"key":"Bundles/Changed","type":"EncryptedBundle","path":"bundles/Changed.bundle","sha256":")"
        << digest << R"("},
                          {"key":"Bundles/Unlisted","type":"EncryptedBundle","path":"bundles/Battle2.bundle"}]})";
    // The loads are requested before initialization has ended, and two frames must be enough for
    // both.
    auto init = Stowage::InitializeAsync();
    auto good = Stowage::LoadAsync<EncryptedBundleAsset>("Bundles/Battle");
    auto wrong = Stowage::LoadAsync<EncryptedBundleAsset>("Bundles/Wrong");  // salted with another name
    auto flipped = Stowage::LoadAsync<EncryptedBundleAsset>("Bundles/Changed");
    auto unlisted = Stowage::LoadAsync<EncryptedBundleAsset>("Bundles/Unlisted");
    app.StepFrames(2);
    // Throws if the catalogue itself failed to load, so that cause shows up before the results of
    // the single loads.
    init.Result();
    EXPECT_EQ(good.Result()->Bundle().LoadBytes("Texts/a.txt"), TextBytes("abc"));
    EXPECT_THROW(wrong.Result(), AssetLoadError);
    EXPECT_THROW(flipped.Result(), AssetLoadError);
    EXPECT_THROW(unlisted.Result(), AssetLoadError);
    Stowage::Reset();
}

}  // namespace
}  // namespace ZeltKit
