// Public surface of this feature; other features import from here only.
import { lazyWithRecovery } from '../core';

/** The chat column's view, loaded as a chunk of its own on first show. */
export const ChatColumn = lazyWithRecovery(() => import('./views/ChatColumn'));
export { installChat } from './install';
export { useChatStore } from './state/chatStore';
export { setRoutingHint } from './state/routingHint';
export { useChatFeedbackStore } from './state/useChatFeedbackStore';
export { useDashboardPinsStore } from './pins/usePinsStore';
export { provideActivitySink, type ActivitySink, type LiveActivityItem } from './activity/liveItems';
export { scrubProviderNames } from './activity/scrub';
export { installActivity } from './activity/install';
export { ActivityDetailHost } from './activity/ActivityDetailDrawer';
/** The AI activity rail, loaded as a chunk of its own on first show. */
export const ActivityRail = lazyWithRecovery(() => import('./activity/ActivityRail'));
export { applyPushSwitch } from './activity/push/install';
