// The market feature's views on the Dashboard: widget contents, the strip and tape above the grid,
// and the update time in the footer.
import { DASHBOARD_STATUS_VIEW, DASHBOARD_TOP_VIEW, MARKET_WIDGET_VIEWS } from '../../market';
import { registerDashboardSlot } from './slots';
import { registerWidgetBody } from './widgetRegistry';

for (const [id, view] of Object.entries(MARKET_WIDGET_VIEWS)) registerWidgetBody(id, view);
registerDashboardSlot('top', DASHBOARD_TOP_VIEW);
registerDashboardSlot('status', DASHBOARD_STATUS_VIEW);
