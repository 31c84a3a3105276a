#pragma once
#include "platform/services/https_transport.h"

namespace pl::fuzz {

// What the stand-in transport answers every request with.
[[nodiscard]] HttpsTransport::Answer& NextAnswer();

}  // namespace pl::fuzz
