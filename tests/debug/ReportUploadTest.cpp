// The report upload against a local fake of the chat service on the loopback address: the real web
// transport posts the forms, the fake answers with canned bodies. Nothing leaves the machine.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "debug/console/SlackUtility.h"
#include "engine/platform/WebCurlTransport.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::App::DebugTools {
namespace {

// Answers every request with the next canned body, and keeps what it received.
class FakeChatServer {
public:
    // When the constructor returns, the socket is already listening and the port is known. A
    // client may connect before the thread reaches accept, as the connection waits in the backlog.
    FakeChatServer() {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free one, so parallel test runs do not collide. The
        // number chosen is read back with getsockname below and turned into host byte order.
        address.sin_port = 0;
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listen, 4);
        socklen_t length = sizeof address;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        // Started last, since Serve uses the listening socket from its first step.
        m_thread = std::thread([this] { Serve(); });
    }
    ~FakeChatServer() {
        // The flag is set first so that the loop cannot go round again. Shutting down the
        // listening socket then makes a blocked accept return with an error on Linux, which ends
        // Serve and lets the join finish.
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        m_thread.join();
    }
    // Bodies are used up in the order they were added, one for each request. The lock is needed
    // because the server thread takes them out.
    void Answer(std::string body) {
        std::lock_guard guard(m_lock);
        m_answers.push_back(std::move(body));
    }
    // Returns a copy made under the lock, so the caller can look through it while the server
    // thread goes on receiving.
    std::vector<std::string> Requests() {
        std::lock_guard guard(m_lock);
        return m_requests;
    }
    int port = 0;

private:
    // Handles one connection at a time and one request on each, then closes it.
    void Serve() {
        while (!m_stop) {
            const int client = ::accept(m_listen, nullptr, nullptr);
            if (client < 0) return;
            std::string request;
            char buffer[4096];
            // The full size of the request in bytes. It stays npos until the end of the headers
            // has been seen, as the length of the body is not known before that.
            std::size_t need = std::string::npos;
            while (need == std::string::npos || request.size() < need) {
                const auto n = ::recv(client, buffer, sizeof buffer, 0);
                // The peer has closed or the read has failed; what arrived so far is still
                // recorded and answered.
                if (n <= 0) break;
                request.append(buffer, static_cast<std::size_t>(n));
                const auto headerEnd = request.find("\r\n\r\n");
                if (need == std::string::npos && headerEnd != std::string::npos) {
                    const auto at = request.find("Content-Length: ");
                    // The 16 skips the header name with its colon and space, and stoul stops at
                    // the carriage return. Without the header the body counts as empty, so the
                    // request ends with its headers.
                    const std::size_t length = at == std::string::npos ? 0 : std::stoul(request.substr(at + 16));
                    // With headers ending at byte 200 and a length of 50, the loop reads until 254
                    // bytes are there: 200, the four bytes of the blank line, and the body.
                    need = headerEnd + 4 + length;
                }
            }
            std::string body = "{}";
            {
                std::lock_guard guard(m_lock);
                // Stored before the answer goes out, so a test whose task has finished is certain
                // to find its request in the list.
                m_requests.push_back(request);
                if (!m_answers.empty()) {
                    body = m_answers.front();
                    m_answers.erase(m_answers.begin());
                }
            }
            // The socket is closed after this one answer, so the header announces it and the
            // client opens a new connection for its next request.
            const std::string response = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            ::send(client, response.data(), response.size(), 0);
            ::close(client);
        }
    }
    int m_listen = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_lock;
    std::vector<std::string> m_answers;
    std::vector<std::string> m_requests;
};

// The real transport with the service's https address sent to the fake instead.
class LoopbackTransport final : public Engine::IWebTransport {
public:
    explicit LoopbackTransport(int port) : m_base("http://127.0.0.1:" + std::to_string(port)) {}
    std::uint64_t Send(const Engine::WebRequest& request, Done done) override {
        // Keeps the address as the caller gave it, before it is redirected. An empty list thus
        // proves that a request was stopped before it reached any transport.
        sent.push_back(request.url);
        Engine::WebRequest local = request;
        const std::string prefix = "https://chat.example.invalid";
        // Only the scheme and host are replaced; the path stays, so the fake sees "/api/post" as
        // the real service would. An address that does not begin with the prefix goes through
        // unchanged.
        if (local.url.rfind(prefix, 0) == 0) local.url = m_base + local.url.substr(prefix.size());
        return curl.Send(local, std::move(done));
    }
    void Cancel(std::uint64_t id) override { curl.Cancel(id); }
    // Public because the fixture's Run has to poll it.
    Engine::CurlWebTransport curl;
    std::vector<std::string> sent;

private:
    std::string m_base;
};

