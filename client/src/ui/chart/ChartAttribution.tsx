// The chart library's notice. Our charts are drawn without the library's logo, so its licence asks for a link to
// its maker's site wherever they are shown; this is that link, opened like every outside address.
import { pick, useLanguage } from '../../core';
import { openOutsideLink } from '../links';

export const CHART_LIBRARY_SITE = 'https://www.tradingview.com/';

const TEXT = {
  label: { en: 'Charts by TradingView', es: 'Gráficos de TradingView' },
  tip: {
    en: 'Drawn with TradingView Lightweight Charts™. Opens the library maker’s site in your browser.',
    es: 'Dibujado con TradingView Lightweight Charts™. Abre el sitio del creador de la biblioteca en tu navegador.',
  },
};

export function ChartAttribution({ className }: { className?: string }) {
  const language = useLanguage();
  return (
    <button
      type="button"
      className={className ? `chart-attribution ${className}` : 'chart-attribution'}
      title={pick(TEXT.tip, language)}
      onClick={() => void openOutsideLink(CHART_LIBRARY_SITE)}
    >
      {pick(TEXT.label, language)}
    </button>
  );
}
