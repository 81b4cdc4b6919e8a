// Runs a fuzz target once over given inputs without libFuzzer, so the sanitizer build (GCC) can replay the seed
// corpora in `make test` without a clang build of its own. Arguments are files or directories of inputs; options
// in libFuzzer's form (-name=value) are accepted and ignored, so the same command line works for both drivers.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<char> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.starts_with("-")) continue;
    const std::filesystem::path path(arg);
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
        if (entry.is_regular_file()) inputs.push_back(entry.path());
      }
    } else if (std::filesystem::is_regular_file(path, error)) {
      inputs.push_back(path);
    } else {
      std::fprintf(stderr, "replay: no such input: %s\n", arg.c_str());
      return 2;
    }
  }
  // A fixed order makes a failure easy to find again.
  std::sort(inputs.begin(), inputs.end());
  const auto started = std::chrono::steady_clock::now();
  for (const auto& path : inputs) {
    const std::vector<char> bytes = read_file(path);
    // An empty vector's data() may be null; the targets expect a valid pointer even for no bytes.
    static const std::uint8_t none = 0;
    const auto* data = bytes.empty() ? &none : reinterpret_cast<const std::uint8_t*>(bytes.data());
    LLVMFuzzerTestOneInput(data, bytes.size());
  }
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
  std::printf("Done %zu runs in %lld second(s)\n", inputs.size(), static_cast<long long>(seconds.count()));
  return 0;
}
