// Every text of the Memory and Briefs views and of the "Morning Brief" widget, in both languages.
import type { TextTree } from '../core';

export const MEMORY_TEXT = {
  guest: {
    en: 'Sign in to view and manage what the AI remembers about you. Memory is stored privately and you can delete it at any time.',
    es: 'Inicia sesión para ver y gestionar lo que la IA recuerda de ti. La memoria se guarda de forma privada y puedes borrarla en cualquier momento.',
  },
  signIn: { en: 'Sign in', es: 'Iniciar sesión' },
  heading: { en: 'Memory', es: 'Memoria' },
  fact: { en: 'fact', es: 'recuerdo' },
  facts: { en: 'facts', es: 'recuerdos' },
  of: { en: ' of ', es: ' de ' },
  intro: {
    en: 'The AI remembers facts you mention in chat (positions, goals, preferences) to personalize answers. You control everything.',
    es: 'La IA recuerda lo que mencionas en el chat (posiciones, objetivos, preferencias) para personalizar sus respuestas. Tú lo controlas todo.',
  },
  loadFailed: { en: 'Failed to load memory', es: 'No se pudo cargar la memoria' },
  loading: { en: 'Loading memory…', es: 'Cargando memoria…' },
  symbolPlaceholder: { en: 'Filter by symbol (e.g. AAPL, MSFT)…', es: 'Filtrar por símbolo (p. ej. AAPL, MSFT)…' },
  clearSearch: { en: 'Clear search', es: 'Borrar búsqueda' },
  forgetThis: { en: 'Forget this fact', es: 'Olvidar este recuerdo' },
  deleteFailed: { en: 'Failed to delete fact', es: 'No se pudo borrar el recuerdo' },
  noFacts: { en: 'No facts stored yet.', es: 'Todavía no hay recuerdos guardados.' },
  noFactsHint: {
    en: 'The AI will remember what you mention in chat — like "I hold AAPL" or "I\'m long-term focused".',
    es: 'La IA recordará lo que menciones en el chat — como "Tengo AAPL" o "Invierto a largo plazo".',
  },
  noMatch: { en: 'No facts match your filter.', es: 'Ningún recuerdo coincide con el filtro.' },
  noMatchHint: {
    en: 'Try clearing the symbol search or selecting "All".',
    es: 'Prueba a borrar la búsqueda de símbolo o a elegir "Todos".',
  },
  deleteMatching: { en: 'Delete {n} matching {unit}', es: 'Borrar {n} {unit} coincidentes' },
  deleteMatchingTitle: { en: 'Delete matching facts?', es: '¿Borrar los recuerdos coincidentes?' },
  thisWill: { en: 'This will ', es: 'Esto ' },
  permanentlyDelete: { en: 'permanently delete', es: 'borrará para siempre' },
  matching: { en: ' {n} {unit} matching:', es: ' {n} {unit} que coinciden con:' },
  categoryLine: { en: 'Category: ', es: 'Categoría: ' },
  symbolLine: { en: 'Symbol: ', es: 'Símbolo: ' },
  cancel: { en: 'Cancel', es: 'Cancelar' },
  deleteCount: { en: 'Delete {n}', es: 'Borrar {n}' },
  partial: {
    en: 'Deleted {deleted} of {attempted} matching facts. Some upstream failures occurred — try again to retry.',
    es: 'Se borraron {deleted} de {attempted} recuerdos coincidentes. Hubo fallos en el servidor — inténtalo de nuevo.',
  },
  bulkFailed: { en: 'Failed to delete matching facts', es: 'No se pudieron borrar los recuerdos coincidentes' },
  forgetAll: { en: 'Forget all', es: 'Olvidar todo' },
  forgetAllTitle: { en: 'Forget everything?', es: '¿Olvidarlo todo?' },
  forgetAllCount: { en: ' all {n} {unit}', es: ' los {n} {unit}' },
  forgetAllRest: {
    en: ' the AI has remembered about you. The AI will start fresh in your next conversation.',
    es: ' que la IA recuerda de ti. La IA empezará de cero en tu próxima conversación.',
  },
  clearFailed: { en: 'Failed to clear memory', es: 'No se pudo borrar la memoria' },
  categories: {
    all: { en: 'All', es: 'Todos' },
    preferences: { en: 'Preferences', es: 'Preferencias' },
    positions: { en: 'Positions', es: 'Posiciones' },
    goals: { en: 'Goals', es: 'Objetivos' },
    insights: { en: 'Insights', es: 'Ideas' },
  },
  types: {
    position: { en: 'position', es: 'posición' },
    goal: { en: 'goal', es: 'objetivo' },
    preference: { en: 'preference', es: 'preferencia' },
    opinion: { en: 'opinion', es: 'opinión' },
    decision: { en: 'decision', es: 'decisión' },
    context: { en: 'context', es: 'contexto' },
  },
} satisfies TextTree;

