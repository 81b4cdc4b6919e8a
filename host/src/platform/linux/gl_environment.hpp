#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/linux/rendering_path.hpp"

namespace vexa::host::platform {

// One variable of this process's environment: a value to set, or none to remove it.
struct EnvironmentSetting {
  std::string name;
  std::optional<std::string> value;
  bool operator==(const EnvironmentSetting&) const = default;
};

// Without compositing the window's process draws nothing with GL, yet GTK (choosing GL visuals when it opens
// the X display) and WebKit (asking EGL about the display when the web context is made) would each load the
// Mesa driver, and with it the LLVM library: about 20 MiB of the window's process for a GL context that is
// never used. Each library reads its setting once, so each is set only until that moment:
//  - `display`: GTK's GL switched off (`GDK_GL=disable`, the person's own GDK_GL flags kept) until GTK has
//    opened the display;
//  - `web_context`: no EGL vendor for this process (`__EGL_VENDOR_LIBRARY_FILENAMES` empty) until the web
//    context exists. The web process needs an EGL display even when it paints on the CPU, so the setting must
//    be gone before WebKit starts it, and it never reaches programs the host opens.
// With GPU compositing both stay as they are.
struct GlEnvironment {
  std::vector<EnvironmentSetting> display;
  std::vector<EnvironmentSetting> web_context;
};

GlEnvironment gl_environment(RenderingPath path, const char* gdk_gl);

inline constexpr const char* kGdkGlVariable = "GDK_GL";
inline constexpr const char* kEglVendorFilesVariable = "__EGL_VENDOR_LIBRARY_FILENAMES";

// Applies settings to this process's environment and puts the earlier values back on restore() (or when
// destroyed). Meant for start-up on the main thread, before other threads read the environment.
class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  explicit ScopedEnvironment(const std::vector<EnvironmentSetting>& settings);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ScopedEnvironment(ScopedEnvironment&& other) noexcept;
  ScopedEnvironment& operator=(ScopedEnvironment&& other) noexcept;

  void restore();

 private:
  std::vector<EnvironmentSetting> previous_;
};

}  // namespace vexa::host::platform
