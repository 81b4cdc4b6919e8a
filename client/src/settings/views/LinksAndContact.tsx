import { Mail } from 'lucide-react';
import { buildSettings, say, useLanguage } from '../../core';
import { openOutsideLink } from '../../ui';
import { outsideAddresses } from '../model/outsideAddresses';
import { SETTINGS_TEXT as T } from '../texts';
import { Section } from './Section';

export const ADDRESSES = outsideAddresses(buildSettings);

/** Terms of use and privacy policy, opened outside the app; a link the build left empty is not drawn. */
export function LegalLinks() {
  const language = useLanguage();
  return (
    <Section id="links">
      <div className="stg-row">
        {ADDRESSES.terms && (
          <button type="button" className="stg-link" onClick={() => void openOutsideLink(ADDRESSES.terms)}>
            {say(T.links.terms, undefined, language)}
          </button>
        )}
        {ADDRESSES.privacy && (
          <button type="button" className="stg-link" onClick={() => void openOutsideLink(ADDRESSES.privacy)}>
            {say(T.links.privacy, undefined, language)}
          </button>
        )}
      </div>
    </Section>
  );
}

/** The support address; a click starts a new mail to it and to nothing else. */
export function ContactSection() {
  const language = useLanguage();
  if (!ADDRESSES.supportEmail) return null;
  return (
    <Section id="contact" title={say(T.contact.title, undefined, language)}>
      <button type="button" className="stg-card stg-contact" onClick={() => void openOutsideLink(ADDRESSES.supportMailto, { mailto: true })}>
        <Mail size={16} aria-hidden />
        <span>
          <strong>{say(T.contact.card, undefined, language)}</strong>
          <span className="stg-muted">{ADDRESSES.supportEmail}</span>
        </span>
      </button>
    </Section>
  );
}
