// The words of the shared time forms, in both languages.
export const FORMAT_TEXT = {
  justNow: { en: 'just now', es: 'justo ahora' },
  justNowCapital: { en: 'Just now', es: 'Justo ahora' },
  secondsAgo: { en: '{n}s ago', es: 'hace {n} s' },
  minutesAgo: { en: '{n}m ago', es: 'hace {n} min' },
  hoursAgo: { en: '{n}h ago', es: 'hace {n} h' },
  daysAgo: { en: '{n}d ago', es: 'hace {n} d' },
} as const;
