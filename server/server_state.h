#pragma once
// The server's folder, made on the first start:
//   services.db                 the SQLite store
//   ca.pem, server.pem          the private certificate authority, and the leaf it signed for 127.0.0.1, ::1 and
//                               localhost (followed by the CA, as a chain)
//   private/ (0700)             ca-key.pem, server-key.pem, id-key (the keyed hashes' secret), each 0600
// and, in the store, a board with a random key and "Version" of "production" set to the build's version (only
// when the store is new, so an operator's later changes stay). Later starts make only what is missing; a private
// folder or key file open to others is closed (0700, 0600) with a warning.
#include <filesystem>
#include <string>

#include "store.h"

namespace pl::server {

struct StateFolder {
    explicit StateFolder(std::filesystem::path folder);

    std::filesystem::path folder, database, caCert, serverCert, privateFolder, caKey, serverKey, idKeyFile;

    // $XDG_DATA_HOME/powderline-services, else ~/.local/share/powderline-services.
    [[nodiscard]] static std::filesystem::path DefaultFolder();
};

// Makes the folder, the private folder, the keys and certificates that are missing. Throws std::runtime_error.
void PrepareFiles(const StateFolder& state);
// The board and "Version" of a new store (see above). `fresh`: the store was just created.
void PrepareStore(Store& store, bool fresh, const std::string& version);
// The id key's text. Throws std::runtime_error when it is missing or cannot be read.
[[nodiscard]] std::string ReadIdKey(const StateFolder& state);

// The build's version.
[[nodiscard]] const char* BuildVersion();

}  // namespace pl::server
