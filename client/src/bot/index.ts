// Public surface of this feature; other features import from here only.
export { installBot } from './install';
export { AiPortfolioButton } from './views/AiPortfolioButton';
