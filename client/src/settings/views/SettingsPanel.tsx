import { Suspense, type ReactNode } from 'react';
import { useAuthStore } from '../../account';
import { PriceAlertsSection } from '../../alerts';
import { platformFlags, say, useLanguage } from '../../core';
import { BriefsSection, MemorySection } from '../../memory';
import { ToursSection } from '../../onboarding';
import { Spinner } from '../../ui';
import { settingsBlocks, type SettingsBlock } from '../model/pageOrder';
import { SETTINGS_TEXT as T } from '../texts';
import { AccountCard } from './AccountCard';
import { AdvancedSection } from './AdvancedSection';
import { AppCard } from './AppCard';
import { LanguageSection } from './LanguageSection';
import { LayoutTemplatesSection } from './LayoutTemplatesSection';
import { ADDRESSES, ContactSection, LegalLinks } from './LinksAndContact';
import { PushSection } from './PushSection';
import { Section } from './Section';
import { ShortcutsSection } from './ShortcutsSection';
import { SignOutSection } from './SignOutSection';
import '../settings.css';

function Loading() {
  const language = useLanguage();
  return (
    <p className="stg-muted">
      <Spinner size={13} /> {say(T.sections.loading, undefined, language)}
    </p>
  );
}

function Hosted({ id, title, children }: { id: string; title: string; children: ReactNode }) {
  return (
    <Section id={id} title={title}>
      <Suspense fallback={<Loading />}>{children}</Suspense>
    </Section>
  );
}

function Block({ block }: { block: SettingsBlock }) {
  const language = useLanguage();
  switch (block) {
    case 'app-account':
      return (
        <div className="stg-cards">
          <AppCard />
          <AccountCard />
        </div>
      );
    case 'language':
      return <LanguageSection />;
    case 'links':
      return <LegalLinks />;
    case 'tours':
      return <ToursSection />;
    case 'push':
      return <PushSection />;
    case 'briefs':
      return (
        <Section id="briefs">
          <BriefsSection />
        </Section>
      );
    case 'memory':
      return (
        <Section id="memory">
          <MemorySection />
        </Section>
      );
    case 'price-alerts':
      return (
        <Hosted id="price-alerts" title={say(T.sections.priceAlerts, undefined, language)}>
          <PriceAlertsSection />
        </Hosted>
      );
    case 'layout-templates':
      return <LayoutTemplatesSection />;
    case 'advanced':
      return <AdvancedSection />;
    case 'shortcuts':
      return <ShortcutsSection />;
    case 'contact':
      return <ContactSection />;
    case 'sign-out':
      return <SignOutSection />;
  }
}

/** The settings page: one scrolling column of the application's preferences. */
export default function SettingsPanel() {
  const isGuest = useAuthStore((s) => s.isGuest);
  const blocks = settingsBlocks({
    isGuest,
    webBuild: platformFlags.isWebBuild,
    touch: platformFlags.isTouch,
    hasLegalLinks: Boolean(ADDRESSES.terms || ADDRESSES.privacy),
    hasSupportAddress: Boolean(ADDRESSES.supportEmail),
  });
  return (
    <div className="stg-scroll" data-testid="settings-panel">
      <div className="stg-page">
        {blocks.map((block) => (
          <Block key={block} block={block} />
        ))}
      </div>
    </div>
  );
}
