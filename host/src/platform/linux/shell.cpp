/*
 * Runs the Linux host as a GtkApplication. run chooses the rendering path and applies temporary
 * environment variables before GTK starts. on_startup then builds the web context, runtime, window
 * controller and plugins once. on_command_line opens the main window in the first instance or
 * forwards a later launch's arguments as deep links. The two ScopedEnvironment values are restored
 * in a fixed order: first once the display is open, then once the web context exists. Menu
 * choices, automation sessions and the first finished load come back through static GLib callbacks
 * that receive this Shell as user data.
 */
#include "platform/linux/shell.hpp"

#include <glib-unix.h>

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "app/launch_options.hpp"
#include "config/app_info.hpp"
#include "i18n/texts.hpp"
#include "platform/linux/apple_auth_unavailable.hpp"
#include "platform/linux/gl_environment.hpp"
#include "platform/linux/graphics_probe.hpp"
#include "platform/linux/main_thread.hpp"
#include "platform/linux/web_view_tuning.hpp"
#include "plugins/app/core_plugin.hpp"
#include "plugins/apple_signin/auth_platform.hpp"
#include "plugins/window/window_plugin.hpp"
#include "vexa/common/version.hpp"

namespace vexa::host::platform {

namespace {

// E.g. a base of the user data directory and leaf "webview" give "<base>/<executable
// name>/webview"; without a leaf the path stops at the executable name.
std::string under(const char* base, const char* leaf = nullptr) {
  std::string path = std::string(base) + "/" + std::string(config::kExecutableName);
  if (leaf != nullptr) path += std::string("/") + leaf;
  return path;
}

// The version of the WebKit library loaded at run time, as "major.minor.micro", handed to the
// runtime.
std::string webkit_version() {
  return std::to_string(webkit_get_major_version()) + "." + std::to_string(webkit_get_minor_version()) + "." +
         std::to_string(webkit_get_micro_version());
}

}  // namespace

// The set-up step's view of the running application.
class Shell::Setup : public app::SetupContext {
 public:
  // Lives only on start's stack while the builder's set-up step runs.
  explicit Setup(Shell& shell) : shell_(shell) {}
  Status install_menu(const std::vector<menu::Menu>& menus) override {
    // The menu outlives this set-up context: its actions talk to the shell itself.
    Shell* shell = &shell_;
    return shell_.menu_.install(shell_.app_, menus,
                                [shell](const menu::MenuItem& item) { shell->on_menu_item(item); });
  }
  Status register_plugin(std::unique_ptr<plugins::Plugin> plugin) override {
    // start's own attachment loop has already run, so a plugin registered here is attached at
    // once. It is then kept in the builder's list, which holds it for the rest of the run.
    plugin->attach(shell_.runtime_->router(), *shell_.runtime_);
    shell_.builder_.plugins().push_back(std::move(plugin));
    return success();
  }

