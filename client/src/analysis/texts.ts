// The texts of the widgets' AI menu, in both languages.
import type { TextTree } from '../core';

export const ANALYSIS_TEXT = {
  button: { en: 'AI', es: 'IA' },
  menuFor: { en: 'AI analyses for {title}', es: 'Análisis de IA para {title}' },
  recommended: { en: 'Recommended', es: 'Recomendado' },
} satisfies TextTree;
