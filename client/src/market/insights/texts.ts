// The words of the Vexa AI Insights widget, in both languages.
export const INSIGHTS_TEXT = {
  brand: { en: 'Vexa AI', es: 'Vexa AI' },
  refresh: { en: 'Refresh summary', es: 'Actualizar resumen' },
  analyzing: { en: 'Analyzing markets...', es: 'Analizando los mercados...' },
  failed: { en: 'Failed to load summary', es: 'No se pudo cargar el resumen' },
  powered: { en: 'Powered by Vexa AI', es: 'Con la tecnología de Vexa AI' },
  leaders: { en: 'Leaders: ', es: 'Líderes: ' },
  laggards: { en: 'Laggards: ', es: 'Rezagados: ' },
  inverted: { en: 'INV', es: 'INV' },
  tones: {
    Bullish: { en: 'Bullish', es: 'Alcista' },
    Bearish: { en: 'Bearish', es: 'Bajista' },
    Mixed: { en: 'Mixed', es: 'Mixto' },
    Neutral: { en: 'Neutral', es: 'Neutral' },
  },
} as const;
