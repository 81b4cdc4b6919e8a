// Texts of the first-start desk picker, each with its Spanish twin.
import type { TextTree } from '../../core';

export const ONBOARDING_TEXT = {
  pickDeskHeading: { en: 'Pick your desk', es: 'Elige tu escritorio' },
  pickDeskSubheading: { en: 'Choose a starting layout. You can always change it later.', es: 'Elige un diseño inicial. Siempre puedes cambiarlo después.' },
  continue: { en: 'Continue', es: 'Continuar' },
  widgets: { en: '{n} widgets', es: '{n} widgets' },
} satisfies TextTree;
