// "Prediction Markets": the most traded markets by category, each opening its event page outside.
import { useState } from 'react';
import { pick, say, useLanguage } from '../../core';
import { formatShortDate, openOutsideLink, withQuery } from '../../ui';
import { onActivateKey } from '../dashboard/openAsset';
import { CalendarFrame } from './CalendarFrame';
import { eventPageUrl, readPredictionMarkets, volumeText, type PredictionCategory } from './predictions';
import { CAL_TEXT } from './texts';
import { useSelfLoad } from './useSelfLoad';

type Tab = 'all' | Exclude<PredictionCategory, 'other'>;
const TABS: Tab[] = ['all', 'finance', 'crypto', 'politics'];
const SHOWN = 10;
const LABEL_FROM = 20;

export default function PredictionMarketsWidget() {
  const language = useLanguage();
  const t = (pair: { en: string; es: string }) => pick(pair, language);
  const failed = t(CAL_TEXT.predictions.failed);
  const load = useSelfLoad(withQuery('/dashboard/prediction-markets', { limit: 40 }), readPredictionMarkets, failed);
  const [tab, setTab] = useState<Tab>('all');
  const tabs = TABS.map((id) => (
    <button key={id} type="button" className={`mkt-tab ${tab === id ? 'mkt-tab--on' : ''}`} aria-pressed={tab === id} onClick={() => setTab(id)}>
      {t(CAL_TEXT.predictions[id])}
    </button>
  ));
  return (
    <CalendarFrame testId="prediction-markets" load={load} failureText={failed} tools={tabs}>
      {(markets) => {
        const shown = markets.filter((m) => tab === 'all' || m.category === tab).slice(0, SHOWN);
        return (
          <>
            {shown.length === 0 ? (
              <div className="mkt-empty">{t(CAL_TEXT.predictions.empty)}</div>
            ) : (
              shown.map((m) => {
                const yes = Math.round(m.yes * 100);
                const no = Math.round(m.no * 100);
                const url = eventPageUrl(m.eventSlug);
                const open = () => void openOutsideLink(url);
                return (
                  <div key={m.id} className="mkt-predict" role="link" tabIndex={0} data-testid="prediction-row" data-category={m.category} onClick={open} onKeyDown={onActivateKey(open)}>
                    <div className="mkt-predict__question">{m.question}</div>
                    <span className="mkt-badge">{t(CAL_TEXT.predictions[m.category])}</span>
                    <div className="mkt-predict__bar">
                      <span className="mkt-predict__yes" style={{ width: `${yes}%` }}>
                        {yes >= LABEL_FROM ? say(CAL_TEXT.predictions.yes, { n: yes }, language) : ''}
                      </span>
                      <span className="mkt-predict__no" style={{ width: `${100 - yes}%` }}>
                        {no >= LABEL_FROM ? say(CAL_TEXT.predictions.no, { n: no }, language) : ''}
                      </span>
                    </div>
                    <div className="mkt-note">
                      {say(CAL_TEXT.predictions.vol, { v: volumeText(m.volume) }, language)}
                      {m.endDate && ` · ${say(CAL_TEXT.predictions.ends, { d: formatShortDate(m.endDate) }, language)}`}
                    </div>
                  </div>
                );
              })
            )}
            <div className="mkt-note mkt-muted">{t(CAL_TEXT.predictions.powered)}</div>
          </>
        );
      }}
    </CalendarFrame>
  );
}
