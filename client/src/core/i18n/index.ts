export {
  backendLocale,
  effectiveLanguage,
  getLocaleOverride,
  isSpanish,
  isSpanishTag,
  pick,
  resolveLanguage,
  setLocaleOverride,
  subscribeLanguage,
  useLanguage,
  type Language,
  type LocaleOverride,
  type TextPair,
} from './language';
export { fill, say, sayCount, type TextTree } from './say';
