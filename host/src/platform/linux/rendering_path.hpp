#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexa::host::platform {

// How the web view draws the page.
//  - `hardware`: WebKit's accelerated compositing on the GPU (WebGL available).
//  - `no_compositing`: the page painted on the CPU straight into the window. Where the only GL is a software
//    rasteriser, compositing would run on it anyway, costing the web process about 100 MiB and buying nothing.
enum class RenderingPath { hardware, no_compositing };

// What the person starting the host asked for (`--rendering=` or `VEXA_RENDERING`).
enum class RenderingRequest { automatic, hardware, software };

std::optional<RenderingRequest> parse_rendering_request(std::string_view text);

// A DRM render node as the kernel lists it: the GPU driver behind it and whether this user may open it.
struct RenderNode {
  std::string name;    // "renderD128"
  std::string driver;  // "i915", "amdgpu", "vgem", … (empty when the kernel does not say)
  bool accessible = false;
};

// What the machine offers for GL, gathered once at start-up.
struct GraphicsFacts {
  std::vector<RenderNode> render_nodes;
  // Mesa told to rasterise in software (LIBGL_ALWAYS_SOFTWARE) whatever the hardware.
  bool software_gl_forced = false;
};

struct RenderingDecision {
  RenderingPath path;
  std::string reason;  // why, for the one start-up log line
};

// The override wins when there is one (the command line over the environment); otherwise a usable GPU driver
// on an accessible render node means hardware, anything less means no compositing.
RenderingDecision decide_rendering(const GraphicsFacts& facts, RenderingRequest request,
                                   std::string_view requested_by);

// Where an override comes from: the command-line value when present, else the environment's. A value that is
// not a rendering request is reported in `problems` and ignored.
struct ResolvedRequest {
  RenderingRequest request = RenderingRequest::automatic;
  std::string source;  // "--rendering=software", "VEXA_RENDERING=hardware", or empty for automatic
  std::vector<std::string> problems;
};
ResolvedRequest resolve_rendering_request(const std::optional<std::string>& option, const char* environment);

// "vexa-terminal: rendering: no compositing (no GPU render node)"
std::string rendering_log_line(const RenderingDecision& decision);

inline constexpr const char* kRenderingOption = "--rendering";
inline constexpr const char* kRenderingEnvironment = "VEXA_RENDERING";

}  // namespace vexa::host::platform
