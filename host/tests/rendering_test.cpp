/*
 * Tests how the Linux host chooses between GPU compositing and painting on the CPU.
 * decide_rendering turns probed render-node facts and a request into a path with a reason, and
 * resolve_rendering_request picks that request from the --rendering option and VEXA_RENDERING.
 * rendering_log_line formats the choice, and gl_environment and ScopedEnvironment turn a path into
 * environment changes and undo them. probe_graphics reads a fake sysfs and /dev tree built in a
 * temporary folder, so no test depends on the machine's own GPU.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/launch_options.hpp"
#include "platform/linux/gl_environment.hpp"
#include "platform/linux/graphics_probe.hpp"
#include "platform/linux/rendering_path.hpp"
#include "vexa/common/testing/temp_dir.hpp"

namespace vexa::host::platform {
namespace {

// Builds one render node fact. accessible defaults to true, so only the closed-GPU case passes
// false.
RenderNode node(const char* name, const char* driver, bool accessible = true) {
  return RenderNode{name, driver, accessible};
}

TEST(RenderingPath, DecisionForEachMachineAndOverride) {
  const GraphicsFacts no_gpu{};
  const GraphicsFacts intel{{node("renderD128", "i915")}};
  const GraphicsFacts vgem_only{{node("renderD128", "vgem")}};
  // Node order matters here: the software node comes first, yet the expected reason names
  // renderD129. So a vgem node is passed over rather than ending the search.
  const GraphicsFacts vgem_then_amd{{node("renderD128", "vgem"), node("renderD129", "amdgpu")}};
  const GraphicsFacts closed_gpu{{node("renderD128", "nouveau", false)}};
  // The second field marks software GL as forced, and this outweighs the i915 node.
  const GraphicsFacts forced_software{{node("renderD128", "i915")}, true};
  // A node whose driver gave no name still counts as a GPU, and the reason then names only the
  // node.
  const GraphicsFacts unnamed_driver{{node("renderD128", "")}};

  struct Case {
    const char* what;
    GraphicsFacts facts;
    RenderingRequest request;
    RenderingPath path;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"no render node at all (virtual machine, Xvfb)", no_gpu, RenderingRequest::automatic,
       RenderingPath::no_compositing, "no GPU render node"},
      {"a GPU driver", intel, RenderingRequest::automatic, RenderingPath::hardware, "GPU i915 on renderD128"},
      {"a driver the kernel does not name", unnamed_driver, RenderingRequest::automatic, RenderingPath::hardware,
       "GPU renderD128"},
      {"only the virtual GEM driver", vgem_only, RenderingRequest::automatic, RenderingPath::no_compositing,
       "only a software render node (vgem on renderD128)"},
      {"a real GPU after a software node", vgem_then_amd, RenderingRequest::automatic, RenderingPath::hardware,
       "GPU amdgpu on renderD129"},
      {"a GPU this user may not open", closed_gpu, RenderingRequest::automatic, RenderingPath::no_compositing,
       "GPU nouveau on renderD128 not accessible to this user"},
      {"Mesa told to rasterise in software", forced_software, RenderingRequest::automatic,
       RenderingPath::no_compositing, "LIBGL_ALWAYS_SOFTWARE is set"},
      {"hardware forced without a GPU", no_gpu, RenderingRequest::hardware, RenderingPath::hardware,
       "requested by --rendering=hardware"},
      {"software forced with a GPU", intel, RenderingRequest::software, RenderingPath::no_compositing,
       "requested by --rendering=software"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Builds the source text the way resolve_rendering_request reports it. A forced request
    // carries the option that asked for it, and an automatic one gets an empty source, so the
    // reasons in the automatic cases come from the facts alone.
    const std::string by = c.request == RenderingRequest::hardware   ? "--rendering=hardware"
                           : c.request == RenderingRequest::software ? "--rendering=software"
                                                                     : "";
    const RenderingDecision decision = decide_rendering(c.facts, c.request, by);
    EXPECT_EQ(decision.path, c.path);
    EXPECT_EQ(decision.reason, c.reason);
  }
}

TEST(RenderingPath, CommandLineOverEnvironmentAndBadValuesReported) {
  struct Case {
    // nullopt means no --rendering option was given, and a null environment means VEXA_RENDERING
    // is unset.
    std::optional<std::string> option;
    const char* environment;
    RenderingRequest request;
    std::string source;
    std::vector<std::string> problems;
  };
  // The rows trace these rules. A valid option beats the environment, even when the option is
  // auto. An invalid option is reported and the environment decides instead. Values are matched
  // case-sensitively, so Hardware is rejected. An empty environment value counts as unset, while
  // an empty option value is reported.
  const std::vector<Case> cases = {
      {std::nullopt, nullptr, RenderingRequest::automatic, "", {}},
      {std::nullopt, "", RenderingRequest::automatic, "", {}},
      {std::nullopt, "software", RenderingRequest::software, "VEXA_RENDERING=software", {}},
      {"hardware", "software", RenderingRequest::hardware, "--rendering=hardware", {}},
      {"auto", "software", RenderingRequest::automatic, "", {}},
      {"gpu", "software",
       RenderingRequest::software,
       "VEXA_RENDERING=software",
       {"ignoring --rendering=gpu: expected auto, hardware or software"}},
      {std::nullopt, "Hardware", RenderingRequest::automatic, "",
       {"ignoring VEXA_RENDERING=Hardware: expected auto, hardware or software"}},
      {"", nullptr, RenderingRequest::automatic, "", {"ignoring --rendering=: expected auto, hardware or software"}},
  };
  for (const auto& c : cases) {
    // The trace label turns an absent option or environment into readable text, since a null char*
    // cannot be added to a string.
    SCOPED_TRACE(c.option.value_or("(no option)") + " / " + (c.environment ? c.environment : "(unset)"));
    const ResolvedRequest resolved = resolve_rendering_request(c.option, c.environment);
    EXPECT_EQ(resolved.request, c.request);
    EXPECT_EQ(resolved.source, c.source);
    EXPECT_EQ(resolved.problems, c.problems);
  }
}

// The line starts with the program name, names the path in words, and appends the reason after a
// semicolon.
TEST(RenderingPath, LogLineNamesThePathAndTheReason) {
  EXPECT_EQ(rendering_log_line({RenderingPath::no_compositing, "no GPU render node"}),
            "vexa-terminal: rendering: no compositing (painted on the CPU); no GPU render node");
  EXPECT_EQ(rendering_log_line({RenderingPath::hardware, "GPU i915 on renderD128"}),
            "vexa-terminal: rendering: GPU compositing; GPU i915 on renderD128");
}

// A bare --rendering with no value is listed as ignored and does not clear the earlier
// --rendering=software.
TEST(RenderingPath, LaunchOptionIsTakenFromTheCommandLine) {
  const auto options = app::parse_launch_options({"vexa-terminal", "--rendering=software", "--rendering"});
  EXPECT_EQ(options.rendering, "software");
  EXPECT_EQ(options.ignored, std::vector<std::string>({"--rendering"}));
  EXPECT_FALSE(app::parse_launch_options({"vexa-terminal"}).rendering.has_value());
}

TEST(GlEnvironment, SoftwarePathKeepsGlOutOfTheWindowProcessOnly) {
  // gdk_gl is the GDK_GL value already set, or nullptr when it is unset. display is what the
  // window process must set.
  struct Case {
    const char* what;
    RenderingPath path;
    const char* gdk_gl;
    std::vector<EnvironmentSetting> display;
  };
  // On the CPU path the web context always gets __EGL_VENDOR_LIBRARY_FILENAMES set to the empty
  // string, whatever GDK_GL held. On the GPU path it gets nothing.
  const std::vector<EnvironmentSetting> no_vendor = {{"__EGL_VENDOR_LIBRARY_FILENAMES", ""}};
  // On the CPU path, ",disable" is appended to the existing GDK_GL unless the value already holds
  // disable as a whole word, as after the colon in always:disable. disabled is a different word,
  // so it gets the suffix too.
  const std::vector<Case> cases = {
      {"GPU compositing leaves GL alone", RenderingPath::hardware, nullptr, {}},
      {"GPU compositing keeps the person's GDK_GL", RenderingPath::hardware, "disable", {}},
      {"no compositing switches GTK's GL off", RenderingPath::no_compositing, nullptr, {{"GDK_GL", "disable"}}},
      {"an empty GDK_GL counts as none", RenderingPath::no_compositing, "", {{"GDK_GL", "disable"}}},
      {"the person's flags are kept", RenderingPath::no_compositing, "gles", {{"GDK_GL", "gles,disable"}}},
      {"already off stays as it is", RenderingPath::no_compositing, "always:disable",
       {{"GDK_GL", "always:disable"}}},
      {"a flag that only contains the word", RenderingPath::no_compositing, "disabled",
       {{"GDK_GL", "disabled,disable"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const GlEnvironment environment = gl_environment(c.path, c.gdk_gl);
    EXPECT_EQ(environment.display, c.display);
    EXPECT_EQ(environment.web_context, c.path == RenderingPath::hardware ? std::vector<EnvironmentSetting>{}
                                                                         : no_vendor);
  }
}

TEST(GlEnvironment, ScopedEnvironmentPutsBackWhatWasThere) {
  constexpr const char* kSet = "VEXA_TEST_ENV_SET";
  constexpr const char* kUnset = "VEXA_TEST_ENV_UNSET";
  ::setenv(kSet, "before", 1);
  ::unsetenv(kUnset);
  {
    // A nullopt value unsets the variable. When the same name appears twice, the later value wins
    // while the scope holds. restore still brings back the state from before the first setting, so
    // kUnset ends up unset, not "during".
    ScopedEnvironment scoped({{kSet, std::nullopt}, {kUnset, "during"}, {kUnset, "twice"}});
    EXPECT_EQ(std::getenv(kSet), nullptr);
    EXPECT_STREQ(std::getenv(kUnset), "twice");
    // Moving hands the saved state over to moved, so only moved can undo the changes.
    ScopedEnvironment moved = std::move(scoped);
    scoped.restore();  // moved from: puts nothing back
    EXPECT_STREQ(std::getenv(kUnset), "twice");
    moved.restore();
    EXPECT_STREQ(std::getenv(kSet), "before");
    EXPECT_EQ(std::getenv(kUnset), nullptr);
    ::setenv(kSet, "changed later", 1);
  }
  // Restored once only: a later change is not undone when the scope ends.
  EXPECT_STREQ(std::getenv(kSet), "changed later");
  {
    // Leaving this scope restores through destruction alone, with no explicit restore call.
    ScopedEnvironment scoped(std::vector<EnvironmentSetting>{{kSet, "inside"}});
    EXPECT_STREQ(std::getenv(kSet), "inside");
  }
  EXPECT_STREQ(std::getenv(kSet), "changed later");
  ::unsetenv(kSet);
}

// A sysfs and /dev/dri laid out as the kernel does: renderD128 (i915, device present), renderD129 (vgem,
// device missing), card0 (a display node, not for rendering) and a node whose driver link is missing.
TEST(GraphicsProbe, ReadsRenderNodesTheirDriversAndAccess) {
  common::testing::TempDir dir;
  const auto sys = dir.path() / "sys";
  const auto dev = dir.path() / "dev";
  const auto drivers = dir.path() / "drivers";
  for (const char* driver : {"i915", "vgem"}) std::filesystem::create_directories(drivers / driver);
  // add_node makes sys/<name>/device and links its driver entry to a folder named after the
  // driver. When device is true, it also creates a one-byte file under dev to serve as the device
  // node.
  const auto add_node = [&](const char* name, const char* driver, bool device) {
    std::filesystem::create_directories(sys / name / "device");
    if (driver != nullptr) std::filesystem::create_directory_symlink(drivers / driver, sys / name / "device" / "driver");
    if (device) {
      std::filesystem::create_directories(dev);
      std::ofstream(dev / name).put('\0');
    }
  };
  // renderD129 is made first, yet the probe reports it second, so nodes come back in name order
  // rather than creation order.
  add_node("renderD129", "vgem", false);
  add_node("renderD128", "i915", true);
  add_node("card0", "i915", true);
  add_node("renderD130", nullptr, true);

  const GraphicsFacts facts = probe_graphics(sys, dev, nullptr);
  // Three nodes, not four: card0 is left out even though it has a driver and a device file.
  ASSERT_EQ(facts.render_nodes.size(), 3u);
  EXPECT_EQ(facts.render_nodes[0].name, "renderD128");
  EXPECT_EQ(facts.render_nodes[0].driver, "i915");
  EXPECT_TRUE(facts.render_nodes[0].accessible);
  EXPECT_EQ(facts.render_nodes[1].name, "renderD129");
  EXPECT_EQ(facts.render_nodes[1].driver, "vgem");
  // vgem has no file under dev, so this user cannot open it.
  EXPECT_FALSE(facts.render_nodes[1].accessible);
  // renderD130 has no driver link. This yields an empty driver name rather than dropping the node.
  EXPECT_EQ(facts.render_nodes[2].driver, "");
  EXPECT_FALSE(facts.software_gl_forced);

  // A missing sysfs folder gives no nodes instead of an error.
  EXPECT_TRUE(probe_graphics(dir.path() / "absent", dev, nullptr).render_nodes.empty());
  // The third argument decides software_gl_forced. 1, true, YES and y set it, while 0, false, the
  // empty string and other words leave it off.
  for (const char* yes : {"1", "true", "YES", "y"}) EXPECT_TRUE(probe_graphics(sys, dev, yes).software_gl_forced);
  for (const char* no : {"0", "false", "", "maybe"}) EXPECT_FALSE(probe_graphics(sys, dev, no).software_gl_forced);
}

}  // namespace
}  // namespace vexa::host::platform
