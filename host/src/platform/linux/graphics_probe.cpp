#include "platform/linux/graphics_probe.hpp"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace vexa::host::platform {

namespace {

// Mesa's reading of a boolean environment variable: only these spellings mean true.
bool mesa_true(const char* value) {
  if (value == nullptr) return false;
  std::string text(value);
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text == "1" || text == "true" || text == "y" || text == "yes";
}

}  // namespace

GraphicsFacts probe_graphics(const std::filesystem::path& drm_class, const std::filesystem::path& device_dir,
                             const char* libgl_always_software) {
  GraphicsFacts facts;
  facts.software_gl_forced = mesa_true(libgl_always_software);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(drm_class, ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with("renderD")) continue;
    RenderNode node{name, {}, false};
    const auto driver = std::filesystem::read_symlink(entry.path() / "device" / "driver", ec);
    if (!ec) node.driver = driver.filename().string();
    node.accessible = ::access((device_dir / name).c_str(), R_OK | W_OK) == 0;
    facts.render_nodes.push_back(std::move(node));
  }
  // The kernel's order, so that the log names the same node on every start.
  std::sort(facts.render_nodes.begin(), facts.render_nodes.end(),
            [](const RenderNode& a, const RenderNode& b) { return a.name < b.name; });
  return facts;
}

}  // namespace vexa::host::platform
