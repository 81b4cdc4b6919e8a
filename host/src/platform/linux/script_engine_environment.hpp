#pragma once

#include <vector>

#include "platform/linux/gl_environment.hpp"

namespace vexa::host::platform {

// JavaScriptCore's just-in-time compilers keep machine code, profiles and compiler working memory for every
// function the page runs often: about 25 MiB of the web process on the signed-in workspace, a sixth of it.
// The page is an interface that waits on the person and the backend, not a computation, and its interpreter
// starts it no slower (measured: first paint unchanged or earlier, since no compiler threads compete for the
// processor while the page starts). So the host's web processes run the page with the interpreter only
// (`JSC_useJIT=false`, read once by every process as JavaScriptCore starts; the web processes inherit it from
// the host). A person's own `JSC_useJIT` is kept, so `JSC_useJIT=true` brings the compilers back.
inline constexpr const char* kScriptJitVariable = "JSC_useJIT";

std::vector<EnvironmentSetting> script_engine_environment(const char* use_jit);

}  // namespace vexa::host::platform
