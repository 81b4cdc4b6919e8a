/*
 * Bridges the web view's notifications to the desktop notification service on the D-Bus session
 * bus. The constructor reads the remembered answer and subscribes to the service's signals, and
 * attach() then routes the view's permission and notification signals here. A permission request
 * is answered from choice_, or when that is unknown by a modal dialog whose answer is saved to
 * choice_file_. Each shown notification is kept, with a reference, in shown_ under the id the
 * service returns, until the service reports it closed or the page closes it. Invoking its default
 * action raises the window and passes the click to the page.
 */
#include "platform/linux/desktop_notifications.hpp"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <cstdio>
#include <string>

#include "config/app_info.hpp"
#include "i18n/texts.hpp"

namespace vexa::host::platform {

namespace {

// Well-known name, object path and interface of the freedesktop notification service;
// kDefaultAction is the action key the service reports in ActionInvoked when the notification
// itself is activated.
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr const char* kDefaultAction = "default";

// Builds a one-element list holding the security origin of the host's page; the caller owns the
// list and the origin and frees both with g_list_free_full.
GList* app_origin() {
  const std::string origin(config::kAppOrigin);
  return g_list_append(nullptr, webkit_security_origin_new_for_uri(origin.c_str()));
}

// Carries the owner and a referenced notification across the asynchronous Notify call; the
// completion callback takes over that reference (keeping it in shown_ or dropping it) and deletes
// this.
struct PendingNotify {
  DesktopNotifications* owner;
  WebKitNotification* notification;
};

}  // namespace

DesktopNotifications::DesktopNotifications(WebKitWebContext* context, std::filesystem::path choice_file)
    : context_(context), choice_file_(std::move(choice_file)), choice_(notify::read_choice(choice_file_)) {
  // Connected before the bus is opened, so the stored answer still reaches WebKit when there is no
  // session bus.
  g_signal_connect(context_, "initialize-notification-permissions", G_CALLBACK(&on_initialize_permissions),
                   this);
  GError* error = nullptr;
  // On failure bus_ stays null: show() then drops every notification and the destructor skips the
  // bus cleanup.
  bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus_ == nullptr) {
    std::fprintf(stderr, "vexa-terminal: no session bus, notifications are off: %s\n",
                 error != nullptr ? error->message : "unknown reason");
    g_clear_error(&error);
    return;
  }
  // Only the service's own signals: another program on the bus cannot fake a click.
  subscription_ = g_dbus_connection_signal_subscribe(bus_, kService, kInterface, nullptr, kPath, nullptr,
                                                     G_DBUS_SIGNAL_FLAGS_NONE, &on_bus_signal, this, nullptr);
}

// The subscription goes before the connection, so on_bus_signal can no longer reach this object;
// then the reference held for each notification still in shown_ is released.
DesktopNotifications::~DesktopNotifications() {
  if (bus_ != nullptr) {
    if (subscription_ != 0) g_dbus_connection_signal_unsubscribe(bus_, subscription_);
    g_object_unref(bus_);
  }
  for (auto& [id, notification] : shown_) g_object_unref(notification);
}

// Stores the window that parents the permission dialog and is raised on a click.
void DesktopNotifications::attach(GtkWindow* window, WebKitWebView* view) {
  window_ = window;
  g_signal_connect(view, "permission-request", G_CALLBACK(&on_permission_request), this);
  g_signal_connect(view, "show-notification", G_CALLBACK(&on_show_notification), this);
}

