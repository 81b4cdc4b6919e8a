export {
  MISSING,
  classDecimals,
  formatFixed,
  formatGrouped,
  formatLarge,
  formatMoney,
  formatPrice,
  formatSignedPercent,
  formatVolume,
  type AssetClassName,
  type LargeNumberOptions,
  type NumberOptions,
} from './numbers';
export { ageOf, ageParts, formatAge, formatClock, formatShortDate, formatShortTime, toEpochMs, type AgeParts, type AgeStyle, type AgeUnit } from './time';
