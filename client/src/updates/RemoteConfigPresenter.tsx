import { AnnouncementCard } from './AnnouncementCard';
import { remoteConfigStore, useRemoteConfigStore } from './runtime';
import { UpdateDialog } from './UpdateDialog';

/** Shows one thing at a time: a forced update, else a hero or required-update announcement, else a card. */
export function RemoteConfigPresenter() {
  const forceUpdate = useRemoteConfigStore((s) => s.forceUpdate);
  const announcement = useRemoteConfigStore((s) => s.announcement);
  const { dismissForceUpdate, dismissAnnouncement } = remoteConfigStore.getState();

  if (forceUpdate) {
    return (
      <UpdateDialog
        record={{ ...forceUpdate, subtitle: forceUpdate.body, body: undefined }}
        onClose={dismissForceUpdate}
      />
    );
  }
  if (!announcement) return null;
  const dismiss = () => dismissAnnouncement(announcement.id, announcement.mode);
  if (announcement.presentation === 'hero' || announcement.type === 'update_required') {
    return (
      <UpdateDialog
        record={{
          title: announcement.title,
          subtitle: announcement.subtitle,
          body: announcement.bodyMarkdown,
          illustration: announcement.illustration,
          ctaLabel: announcement.ctaLabel,
          ctaUrl: announcement.ctaUrl,
          secondaryLabel: announcement.secondaryLabel,
          dismissible: announcement.dismissible,
        }}
        onClose={dismiss}
        onOutcome={(success) => {
          if (success) dismiss();
        }}
      />
    );
  }
  return <AnnouncementCard announcement={announcement} onDismiss={dismiss} />;
}
