// Says plainly, in the title strip, when the backend's market is simulated rather than live.
import { useEffect } from 'react';
import { pick, useLanguage } from '../../core';
import { useMarketConfigStore } from '../../market';
import { FRAME_TEXT } from './texts';

export function SimulatedDataBadge() {
  const language = useLanguage();
  const simulated = useMarketConfigStore((state) => state.config.simulated === true);
  useEffect(() => {
    void useMarketConfigStore.getState().load();
  }, []);
  if (!simulated) return null;
  return (
    <span className="wsf-title__simulated" data-testid="simulated-data" title={pick(FRAME_TEXT.simulatedHint, language)}>
      {pick(FRAME_TEXT.simulated, language)}
    </span>
  );
}
