// Public surface of this feature; other features import from here only.
export { installPortfolio } from './install';
export { PORTFOLIO_TEXT, BOT_PORTFOLIO_TEXT } from './texts';
export { byCalendarDay, type DayPoint } from './model/series';
