/*
 * Builds the GL-related environment settings for start-up and applies them for a bounded time.
 * gl_environment returns nothing to change on the hardware path; otherwise it gives a GDK_GL value
 * with GTK's GL disabled and the user's flags kept, plus an empty EGL vendor list.
 * ScopedEnvironment records each variable's earlier value before applying a setting and puts the
 * values back in reverse order.
 */
#include "platform/linux/gl_environment.hpp"

#include <cstdlib>

namespace vexa::host::platform {

namespace {

// GTK reads GDK_GL as a list of flags separated by ',', ':', ';' or spaces.
bool has_flag(const std::string& flags, const std::string& flag) {
  std::string token;
  // The appended ',' flushes the last token: for "gles:disable" the tokens compared are "gles" and
  // "disable".
  for (const char c : flags + ",") {
    if (c == ',' || c == ':' || c == ';' || c == ' ') {
      if (token == flag) return true;
      token.clear();
    } else {
      token += c;
    }
  }
  return false;
}

void apply(const EnvironmentSetting& setting) {
  if (setting.value) {
    ::setenv(setting.name.c_str(), setting.value->c_str(), 1);
  } else {
    ::unsetenv(setting.name.c_str());
  }
}

}  // namespace

GlEnvironment gl_environment(RenderingPath path, const char* gdk_gl) {
  if (path == RenderingPath::hardware) return {};
  const std::string flags = gdk_gl == nullptr ? std::string() : std::string(gdk_gl);
  // Examples: no GDK_GL gives "disable"; "gles" gives "gles,disable"; "disable,gles" is kept as it
  // is.
  std::string display_flags = "disable";
  if (has_flag(flags, "disable")) {
    display_flags = flags;
  } else if (!flags.empty()) {
    display_flags = flags + ",disable";
  }
  // The EGL variable is set to an empty string rather than removed, since apply() turns only
  // std::nullopt into unsetenv.
  return {{{kGdkGlVariable, display_flags}}, {{kEglVendorFilesVariable, std::string()}}};
}

ScopedEnvironment::ScopedEnvironment(const std::vector<EnvironmentSetting>& settings) {
  for (const auto& setting : settings) {
    // Read before apply(), so previous_ keeps the value as it was; an unset variable is recorded
    // as nullopt and removed again on restore.
    const char* before = std::getenv(setting.name.c_str());
    previous_.push_back(
        {setting.name, before == nullptr ? std::nullopt : std::optional<std::string>(before)});
    apply(setting);
  }
}

ScopedEnvironment::~ScopedEnvironment() { restore(); }

ScopedEnvironment::ScopedEnvironment(ScopedEnvironment&& other) noexcept
    : previous_(std::move(other.previous_)) {
  // Emptied so the moved-from object's destructor restores nothing.
  other.previous_.clear();
}

ScopedEnvironment& ScopedEnvironment::operator=(ScopedEnvironment&& other) noexcept {
  if (this != &other) {
    // This object's own settings are restored before it takes over the other's.
    restore();
    previous_ = std::move(other.previous_);
    other.previous_.clear();
  }
  return *this;
}

void ScopedEnvironment::restore() {
  // Latest first, so that a variable set twice ends with the value it had before the first.
  for (auto it = previous_.rbegin(); it != previous_.rend(); ++it) apply(*it);
  previous_.clear();
}

}  // namespace vexa::host::platform
