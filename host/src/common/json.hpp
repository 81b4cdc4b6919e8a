#pragma once

#include <nlohmann/json.hpp>

namespace vexa::host {

using Json = nlohmann::json;

}  // namespace vexa::host
