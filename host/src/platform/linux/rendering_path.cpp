/*
 * Turns a rendering override and the probed graphics facts into one rendering decision with a
 * reason for the start-up log. resolve_rendering_request picks the override, the command-line
 * option before the environment. decide_rendering either obeys that override or walks the render
 * nodes, and rendering_log_line formats the result. Only the exact words auto, hardware and
 * software are understood.
 */
#include "platform/linux/rendering_path.hpp"

#include <algorithm>
#include <array>

namespace vexa::host::platform {

namespace {

// Kernel drivers that give a render node without a GPU behind it: Mesa rasterises in software on them.
constexpr std::array<std::string_view, 2> kSoftwareDrivers = {"vgem", "vkms"};

// An exact, case-sensitive match, so an empty driver name matches neither entry and the node is
// treated as a possible GPU.
bool is_software_driver(std::string_view driver) {
  return std::find(kSoftwareDrivers.begin(), kSoftwareDrivers.end(), driver) != kSoftwareDrivers.end();
}

std::string describe(const RenderNode& node) {
  return node.driver.empty() ? node.name : node.driver + " on " + node.name;
}

}  // namespace

std::optional<RenderingRequest> parse_rendering_request(std::string_view text) {
  if (text == "auto") return RenderingRequest::automatic;
  if (text == "hardware") return RenderingRequest::hardware;
  if (text == "software") return RenderingRequest::software;
  return std::nullopt;
}

RenderingDecision decide_rendering(const GraphicsFacts& facts, RenderingRequest request,
                                   std::string_view requested_by) {
  // With no named source the reason still reads sensibly, e.g. a hardware request with an empty
  // requested_by gives "requested by an override".
  const std::string by = requested_by.empty() ? std::string("an override") : std::string(requested_by);
  if (request == RenderingRequest::hardware) return {RenderingPath::hardware, "requested by " + by};
  if (request == RenderingRequest::software) return {RenderingPath::no_compositing, "requested by " + by};

  // Forced software GL beats any render node, because Mesa would rasterise on the CPU whatever the
  // hardware.
  if (facts.software_gl_forced) return {RenderingPath::no_compositing, "LIBGL_ALWAYS_SOFTWARE is set"};
  const RenderNode* software = nullptr;
  const RenderNode* closed = nullptr;
  // The first accessible node with a real driver decides hardware at once. Otherwise the first
  // closed GPU and the first software node are kept for the reason. E.g. vgem on renderD128, then
  // an accessible i915 on renderD129, gives hardware with "GPU i915 on renderD129".
  for (const auto& node : facts.render_nodes) {
    if (is_software_driver(node.driver)) {
      if (software == nullptr) software = &node;
    } else if (!node.accessible) {
      if (closed == nullptr) closed = &node;
    } else {
      return {RenderingPath::hardware, "GPU " + describe(node)};
    }
  }
  // A GPU this user cannot open is named ahead of a software-only node when both were seen.
  if (closed != nullptr) {
    return {RenderingPath::no_compositing, "GPU " + describe(*closed) + " not accessible to this user"};
  }
  if (software != nullptr) {
    return {RenderingPath::no_compositing, "only a software render node (" + describe(*software) + ")"};
  }
  return {RenderingPath::no_compositing, "no GPU render node"};
}

ResolvedRequest resolve_rendering_request(const std::optional<std::string>& option, const char* environment) {
  ResolvedRequest resolved;
  // Records the value and where it came from; an automatic request keeps an empty source. An
  // unknown word adds one problem and returns false so the caller can fall back.
  const auto take = [&resolved](std::string_view name, std::string_view separator, std::string_view value) {
    const std::string source = std::string(name) + std::string(separator) + std::string(value);
    if (const auto request = parse_rendering_request(value)) {
      resolved.request = *request;
      resolved.source = *request == RenderingRequest::automatic ? std::string() : source;
      return true;
    }
    resolved.problems.push_back("ignoring " + source + ": expected auto, hardware or software");
    return false;
  };
  // A valid option ends the search, but an invalid one falls through to the environment. So
  // "--rendering=fast" with VEXA_RENDERING=software yields software and one problem. An empty
  // environment value counts as unset.
  if (option && take(kRenderingOption, "=", *option)) return resolved;
  if (environment != nullptr && environment[0] != '\0') take(kRenderingEnvironment, "=", environment);
  return resolved;
}

std::string rendering_log_line(const RenderingDecision& decision) {
  const char* path =
      decision.path == RenderingPath::hardware ? "GPU compositing" : "no compositing (painted on the CPU)";
  return std::string("vexa-terminal: rendering: ") + path + "; " + decision.reason;
}

}  // namespace vexa::host::platform
