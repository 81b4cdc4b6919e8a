#include "platform/linux/shell.hpp"

#include <chrono>
#include <cstdio>
#include <string>

#include "config/app_info.hpp"

namespace vexa::host::platform {

namespace {

std::string data_dir(const char* base) {
  return std::string(base) + "/" + std::string(config::kExecutableName);
}

}  // namespace

Shell::Shell(const app::AppContext& context, app::LaunchOptions options, bool automation)
    : context_(context),
      options_(std::move(options)),
      automation_(automation),
      scheme_(context.files, context.content_security_policy) {}

Shell::~Shell() {
  window_.reset();
  if (content_ != nullptr) g_object_unref(content_);
  if (web_context_ != nullptr) g_object_unref(web_context_);
  if (app_ != nullptr) g_object_unref(app_);
}

int Shell::run(int argc, char** argv) {
  const std::string id(config::kIdentifier);
  app_ = gtk_application_new(id.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE);
  g_signal_connect(app_, "command-line", G_CALLBACK(&Shell::on_command_line), this);
  return g_application_run(G_APPLICATION(app_), argc, argv);
}

int Shell::on_command_line(GApplication*, GApplicationCommandLine* line, gpointer self) {
  auto* shell = static_cast<Shell*>(self);
  if (!g_application_command_line_get_is_remote(line)) {
    shell->start_primary();
  } else if (shell->window_) {
    shell->window_->present();
  }
  return 0;
}

void Shell::create_web_context() {
  const std::string data = data_dir(g_get_user_data_dir()) + "/webview";
  const std::string cache = data_dir(g_get_user_cache_dir());
  WebKitWebsiteDataManager* data_manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  web_context_ = webkit_web_context_new_with_website_data_manager(data_manager);
  g_object_unref(data_manager);
  scheme_.register_on(web_context_);

  if (automation_) {
    webkit_web_context_set_automation_allowed(web_context_, TRUE);
    g_signal_connect(web_context_, "automation-started", G_CALLBACK(&Shell::on_automation_started), this);
  }
}

void Shell::start_primary() {
  if (window_) return;
  create_web_context();
  content_ = webkit_user_content_manager_new();
  window_ = std::make_unique<MainWindow>(app_, web_context_, content_, automation_,
                                         context_.deployment.development_build);
  g_signal_connect(window_->view(), "load-changed", G_CALLBACK(&Shell::on_load_changed), this);
  window_->load_start_page();
  window_->present();
}

void Shell::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  const std::string name(config::kExecutableName);
  webkit_application_info_set_name(info, name.c_str());
  webkit_application_info_set_version(info, 1, 0, 30);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(&Shell::on_create_automation_view), self);
  std::fprintf(stderr, "vexa-terminal: automation session started\n");
}

// The session drives the one main window; there is never a second one for it.
WebKitWebView* Shell::on_create_automation_view(WebKitAutomationSession*, gpointer self) {
  auto* shell = static_cast<Shell*>(self);
  return shell->window_ ? shell->window_->view() : nullptr;
}

void Shell::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto* shell = static_cast<Shell*>(self);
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
