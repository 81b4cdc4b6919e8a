// File problems are stored in English (the backend's texts pass through as they are); the chip
// and banner show the known ones in the reader's language.
import type { Language } from '../../core';
import { TOO_LARGE_TEXT, TOO_SLOW_TEXT, UNSUPPORTED_TEXT } from '../attachments/attachments';
import { chatText, tr } from '../texts';

const KNOWN: Record<string, keyof typeof chatText.files> = {
  [UNSUPPORTED_TEXT]: 'unsupported',
  [TOO_LARGE_TEXT]: 'tooLarge',
  [TOO_SLOW_TEXT]: 'tooSlow',
  'Upload failed': 'uploadFailed',
};

export function fileErrorText(message: string | null, language: Language): string {
  const known = message ? KNOWN[message] : 'uploadFailed';
  return known ? tr(chatText.files[known], undefined, language) : (message ?? '');
}