 private:
  Shell& shell_;
};

Shell::Shell(const app::AppContext& context, app::Builder& builder, app::LaunchInfo launch)
    : context_(context),
      builder_(builder),
      launch_(std::move(launch)),
      automation_(launch_.automation),
      scheme_(context.files, context.content_security_policy) {}

// Tears down the window, channel, window controller and runtime in that order. Only after them
// does it drop the web context and application references.
Shell::~Shell() {
  window_.reset();
  channel_.reset();
  windows_.reset();
  runtime_.reset();
  if (web_context_ != nullptr) g_object_unref(web_context_);
  if (app_ != nullptr) g_object_unref(app_);
}

int Shell::run(int argc, char** argv) {
  // Before GTK starts: the path decides what GTK may load when it opens the display.
  choose_rendering_path();
  // gl_environment gets the person's own GDK GL value along with the chosen path. Both scoped
  // settings stay in force until start restores them.
  const GlEnvironment gl = gl_environment(rendering_, std::getenv(kGdkGlVariable));
  until_display_open_ = ScopedEnvironment(gl.display);
  until_web_context_ = ScopedEnvironment(gl.web_context);
  const std::string id(config::kIdentifier);
  app_ = gtk_application_new(id.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE);
  g_signal_connect(app_, "startup", G_CALLBACK(&Shell::on_startup), this);
  g_signal_connect(app_, "command-line", G_CALLBACK(&Shell::on_command_line), this);
  g_signal_connect(app_, "shutdown", G_CALLBACK(&Shell::on_shutdown), this);
  // Blocks until the application quits; a failed start reports 1 whatever status GLib returns.
  const int status = g_application_run(G_APPLICATION(app_), argc, argv);
  return failed_ ? 1 : status;
}

void Shell::fail(const std::string& message) {
  std::fprintf(stderr, "vexa-terminal: start-up failed: %s\n", message.c_str());
  failed_ = true;
  // When called from start, the quit leaves on_command_line to see failed_ and return 1 without
  // opening a window.
  g_application_quit(G_APPLICATION(app_));
}

// Runs in the primary instance only, once, when the application is ready.
void Shell::on_startup(GApplication*, gpointer self) { static_cast<Shell*>(self)->start(); }

void Shell::start() {
  // A second startup signal must not build a second web context and runtime.
  if (started_) return;
  started_ = true;
  // GTK has opened the display by now.
  until_display_open_.restore();
  plugins::apple_signin::install_platform(std::make_shared<AppleAuthUnavailable>());

  std::fprintf(stderr, "%s\n", rendering_log_line(rendering_decision_).c_str());
  web_context_ = create_web_context(under(g_get_user_data_dir(), "webview"), under(g_get_user_cache_dir()));
  // WebKit has asked EGL about the display; the web and network processes it starts from now on get the
  // environment as it was.
  until_web_context_.restore();
  scheme_.register_on(web_context_);
  notifications_ = std::make_unique<DesktopNotifications>(web_context_, under(g_get_user_data_dir(), "notifications"));
  if (automation_) {
    webkit_web_context_set_automation_allowed(web_context_, TRUE);
    g_signal_connect(web_context_, "automation-started", G_CALLBACK(&Shell::on_automation_started), this);
  }

  // post_to_main is how the runtime hands work back to the GLib main thread.
  runtime_ = std::make_unique<app::HostRuntime>(context_, launch_, &post_to_main, webkit_version());
  windows_ = std::make_unique<WindowController>(web_context_, rendering_, automation_, context_.deployment);
  runtime_->set_platform(windows_.get(), &opener_);

  // The shell's own commands, then the plugins in their registration order.
  plugins::app::CorePlugin core;
  core.attach(runtime_->router(), *runtime_);
  plugins::window::WindowPlugin window;
  window.attach(runtime_->router(), *runtime_);
  // The router receives the core commands first, then the window commands, then the builder's
  // plugins in list order.
  for (auto& plugin : builder_.plugins()) plugin->attach(runtime_->router(), *runtime_);

  if (builder_.setup_step()) {
    Setup setup(*this);
    // A failing set-up step quits through fail, and the signal handlers below are then never
    // installed.
    if (auto done = builder_.setup_step()(setup); !done) return fail(done.error().message);
  }

  // A terminal's Ctrl+C or a service manager's stop ends the host the regular way (stores saved).
  const auto quit = [](gpointer app) -> gboolean {
    g_application_quit(G_APPLICATION(app));
    // Returning G_SOURCE_CONTINUE keeps the handler in place, so a repeated signal also asks to
    // quit.
    return G_SOURCE_CONTINUE;
  };
  g_unix_signal_add(SIGINT, quit, app_);
  g_unix_signal_add(SIGTERM, quit, app_);
}

// Decided once per run, before GTK starts, from what the machine offers unless overridden.
void Shell::choose_rendering_path() {
  const ResolvedRequest request = resolve_rendering_request(app::parse_launch_options(launch_.arguments).rendering,
                                                            std::getenv(kRenderingEnvironment));
  for (const auto& problem : request.problems) std::fprintf(stderr, "vexa-terminal: %s\n", problem.c_str());
  // The machine is probed only for an automatic request; an explicit one gets empty facts, which
  // decide_rendering does not read for it.
  const GraphicsFacts facts = request.request == RenderingRequest::automatic
                                  ? probe_graphics("/sys/class/drm", "/dev/dri", std::getenv("LIBGL_ALWAYS_SOFTWARE"))
                                  : GraphicsFacts{};
  rendering_decision_ = decide_rendering(facts, request.request, request.source);
  rendering_ = rendering_decision_.path;
}

int Shell::on_command_line(GApplication*, GApplicationCommandLine* line, gpointer self) {
  auto* shell = static_cast<Shell*>(self);
  // After a failed start, every command line ends with status 1.
  if (shell->failed_) return 1;
  // The primary instance's own launch opens the window, and its arguments are not treated as deep
  // links here. A remote launch passes every argument after the program name on as a URL,
  // unchecked.
  if (!g_application_command_line_get_is_remote(line)) {
    shell->open_main_window();
    return 0;
  }
  // A later launch: its deep links go to this window, and it exits.
  int argc = 0;
  gchar** argv = g_application_command_line_get_arguments(line, &argc);
  std::vector<std::string> urls;
  for (int i = 1; i < argc; ++i) urls.emplace_back(argv[i]);
  g_strfreev(argv);
  shell->runtime_->deliver_deep_links(urls);
  return 0;
}

void Shell::open_main_window() {
  // A repeated local command line keeps the existing window.
  if (window_) return;
  // The channel's content manager must exist before the MainWindow, which takes it at
  // construction. The view is attached to the channel only afterwards.
  channel_ = std::make_unique<ChannelBinding>(runtime_->router(), runtime_->events());
  WebKitUserContentManager* content = channel_->content_manager(runtime_->page_scripts());
  window_ = std::make_unique<MainWindow>(app_, web_context_, content, menu_.model(), rendering_, automation_,
                                         context_.deployment.development_build);
  channel_->attach_view(window_->view());
  notifications_->attach(window_->window(), window_->view());
  windows_->set_main(window_.get());
  // Connected before load_start_page so the first finished load cannot be missed.
  g_signal_connect(window_->view(), "load-changed", G_CALLBACK(&Shell::on_load_changed), this);
  std::fprintf(stderr, "vexa-terminal: %s %s starting from %s\n", std::string(config::kProductName).c_str(),
               std::string(config::kVersion).c_str(), launch_.executable.c_str());
  window_->load_start_page();
  window_->present();
}

void Shell::on_shutdown(GApplication*, gpointer self) {
  auto* shell = static_cast<Shell*>(self);
  if (shell->runtime_) {
    shell->runtime_->run_shutdown_tasks();
    shell->runtime_->resources().close_all();
  }
  // The controller lets go of the main window here, before the destructor frees it.
  if (shell->windows_) shell->windows_->set_main(nullptr);
}

void Shell::on_menu_item(const menu::MenuItem& item) {
  // Every choice is a menu event; the standard items also do what the system does for them.
  if (builder_.menu_handler()) builder_.menu_handler()(item.id, *runtime_);
  if (!window_) return;
  WebKitWebView* view = window_->view();
  GtkWindow* window = window_->window();
  switch (item.role) {
    case menu::Role::about: {
      const std::string name(config::kProductName);
      const std::string version(config::kVersion);
      const std::string comments(i18n::text(i18n::Text::about_comments, i18n::system_language()));
      gtk_show_about_dialog(window, "program-name", name.c_str(), "version", version.c_str(), "comments",
                            comments.c_str(), nullptr);
      break;
    }
    case menu::Role::quit:
      g_application_quit(G_APPLICATION(app_));
      break;
    case menu::Role::undo:
      webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_UNDO);
      break;
    case menu::Role::redo:
      webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_REDO);
      break;
    case menu::Role::cut:
      webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_CUT);
      break;
    case menu::Role::copy:
      webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_COPY);
      break;
    case menu::Role::paste:
      webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_PASTE);
      break;
    case menu::Role::select_all:
      webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_SELECT_ALL);
      break;
    case menu::Role::minimize:
      gtk_window_iconify(window);
      break;
    case menu::Role::maximize:
      (void)windows_->toggle_maximize("main");
      break;
    case menu::Role::close_window:
      gtk_window_close(window);
      break;
    case menu::Role::custom:
    case menu::Role::separator:
      break;
  }
}

