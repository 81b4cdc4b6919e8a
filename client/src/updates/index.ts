// Public surface of the updates feature: self-update, remote configuration (forced updates and
// announcements) and deep links; other features import from here only.
export {
  listenForMenuUpdateChecks,
  remoteConfigStore,
  runningVersion,
  scheduleUpdateCheck,
  startDeepLinks,
  updateStore,
  updatesEnabled,
  useRemoteConfigStore,
  useUpdateStore,
} from './runtime';
export { RemoteConfigPresenter } from './RemoteConfigPresenter';
export { UpdateCard } from './UpdateCard';
export type { UpdateState, UpdateStatus } from './createUpdateStore';