// Whether any line of the log holds text.
bool LogMentions(Engine::Test::TestApp& app, std::string_view text) {
    for (const auto& line : app.Log().Lines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

class ReportUploadTest : public ::testing::Test {
protected:
    // The server member is declared before the transport and so is built first, which makes its
    // port valid here. On destruction the order is reversed and the transport goes before the
    // server.
    ReportUploadTest() : transport(server.port) {
        // SlackUtility keeps its settings in static state, so the fixture starts from a reset. The
        // endpoints are https because plain addresses are refused; the transport turns them into
        // local ones only afterwards.
        SlackUtility::Reset();
        SlackUtility::SetEndpoints("https://chat.example.invalid/api/post", "https://chat.example.invalid/api/upload");
        SlackUtility::SetTransport(&transport);
        SlackUtility::Initialize("tok-SECRET-123", "C42");
    }
    // The utility holds a pointer to the transport member. This body runs before the members are
    // destroyed, so the pointer is dropped in time.
    ~ReportUploadTest() override { SlackUtility::Reset(); }
    // Nothing advances by itself here: each round polls the transfers, steps a frame for the
    // waiting tasks, and sleeps a millisecond to let the server thread work. After 2000 rounds, at
    // least two seconds, it gives up.
    std::string Run(Engine::Task<std::string> task) {
        for (int i = 0; i < 2000 && !task.IsDone(); ++i) {
            transport.curl.Poll();
            app.StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(task.IsDone());
        // The marker differs from the empty string that the tests expect for a refused or failed
        // post, so a timeout cannot pass for one.
        return task.IsDone() ? task.Result() : std::string("<timeout>");
    }
    Engine::Test::TestApp app;
    FakeChatServer server;
    LoopbackTransport transport;
};

TEST_F(ReportUploadTest, CannedBodiesGiveTheTimeStampOrNothing) {
    struct Case {
        const char* body;
        const char* want;
        bool logged;
    };
    // Two different ways to get no time stamp: a body with "ok" false is logged, while one with
    // "ok" true that merely lacks the stamp is not.
    const Case cases[] = {
        {R"({"ok":true,"ts":"12.5"})", "12.5", false},
        {R"({"ok":true,"message":{"ts":"1700000000.000100"},"ts":"1700000000.000100"})", "1700000000.000100", false},
        {R"({"ok":false,"error":"channel_not_found"})", "", true},
        {R"({"ok":true})", "", false},
    };
    for (const auto& c : cases) {
        server.Answer(c.body);
        // Cleared for each case, so that a body logged earlier cannot satisfy the check.
        app.Log().Clear();
        EXPECT_EQ(Run(SlackUtility::PostMessageTask("hello", "")), c.want) << c.body;
        EXPECT_EQ(app.Log().Contains(c.body), c.logged) << c.body;
    }
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_THAT(requests[0], ::testing::StartsWith("POST /api/post HTTP/1.1"));
    EXPECT_THAT(requests[0], ::testing::HasSubstr("Content-Type: multipart/form-data; boundary="));
    // The message's fields, in their order.
    const auto& r = requests[0];
    const auto token = r.find("name=\"token\"\r\n\r\ntok-SECRET-123\r\n");
    const auto channel = r.find("name=\"channel\"\r\n\r\nC42\r\n");
    const auto text = r.find("name=\"text\"\r\n\r\nhello\r\n");
    const auto thread = r.find("name=\"thread_ts\"\r\n\r\n\r\n");
    ASSERT_NE(token, std::string::npos);
    // A missing field gives npos, the largest value, which breaks the chain at the following
    // comparison. Nothing follows the last field, so that one needs its own check at the end.
    EXPECT_LT(token, channel);
    EXPECT_LT(channel, text);
    EXPECT_LT(text, thread);
    EXPECT_NE(thread, std::string::npos);
}

TEST_F(ReportUploadTest, ASnippetAndAPictureGoToTheFileEndpointWithEscapedNames) {
    server.Answer(R"({"ok":true,"file":{},"ts":"3.25"})");
    EXPECT_EQ(Run(SlackUtility::PostSnippetTask("report text", "1.5", "a\"b\r\nX-Evil: 1.txt")), "3.25");
    // This answer has no "ok" entry at all, and the time stamp is returned all the same.
    server.Answer(R"({"ts":"4.0"})");
    ReportPicture picture;
    picture.width = 2;
    picture.height = 1;
    // Two pixels in one row with four bytes each make the eight values. The channel count is left
    // at its default, unlike in the screenshot test, which sets three.
    picture.pixels = {255, 0, 0, 255, 0, 255, 0, 128};
    EXPECT_EQ(Run(SlackUtility::PostTextureTask(picture, "3.25", "shot\".png", "look")), "4.0");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_THAT(requests[0], ::testing::StartsWith("POST /api/upload "));
    EXPECT_THAT(requests[0], ::testing::HasSubstr("name=\"channels\"\r\n\r\nC42\r\n"));
    EXPECT_THAT(requests[0], ::testing::HasSubstr("name=\"content\"\r\n\r\nreport text\r\n"));
    EXPECT_THAT(requests[0], ::testing::HasSubstr("name=\"thread_ts\"\r\n\r\n1.5\r\n"));
    // A snippet's name is a field; the picture's name is also a header parameter, escaped.
    EXPECT_THAT(requests[1], ::testing::HasSubstr("name=\"file\"; filename=\"shot\\\".png\"\r\nContent-Type: image/png\r\n\r\n\x89PNG"));
    EXPECT_THAT(requests[1], ::testing::HasSubstr("name=\"initial_comment\"\r\n\r\nlook\r\n"));
    // As the value of a form field the name keeps its quote as it is; only the header parameter is
    // escaped.
    EXPECT_THAT(requests[1], ::testing::HasSubstr("name=\"title\"\r\n\r\nshot\".png\r\n"));
    // The quote gets a backslash and the line break is dropped, so the rest of the name stays on
    // the same header line and cannot begin a header of its own.
    EXPECT_EQ(MultipartForm::EscapeHeaderValue("a\"b\r\nX-Evil: 1.txt"), "a\\\"bX-Evil: 1.txt");
}

TEST_F(ReportUploadTest, NothingIsSentWithoutTokenOrToAPlainAddress) {
    // Three separate reasons to send nothing follow: no token, an endpoint that is not https, and
    // no transport. Each restores what the one before took away, so only one applies at a time.
    SlackUtility::Initialize("", "C42");
    EXPECT_EQ(Run(SlackUtility::PostMessageTask("hello")), "");
    SlackUtility::Initialize("tok-SECRET-123", "C42");
    SlackUtility::SetEndpoints("http://chat.example.invalid/api/post", "");
    EXPECT_EQ(Run(SlackUtility::PostMessageTask("hello")), "");
    SlackUtility::SetEndpoints("https://chat.example.invalid/api/post", "");
    SlackUtility::SetTransport(nullptr);
    EXPECT_EQ(Run(SlackUtility::PostMessageTask("hello")), "");
    // Checked at both ends: the transport was never asked to send, and the server received
    // nothing.
    EXPECT_TRUE(transport.sent.empty());
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_FALSE(LogMentions(app, "tok-SECRET-123"));
}

TEST_F(ReportUploadTest, TheTokenNeverReachesTheLog) {
    // A service that echoes the request back in its error.
    server.Answer(R"({"ok":false,"error":"invalid_auth","token":"tok-SECRET-123"})");
    EXPECT_EQ(Run(SlackUtility::PostMessageTask("hello")), "");
    // The error text still has to reach the log, so the token is to be taken out of the body
    // without dropping the whole message.
    EXPECT_TRUE(LogMentions(app, "invalid_auth"));
    EXPECT_FALSE(LogMentions(app, "tok-SECRET-123"));
}

TEST_F(ReportUploadTest, AScreenshotIsTakenAfterTheFrameWithItsRunnerGone) {
    bool runnerAtCapture = true;
    int capturedAtFrame = -1;
    const int startFrame = Engine::Time::FrameCount();
    // The capture is a coroutine that writes to the test's locals by reference, so it may only run
    // while this test is active.
    SlackUtility::SetScreenCapture([&]() -> Engine::Task<ReportPicture> {
        // Destroyed before the capture (the destruction step takes it at the frame's end).
        auto* runner = Engine::SceneNode::Find("Runner");
        // A runner that is no longer found and one that is marked for destruction both count as
        // gone.
        runnerAtCapture = runner && !runner->IsMarkedForDestroy();
        capturedAtFrame = Engine::Time::FrameCount();
        ReportPicture picture;
        picture.width = 1;
        picture.height = 1;
        picture.channels = 3;
        picture.pixels = {10, 20, 30};
        co_return picture;
    });
    server.Answer(R"({"ts":"9.75"})");
    auto task = SlackUtility::PostScreenshotTask("", "frame", SlackUtility::k_defaultScreenshotTitle);
    // The task runs as far as creating its runner before it returns. No frame has been stepped
    // yet, so the capture must not have happened.
    EXPECT_NE(Engine::SceneNode::Find("Runner"), nullptr) << "the runner waits for the end of the frame";
    EXPECT_EQ(capturedAtFrame, -1);
    EXPECT_EQ(Run(std::move(task)), "9.75");
    EXPECT_FALSE(runnerAtCapture);
    EXPECT_GE(capturedAtFrame, startFrame);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_THAT(server.Requests()[0], ::testing::HasSubstr("filename=\"screenshot.png\""));
    // Removes the capture function before the locals it refers to go out of scope.
    SlackUtility::SetScreenCapture(nullptr);
}

// The stamp must have digits, one character of any kind, then digits again. "12x5" therefore
// passes, while "12" is too short to hold all three parts. A fitting value under another key is
// not taken.
TEST(ReportTimeStampTest, TheFirstTsEntryWithAnyCharacterBetweenTheDigits) {
    EXPECT_EQ(SlackUtility::GetTimeStampFromJson(R"({"ts":"12.5"})"), "12.5");
    EXPECT_EQ(SlackUtility::GetTimeStampFromJson(R"({"ts":"12x5"})"), "12x5");
    EXPECT_EQ(SlackUtility::GetTimeStampFromJson(R"({"ts":"12"})"), "");
    EXPECT_EQ(SlackUtility::GetTimeStampFromJson(R"({"a":"1.2"})"), "");
}

}  // namespace
}  // namespace Zelt::App::DebugTools
