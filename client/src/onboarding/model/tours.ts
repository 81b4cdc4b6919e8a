// The tour catalogue: six short tours, each a list of cards pointing at marked elements.
import { KEYS, type TextPair } from '../../core';

export type TourId = 'welcome' | 'watchlist' | 'dashboard' | 'asset-detail' | 'cmdk' | 'chat-advanced';
export type Placement = 'center' | 'right' | 'top' | 'bottom';
export type AdvanceOn = 'drag' | 'shortcut';

export interface TourStep {
  /** The value of a "data-onboarding" attribute; none for a centred card. */
  anchor?: string;
  placement: Placement;
  secondaryAnchor?: string;
  advance?: AdvanceOn;
  autoMs?: number;
  title: TextPair;
  body: TextPair;
  primaryLabel?: TextPair;
  secondaryLabel?: TextPair;
  showDragGhost?: boolean;
  /** After this step, the settings panel opens at the tour list. */
  opensTourList?: boolean;
}

export interface TourMeta {
  id: TourId;
  title: TextPair;
  description: TextPair;
  estimateMinutes: number;
  icon: 'sparkles' | 'eye' | 'layout-grid' | 'line-chart' | 'command' | 'message-square';
}

export interface Tour {
  meta: TourMeta;
  steps: TourStep[];
}

const L = {
  next: { en: 'Next', es: 'Siguiente' },
  done: { en: 'Done', es: 'Hecho' },
  skip: { en: 'Skip', es: 'Saltar' },
  gotIt: { en: 'Got it', es: 'Entendido' },
} satisfies Record<string, TextPair>;

