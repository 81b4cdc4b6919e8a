// Texts of the first-start desk picker and the tours' frame, each with its Spanish twin.
import type { TextTree } from '../core';

export const ONBOARDING_TEXT = {
  pickDeskHeading: { en: 'Pick your desk', es: 'Elige tu escritorio' },
  pickDeskSubheading: { en: 'Choose a starting layout. You can always change it later.', es: 'Elige un diseño inicial. Siempre puedes cambiarlo después.' },
  continue: { en: 'Continue', es: 'Continuar' },
  widgets: { en: '{n} widgets', es: '{n} widgets' },
} satisfies TextTree;

export const TOURS_TEXT = {
  heading: { en: 'Tours & Tips', es: 'Tours y consejos' },
  intro: { en: 'Learn each feature with an interactive mini-tour', es: 'Aprende cada función con un mini-tour interactivo' },
  completed: { en: 'Completed', es: 'Completado' },
  start: { en: 'Start', es: 'Empezar' },
  replay: { en: 'Replay', es: 'Repetir' },
  minutes: { en: '~{n} min', es: '~{n} min' },
  notStarted: { en: ' · Not started', es: ' · Sin empezar' },
  stepOf: { en: '{n} of {total}', es: '{n} de {total}' },
  more: { en: '+{n}', es: '+{n}' },
} satisfies TextTree;
