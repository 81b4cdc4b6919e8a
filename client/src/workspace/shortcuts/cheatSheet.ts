// The shortcut cheat sheet's sections and entries, and its search.
import { fill, type Language, pick, type TextPair } from '../../core';
import { CHAT_SLASH_COMMANDS, GLOBAL_COMMANDS } from '../palette/commands';
import { PALETTE_TEXT } from '../palette/texts';

export interface SheetEntry {
  /** Successive key combinations, each a list of key chips. */
  combos: string[][];
  description: string;
}

export interface SheetSection {
  title: string;
  entries: SheetEntry[];
}

export const SHEET_TEXT = {
  title: { en: 'Keyboard shortcuts', es: 'Atajos de teclado' },
  search: { en: 'Search shortcuts...', es: 'Buscar atajos...' },
  footer: {
    en: 'Tip: most shortcuts work both inside and outside the chat panel.',
    es: 'Consejo: la mayoría de los atajos funcionan dentro y fuera del panel de chat.',
  },
  close: { en: ' close', es: ' cerrar' },
  then: { en: 'then', es: 'luego' },
  noMatch: { en: 'No shortcuts match "{text}".', es: 'Ningún atajo coincide con "{text}".' },
  navigation: { en: 'Navigation', es: 'Navegación' },
  workspace: { en: 'Workspace', es: 'Espacio de trabajo' },
  symbols: { en: 'Symbol commands', es: 'Comandos de símbolo' },
  slash: { en: 'Slash commands', es: 'Comandos con barra' },
  jumps: { en: 'Widget jumps', es: 'Saltos a widgets' },
  memory: { en: 'Memory', es: 'Memoria' },
  palette: { en: 'Open command palette', es: 'Abrir la paleta de comandos' },
  focusSearch: { en: 'Focus asset sidebar search', es: 'Ir a la búsqueda de activos de la barra lateral' },
  sheet: { en: 'Show keyboard shortcuts (this panel)', es: 'Mostrar los atajos de teclado (este panel)' },
  sidebar: { en: 'Toggle the explorer sidebar', es: 'Mostrar u ocultar la barra lateral del explorador' },
  chat: { en: 'Toggle the AI chat panel', es: 'Mostrar u ocultar el panel de chat de IA' },
  focusChat: { en: 'Focus the AI chat composer', es: 'Ir al cuadro de texto del chat de IA' },
  newChat: { en: 'New AI chat tab + focus composer', es: 'Nueva pestaña de chat de IA + ir al cuadro de texto' },
  dashboard: { en: 'Open dashboard tab', es: 'Abrir la pestaña del tablero' },
  portfolio: { en: 'Open portfolio tab', es: 'Abrir la pestaña de la cartera' },
  closeTab: { en: 'Close the active tab', es: 'Cerrar la pestaña activa' },
  panelN: { en: 'Switch to panel 1 (works through {mod}+9)', es: 'Ir al panel 1 (funciona hasta {mod}+9)' },
  cycle: {
    en: 'Cycle through the dock panels (with Shift, backwards)',
    es: 'Recorrer los paneles del área de trabajo (con Mayús, hacia atrás)',
  },
  escape: { en: 'Stop AI streaming or close any open modal', es: 'Detener la respuesta de la IA o cerrar cualquier ventana abierta' },
  wsByName: { en: 'Switch to a workspace by name', es: 'Cambiar a un espacio de trabajo por su nombre' },
  wsNew: { en: 'Open the new-workspace dialog', es: 'Abrir el diálogo de nuevo espacio de trabajo' },
  wsName: { en: 'name', es: 'nombre' },
  openSymbol: { en: 'Open asset tab for the symbol', es: 'Abrir la pestaña del activo para el símbolo' },
  openFa: { en: 'Open AAPL → fundamentals', es: 'Abrir AAPL → fundamentales' },
  openDes: { en: 'Open AAPL → company profile', es: 'Abrir AAPL → perfil de la empresa' },
  openChart: { en: 'Open AAPL → chart', es: 'Abrir AAPL → gráfico' },
  openNews: { en: 'Open AAPL → news', es: 'Abrir AAPL → noticias' },
  heatmap: { en: 'Sector heatmap (sp500 / ibex35 / eurostoxx50)', es: 'Mapa de calor sectorial (sp500 / ibex35 / eurostoxx50)' },
  hint: { en: 'Press {keys} for shortcuts', es: 'Pulsa {keys} para ver los atajos' },
  dismissHint: { en: 'Dismiss hint', es: 'Descartar la sugerencia' },
} satisfies Record<string, TextPair>;

