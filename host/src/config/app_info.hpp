#pragma once

#include <string_view>

namespace vexa::host::config {

inline constexpr std::string_view kProductName = "Vexa Terminal";
inline constexpr std::string_view kExecutableName = "vexa-terminal";
#ifndef VEXA_VERSION
#define VEXA_VERSION "1.0.30"
#endif
inline constexpr std::string_view kVersion = VEXA_VERSION;
inline constexpr std::string_view kIdentifier = "com.vexa.terminal";
inline constexpr std::string_view kDescription =
    "AI-powered investing terminal — chat, charts, portfolio tracking, and real-time market data";

// The host's own origin for the embedded client; "vexa" itself is the deep-link scheme.
inline constexpr std::string_view kAppScheme = "vexa-app";
inline constexpr std::string_view kAppOrigin = "vexa-app://app";
inline constexpr std::string_view kStartPage = "vexa-app://app/index.html";
inline constexpr std::string_view kDeepLinkScheme = "vexa";

struct WindowConfig {
  std::string_view label;
  std::string_view title;
  int width;
  int height;
  int min_width;
  int min_height;
  // Height of the strip the page draws at the top in place of a title bar.
  int title_strip_height;
};

inline constexpr WindowConfig kMainWindow{
    .label = "main",
    .title = kProductName,
    .width = 1440,
    .height = 900,
    .min_width = 1024,
    .min_height = 600,
    .title_strip_height = 28,
};

}  // namespace vexa::host::config
