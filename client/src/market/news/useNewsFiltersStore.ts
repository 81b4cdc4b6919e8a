// The news filters, kept under their storage key on every change and cleaned when read back.
import { create } from 'zustand';
import { KEYS, readJson, writeJson } from '../../core';
import { cleanFilters, DEFAULT_NEWS_FILTERS, type NewsFilters, type Sentiment, type Tier } from './newsLogic';

interface NewsFiltersState extends NewsFilters {
  setWatchlistOnly(on: boolean): void;
  setSentiment(sentiment: Sentiment): void;
  toggleTier(tier: Tier): void;
  toggleSector(sector: string): void;
  clear(): void;
}

const pickFilters = (s: NewsFilters): NewsFilters => ({ watchlistOnly: s.watchlistOnly, sentiment: s.sentiment, sourceTiers: s.sourceTiers, sectors: s.sectors });

export const useNewsFiltersStore = create<NewsFiltersState>((set, get) => {
  const save = (next: Partial<NewsFilters>) => {
    const filters = cleanFilters({ ...pickFilters(get()), ...next });
    set(filters);
    writeJson(KEYS.newsFilters, filters);
  };
  return {
    ...cleanFilters(readJson<unknown>(KEYS.newsFilters, DEFAULT_NEWS_FILTERS)),
    setWatchlistOnly: (on) => save({ watchlistOnly: on }),
    setSentiment: (sentiment) => save({ sentiment }),
    toggleTier: (tier) => {
      const tiers = get().sourceTiers;
      save({ sourceTiers: tiers.includes(tier) ? tiers.filter((t) => t !== tier) : [...tiers, tier] });
    },
    toggleSector: (sector) => {
      const sectors = get().sectors;
      save({ sectors: sectors.includes(sector) ? sectors.filter((s) => s !== sector) : [...sectors, sector] });
    },
    clear: () => save(DEFAULT_NEWS_FILTERS),
  };
});