// Seeds WebKit with the stored answer for the host's origin: allowed puts it in the allowed list,
// denied in the disallowed list; with unknown nothing is seeded and the page's request reaches
// on_permission_request.
void DesktopNotifications::on_initialize_permissions(WebKitWebContext* context, gpointer self) {
  auto* me = static_cast<DesktopNotifications*>(self);
  if (me->choice_ == notify::Choice::unknown) return;
  GList* origins = app_origin();
  if (me->choice_ == notify::Choice::allowed)
    webkit_web_context_initialize_notification_permissions(context, origins, nullptr);
  else
    webkit_web_context_initialize_notification_permissions(context, nullptr, origins);
  g_list_free_full(origins, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
}

// Other kinds of permission request return FALSE and are left to other handlers or WebKit's
// default. Notification requests always return TRUE, because ask() may answer later, holding its
// own reference to the request.
gboolean DesktopNotifications::on_permission_request(WebKitWebView*, WebKitPermissionRequest* request,
                                                     gpointer self) {
  if (!WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return FALSE;
  auto* me = static_cast<DesktopNotifications*>(self);
  switch (me->choice_) {
    case notify::Choice::allowed:
      webkit_permission_request_allow(request);
      break;
    case notify::Choice::denied:
      webkit_permission_request_deny(request);
      break;
    case notify::Choice::unknown:
      me->ask(request);
      break;
  }
  return TRUE;
}

// One question at a time; a second request while it is open is refused and the page asks again later.
void DesktopNotifications::ask(WebKitPermissionRequest* request) {
  // The window is needed as the dialog's parent; without it the request is denied just like a
  // second one.
  if (asking_ || window_ == nullptr) {
    webkit_permission_request_deny(request);
    return;
  }
  // Cleared only in the response handler, so every way the dialog ends, answer or close, frees the
  // slot for the next request.
  asking_ = true;
  const auto language = i18n::system_language();
  const std::string question(i18n::text(i18n::Text::notifications_question, language));
  const std::string detail(i18n::text(i18n::Text::notifications_detail, language));
  const std::string allow(i18n::text(i18n::Text::notifications_allow, language));
  const std::string deny(i18n::text(i18n::Text::notifications_deny, language));
  // Modal over the window and destroyed with it; the buttons are added afterwards so their texts
  // come from the translations, with Allow as the default response.
  GtkWidget* dialog = gtk_message_dialog_new(
      window_, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", question.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", detail.c_str());
  gtk_dialog_add_buttons(GTK_DIALOG(dialog), deny.c_str(), GTK_RESPONSE_REJECT, allow.c_str(),
                         GTK_RESPONSE_ACCEPT, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  struct Asked {
    DesktopNotifications* owner;
    WebKitPermissionRequest* request;
  };
  // The request is referenced because the dialog answers it after ask() returns; the response
  // handler drops this reference and frees Asked.
  auto* asked = new Asked{this, WEBKIT_PERMISSION_REQUEST(g_object_ref(request))};
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
                     auto* a = static_cast<Asked*>(data);
                     // Closing the dialog without an answer leaves the question open for next time.
                     if (response == GTK_RESPONSE_ACCEPT || response == GTK_RESPONSE_REJECT) {
                       // A failed save is only logged: choice_ still holds the answer for the rest
                       // of this run.
                       a->owner->choice_ =
                           response == GTK_RESPONSE_ACCEPT ? notify::Choice::allowed : notify::Choice::denied;
                       if (!notify::write_choice(a->owner->choice_file_, a->owner->choice_))
                         std::fprintf(stderr, "vexa-terminal: the notification answer could not be saved\n");
                     }
                     // Any response other than Accept, including closing the dialog, denies this
                     // request, even though nothing is remembered for it.
                     if (response == GTK_RESPONSE_ACCEPT)
                       webkit_permission_request_allow(a->request);
                     else
                       webkit_permission_request_deny(a->request);
                     a->owner->asking_ = false;
                     g_object_unref(a->request);
                     delete a;
                     gtk_widget_destroy(GTK_WIDGET(d));
                   }),
                   asked);
  gtk_widget_show(dialog);
}

// TRUE stops WebKit's own handling for every notification, so one that show() drops is not shown
// at all.
gboolean DesktopNotifications::on_show_notification(WebKitWebView*, WebKitNotification* notification,
                                                    gpointer self) {
  static_cast<DesktopNotifications*>(self)->show(notification);
  return TRUE;
}

void DesktopNotifications::show(WebKitNotification* notification) {
  // Nothing is sent without a bus or unless the stored answer is allowed.
  if (bus_ == nullptr || choice_ != notify::Choice::allowed) return;
  // The product name goes out as app_name and the identifier both as app_icon and as the
  // desktop-entry hint; replaces_id 0 asks for a new notification, expire_timeout -1 leaves its
  // lifetime to the service, and a null title or body is sent as an empty string.
  const std::string app(config::kProductName);
  const std::string icon(config::kIdentifier);
  const char* title = webkit_notification_get_title(notification);
  const char* body = webkit_notification_get_body(notification);
  const std::string open(i18n::text(i18n::Text::notification_open, i18n::system_language()));

  // Actions are a flat array of key and label pairs: here a single pair, the default key with the
  // translated label.
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&actions, "s", kDefaultAction);
  g_variant_builder_add(&actions, "s", open.c_str());
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(icon.c_str()));
  // The service draws the texts as plain text or a small markup; the page's texts are meant as plain text.
  GVariant* parameters = g_variant_new("(susss@as@a{sv}i)", app.c_str(), 0U, icon.c_str(),
                                       title != nullptr ? title : "", body != nullptr ? body : "",
                                       g_variant_builder_end(&actions), g_variant_builder_end(&hints), -1);

  // The notification stays referenced while the call is pending and, on success, for as long as it
  // stays in shown_.
  auto* pending = new PendingNotify{this, WEBKIT_NOTIFICATION(g_object_ref(notification))};
  // The reply carries the id the service gave the new notification, and that id is what its later
  // signals refer to.
  g_dbus_connection_call(
      bus_, kService, kPath, kInterface, "Notify", parameters, G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
      -1, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        auto* p = static_cast<PendingNotify*>(data);
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        // On failure the notification never enters shown_, so its reference is dropped here.
        if (reply == nullptr) {
          std::fprintf(stderr, "vexa-terminal: the notification service refused a notification: %s\n",
                       error != nullptr ? error->message : "unknown reason");
          g_clear_error(&error);
          g_object_unref(p->notification);
        } else {
          guint32 id = 0;
          g_variant_get(reply, "(u)", &id);
          g_variant_unref(reply);
          // shown_ takes over the reference from PendingNotify; the closed handler gets the owner
          // as data, which is what forget() disconnects by.
          p->owner->shown_[id] = p->notification;
          g_signal_connect(p->notification, "closed", G_CALLBACK(&on_notification_closed_by_page), p->owner);
        }
        delete p;
      },
      pending);
}

