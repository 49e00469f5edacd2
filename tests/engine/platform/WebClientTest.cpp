/*
 * Runs web requests, cancellation and downloads against a fake transport, and checks name cleaning
 * and the curl transport's scheme check, all without a network. A request stays pending until the
 * test answers its URL with RespondOk or RespondFailure. The task ends within that call, so its
 * result can be read right after it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/IoError.h"
#include "engine/platform/WebClient.h"
#include "engine/platform/WebCurlTransport.h"
#include "engine/platform/WebFakeTransport.h"

namespace Zelt::Engine {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

class WebClientTest : public ::testing::Test {
protected:
    WebClientTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name keep parallel runs apart. The folder is cleared but not
        // created, so a download has to create it.
        m_root = std::filesystem::temp_directory_path() /
                 ("zelt-web-" + std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(m_root);
    }
    ~WebClientTest() override {
        std::error_code ec;
        // The error_code overload reports failure without throwing, which matters inside a
        // destructor.
        std::filesystem::remove_all(m_root, ec);
    }

    // Declared before the client that is built on it, so it is also destroyed after the client.
    FakeWebTransport m_transport;
    WebClient m_client{m_transport};
    std::filesystem::path m_root;
};

TEST_F(WebClientTest, GetEndsWithTheTransportsAnswer) {
    auto ok = m_client.GetAsync("https://a.example/x");
    auto failed = m_client.GetAsync("https://a.example/y");
    EXPECT_FALSE(ok.IsDone());
    m_transport.RespondOk("https://a.example/x", Bytes("body"));
    m_transport.RespondFailure("https://a.example/y", 500, "HTTP status 500");
    ASSERT_TRUE(ok.IsDone());
    EXPECT_TRUE(ok.Result().succeeded);
    EXPECT_EQ(ok.Result().body, Bytes("body"));
    // An HTTP error does not fault the task: Result() returns normally and carries the status.
    EXPECT_FALSE(failed.Result().succeeded);
    EXPECT_EQ(failed.Result().status, 500);
}

TEST_F(WebClientTest, CancellingEndsTheTaskAndTheTransfer) {
    CancellationTokenSource cts;
    auto task = m_client.GetAsync("https://a.example/x", cts.Token());
    cts.Cancel();
    EXPECT_EQ(task.Status(), TaskStatus::Canceled);
    EXPECT_TRUE(m_transport.PendingUrls().empty());

    // The token is already cancelled, so the request never reaches the transport and the count of
    // sent URLs stays at 1.
    auto already = m_client.GetAsync("https://a.example/z", cts.Token());
    EXPECT_EQ(already.Status(), TaskStatus::Canceled);
    EXPECT_EQ(m_transport.SentUrls().size(), 1u);
}

TEST_F(WebClientTest, DownloadsLandUnderTheRootWithASanitisedName) {
    auto task = m_client.DownloadToFileAsync("https://a.example/f", m_root, "../../etc/passwd");
    m_transport.RespondOk("https://a.example/f", Bytes("data"));
    const auto path = task.Result();
    EXPECT_EQ(path.parent_path(), m_root);
    // Separators become underscores and so do the two leading dots, while the inner ".." stays:
    // without separators it is just part of a name.
    EXPECT_EQ(path.filename().string(), "___.._etc_passwd");
    std::ifstream in(path);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "data");

    auto failed = m_client.DownloadToFileAsync("https://a.example/g", m_root, "g.bin");
    m_transport.RespondFailure("https://a.example/g", 404, "HTTP status 404");
    // Unlike GetAsync, a download reports an HTTP error by throwing, and it leaves neither the
    // file nor its partial file behind.
    EXPECT_THROW(failed.Result(), IoError);
    EXPECT_FALSE(std::filesystem::exists(m_root / "g.bin"));
    EXPECT_FALSE(std::filesystem::exists(m_root / "g.bin.part"));
}

TEST(WebClientNamesTest, SchemesAndFileNames) {
    EXPECT_TRUE(WebClient::HasScheme("https://x/y"));
    EXPECT_TRUE(WebClient::HasScheme("file:///tmp/a"));
    EXPECT_FALSE(WebClient::HasScheme("bundles/a.bundle"));
    EXPECT_FALSE(WebClient::HasScheme("://x"));
    EXPECT_FALSE(WebClient::HasScheme("1http://x"));
    // The NUL case passes its length, as the literal would otherwise end after "a". The "ü" takes
    // two bytes in UTF-8, and each is replaced.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"Ui.bundle", "Ui.bundle"},      {"", "_"},           {"..", "__"}, {"a/b\\c", "a_b_c"},
        {std::string("a\0b", 3), "a_b"}, {"ü.bin", "__.bin"},
    };
    for (const auto& [in, out] : names) EXPECT_EQ(WebClient::SanitizeFileName(in), out) << in;
    EXPECT_EQ(WebClient::SanitizeFileName(std::string(300, 'a')).size(), 128u);
}

TEST(CurlWebTransportTest, RefusesSchemesOtherThanHttpWithoutTouchingTheNetwork) {
    CurlWebTransport transport;
    std::optional<WebResponse> answer;
    transport.Send({"file:///etc/hostname"}, [&](WebResponse r) { answer = std::move(r); });
    // The bound keeps an unanswered request from hanging the test; the assertion below then fails
    // instead.
    for (int i = 0; i < 100 && !answer; ++i) transport.Poll();
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->succeeded);
    EXPECT_TRUE(answer->body.empty());
    EXPECT_EQ(transport.Running(), 0u);
}

}  // namespace
}  // namespace Zelt::Engine