export const BRIEFS_TEXT = {
  heading: { en: 'Briefs', es: 'Resúmenes' },
  kinds: {
    morning: {
      label: { en: 'Morning brief', es: 'Resumen matinal' },
      description: {
        en: '07:00 in your timezone — overnight + pre-bell setup for your watchlist.',
        es: '07:00 en tu zona horaria — lo ocurrido de noche + la preparación antes de la apertura para tu lista.',
      },
    },
    premarket: {
      label: { en: 'Pre-market brief', es: 'Resumen de preapertura' },
      description: {
        en: '08:30 ET on weekdays — Asia close, Europe close, futures, BMO earnings.',
        es: '08:30 ET en días laborables — cierre de Asia, cierre de Europa, futuros, resultados antes de la apertura.',
      },
    },
    postclose: {
      label: { en: 'Post-close debrief', es: 'Balance tras el cierre' },
      description: {
        en: '16:30 ET on weekdays — sectors, AMC earnings, tomorrow setup.',
        es: '16:30 ET en días laborables — sectores, resultados tras el cierre, preparación de mañana.',
      },
    },
    weekly: {
      label: { en: 'Weekly review', es: 'Repaso semanal' },
      description: {
        en: 'Friday 18:00 ET — week P&L, winners/losers, next-week calendar.',
        es: 'Viernes 18:00 ET — resultado de la semana, ganadores/perdedores, calendario de la semana próxima.',
      },
    },
  },
  saved: { en: 'Saved', es: 'Guardado' },
  saveFailed: { en: 'Save failed', es: 'No se pudo guardar' },
  delivery: { en: 'Delivery', es: 'Entrega' },
  push: { en: 'In-app push notifications', es: 'Notificaciones push en la aplicación' },
  email: { en: 'Email (coming soon)', es: 'Correo electrónico (próximamente)' },
  loading: { en: 'Loading brief settings…', es: 'Cargando ajustes de los resúmenes…' },
  time: { en: 'Morning brief time', es: 'Hora del resumen matinal' },
  timezone: { en: 'Time zone', es: 'Zona horaria' },
  generateNow: { en: 'Generate now', es: 'Generar ahora' },
  generated: { en: 'Morning brief generated', es: 'Resumen matinal generado' },
} satisfies TextTree;

export const BRIEF_WIDGET_TEXT = {
  enabledAt: {
    en: 'Enabled. It will generate automatically at {time} {zone}.',
    es: 'Activado. Se generará automáticamente a las {time} {zone}.',
  },
  notEnabled: { en: 'Morning Brief is not enabled yet.', es: 'El resumen matinal aún no está activado.' },
  generateNow: { en: 'Generate now', es: 'Generar ahora' },
  enable: { en: 'Enable', es: 'Activar' },
  configure: { en: 'Configure', es: 'Configurar' },
  refresh: { en: 'Refresh', es: 'Actualizar' },
  generating: { en: 'Generating your brief…', es: 'Generando tu resumen…' },
  keyPoints: { en: 'Key points', es: 'Puntos clave' },
  whatToWatch: { en: 'What to watch', es: 'Qué vigilar' },
  noContent: {
    en: 'The brief was generated, but it has no renderable content.',
    es: 'El resumen se generó, pero no tiene contenido que mostrar.',
  },
  discuss: { en: 'Discuss in Vexa AI', es: 'Comentar en Vexa AI' },
  discussLabel: { en: 'Morning Brief', es: 'Resumen matinal' },
  discussIntro: { en: 'Here is my Morning Brief for today:', es: 'Este es mi resumen matinal de hoy:' },
  discussQuestion: {
    en: 'What are the practical implications and what should I watch this session?',
    es: '¿Cuáles son las implicaciones prácticas y qué debería vigilar en esta sesión?',
  },
  errors: {
    expired: { en: 'Your session expired. Please sign in again.', es: 'Tu sesión ha caducado. Vuelve a iniciar sesión.' },
    emptyWatchlist: {
      en: 'Add at least one asset to your watchlist to generate Morning Brief.',
      es: 'Añade al menos un activo a tu lista de seguimiento para generar el resumen matinal.',
    },
    server: {
      en: 'Temporary server error. Please try again in a few minutes.',
      es: 'Error temporal del servidor. Vuelve a intentarlo en unos minutos.',
    },
    offline: { en: 'No internet connection.', es: 'No hay conexión a internet.' },
    other: { en: 'Morning Brief not available right now.', es: 'El resumen matinal no está disponible ahora mismo.' },
  },
} satisfies TextTree;