export const TOURS: readonly Tour[] = [
  {
    meta: {
      id: 'welcome',
      title: { en: 'Welcome to Vexa', es: 'Bienvenido a Vexa' },
      description: {
        en: 'A 30-second tour of the four things that make the terminal fast.',
        es: 'Un tour de 30 segundos por las cuatro cosas que hacen rápido el terminal.',
      },
      estimateMinutes: 1,
      icon: 'sparkles',
    },
    steps: [
      {
        placement: 'center',
        title: { en: 'Welcome to Vexa', es: 'Bienvenido a Vexa' },
        body: {
          en: 'Your AI-powered terminal for stocks, crypto, FX and macro. 30 seconds to learn the four things that make it fast.',
          es: 'Tu terminal con IA para acciones, cripto, divisas y macro. 30 segundos para aprender las cuatro cosas que lo hacen rápido.',
        },
        primaryLabel: { en: 'Show me', es: 'Enséñame' },
        secondaryLabel: { en: 'Skip tour', es: 'Saltar el tour' },
      },
      {
        anchor: 'asset-row',
        placement: 'right',
        secondaryAnchor: 'chat-composer',
        advance: 'drag',
        showDragGhost: true,
        title: { en: 'Drag assets into chat', es: 'Arrastra activos al chat' },
        body: {
          en: 'Drag any row into the chat box to ask the AI about it with live data attached.',
          es: 'Arrastra cualquier fila al cuadro del chat para preguntar a la IA con los datos en vivo adjuntos.',
        },
        primaryLabel: L.gotIt,
        secondaryLabel: L.skip,
      },
      {
        anchor: 'chat-modes',
        placement: 'top',
        title: { en: 'Three speeds, on demand', es: 'Tres velocidades, a demanda' },
        body: {
          en: 'Quick for a fast answer, deeper modes when the question needs research. Pick one per question.',
          es: 'Rápido para una respuesta inmediata, modos más profundos cuando la pregunta necesita investigar. Elige uno por pregunta.',
        },
        primaryLabel: L.gotIt,
        secondaryLabel: L.skip,
      },
      {
        anchor: 'cmdk-hint',
        placement: 'bottom',
        advance: 'shortcut',
        title: { en: '⌘K is your remote', es: '⌘K es tu mando' },
        body: {
          en: 'Press ⌘K (Ctrl+K) to open any asset, panel or command. Try it now.',
          es: 'Pulsa ⌘K (Ctrl+K) para abrir cualquier activo, panel o comando. Pruébalo ahora.',
        },
        secondaryLabel: L.skip,
      },
      {
        placement: 'center',
        title: { en: "You're set", es: 'Todo listo' },
        body: {
          en: 'That is the core. Shorter tours of each feature wait in Settings whenever you want them.',
          es: 'Eso es lo esencial. En Ajustes tienes tours breves de cada función para cuando quieras.',
        },
        primaryLabel: { en: 'See all tours', es: 'Ver todos los tours' },
        secondaryLabel: { en: 'Not now', es: 'Ahora no' },
        opensTourList: true,
      },
    ],
  },
  {
    meta: {
      id: 'watchlist',
      title: { en: 'Watchlist mastery', es: 'Domina las listas' },
      description: { en: 'Folders, multi-select, drag into chat, quick-add from ⌘K.', es: 'Carpetas, selección múltiple, arrastrar al chat, añadir rápido desde ⌘K.' },
      estimateMinutes: 2,
      icon: 'eye',
    },
    steps: [
      {
        anchor: 'watchlist-section',
        placement: 'right',
        title: { en: 'Your watchlists live here', es: 'Aquí viven tus listas' },
        body: {
          en: 'Switch lists, group symbols into folders and reorder them by dragging.',
          es: 'Cambia de lista, agrupa símbolos en carpetas y reordénalos arrastrando.',
        },
        primaryLabel: L.next,
        secondaryLabel: L.skip,
      },
      {
        anchor: 'asset-row',
        placement: 'right',
        title: { en: 'Multi-select + drag', es: 'Selección múltiple + arrastrar' },
        body: {
          en: 'Shift- or ⌘-click to select several rows, then drag them into the chat or a folder together.',
          es: 'Haz clic con Mayús o ⌘ para elegir varias filas y arrástralas juntas al chat o a una carpeta.',
        },
        primaryLabel: L.next,
        secondaryLabel: L.skip,
      },
      {
        anchor: 'cmdk-hint',
        placement: 'bottom',
        title: { en: 'Quick-add from ⌘K', es: 'Añadir rápido desde ⌘K' },
        body: { en: 'Type a symbol in ⌘K and add it to the active list without leaving the keyboard.', es: 'Escribe un símbolo en ⌘K y añádelo a la lista activa sin dejar el teclado.' },
        primaryLabel: L.done,
        secondaryLabel: L.skip,
      },
    ],
  },
  {
    meta: {
      id: 'dashboard',
      title: { en: 'Customize your dashboard', es: 'Personaliza tu tablero' },
      description: { en: 'Move widgets, resize, save layouts, swap desks.', es: 'Mueve widgets, cambia su tamaño, guarda diseños, cambia de escritorio.' },
      estimateMinutes: 2,
      icon: 'layout-grid',
    },
    steps: [
      {
        anchor: 'dashboard-widget',
        placement: 'bottom',
        title: { en: 'Every widget moves', es: 'Cada widget se mueve' },
        body: { en: 'Drag a widget by its title bar and pull its corner to resize it.', es: 'Arrastra un widget por su barra de título y tira de su esquina para cambiar su tamaño.' },
        primaryLabel: L.next,
        secondaryLabel: L.skip,
      },
      {
        anchor: 'cmdk-hint',
        placement: 'bottom',
        title: { en: 'Swap desks with /template', es: 'Cambia de escritorio con /template' },
        body: { en: 'Open ⌘K and type /template to apply a preset desk in one step.', es: 'Abre ⌘K y escribe /template para aplicar un escritorio predefinido de una vez.' },
        primaryLabel: L.next,
        secondaryLabel: L.skip,
      },
      {
        placement: 'center',
        title: { en: 'Layouts auto-save', es: 'Los diseños se guardan solos' },
        body: { en: 'Every change is kept for the workspace you are in. Nothing to save by hand.', es: 'Cada cambio se guarda en el espacio de trabajo en el que estás. No hay que guardar nada a mano.' },
        primaryLabel: L.done,
        secondaryLabel: L.skip,
      },
    ],
  },
  {
    meta: {
      id: 'asset-detail',
      title: { en: 'Asset deep-dive', es: 'Análisis a fondo de un activo' },
      description: { en: 'Quote, fundamentals, technicals, news, SEC, insiders, notes.', es: 'Cotización, fundamentales, técnicos, noticias, SEC, directivos, notas.' },
      estimateMinutes: 2,
      icon: 'line-chart',
    },
    steps: [
      {
        placement: 'center',
        title: { en: 'Open any asset', es: 'Abre cualquier activo' },
        body: { en: 'Click a row in the Explorer or type its symbol in ⌘K to open its panel.', es: 'Haz clic en una fila del Explorador o escribe su símbolo en ⌘K para abrir su panel.' },
        primaryLabel: L.next,
        secondaryLabel: L.skip,
      },
      {
        placement: 'center',
        title: { en: 'Jump to a section', es: 'Salta a una sección' },
        body: { en: 'Type "AAPL FA" or "AAPL NEWS" in ⌘K to land on that section directly.', es: 'Escribe "AAPL FA" o "AAPL NEWS" en ⌘K para ir directamente a esa sección.' },
        primaryLabel: L.next,
        secondaryLabel: L.skip,
      },
      {
        placement: 'center',
        title: { en: 'Notes are per-asset', es: 'Las notas son por activo' },
        body: { en: 'Each asset keeps its own notes, ready the next time you open it.', es: 'Cada activo guarda sus propias notas, listas para la próxima vez que lo abras.' },
        primaryLabel: L.done,
        secondaryLabel: L.skip,
      },
    ],
  },
  {
    meta: {
      id: 'cmdk',
      title: { en: 'Command palette power', es: 'El poder de la paleta de comandos' },
      description: { en: 'Fuzzy search, slash commands, deep links and shortcuts.', es: 'Búsqueda aproximada, comandos con barra, enlaces directos y atajos.' },
      estimateMinutes: 2,
      icon: 'command',
    },
    steps: [
      {
        placement: 'center',
        advance: 'shortcut',
        title: { en: 'Open ⌘K to begin', es: 'Abre ⌘K para empezar' },
        body: { en: 'Press ⌘K (Ctrl+K) now to open the command palette.', es: 'Pulsa ⌘K (Ctrl+K) ahora para abrir la paleta de comandos.' },
        secondaryLabel: L.skip,
      },
      {
        anchor: 'cmdk-input',
        placement: 'bottom',
        title: { en: 'Type anything', es: 'Escribe lo que sea' },
        body: { en: 'Symbols, company names, panels and widgets: a few letters are enough.', es: 'Símbolos, empresas, paneles y widgets: bastan unas letras.' },
        primaryLabel: L.next,
        secondaryLabel: L.skip,
      },
      {
        anchor: 'cmdk-input',
        placement: 'bottom',
        title: { en: 'Slash commands', es: 'Comandos con barra' },
        body: { en: 'Start with / for actions such as /ws, /template or /forget.', es: 'Empieza con / para acciones como /ws, /template o /forget.' },
        primaryLabel: L.done,
        secondaryLabel: L.skip,
      },
    ],
  },
  {
    meta: {
      id: 'chat-advanced',
      title: { en: 'AI chat advanced', es: 'Chat de IA avanzado' },
      description: { en: 'Multi-tab, attachments, history, when to use each mode.', es: 'Varias pestañas, adjuntos, historial y cuándo usar cada modo.' },
      estimateMinutes: 2,
      icon: 'message-square',
    },
    steps: [
      {
        anchor: 'chat-tabs',
        placement: 'bottom',
        title: { en: 'One tab per conversation', es: 'Una pestaña por conversación' },
        body: { en: 'Keep separate questions in separate tabs; each keeps its own history.', es: 'Separa cada tema en su pestaña; cada una guarda su propio historial.' },
        primaryLabel: L.next,
        secondaryLabel: L.skip,
      },
      {
        anchor: 'chat-attach',
        placement: 'top',
        title: { en: 'Attach PDFs & images', es: 'Adjunta PDF e imágenes' },
        body: { en: 'Add a report or a screenshot and ask about it directly.', es: 'Añade un informe o una captura y pregunta directamente sobre ello.' },
        primaryLabel: L.next,
        secondaryLabel: L.skip,
      },
      {
        anchor: 'chat-modes',
        placement: 'top',
        title: { en: 'Pick the right mode', es: 'Elige el modo adecuado' },
        body: { en: 'Use the quick mode for facts, the deeper modes for analysis and research.', es: 'Usa el modo rápido para datos y los modos profundos para análisis e investigación.' },
        primaryLabel: L.done,
        secondaryLabel: L.skip,
      },
    ],
  },
];

export function findTour(id: string): Tour | undefined {
  return TOURS.find((t) => t.meta.id === id);
}

export const tourStorageKey = (id: string) => `${KEYS.tourPrefix}${id}:v1`;
