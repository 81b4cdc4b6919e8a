#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "platform/linux/rendering_path.hpp"

namespace vexa::host::platform {

// The web context for the host's one page: one document that stays open all day, never browsed away from, so
// WebKit's caches for going back and forth between pages only hold memory. Data and caches live in the given
// folders. Call before any other web context or data manager exists: the network process's memory settings
// only reach data managers created afterwards.
WebKitWebContext* create_web_context(const std::string& data_directory, const std::string& cache_directory);

// The per-view settings of the chosen rendering path, for every view of the host.
void apply_rendering_path(WebKitSettings* settings, RenderingPath path);

// What the main window's page never uses, switched off so that the web process neither loads nor keeps it.
void switch_off_unused_features(WebKitSettings* settings);

}  // namespace vexa::host::platform
