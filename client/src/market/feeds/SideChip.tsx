// The "CALL" / "PUT" chip of an option row, "—" when the side is unknown.
import { pick, useLanguage } from '../../core';
import { FLOW_TEXT } from './feedTexts';

export function SideChip({ side }: { side: 'call' | 'put' | 'unknown' | null }) {
  const language = useLanguage();
  if (side !== 'call' && side !== 'put') return <span className="mkt-muted">—</span>;
  return <span className={`mkt-chip mkt-flow__side mkt-flow__side--${side}`}>{pick(side === 'call' ? FLOW_TEXT.call : FLOW_TEXT.put, language)}</span>;
}
