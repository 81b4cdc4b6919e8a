/*
 * Holds the English and Spanish wording of each menu and dialog string in one fixed table, and
 * picks the user's language from GLib's locale list. Callers get a Language from system_language,
 * or from language_from_locale for a given locale name. They then pass it with a Text id to text,
 * which looks the id up in the table.
 */
#include "i18n/texts.hpp"

#include <glib.h>

#include <array>

namespace vexa::host::i18n {

namespace {

// One row of the table: an id with its English and Spanish wording. The views point at string
// literals, so the table needs no storage of its own.
struct Entry {
  Text id;
  std::string_view en;
  std::string_view es;
};

// The size, 22, must match the number of rows listed. text finds a row by id, so the rows may come
// in any order, and an id without a row gets an empty string.
constexpr std::array<Entry, 22> kTexts{{
    {Text::menu_app, "Vexa Terminal", "Vexa Terminal"},
    {Text::about, "About Vexa Terminal", "Acerca de Vexa Terminal"},
    {Text::check_for_updates, "Check for Updates...", "Buscar actualizaciones..."},
    {Text::quit, "Quit Vexa Terminal", "Salir de Vexa Terminal"},
    {Text::menu_edit, "Edit", "Edición"},
    {Text::undo, "Undo", "Deshacer"},
    {Text::redo, "Redo", "Rehacer"},
    {Text::cut, "Cut", "Cortar"},
    {Text::copy, "Copy", "Copiar"},
    {Text::paste, "Paste", "Pegar"},
    {Text::select_all, "Select All", "Seleccionar todo"},
    {Text::menu_window, "Window", "Ventana"},
    {Text::minimize, "Minimize", "Minimizar"},
    {Text::maximize, "Maximize", "Maximizar"},
    {Text::close_window, "Close Window", "Cerrar ventana"},
    {Text::menu_button, "Menu", "Menú"},
    {Text::about_comments,
     "AI-powered investing terminal — chat, charts, portfolio tracking, and real-time market data",
     "Terminal de inversión con IA: chat, gráficos, seguimiento de cartera y datos de mercado en tiempo "
     "real"},
    {Text::notifications_question, "Show alerts as desktop notifications?",
     "¿Mostrar las alertas como notificaciones del escritorio?"},
    {Text::notifications_detail,
     "Vexa Terminal can tell you when an alert fires while you work in another window. Your answer is "
     "remembered on this computer.",
     "Vexa Terminal puede avisarte cuando se dispara una alerta mientras trabajas en otra ventana. Tu "
     "respuesta se recuerda en este ordenador."},
    {Text::notifications_allow, "Allow", "Permitir"},
    {Text::notifications_deny, "Don't Allow", "No permitir"},
    {Text::notification_open, "Open", "Abrir"},
}};

}  // namespace

Language language_from_locale(std::string_view locale) {
  // Only the prefix counts: "es", "es_ES.UTF-8" and "es_MX" give Spanish, while "en_US", "C" or an
  // empty name give English.
  return locale.starts_with("es") ? Language::es : Language::en;
}

Language system_language() {
  // GLib's list is in preference order, so only its first entry is used; a missing list or a
  // missing first entry falls back to English.
  const char* const* names = g_get_language_names();
  return names != nullptr && names[0] != nullptr ? language_from_locale(names[0]) : Language::en;
}

std::string_view text(Text id, Language language) {
  // A linear search in which the first row with the id wins.
  for (const auto& entry : kTexts) {
    if (entry.id == id) return language == Language::es ? entry.es : entry.en;
  }
  return "";
}

}  // namespace vexa::host::i18n
