#pragma once

#include <exception>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vexa::host::crash {

// Marks a line on standard error as a crash of the native host.
inline constexpr std::string_view kTag = "[vexa-native-panic]";
inline constexpr std::string_view kNonStringPayload = "<non-string panic payload>";

// A failure the host cannot continue from, carrying where it was raised.
class Panic : public std::runtime_error {
 public:
  explicit Panic(const std::string& message, std::source_location where = std::source_location::current())
      : std::runtime_error(message), where_(where) {}
  const std::source_location& where() const { return where_; }

 private:
  std::source_location where_;
};

// "[vexa-native-panic] at FILE:LINE: MESSAGE\n"; FILE is the base name. An empty file reads "<unknown>".
std::string report_line(std::string_view file, unsigned line, std::string_view message);

// The report line for an exception that escaped: its text when it carries one, else kNonStringPayload.
std::string describe(const std::exception_ptr& error);

// Installs the reporter in front of whatever handlers are installed now (the terminate handler and the
// handlers of fatal signals); each report is followed by the previous handler, unchanged.
void install();

}  // namespace vexa::host::crash
