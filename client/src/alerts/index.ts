// Public surface of this feature; other features import from here only.
import { lazy } from 'react';

export { installAlerts } from './install';
export { AlertsHost } from './views/AlertsHost';
export { AlertsBell } from './views/AlertsBell';
export { alertRulesStore, useAlertRules } from './state/stores';
export { describeRule, formatThreshold } from './model/describe';
/**
 * The price-alert list with its cancel buttons. The alerts drawer shows it in a tab; it belongs in
 * the settings panel once that panel exists.
 */
export const PriceAlertsSection = lazy(() => import('./views/PriceAlertsSection'));
export { ALERT_TEXT } from './texts';
