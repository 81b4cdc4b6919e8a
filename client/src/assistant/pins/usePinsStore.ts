// The charts and tool outputs kept on the Dashboard. Every change writes the whole list; a write
// the storage refuses is said out loud instead of being announced as pinned.
import { create } from 'zustand';
import { KEYS, readText } from '../../core';
import { localArea } from '../../core/persistence/storage';
import { showToast } from '../../workspace';
import { chatText, tr } from '../texts';
import { isDuplicatePin, payloadProblem, readPins, PIN_CAP_BYTES, type PinKind, type PinRecord } from './pinRules';

interface PinsState {
  pins: PinRecord[];
  pinsAddedSinceMount: number;
  addPin(input: { title: string; kind: PinKind; payload: unknown; id?: string; createdAt?: number; sourceMessageId?: string; sourceToolName?: string }): boolean;
  removePin(id: string): boolean;
  clearAll(): void;
  hasPin(sourceMessageId?: string, sourceToolName?: string): boolean;
  getActivePins(ids?: ReadonlySet<string>): PinRecord[];
}

let counter = 0;

function write(pins: PinRecord[]): boolean {
  try {
    const area = localArea();
    if (!area) return false;
    area.setItem(KEYS.dashboardPins, JSON.stringify(pins));
    return true;
  } catch {
    return false;
  }
}

export const useDashboardPinsStore = create<PinsState>((set, get) => ({
  pins: readPins(readText(KEYS.dashboardPins)),
  pinsAddedSinceMount: 0,

  addPin: ({ title, kind, payload, id, createdAt, sourceMessageId, sourceToolName }) => {
    const { pins } = get();
    if (isDuplicatePin(pins, sourceMessageId, sourceToolName)) return false;
    const problem = payloadProblem(payload);
    if (problem === 'unserializable') {
      showToast('error', tr(chatText.pins.notSerializable));
      return false;
    }
    if (problem === 'too-large') {
      showToast('error', tr(chatText.pins.tooLarge, { cap: PIN_CAP_BYTES / 1024 }));
      return false;
    }
    const now = Date.now();
    const pin: PinRecord = { id: id ?? `pin-${now}-${++counter}`, title, kind, payload, createdAt: createdAt ?? now };
    if (sourceMessageId !== undefined) pin.sourceMessageId = sourceMessageId;
    if (sourceToolName !== undefined) pin.sourceToolName = sourceToolName;
    const next = [...pins, pin];
    if (!write(next)) {
      showToast('error', tr(chatText.pins.saveFailed));
      return false;
    }
    set((s) => ({ pins: next, pinsAddedSinceMount: s.pinsAddedSinceMount + 1 }));
    return true;
  },

  removePin: (id) => {
    const next = get().pins.filter((p) => p.id !== id);
    const written = write(next);
    set({ pins: next });
    return written;
  },

  clearAll: () => {
    write([]);
    set({ pins: [] });
  },

  hasPin: (sourceMessageId, sourceToolName) => isDuplicatePin(get().pins, sourceMessageId, sourceToolName),

  getActivePins: (ids) => (ids ? get().pins.filter((p) => ids.has(p.id)) : get().pins),
}));

export const pinForSource = (sourceMessageId: string, sourceToolName?: string) =>
  useDashboardPinsStore.getState().pins.find((p) => p.sourceMessageId === sourceMessageId && p.sourceToolName === sourceToolName);