void Shell::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  const std::string name(config::kExecutableName);
  webkit_application_info_set_name(info, name.c_str());
  // A version that does not parse leaves the application info without a version.
  if (const auto version = common::Version::parse(config::kVersion)) {
    webkit_application_info_set_version(info, static_cast<guint64>(version->major),
                                        static_cast<guint64>(version->minor),
                                        static_cast<guint64>(version->patch));
  }
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  // self is passed through, so on_create_automation_view can find this Shell.
  g_signal_connect(session, "create-web-view", G_CALLBACK(&Shell::on_create_automation_view), self);
  std::fprintf(stderr, "vexa-terminal: automation session started\n");
}

// The session drives the one main window; there is never a second one for it.
WebKitWebView* Shell::on_create_automation_view(WebKitAutomationSession*, gpointer self) {
  auto* shell = static_cast<Shell*>(self);
  // Before the main window opens there is no view to offer, and nullptr is returned.
  return shell->window_ ? shell->window_->view() : nullptr;
}

void Shell::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto* shell = static_cast<Shell*>(self);
  // Only the first finished load of the run is measured; later loads and other load events return
  // here.
  if (event != WEBKIT_LOAD_FINISHED || shell->painted_logged_) return;
  shell->painted_logged_ = true;
  // The page's first contentful paint as wall-clock time (one line per start, read by the start-up
  // benchmark); a page that never paints content reports the first frame after its load event instead.
  webkit_web_view_call_async_javascript_function(
      view, R"js(
        const frameAfterLoad = () => new Promise((resolve) =>
          requestAnimationFrame(() => requestAnimationFrame(() => resolve(Date.now()))));
        if (typeof PerformanceObserver === 'undefined' ||
            !PerformanceObserver.supportedEntryTypes?.includes('paint')) {
          return await frameAfterLoad();
        }
        return await new Promise((resolve) => {
          const timer = setTimeout(() => frameAfterLoad().then(resolve), 10000);
          new PerformanceObserver((list, observer) => {
            const entry = list.getEntries().find((e) => e.name === 'first-contentful-paint');
            if (!entry) return;
            observer.disconnect();
            clearTimeout(timer);
            resolve(performance.timeOrigin + entry.startTime);
          }).observe({ type: 'paint', buffered: true });
        });
      )js",
      -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer) {
        // On failure WebKit sets error and returns null; the error is logged and freed, and on
        // success the value is released after printing.
        GError* error = nullptr;
        JSCValue* value =
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (value == nullptr) {
          std::fprintf(stderr, "vexa-terminal: could not observe the first paint: %s\n", error->message);
          g_error_free(error);
          return;
        }
        std::fprintf(stderr, "vexa-terminal: first page painted at %.0f ms (epoch)\n",
                     jsc_value_to_double(value));
        g_object_unref(value);
      },
      nullptr);
}

}  // namespace vexa::host::platform
