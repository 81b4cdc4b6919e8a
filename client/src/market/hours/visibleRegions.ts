// Which regions the Dashboard's market-hours strip shows; the Global Markets widget toggles the
// same list. Always kept in the fixed order, never empty.
import { create } from 'zustand';
import { KEYS, readJson, writeJson } from '../../core';
import { REGION_CODES, type RegionCode } from './regionsCalendar';

/** A stored value as a clean list: unknown codes dropped, fixed order; anything unusable gives all four. */
export function readVisibleRegions(stored: unknown): RegionCode[] {
  if (!Array.isArray(stored)) return [...REGION_CODES];
  const wanted = new Set(stored.filter((c): c is string => typeof c === 'string'));
  const list = REGION_CODES.filter((code) => wanted.has(code));
  return list.length ? list : [...REGION_CODES];
}

/** The list with one region switched; switching off the last one shown changes nothing. */
export function toggleRegion(list: readonly RegionCode[], code: RegionCode): RegionCode[] {
  if (list.includes(code)) return list.length > 1 ? list.filter((c) => c !== code) : [...list];
  return REGION_CODES.filter((c) => c === code || list.includes(c));
}

interface VisibleRegionsState {
  regions: RegionCode[];
  toggle(code: RegionCode): void;
}

export const useVisibleRegionsStore = create<VisibleRegionsState>((set, get) => ({
  regions: readVisibleRegions(readJson<unknown>(KEYS.marketStatusBarRegions, null)),
  toggle(code) {
    const next = toggleRegion(get().regions, code);
    if (next.length === get().regions.length && next.every((c, i) => c === get().regions[i])) return;
    writeJson(KEYS.marketStatusBarRegions, next);
    set({ regions: next });
  },
}));
