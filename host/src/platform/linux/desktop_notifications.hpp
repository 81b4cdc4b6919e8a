#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <map>
#include <string>

#include "notify/notification_choice.hpp"

namespace vexa::host::platform {

// The page's notifications on a Linux desktop. The permission comes from the user's remembered answer (asked
// once, in a dialog over the window); each notification goes to the desktop's notification service on the
// session bus under the application's name and icon, and invoking it brings the window to the front and
// passes the click to the page, which opens what the notification was about.
class DesktopNotifications {
 public:
  // Before the first page loads, so the page starts with the remembered permission.
  DesktopNotifications(WebKitWebContext* context, std::filesystem::path choice_file);
  ~DesktopNotifications();
  DesktopNotifications(const DesktopNotifications&) = delete;
  DesktopNotifications& operator=(const DesktopNotifications&) = delete;

  void attach(GtkWindow* window, WebKitWebView* view);

 private:
  static void on_initialize_permissions(WebKitWebContext* context, gpointer self);
  static gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer self);
  static gboolean on_show_notification(WebKitWebView* view, WebKitNotification* notification, gpointer self);
  static void on_notification_closed_by_page(WebKitNotification* notification, gpointer self);
  static void on_bus_signal(GDBusConnection* bus, const gchar* sender, const gchar* path,
                            const gchar* interface, const gchar* signal, GVariant* parameters, gpointer self);

  void ask(WebKitPermissionRequest* request);
  void show(WebKitNotification* notification);
  void activated(guint32 id);
  void present_for_click(guint32 id);
  void forget(guint32 id);

  WebKitWebContext* context_;
  std::filesystem::path choice_file_;
  notify::Choice choice_;
  GtkWindow* window_ = nullptr;
  GDBusConnection* bus_ = nullptr;
  guint subscription_ = 0;
  bool asking_ = false;
  // The service's id of each notification shown, with the page's notification it stands for.
  std::map<guint32, WebKitNotification*> shown_;
  // Activation tokens the service sent for a notification just before invoking it.
  std::map<guint32, std::string> tokens_;
};

}  // namespace vexa::host::platform
