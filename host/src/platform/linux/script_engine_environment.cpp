/*
 * Returns JSC_useJIT=false unless JSC_useJIT is already set non-empty, in which case nothing is
 * changed.
 */
#include "platform/linux/script_engine_environment.hpp"

namespace vexa::host::platform {

std::vector<EnvironmentSetting> script_engine_environment(const char* use_jit) {
  if (use_jit != nullptr && use_jit[0] != '\0') return {};
  return {{kScriptJitVariable, "false"}};
}

}  // namespace vexa::host::platform
