// Texts of the AI activity rail and its detail drawer, each with its Spanish twin.
import type { TextTree } from '../../core';

export const ACTIVITY_TEXT = {
  title: { en: 'AI Activity', es: 'Actividad de IA' },
  working: { en: 'working…', es: 'trabajando…' },
  onDemand: { en: 'on demand', es: 'bajo demanda' },
  hide: { en: 'Hide AI Activity', es: 'Ocultar actividad de IA' },
  loading: { en: 'Loading…', es: 'Cargando…' },
  empty: { en: 'No AI activity yet.', es: 'Aún no hay actividad de IA.' },
  emptyHint: { en: 'Ask Vexa anything — every source it reads shows up here.', es: 'Pregunta a Vexa lo que quieras: cada fuente que consulta aparece aquí.' },
  footer: { en: 'AI-generated analysis, not investment advice.', es: 'Análisis generado por IA, no es asesoramiento de inversión.' },
  unseen: { en: '{n} new', es: '{n} nuevas' },
  detail: {
    fallbackTitle: { en: 'AI activity', es: 'Actividad de IA' },
    close: { en: 'Close', es: 'Cerrar' },
    signals: { en: 'Signals cited', es: 'Señales citadas' },
    risks: { en: 'Risk factors weighed', es: 'Factores de riesgo considerados' },
    rejected: { en: 'Rejected by validation', es: 'Rechazado por la validación' },
    read: { en: 'What the AI read', es: 'Lo que leyó la IA' },
    none: { en: 'No further detail for this step.', es: 'No hay más detalle para este paso.' },
    footer: {
      en: 'AI-generated analysis for informational purposes only — not investment advice. Vexa is not a registered investment adviser.',
      es: 'Análisis generado por IA solo con fines informativos; no es asesoramiento de inversión. Vexa no es un asesor de inversiones registrado.',
    },
  },
} satisfies TextTree;
