// The right-hand column of a stock: the company sections in their order.
import type { AssetDescriptor } from '../../market';
import type { AssetEntry } from '../model/entry';
import { list, text, type Rec } from '../model/records';
import { DividendsSection, EarningsSection, FilingsSection, KeyStatistics, PoliticiansSection, ProfileSection, RatingsSection } from './CompanySections';
import { MarginAnalysis, QuarterlyFinancials } from './MoreSections';
import { OptionsSection } from './OptionsSection';

const COMPANY_PARTS = 2;

export function CompanyColumn({ asset, fundamentals, company, entry }: { asset: AssetDescriptor; fundamentals: Rec | null; company: Rec | undefined; entry: AssetEntry | null }) {
  const currency = text(fundamentals?.currency) ?? text(company?.currency) ?? 'USD';
  return (
    <div className="ast-column">
      {fundamentals && <KeyStatistics asset={asset} fundamentals={fundamentals} />}
      <MarginAnalysis asset={asset} financials={list(fundamentals?.financials)} />
      <EarningsSection asset={asset} earnings={entry?.earnings} />
      <RatingsSection asset={asset} ratings={entry?.ratings} />
      {company && <ProfileSection asset={asset} company={company} />}
      <QuarterlyFinancials asset={asset} financials={list(fundamentals?.financials)} />
      <DividendsSection asset={asset} dividends={list(fundamentals?.dividends)} currency={currency} />
      <FilingsSection asset={asset} filings={entry?.filings ?? []} />
      <PoliticiansSection asset={asset} trades={entry?.politicianTrades ?? []} />
      {/* Watched only once the sections above have their size, so it does not load just for being briefly near. */}
      <OptionsSection asset={asset} watch={(entry?.companyPartsDone ?? 0) >= COMPANY_PARTS} />
    </div>
  );
}
