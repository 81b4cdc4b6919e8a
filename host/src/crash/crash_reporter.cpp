/*
 * Prints one tagged line to standard error when the process dies, then passes control to whatever
 * handled the failure before. install makes on_terminate the terminate handler and installs
 * on_fatal_signal for five fatal signals on an alternate stack, saving each previous handler.
 * report_line formats the text and describe draws a message from an exception. The shared
 * g_reported flag lets only the first of the two paths write its line.
 */
#include "crash/crash_reporter.hpp"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>

namespace vexa::host::crash {

namespace {

std::terminate_handler g_previous_terminate = nullptr;
// For example, on_terminate writes its line and then aborts. The SIGABRT that follows reaches
// on_fatal_signal with the flag already set, so only one line appears.
std::atomic<bool> g_reported{false};

constexpr std::array<int, 5> kFatalSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Indexed in step with kFatalSignals.
struct sigaction g_previous_actions[kFatalSignals.size()];
// A static alternate stack lets the handler run even when the fault is an overflow of the normal
// stack. sigaltstack sets it only for the thread that calls install.
alignas(16) char g_alt_stack[64 * 1024];

std::string_view base_name(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void write_all(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(STDERR_FILENO, data, size);
    // A failed or zero-byte write ends the report rather than looping.
    if (written <= 0) return;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

const char* signal_name(int sig) {
  switch (sig) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
    case SIGABRT:
      return "SIGABRT";
    default:
      return "signal";
  }
}

// Runs inside a signal handler: only async-signal-safe calls from here on.
void on_fatal_signal(int sig) {
  if (!g_reported.exchange(true)) {
    // Nothing is formatted or allocated here. The fixed pieces are written one after another, for
    // example "[vexa-native-panic] at <unknown>: fatal signal SIGSEGV".
    static constexpr char kHead[] = " at <unknown>: fatal signal ";
    write_all(kTag.data(), kTag.size());
    write_all(kHead, sizeof kHead - 1);
    const char* name = signal_name(sig);
    write_all(name, std::strlen(name));
    write_all("\n", 1);
  }
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    // Restoring the earlier action before re-raising sends the repeat to the previous handler or
    // to the default action.
    if (kFatalSignals[i] == sig) sigaction(sig, &g_previous_actions[i], nullptr);
  }
  // Delivered to the previous handler once this one returns (the signal is blocked while it runs).
  raise(sig);
}

void on_terminate() {
  const std::exception_ptr error = std::current_exception();
  std::string line;
  if (error) {
    // Rethrowing is how the exception's type is recovered; a Panic supplies the file and line
    // where it was raised.
    try {
      std::rethrow_exception(error);
    } catch (const Panic& panic) {
      line = report_line(panic.where().file_name(), panic.where().line(), panic.what());
    } catch (...) {
      line = report_line("", 0, describe(error));
    }
  } else {
    line = report_line("", 0, "terminate called without an active exception");
  }
  if (!g_reported.exchange(true)) write_all(line.data(), line.size());
  // The previous handler is chained first; abort follows if it returns.
  if (g_previous_terminate != nullptr) g_previous_terminate();
  std::abort();
}

}  // namespace

std::string report_line(std::string_view file, unsigned line, std::string_view message) {
  std::string text(kTag);
  text += " at ";
  // For example, ("/src/host/x.cpp", 42, "boom") gives "[vexa-native-panic] at x.cpp:42: boom\n".
  if (file.empty()) {
    text += "<unknown>";
  } else {
    text += base_name(file);
    text += ':';
    text += std::to_string(line);
  }
  text += ": ";
  text += message;
  text += '\n';
  return text;
}

std::string describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (const std::string& text) {
    return text;
  } catch (const char* text) {
    // A thrown null char pointer is reported as a non-string payload.
    return text != nullptr ? text : std::string(kNonStringPayload);
  } catch (...) {
    return std::string(kNonStringPayload);
  }
}

void install() {
  g_previous_terminate = std::set_terminate(&on_terminate);

  stack_t stack{};
  stack.ss_sp = g_alt_stack;
  stack.ss_size = sizeof g_alt_stack;
  sigaltstack(&stack, nullptr);

  struct sigaction action {};
  action.sa_handler = &on_fatal_signal;
  sigemptyset(&action.sa_mask);
  // SA_ONSTACK runs the handler on the alternate stack. Without SA_RESETHAND, the handler restores
  // the previous action itself.
  action.sa_flags = SA_ONSTACK;
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    sigaction(kFatalSignals[i], &action, &g_previous_actions[i]);
  }
}

}  // namespace vexa::host::crash
