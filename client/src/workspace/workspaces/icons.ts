// The icons a workspace may carry, by name, with the emoji that older records hold.
import {
  Bitcoin,
  Briefcase,
  Building2,
  CalendarClock,
  ChartBar,
  Flag,
  Fuel,
  Globe,
  Landmark,
  Layers,
  Sun,
  TrendingUp,
  Zap,
  type LucideIcon,
} from 'lucide-react';
import type { TextPair } from '../../core';

export interface WorkspaceIcon {
  name: string;
  label: TextPair;
  Icon: LucideIcon;
}

export const WORKSPACE_ICONS: readonly WorkspaceIcon[] = [
  { name: 'Globe', label: { en: 'Macro / global', es: 'Macro / global' }, Icon: Globe },
  { name: 'Bitcoin', label: { en: 'Crypto', es: 'Cripto' }, Icon: Bitcoin },
  { name: 'Flag', label: { en: 'Regional desk', es: 'Mesa regional' }, Icon: Flag },
  { name: 'ChartBar', label: { en: 'Markets', es: 'Mercados' }, Icon: ChartBar },
  { name: 'TrendingUp', label: { en: 'Trades / momentum', es: 'Operaciones / momentum' }, Icon: TrendingUp },
  { name: 'Briefcase', label: { en: 'Portfolio', es: 'Cartera' }, Icon: Briefcase },
  { name: 'Landmark', label: { en: 'Bank / fixed income', es: 'Banca / renta fija' }, Icon: Landmark },
  { name: 'Building2', label: { en: 'Equities', es: 'Renta variable' }, Icon: Building2 },
  { name: 'Fuel', label: { en: 'Energy / commodities', es: 'Energía / materias primas' }, Icon: Fuel },
  { name: 'Zap', label: { en: 'Day trading', es: 'Trading intradía' }, Icon: Zap },
  { name: 'Layers', label: { en: 'Generic', es: 'Genérico' }, Icon: Layers },
  // The templates use these two; without them their workspaces would fall back to the generic icon.
  { name: 'CalendarClock', label: { en: 'Calendar / events', es: 'Calendario / eventos' }, Icon: CalendarClock },
  { name: 'Sun', label: { en: 'Morning routine', es: 'Rutina matinal' }, Icon: Sun },
];

const EMOJI: Record<string, string> = {
  '🌍': 'Globe',
  '🌎': 'Globe',
  '🌏': 'Globe',
  '₿': 'Bitcoin',
  '🇪🇸': 'Flag',
  '🇺🇸': 'Flag',
  '📊': 'ChartBar',
  '📈': 'TrendingUp',
  '💼': 'Briefcase',
  '🏦': 'Landmark',
  '🛢️': 'Fuel',
  '🛢': 'Fuel',
  '⚡': 'Zap',
};

const byName = new Map(WORKSPACE_ICONS.map((icon) => [icon.name, icon]));
const GENERIC = byName.get('Layers')!;

/** The icon for a stored value: a name, an older emoji, or the generic icon for anything else. */
export function resolveWorkspaceIcon(value: string | undefined | null): WorkspaceIcon {
  if (!value) return GENERIC;
  return byName.get(value) ?? byName.get(EMOJI[value] ?? '') ?? GENERIC;
}
