/*
 * Starts the whole server inside the process. Files, store, API and HTTPS server are made in that
 * order because each step needs the earlier ones, and Run() then gets its own thread.
 */
#include "local_services.h"

namespace pl::server {

LocalServices::LocalServices(const std::filesystem::path& stateFolder, Options options) : state_(stateFolder) {
    PrepareFiles(state_);
    // Asked before the store is opened, since opening may create the file.
    const bool fresh = !std::filesystem::exists(state_.database);
    store_ = std::make_unique<SqliteStore>(state_.database);
    PrepareStore(*store_, fresh, BuildVersion());
    boardKey_ = store_->Boards().front();
    api_ = std::make_unique<ServicesApi>(*store_, ReadIdKey(state_), options.api, options.clock);
    ServerOptions so;
    so.address = "127.0.0.1";
    so.port = 0;
    so.certFile = state_.serverCert;
    so.keyFile = state_.serverKey;
    so.threads = options.threads;
    server_ = std::make_unique<HttpsServer>(*api_, so);
    port_ = server_->Bind();
    thread_ = std::thread([this] { server_->Run(); });
    // Stop() only ends a server that is already running.
    while (!server_->running()) std::this_thread::yield();
}

LocalServices::~LocalServices() {
    // Makes Run() return; without it the join would not end.
    server_->Stop();
    thread_.join();
}

}  // namespace pl::server
