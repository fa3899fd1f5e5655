// The launch's version check against the real pilorin-server on loopback, through the native
// HTTP client.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <thread>

#include "../front_end_fixture.h"
#include "frontend/front_end_settings.h"
#include "pilorin_server.h"
#include "platform/http/native_http_client.h"

namespace fetest {
namespace {

// Runs a real server on its own thread and lets the launch fetch the version file over loopback
// with the native client. A test calls serve() first, then loads the launch scene, waits in
// awaitAnswer() and checks which scene opened. The destructor stops the server and removes the
// file.
class WithServer : public FrontEnd {
 protected:
  platform::NativeHttpClient native;
  frontend::FrontEndSettings settings;
  std::unique_ptr<server::PilorinServer> server;
  std::thread thread;
  std::string versionFile;

  void serve(const std::string& published) {
    server::ServerOptions options;
    options.host = "127.0.0.1";
    // Port 0 lets the system choose a free port. start() returns the chosen one, which goes into
    // the address below.
    options.port = 0;
    options.logToStderr = false;
    options.appVersion = device.appVersion();
    if (!published.empty()) {
      // The process id keeps test processes running side by side from sharing a file.
      versionFile = ::testing::TempDir() + "pilorin_version_" + std::to_string(::getpid()) + ".txt";
      std::ofstream(versionFile, std::ios::binary) << published;
      options.versionFile = versionFile;
    }
    server = std::make_unique<server::PilorinServer>(options);
    const auto port = server->start();
    thread = std::thread([this] { server->run(); });
    settings.versionFileUrl = "http://127.0.0.1:" + std::to_string(port) + "/version.txt";
    app.provide<frontend::FrontEndSettings>(&settings);
    frontend::connectHttpClient(app, native);
  }
  ~WithServer() override {
    // The order matters: stop() makes run() return so that join() can finish, and destroying a
    // thread that is still joinable would terminate the process.
    if (server) server->stop();
    if (thread.joinable()) thread.join();
    if (!versionFile.empty()) std::remove(versionFile.c_str());
  }
  // Frames that do not move the game clock, while the answer crosses the loopback.
  void awaitAnswer() {
    // Ends as soon as no request is running. The cap of 5000 rounds, at least 1 ms each, keeps a
    // lost answer from hanging the test.
    for (int i = 0; i < 5000 && native.running() > 0; ++i) {
      frame(1, 0.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(native.running(), 0u);
    frame(1, 0.0f);
  }
};

TEST_F(WithServer, TheServersOwnVersionFileShowsNoPrompt) {
  serve("");  // the server publishes the app's version and a line break
  profile.set(profile::PlayerName, "Ada");
  app.loadScene(0);
  frame(2, 0.0f);
  awaitAnswer();
  run(0.3);
  EXPECT_EQ(scene(), "MainMenu");
}

TEST_F(WithServer, ANewerPublishedVersionOpensTheUpdatePrompt) {
  serve("99.0.0\n");
  app.loadScene(0);
  frame(2, 0.0f);
  awaitAnswer();
  EXPECT_EQ(scene(), "UpdateScene");
}

}  // namespace
}  // namespace fetest
