/*
 * Holds the fixed messages for the account endpoints, pages and reset mail as compile-time Text
 * constants, each built from an English string followed by its Spanish counterpart.
 */
#pragma once

#include "text/text.hpp"

// What people read from the account endpoints and pages, in both languages.
namespace vexa::server::auth::texts {

using text::Text;

// One message covers an unknown email and a wrong password alike, so the reply does not say which
// one failed.
inline constexpr Text invalid_credentials{"Invalid email or password", "Correo o contraseña incorrectos"};
inline constexpr Text email_taken{"Email already registered", "Este correo ya está registrado"};
inline constexpr Text too_many_attempts{"Too many attempts. Please try again later.",
                                        "Demasiados intentos. Inténtalo de nuevo más tarde."};
inline constexpr Text server_busy{"The server is busy. Please try again in a moment.",
                                  "El servidor está ocupado. Inténtalo de nuevo en un momento."};
inline constexpr Text server_stopping{"The server is shutting down. Please try again in a moment.",
                                      "El servidor se está deteniendo. Inténtalo de nuevo en un momento."};
inline constexpr Text invalid_email{"Enter a valid email address", "Introduce un correo electrónico válido"};
inline constexpr Text password_required{"Password is required", "La contraseña es obligatoria"};
// The 8, 1024 and 100 limits here are plain text, and nothing in this file ties them to the checks
// that send these messages. Changing a limit means editing both languages here as well.
inline constexpr Text password_too_short{"Password must be at least 8 characters",
                                         "La contraseña debe tener al menos 8 caracteres"};
inline constexpr Text password_too_long{"Password must be at most 1024 characters",
                                        "La contraseña debe tener como máximo 1024 caracteres"};
inline constexpr Text name_too_long{"Name must be at most 100 characters",
                                    "El nombre debe tener como máximo 100 caracteres"};
inline constexpr Text name_invalid{"Name contains characters that are not allowed",
                                   "El nombre contiene caracteres no permitidos"};
inline constexpr Text not_authenticated{"Not authenticated", "No has iniciado sesión"};
inline constexpr Text session_ended{"Your session has expired. Please sign in again.",
                                    "Tu sesión ha caducado. Vuelve a iniciar sesión."};
// The field name is quoted unchanged in the Spanish text too, so renaming the field means editing
// both strings. The same applies to nonce_required and identityToken_required.
inline constexpr Text refresh_token_required{"refreshToken is required", "Falta refreshToken"};
inline constexpr Text already_registered{"This account is already registered",
                                         "Esta cuenta ya está registrada"};
// Worded the same whether or not the account exists, so the reply does not show which emails are
// registered.
inline constexpr Text reset_sent{
    "If an account exists for this email, a reset link has been sent.",
    "Si existe una cuenta con este correo, te hemos enviado un enlace para restablecer "
    "la contraseña."};
// Covers an unknown, a used and an expired link with one message, just as password_reset_usable
// gives one false for all three.
inline constexpr Text reset_invalid{"This reset link is invalid or has expired.",
                                    "Este enlace no es válido o ha caducado."};
inline constexpr Text passwords_differ{"Passwords don't match", "Las contraseñas no coinciden"};
inline constexpr Text provider_unavailable{
    "This sign-in method is not available on this server.",
    "Este método de inicio de sesión no está disponible en este servidor."};
inline constexpr Text provider_failed{"Sign-in could not be verified. Please try again.",
                                      "No se pudo verificar el inicio de sesión. Inténtalo de nuevo."};
inline constexpr Text nonce_required{"nonce is required", "Falta nonce"};
inline constexpr Text identity_token_required{"identityToken is required", "Falta identityToken"};
inline constexpr Text sign_in_cancelled{"Sign-in was cancelled.", "Se canceló el inicio de sesión."};
// Set by SignInPolls::poll when a live-looking entry is found past its expiry.
inline constexpr Text sign_in_expired{"This sign-in has expired. Please try again.",
                                      "Este inicio de sesión ha caducado. Inténtalo de nuevo."};
// Replaces a Ready or Failed state in SignInPolls::poll once that result has been handed out.
inline constexpr Text sign_in_used{"This sign-in was already completed.",
                                   "Este inicio de sesión ya se completó."};
inline constexpr Text invalid_session_id{"Invalid sign-in session", "Sesión de inicio de sesión no válida"};
inline constexpr Text unknown_sign_in{"This sign-in is unknown or has expired. Please start again from Vexa Terminal.",
                                     "Este inicio de sesión no existe o ha caducado. Vuelve a empezar desde Vexa "
                                     "Terminal."};
inline constexpr Text invalid_poll_secret{"Invalid sign-in secret", "Secreto de inicio de sesión no válido"};
// The wording describes the same cases as Registration::taken and Registration::full from
// SignInPolls::open.
inline constexpr Text sign_in_session_taken{"This sign-in session id is already in use. Please try again.",
                                           "Este identificador de inicio de sesión ya está en uso. Inténtalo de "
                                           "nuevo."};
inline constexpr Text sign_ins_full{"Too many sign-ins are in progress. Please try again in a minute.",
                                    "Hay demasiados inicios de sesión en curso. Inténtalo de nuevo en un minuto."};
inline constexpr Text return_not_allowed{"This sign-in cannot return to that address.",
                                         "Este inicio de sesión no puede volver a esa dirección."};

// Pages
inline constexpr Text signed_in_title{"Signed in", "Sesión iniciada"};
inline constexpr Text signed_in_body{"You can return to Vexa Terminal.", "Ya puedes volver a Vexa Terminal."};
inline constexpr Text sign_in_failed_title{"Sign-in failed", "No se pudo iniciar sesión"};
inline constexpr Text sign_in_failed_body{"Please return to Vexa Terminal and try again.",
                                          "Vuelve a Vexa Terminal e inténtalo de nuevo."};
inline constexpr Text reset_title{"Choose a new password", "Elige una contraseña nueva"};
inline constexpr Text new_password{"New password", "Contraseña nueva"};
inline constexpr Text confirm_password{"Confirm password", "Confirma la contraseña"};
inline constexpr Text change_password{"Change password", "Cambiar contraseña"};
inline constexpr Text password_changed_title{"Password changed", "Contraseña cambiada"};
inline constexpr Text password_changed_body{
    "Your password has been changed. You can return to Vexa Terminal and sign in.",
    "Tu contraseña se ha cambiado. Ya puedes volver a Vexa Terminal e iniciar sesión."};
// Texts for the local pages that stand in for the providers in development, with one description
// for each provider they imitate.
inline constexpr Text dev_sign_in_title{"Local sign-in (development)", "Inicio de sesión local (desarrollo)"};
inline constexpr Text dev_sign_in_google{
    "This development server stands in for Google sign-in.",
    "Este servidor de desarrollo sustituye al inicio de sesión de Google."};
inline constexpr Text dev_sign_in_apple{"This development server stands in for Sign in with Apple.",
                                        "Este servidor de desarrollo sustituye a Iniciar sesión con Apple."};
inline constexpr Text email_label{"Email", "Correo electrónico"};
inline constexpr Text name_label{"Name", "Nombre"};
inline constexpr Text continue_label{"Continue", "Continuar"};
inline constexpr Text cancel_label{"Cancel", "Cancelar"};

// Mail
inline constexpr Text reset_mail_subject{"Reset your Vexa Terminal password",
                                         "Restablece tu contraseña de Vexa Terminal"};
// Adjacent literals join with no separator, so each piece keeps its own trailing space. The hour
// stated here is only text: add_password_reset stores whatever expires_at its caller passes, so
// the two must be kept in step by hand.
inline constexpr Text reset_mail_body{
    "Someone asked to reset the password of your Vexa Terminal account. To choose a new password, open this "
    "link "
    "within an hour:",
    "Alguien ha pedido restablecer la contraseña de tu cuenta de Vexa Terminal. Para elegir una contraseña "
    "nueva, "
    "abre este enlace antes de una hora:"};
// Sent after the link, in the same mail.
inline constexpr Text reset_mail_ignore{"If it wasn't you, you can ignore this message.",
                                        "Si no has sido tú, puedes ignorar este mensaje."};

}  // namespace vexa::server::auth::texts
