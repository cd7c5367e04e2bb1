// local-store [--port N] [--store NAME] [--access-key KEY] [--rate BYTES] FOLDER: serves a store folder and the
// store API on 127.0.0.1 until it is interrupted, its replies held to the rate when one is given. The store name and
// the access key default to STORYSHELF_STORE and STORYSHELF_ACCESS_KEY; neither has a built-in value. Prints the
// server's base address (what STORYSHELF_SERVER takes) as one line on standard output once it accepts connections.
// Exit 2 on bad usage, 1 when it cannot serve.
#include "local-store/LocalStore.h"
#include "support/LoopbackServer.h"

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

namespace {

constexpr int EXIT_UNAVAILABLE = 1;
constexpr int EXIT_USAGE = 2;

std::string FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Serves a store folder and the store API on 127.0.0.1"};
    Tools::LocalStore::Settings settings;
    settings.storeName = FromEnvironment("STORYSHELF_STORE");
    settings.accessKey = FromEnvironment("STORYSHELF_ACCESS_KEY");
    int port = 0;
    app.add_option("folder", settings.folder, "the store folder: data.bor, data.time, covers/, books/KEY/ ...")
        ->required()
        ->check(CLI::ExistingDirectory);
    app.add_option("--port", port, "the port to listen on; a free one when 0")->check(CLI::Range(0, 65535));
    app.add_option("--store", settings.storeName, "the store name (STORYSHELF_STORE)");
    app.add_option("--access-key", settings.accessKey, "the access key clients must send (STORYSHELF_ACCESS_KEY)");
    app.add_option("--required-version", settings.requiredVersion, "the app version that the server asks for");
    std::size_t rate = 0;
    app.add_option("--rate", rate, "bytes a second that all replies share; 0 for no limit");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? 0 : EXIT_USAGE;
    }
    if (settings.storeName.empty() || settings.accessKey.empty()) {
        std::cerr << "local-store: a store name and an access key are needed (--store, --access-key)\n";
        return EXIT_USAGE;
    }

    // Blocked before the server's threads start, so that only the wait below receives them.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    try {
        Testing::LoopbackServer server(Testing::LoopbackServer::Security::Http, port);
        const Tools::LocalStore store(server, settings);
        server.SetRateLimit(rate);
        std::cout << server.Url() << "\n" << std::flush;
        int received = 0;
        sigwait(&stops, &received);
    } catch (const std::exception& error) {
        std::cerr << "local-store: " << error.what() << "\n";
        return EXIT_UNAVAILABLE;
    }
    return 0;
}
