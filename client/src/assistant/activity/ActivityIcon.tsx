// The feed's icon names and the drawing of each; unknown names show the generic one.
import { Activity, Briefcase, Calendar, ChartLine, EyeOff, FileText, Filter, Flag, Folder, Globe, Landmark, Layers, Newspaper, Search, UserCheck } from 'lucide-react';

const ICONS = {
  activity: Activity,
  'chart-line': ChartLine,
  'file-text': FileText,
  calendar: Calendar,
  newspaper: Newspaper,
  layers: Layers,
  'eye-off': EyeOff,
  'user-check': UserCheck,
  landmark: Landmark,
  folder: Folder,
  globe: Globe,
  filter: Filter,
  briefcase: Briefcase,
  flag: Flag,
  search: Search,
} as const;

export function ActivityIcon({ name, size = 14 }: { name: string; size?: number }) {
  const Icon = ICONS[name as keyof typeof ICONS] ?? Activity;
  return <Icon size={size} aria-hidden />;
}
