// The binary maps SDL2 and OpenSSL only once a piece that needs them runs, and takes its
// modules from its own folder alone. Which libraries a run loads is read from the
// dynamic loader's own account of them (LD_DEBUG=files).
#include "support/launch.h"
#include "support/temp_dir.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace lr::test {
namespace {

namespace fs = std::filesystem;

// Serves a remote configuration of one value on a loopback port.
class ConfigServer {
public:
    ConfigServer() {
        server_.Get("/rc.json", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"adDelay":"7"})", "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ConfigServer() {
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/rc.json"; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

bool loaded(const Launch& r, const std::string& library) {
    return r.err.find("file=" + library) != std::string::npos;
}

bool anyLineHas(const Launch& r, const std::string& text) {
    for (const auto& line : r.lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

class BackendModulesTest : public ::testing::Test {
protected:
    TempDir tmp{"lr_modules_"};
    const fs::path dir = tmp.path();
    std::string data() const { return " --data-dir '" + (dir / "data").string() + "'"; }

    /// Runs the driver with `first` on its input, then after a second of real time (an
    /// HTTP answer arrives on a thread of its own, while `advance` runs at once) `then`.
    Launch paced(const fs::path& binary, const std::string& args, const std::string& first, const std::string& then,
                 const std::string& env) {
        std::ofstream(dir / "paced.sh") << "(printf '" << first << "'; sleep 1; printf '" << then << "') | \"$@\"\n";
        return launchProgram("sh", dir, "paced.sh '" + binary.string() + "' " + args, "", env);
    }
};

TEST_F(BackendModulesTest, SdlAndOpenSslAreLoadedOnlyByWhatNeedsThem) {
    const ConfigServer server;
    struct Case {
        const char* name;
        std::string args, input;
        bool sdl, ssl;
        const char* replyHas;  // in some line of the output
        bool paced = false;    // input after a second
    };
    const Case cases[] = {
        {"first frame", "--headless --first-frame", "", false, false, "first frame"},
        {"a minute of play", "--headless --drive", "autoplay on\nadvance 60\nquit\n", false, false, R"("frames":3600)"},
        {"screenshot", "--headless --drive", "screenshot shot.png\nquit\n", true, false, R"({"ok":true})"},
        {"http remote configuration", "--headless --drive --remote-config " + server.url(), "advance 1\\nlog 400\\n",
         false, true, "fetched 1 values from http://127.0.0.1:", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "data");
        const Launch r = c.paced ? paced(LR_BINARY_PATH, c.args + data(), "advance 1\\n", c.input, "LD_DEBUG=files")
                                 : launchProgram(LR_BINARY_PATH, dir, c.args + data(), c.input, "LD_DEBUG=files");
        ASSERT_EQ(r.exitCode, 0) << r.err.substr(0, 4000);
        EXPECT_EQ(loaded(r, "libSDL2-2.0.so"), c.sdl);
        EXPECT_EQ(loaded(r, "libSDL2_ttf-2.0.so"), c.sdl);
        EXPECT_EQ(loaded(r, "libssl.so"), c.ssl);
        EXPECT_TRUE(anyLineHas(r, c.replyHas)) << r.command;
    }
    EXPECT_TRUE(fs::exists(dir / "shot.png"));
}

TEST_F(BackendModulesTest, AModuleMissingBesideTheBinaryIsNamedAndNeverTakenFromTheWorkingFolder) {
    // The binary alone in a folder of its own; its modules sit in the working folder,
    // where they must not be picked up.
    const fs::path bin = dir / "bin";
    fs::create_directories(bin);
    std::error_code ec;
    fs::create_hard_link(LR_BINARY_PATH, bin / "lanerush", ec);
    if (ec) fs::copy_file(LR_BINARY_PATH, bin / "lanerush");
    const fs::path built = fs::path(LR_BINARY_PATH).parent_path();
    for (const char* module : {"lanerush_sdl.so", "lanerush_http.so"}) fs::copy_file(built / module, dir / module);
    const std::string env = "LD_LIBRARY_PATH='" + dir.string() + "'";

    const Launch first = launchProgram(bin / "lanerush", dir, "--headless --first-frame" + data(), "", env);
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_TRUE(anyLineHas(first, "first frame"));

    const Launch shot = launchProgram(bin / "lanerush", dir, "--headless --drive" + data(), "screenshot shot.png\n", env);
    ASSERT_EQ(shot.lines.size(), 1u) << shot.err;
    EXPECT_NE(shot.lines[0].find(R"("type":"ioError")"), std::string::npos) << shot.lines[0];
    EXPECT_NE(shot.lines[0].find("lanerush_sdl.so beside the binary"), std::string::npos) << shot.lines[0];
    EXPECT_FALSE(fs::exists(dir / "shot.png"));

    const Launch remote = paced(bin / "lanerush", "--headless --drive --remote-config http://127.0.0.1:9/rc.json" + data(),
                                "advance 1\\n", "advance 1\\nlog 400\\n", env);
    EXPECT_TRUE(anyLineHas(remote, "lanerush_http.so beside the binary")) << remote.err;

    // The window: one line on standard error and exit 1, within moments (no window opens).
    const Launch window = launchProgram("timeout", dir, "20 '" + (bin / "lanerush").string() + "'" + data(), "", env);
    EXPECT_EQ(window.exitCode, 1);
    EXPECT_NE(window.err.find("lanerush_sdl.so beside the binary"), std::string::npos) << window.err;
}

}  // namespace
}  // namespace lr::test
