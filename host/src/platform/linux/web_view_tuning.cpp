#include "platform/linux/web_view_tuning.hpp"

namespace vexa::host::platform {

namespace {

// The web process of a terminal that stays open all day: past the conservative mark WebKit drops what it can
// rebuild (font and style caches, freed heap pages), past the strict mark it collects garbage and empties its
// caches. The limit is the budget of one page, not of the machine, so these marks are reached by a page that
// has grown, not by every page; the process is never killed (the person's work is in it).
constexpr unsigned kWebProcessMemoryLimitMiB = 512;
constexpr double kConservativeThreshold = 0.33;
constexpr double kStrictThreshold = 0.5;
constexpr double kPollIntervalSeconds = 10;

// The network process only forwards the page's backend requests.
constexpr unsigned kNetworkProcessMemoryLimitMiB = 128;

WebKitMemoryPressureSettings* memory_pressure(unsigned limit_mib) {
  WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(settings, limit_mib);
  webkit_memory_pressure_settings_set_conservative_threshold(settings, kConservativeThreshold);
  webkit_memory_pressure_settings_set_strict_threshold(settings, kStrictThreshold);
  webkit_memory_pressure_settings_set_kill_threshold(settings, 0);
  webkit_memory_pressure_settings_set_poll_interval(settings, kPollIntervalSeconds);
  return settings;
}

}  // namespace

WebKitWebContext* create_web_context(const std::string& data_directory, const std::string& cache_directory) {
  WebKitMemoryPressureSettings* network = memory_pressure(kNetworkProcessMemoryLimitMiB);
  webkit_website_data_manager_set_memory_pressure_settings(network);
  webkit_memory_pressure_settings_free(network);

  WebKitWebsiteDataManager* data_manager =
      webkit_website_data_manager_new("base-data-directory", data_directory.c_str(), "base-cache-directory",
                                      cache_directory.c_str(), nullptr);
  WebKitMemoryPressureSettings* web = memory_pressure(kWebProcessMemoryLimitMiB);
  auto* context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data_manager,
                                                  "memory-pressure-settings", web, nullptr));
  webkit_memory_pressure_settings_free(web);
  g_object_unref(data_manager);

  // One document served from the executable: no memory or disk cache of earlier pages is worth its memory.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  webkit_web_context_set_spell_checking_enabled(context, FALSE);
  return context;
}

void apply_rendering_path(WebKitSettings* settings, RenderingPath path) {
  const bool hardware = path == RenderingPath::hardware;
  webkit_settings_set_hardware_acceleration_policy(
      settings, hardware ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // WebGL on a software rasteriser is slower than no WebGL and brings the GL stack back into the process.
  webkit_settings_set_enable_webgl(settings, hardware);
}

void switch_off_unused_features(WebKitSettings* settings) {
  webkit_settings_set_enable_page_cache(settings, FALSE);
  webkit_settings_set_enable_media(settings, FALSE);
  webkit_settings_set_enable_mediasource(settings, FALSE);
  webkit_settings_set_enable_media_stream(settings, FALSE);
  webkit_settings_set_enable_encrypted_media(settings, FALSE);
  webkit_settings_set_enable_webaudio(settings, FALSE);
  webkit_settings_set_enable_html5_database(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
}

}  // namespace vexa::host::platform
