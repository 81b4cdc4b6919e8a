/*
 * Loads the shared JSON test cases from the path in VEXA_UPDATE_VECTORS, once per process.
 */
#include "vexa/common/testing/update_vectors.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vexa::common::testing {

const nlohmann::json& update_vectors() {
  // The lambda runs on the first call only. Later calls get the same parsed object, and an
  // unreadable file or invalid JSON throws from that first call.
  static const nlohmann::json vectors = [] {
    std::ifstream file(VEXA_UPDATE_VECTORS);
    if (!file) throw std::runtime_error("cannot read " + std::string(VEXA_UPDATE_VECTORS));
    std::stringstream text;
    text << file.rdbuf();
    return nlohmann::json::parse(text.str());
  }();
  return vectors;
}

}  // namespace vexa::common::testing
