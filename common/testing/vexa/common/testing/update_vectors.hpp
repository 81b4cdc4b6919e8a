#pragma once

#include <nlohmann/json.hpp>

namespace vexa::common::testing {

// The shared version, Base64 and minisign cases (common/testdata/update-vectors.json), read once. The host's
// and the server's tests run them through the code each program uses, so the two cannot drift apart.
const nlohmann::json& update_vectors();

}  // namespace vexa::common::testing
