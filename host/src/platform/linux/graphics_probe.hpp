#pragma once

#include <filesystem>

#include "platform/linux/rendering_path.hpp"

namespace vexa::host::platform {

// Reads what the machine offers for GL without loading a GL driver (which would cost the host's own process tens
// of MiB and start-up time): the DRM render nodes the kernel lists, the driver of each and whether this user may
// open it, and whether Mesa is told to rasterise in software.
GraphicsFacts probe_graphics(const std::filesystem::path& drm_class = "/sys/class/drm",
                             const std::filesystem::path& device_dir = "/dev/dri",
                             const char* libgl_always_software = nullptr);

}  // namespace vexa::host::platform
