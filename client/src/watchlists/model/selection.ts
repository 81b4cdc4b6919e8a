// The section's multi-selection: Shift extends over the visible order from the last clicked row,
// Command/Control toggles one row, Shift without an earlier click selects the row alone.
export interface Selection {
  selected: ReadonlySet<string>;
  anchor: string | null;
}

export const EMPTY_SELECTION: Selection = { selected: new Set(), anchor: null };

export function clickSelect(current: Selection, symbol: string, mode: 'range' | 'toggle', order: readonly string[]): Selection {
  if (mode === 'toggle') {
    const selected = new Set(current.selected);
    if (selected.has(symbol)) selected.delete(symbol);
    else selected.add(symbol);
    return { selected, anchor: symbol };
  }
  const from = current.anchor === null ? -1 : order.indexOf(current.anchor);
  const to = order.indexOf(symbol);
  if (from < 0 || to < 0) return { selected: new Set([symbol]), anchor: symbol };
  const [start, end] = from <= to ? [from, to] : [to, from];
  return { selected: new Set(order.slice(start, end + 1)), anchor: symbol };
}

/** What is still selected after the list changed: only symbols that are still in it. */
export function pruneSelection(current: Selection, listSymbols: readonly string[]): Selection {
  const present = new Set(listSymbols);
  if ([...current.selected].every((s) => present.has(s)) && (current.anchor === null || present.has(current.anchor))) return current;
  return {
    selected: new Set([...current.selected].filter((s) => present.has(s))),
    anchor: current.anchor !== null && present.has(current.anchor) ? current.anchor : null,
  };
}
