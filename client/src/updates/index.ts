// Public surface of the updates feature: self-update, remote configuration (forced updates and
// announcements) and deep links; other features import from here only.
export {
  listenForMenuUpdateChecks,
  remoteConfigStore,
  scheduleUpdateCheck,
  startDeepLinks,
  updateStore,
  useRemoteConfigStore,
  useUpdateStore,
} from './runtime';
export { RemoteConfigPresenter } from './RemoteConfigPresenter';
export { UpdateCard } from './UpdateCard';