// shown_ is keyed by the service's id, so the entry is found by pointer. The service is asked to
// close it without waiting for a reply, and the entry is forgotten at once, so the
// NotificationClosed that follows finds nothing.
void DesktopNotifications::on_notification_closed_by_page(WebKitNotification* notification, gpointer self) {
  auto* me = static_cast<DesktopNotifications*>(self);
  for (auto& [id, shown] : me->shown_) {
    if (shown != notification) continue;
    g_dbus_connection_call(me->bus_, kService, kPath, kInterface, "CloseNotification",
                           g_variant_new("(u)", id), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr,
                           nullptr);
    me->forget(id);
    return;
  }
}

// Each signal's parameters are checked against the expected type before g_variant_get, so one with
// another signature is ignored; &s borrows the string from parameters, so token and action are
// valid only inside this call.
void DesktopNotifications::on_bus_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                         const gchar* signal, GVariant* parameters, gpointer self) {
  auto* me = static_cast<DesktopNotifications*>(self);
  const std::string name(signal != nullptr ? signal : "");
  if (name == "ActivationToken" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
    guint32 id = 0;
    const gchar* token = nullptr;
    g_variant_get(parameters, "(u&s)", &id, &token);
    // Tokens are stored only for ids in shown_, so tokens_ holds only ids this object still
    // tracks.
    if (token != nullptr && me->shown_.contains(id)) me->tokens_[id] = token;
  } else if (name == "ActionInvoked" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
    guint32 id = 0;
    const gchar* action = nullptr;
    g_variant_get(parameters, "(u&s)", &id, &action);
    // The action key is compared, not its label, and only the default key counts as a click.
    if (action != nullptr && std::string(action) == kDefaultAction) me->activated(id);
  } else if (name == "NotificationClosed" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
    guint32 id = 0;
    guint32 reason = 0;
    // reason is read to match the signature but not used: every way of closing, expiry included,
    // ends the tracking.
    g_variant_get(parameters, "(uu)", &id, &reason);
    me->forget(id);
  }
}

// Ids not in shown_ are ignored. The window is raised first, then the page gets the click; the
// entry stays in shown_ until the service reports the notification closed.
void DesktopNotifications::activated(guint32 id) {
  auto found = shown_.find(id);
  if (found == shown_.end()) return;
  if (window_ != nullptr) present_for_click(id);
  WebKitNotification* notification = found->second;
  // The page's click handler opens what the notification was about.
  webkit_notification_clicked(notification);
}

// Window managers refuse to hand the focus to a window that asks without proof of a user action. The
// service's activation token is that proof; without one, on X11 the server's current time stands for the
// click that just happened.
void DesktopNotifications::present_for_click(guint32 id) {
  // A token is used once and then erased; gtk_window_set_startup_id hands it to the window manager
  // for the present that follows.
  if (auto token = tokens_.find(id); token != tokens_.end()) {
    gtk_window_set_startup_id(window_, token->second.c_str());
    tokens_.erase(token);
    gtk_window_present(window_);
    return;
  }
  // GDK_CURRENT_TIME remains the fallback on other backends and when the window has no X11 surface
  // yet.
  guint32 time = GDK_CURRENT_TIME;
#ifdef GDK_WINDOWING_X11
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window_));
  if (surface != nullptr && GDK_IS_X11_WINDOW(surface)) time = gdk_x11_get_server_time(surface);
#endif
  gtk_window_present_with_time(window_, time);
}

// For an id not in shown_ only a stray token is dropped, so a NotificationClosed after
// on_notification_closed_by_page has no further effect.
void DesktopNotifications::forget(guint32 id) {
  tokens_.erase(id);
  auto found = shown_.find(id);
  if (found == shown_.end()) return;
  WebKitNotification* notification = found->second;
  shown_.erase(found);
  // Removes each handler on the notification whose data is this object, the closed handler, before
  // the reference held in shown_ is dropped.
  g_signal_handlers_disconnect_by_data(notification, this);
  g_object_unref(notification);
}

}  // namespace vexa::host::platform
