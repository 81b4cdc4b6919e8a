// Public surface of this feature; other features import from here only.
export { installWidgetAnalysis } from './install';
export { useWidgetData, widgetData } from './state/widgetData';
export type { WidgetData } from './model/prompt';
