// Texts of the settings page, each with its Spanish twin.
import type { TextTree } from '../core';

export const SETTINGS_TEXT = {
  app: {
    title: { en: 'App', es: 'App' },
    name: { en: 'Vexa Terminal', es: 'Vexa Terminal' },
    version: { en: 'v{version}', es: 'v{version}' },
    upToDate: { en: ' — Up to date', es: ' — Actualizada' },
    updateTo: { en: 'Update to v{version}', es: 'Actualizar a v{version}' },
    check: { en: 'Check for Updates', es: 'Buscar actualizaciones' },
    checking: { en: 'Checking...', es: 'Buscando...' },
    downloading: { en: 'Downloading… {n}%', es: 'Descargando… {n}%' },
  },
  account: {
    title: { en: 'Account', es: 'Cuenta' },
    guest: { en: 'Guest account', es: 'Cuenta de invitado' },
    status: { en: 'Status', es: 'Estado' },
    statusTitle: { en: 'Open system status', es: 'Abrir el estado del sistema' },
  },
  language: {
    title: { en: 'Language', es: 'Idioma' },
    text: { en: 'Controls AI chat response and interface language.', es: 'Controla el idioma de las respuestas del chat de IA y de la interfaz.' },
    group: { en: 'Chat response language', es: 'Idioma de las respuestas del chat' },
    auto: { en: 'Auto', es: 'Auto' },
    autoTip: { en: 'Follow system', es: 'Seguir al sistema' },
    english: { en: 'English', es: 'English' },
    englishTip: { en: 'Force EN', es: 'Forzar EN' },
    spanish: { en: 'Español', es: 'Español' },
    spanishTip: { en: 'Force ES', es: 'Forzar ES' },
  },
  links: {
    terms: { en: 'Terms of Use', es: 'Condiciones de uso' },
    privacy: { en: 'Privacy Policy', es: 'Política de privacidad' },
  },
  sections: {
    push: { en: 'Push notifications', es: 'Notificaciones push' },
    briefs: { en: 'Briefs', es: 'Resúmenes' },
    memory: { en: 'Memory', es: 'Memoria' },
    priceAlerts: { en: 'Price Alerts', es: 'Alertas de precio' },
    loading: { en: 'Loading…', es: 'Cargando…' },
  },
  push: {
    switchLabel: { en: 'Briefings & alerts', es: 'Resúmenes y alertas' },
    text: {
      en: "Briefings and alerts on this computer. While you're using Vexa, new items show as small cards in the bottom-left corner.",
      es: 'Resúmenes y alertas en este ordenador. Mientras usas Vexa, las novedades aparecen como pequeñas tarjetas en la esquina inferior izquierda.',
    },
    configured: {
      en: 'Other Settings control what we send. This switch only turns push on or off for this computer.',
      es: 'Otros ajustes controlan lo que enviamos. Este interruptor solo activa o desactiva las notificaciones push en este ordenador.',
    },
    notConfigured: {
      en: 'Push is not available in this build: its messaging settings must be supplied when the app is built.',
      es: 'Las notificaciones push no están disponibles en esta versión: sus ajustes de mensajería deben indicarse al compilar la app.',
    },
    permission: {
      en: 'The OS may ask for notification permission the first time you turn this on.',
      es: 'El sistema puede pedirte permiso para mostrar notificaciones la primera vez que lo actives.',
    },
  },
  templates: {
    title: { en: 'Layout templates', es: 'Plantillas de diseño' },
    browse: { en: 'Browse layout templates', es: 'Ver plantillas de diseño' },
    text: { en: 'Macro · Crypto · IBEX · Earnings — apply a preset desk in one click.', es: 'Macro · Cripto · IBEX · Resultados: aplica un escritorio predefinido con un clic.' },
    today: { en: 'Open the Today workspace on the first start of the day', es: 'Abrir el espacio de trabajo Hoy en el primer inicio del día' },
  },
  advanced: {
    title: { en: 'Advanced', es: 'Avanzado' },
  },
  shortcuts: {
    title: { en: 'Keyboard Shortcuts', es: 'Atajos de teclado' },
    touchNote: {
      en: 'Keyboard shortcuts require an external keyboard (Magic Keyboard, Smart Keyboard, or Bluetooth).',
      es: 'Los atajos de teclado requieren un teclado externo (Magic Keyboard, Smart Keyboard o Bluetooth).',
    },
  },
  contact: {
    title: { en: 'Contact', es: 'Contacto' },
    card: { en: 'Get in touch', es: 'Ponte en contacto' },
  },
  logOut: {
    button: { en: 'Log Out', es: 'Cerrar sesión' },
    title: { en: 'Log Out', es: 'Cerrar sesión' },
    body: {
      en: "Are you sure you want to log out? You'll need to sign in again to access your account.",
      es: '¿Seguro que quieres cerrar sesión? Tendrás que volver a iniciar sesión para acceder a tu cuenta.',
    },
    guestBody: {
      en: 'You are browsing as a guest. Logging out deletes this guest account and everything in it for good. Sign up first to keep your data.',
      es: 'Estás navegando como invitado. Al cerrar sesión, esta cuenta de invitado y todo lo que contiene se pierden para siempre. Regístrate antes para conservar tus datos.',
    },
    signUp: { en: 'Sign Up', es: 'Regístrate' },
    cancel: { en: 'Cancel', es: 'Cancelar' },
  },
  deleteAccount: {
    button: { en: 'Delete Account', es: 'Eliminar cuenta' },
    title: { en: 'Delete Account', es: 'Eliminar cuenta' },
    leadBefore: { en: 'This will ', es: 'Esto ' },
    leadStrong: { en: 'permanently delete', es: 'eliminará para siempre' },
    leadAfter: { en: ' your account and all associated data:', es: ' tu cuenta y todos sus datos:' },
    conversations: { en: '- Conversations & chat history', es: '- Conversaciones e historial del chat' },
    portfolios: { en: '- Portfolios & watchlists', es: '- Carteras y listas de seguimiento' },
    alerts: { en: '- Alerts & preferences', es: '- Alertas y preferencias' },
    undone: { en: 'This action cannot be undone.', es: 'Esta acción no se puede deshacer.' },
    cancel: { en: 'Cancel', es: 'Cancelar' },
    confirm: { en: 'Delete My Account', es: 'Eliminar mi cuenta' },
    failed: { en: 'Failed to delete account', es: 'No se pudo eliminar la cuenta' },
  },
} satisfies TextTree;