export function cheatSheetSections(mod: string, language: Language): SheetSection[] {
  const t = (pair: TextPair, params?: Record<string, string>) => fill(pick(pair, language), params);
  const p = (pair: TextPair) => pick(pair, language);
  return [
    {
      title: t(SHEET_TEXT.navigation),
      entries: [
        { combos: [[mod, 'K']], description: t(SHEET_TEXT.palette) },
        { combos: [[mod === '⌘' ? '⌘' : 'Ctrl', 'F']], description: t(SHEET_TEXT.focusSearch) },
        { combos: [[mod, '?']], description: t(SHEET_TEXT.sheet) },
        { combos: [[mod, 'B']], description: t(SHEET_TEXT.sidebar) },
        { combos: [[mod, 'J']], description: t(SHEET_TEXT.chat) },
        { combos: [[mod, 'I']], description: t(SHEET_TEXT.focusChat) },
        { combos: [[mod, 'Shift', 'I']], description: t(SHEET_TEXT.newChat) },
        { combos: [[mod, 'D']], description: t(SHEET_TEXT.dashboard) },
        { combos: [[mod, 'P']], description: t(SHEET_TEXT.portfolio) },
        { combos: [[mod, 'W']], description: t(SHEET_TEXT.closeTab) },
        { combos: [[mod, '1']], description: t(SHEET_TEXT.panelN, { mod }) },
        { combos: [['Ctrl', 'Tab']], description: t(SHEET_TEXT.cycle) },
        { combos: [['Esc']], description: t(SHEET_TEXT.escape) },
      ],
    },
    {
      title: t(SHEET_TEXT.workspace),
      entries: [
        { combos: [[mod, 'K'], [`/ws <${t(SHEET_TEXT.wsName)}>`]], description: t(SHEET_TEXT.wsByName) },
        { combos: [[mod, 'K'], ['/ws +']], description: t(SHEET_TEXT.wsNew) },
      ],
    },
    {
      title: t(SHEET_TEXT.symbols),
      entries: [
        { combos: [['AAPL']], description: t(SHEET_TEXT.openSymbol) },
        { combos: [['AAPL FA']], description: t(SHEET_TEXT.openFa) },
        { combos: [['AAPL DES']], description: t(SHEET_TEXT.openDes) },
        { combos: [['AAPL CHART']], description: t(SHEET_TEXT.openChart) },
        { combos: [['AAPL NEWS']], description: t(SHEET_TEXT.openNews) },
      ],
    },
    {
      title: t(SHEET_TEXT.slash),
      entries: [
        ...CHAT_SLASH_COMMANDS.map((c) => ({ combos: [[c.label]], description: p(c.hint) })),
        { combos: [['/short <SYMBOL>']], description: p(PALETTE_TEXT.shortUsage) },
        { combos: [['/insider <SYMBOL>']], description: p(PALETTE_TEXT.insiderUsage) },
        { combos: [[p(PALETTE_TEXT.historyUsageLabel)]], description: p(PALETTE_TEXT.historyHint) },
        { combos: [['/onchain']], description: p(PALETTE_TEXT.onchainHint) },
        { combos: [['/energy']], description: p(PALETTE_TEXT.energyHint) },
        { combos: [['/heatmap']], description: t(SHEET_TEXT.heatmap) },
      ],
    },
    {
      title: t(SHEET_TEXT.jumps),
      entries: GLOBAL_COMMANDS.map((c) => ({ combos: [[c.triggers[0]]], description: `${p(c.label)} — ${p(c.hint)}` })),
    },
    {
      title: t(SHEET_TEXT.memory),
      entries: [
        { combos: [['/forget SYMBOL']], description: p(PALETTE_TEXT.forgetSymbolHint) },
        { combos: [['/forget all']], description: p(PALETTE_TEXT.forgetAllHint) },
      ],
    },
  ];
}

/** Entries whose description, whole combination or any single key holds the text; empty sections go. */
export function filterSheet(sections: SheetSection[], text: string): SheetSection[] {
  const needle = text.trim().toLowerCase();
  if (!needle) return sections;
  const matches = (entry: SheetEntry) =>
    entry.description.toLowerCase().includes(needle) ||
    entry.combos.some((combo) => combo.join('+').toLowerCase().includes(needle) || combo.some((key) => key.toLowerCase().includes(needle)));
  return sections
    .map((section) => ({ ...section, entries: section.entries.filter(matches) }))
    .filter((section) => section.entries.length > 0);
}
