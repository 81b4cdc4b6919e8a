// @vitest-environment jsdom
// The panel over a recorded backend: what a person sees for a priced holding, the session view on a
// refused first load, and what the edit dialog sends.
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { backend } from '../../core/api/recordedBackend';

vi.mock('../../core/api/client', () => import('../../core/api/recordedBackend').then((m) => m.recordedClientModule()));

vi.mock('lightweight-charts', async (importOriginal) => {
  const actual = await importOriginal<typeof import('lightweight-charts')>();
  const series = { setData: () => undefined, priceScale: () => ({ applyOptions: () => undefined }) };
  return {
    ...actual,
    createChart: () => ({
      applyOptions: () => undefined,
      addSeries: () => series,
      removeSeries: () => undefined,
      priceScale: () => ({ applyOptions: () => undefined }),
      timeScale: () => ({ fitContent: () => undefined }),
      remove: () => undefined,
    }),
  };
});

import { ApiError } from '../../core';
import { localToday } from '../model/dates';
import { useAuthStore } from '../../account';
import { brokerageStore, portfolioStore } from '../state/stores';
import PortfolioPanel from './PortfolioPanel';

const AAPL = {
  id: 'h1',
  symbol: 'AAPL',
  name: 'Apple Inc.',
  assetType: 'STOCK',
  quantity: 10,
  avgCost: 150,
  currentPrice: 160,
  marketValue: 1600,
  unrealizedPL: 100,
  unrealizedPLPercent: 6.6667,
  dayChange: -2,
  dayChangePercent: -1.23,
  firstBuyDate: '2025-01-02',
};

function serve(holdings: unknown[]) {
  backend.routes.set('GET /portfolio/default', () => ({ id: 'p1' }));
  backend.routes.set('GET /portfolio/p1', () => ({ id: 'p1', name: 'My Portfolio', holdings }));
  backend.routes.set('GET /portfolio/p1/performance', () => ({ points: [], timeWeightedReturn: 4.2, moneyWeightedReturn: 3.1 }));
  backend.routes.set('GET /portfolio/p1/risk', () => ({ beta: 1.1 }));
  backend.routes.set('PATCH /portfolio/p1/holdings/h1', () => ({}));
}

const panel = () => render(<PortfolioPanel panelId="portfolio" params={{}} updateParams={() => undefined} />);

beforeEach(() => {
  useAuthStore.setState({ isAuthenticated: true, isGuest: false, user: { id: 'u1', email: 'a@example.test', role: 'USER' } });
});

afterEach(() => {
  cleanup();
  backend.reset();
  portfolioStore.getState().reset();
  brokerageStore.getState().reset();
});

describe('portfolio panel', () => {
  it('shows value, profit and loss, today with a true minus, weight and quantity of a priced holding', async () => {
    serve([AAPL]);
    panel();
    expect((await screen.findByTestId('pf-total')).textContent).toContain('$1,600.00');
    expect(screen.getByTestId('pf-today').textContent).toContain('Today \u2212$20.00 (-1.23%)');
    expect(screen.getByTestId('pf-total-pnl').textContent).toContain('Total +$100.00 (+6.67%)');
    const row = screen.getByTestId('pf-row-AAPL');
    expect(within(row).getByTestId('pf-weight').textContent).toContain('100.0%');
    expect(within(row).getByTestId('pf-quantity').textContent).toContain('10 shares');
    expect(within(row).getByTestId('pf-pl').textContent).toContain('+$100.00');
    expect((await screen.findByTestId('pf-returns')).textContent).toMatch(/Time-weighted \+4\.20%.*Money-weighted \+3\.10%/);
    // Importing from a file is not offered, and the brokerage section stays away without the feature.
    expect(screen.queryByText('Import from CSV')).toBeNull();
    expect(screen.queryByTestId('pf-brokerage')).toBeNull();
  });

  it.each([401, 403])('a first load refused with %i shows the session view', async (status) => {
    backend.routes.set('GET /portfolio/default', () => {
      throw new ApiError('GET', '/portfolio/default', status);
    });
    panel();
    expect((await screen.findByTestId('pf-session-expired')).textContent).toContain('Please reauthenticate to load your portfolio.');
    expect(screen.getByRole('button', { name: 'Reauthenticate' })).toBeTruthy();
  });

  it('another failure says so with the message and offers Retry', async () => {
    backend.routes.set('GET /portfolio/default', () => {
      throw new ApiError('GET', '/portfolio/default', 500);
    });
    panel();
    expect((await screen.findByTestId('pf-load-error')).textContent).toContain("Couldn't load portfolio");
    expect(screen.getByTestId('pf-load-error').textContent).toContain('GET /portfolio/default: 500');
  });

  it('the edit dialog leaves an emptied field out', async () => {
    serve([AAPL]);
    panel();
    const row = await screen.findByTestId('pf-row-AAPL');
    fireEvent.click(within(row).getByRole('button', { name: 'Edit' }));
    const dialog = screen.getByRole('dialog');
    fireEvent.change(within(dialog).getByLabelText('Quantity'), { target: { value: '' } });
    fireEvent.change(within(dialog).getByLabelText('Average Cost'), { target: { value: '155' } });
    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: 'Save' })));
    expect(backend.calls.find((c) => c.method === 'PATCH')?.body).toEqual({ avgCost: 155 });
  });

  it('a guest sees the empty state and nothing is asked', () => {
    useAuthStore.setState({ isGuest: true });
    panel();
    expect(screen.getByTestId('pf-empty').textContent).toContain('No positions yet');
    expect(backend.calls).toEqual([]);
  });

  async function chooseApple() {
    serve([]);
    backend.routes.set('GET /assets/search', () => ({ results: [{ symbol: 'AAPL', name: 'Apple Inc.', type: 'STOCK', exchange: 'NASDAQ' }] }));
    backend.routes.set('POST /portfolio/p1/holdings', () => ({ id: 'h-new' }));
    backend.routes.set('POST /portfolio/p1/holdings/h-new/transactions', () => ({}));
    panel();
    fireEvent.click(await screen.findByRole('button', { name: 'Add position' }));
    const dialog = screen.getByRole('dialog');
    fireEvent.change(within(dialog).getByTestId('pf-asset-search'), { target: { value: 'AA' } });
    fireEvent.click(await within(dialog).findByTestId('pf-result-AAPL'));
    return dialog;
  }

  it('adds a holding with its average price, then records the dated purchase as one BUY', async () => {
    const dialog = await chooseApple();
    expect(within(dialog).getByLabelText('Purchase Date')).toHaveProperty('value', localToday());
    fireEvent.change(within(dialog).getByLabelText('Quantity'), { target: { value: '10' } });
    fireEvent.change(within(dialog).getByLabelText('Average Price (optional)'), { target: { value: '150' } });
    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: 'Add Holding' })));
    const posts = backend.calls.filter((c) => c.method === 'POST');
    expect(posts.map((c) => [c.path, c.body])).toEqual([
      ['/portfolio/p1/holdings', { symbol: 'AAPL', name: 'Apple Inc.', type: 'STOCK', quantity: 10, avgPrice: 150 }],
      ['/portfolio/p1/holdings/h-new/transactions', { type: 'BUY', quantity: 10, price: 150, date: localToday() }],
    ]);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it.each([
    ['0', '', 'Select an asset and enter a valid quantity'],
    ['-3', '', 'Select an asset and enter a valid quantity'],
    ['ten', '', 'Select an asset and enter a valid quantity'],
    ['1', '-5', 'Enter an average price of 0 or more, or leave it empty'],
    ['1', 'abc', 'Enter an average price of 0 or more, or leave it empty'],
  ])('refuses quantity %j with price %j and sends nothing', async (quantity, price, message) => {
    const dialog = await chooseApple();
    fireEvent.change(within(dialog).getByLabelText('Quantity'), { target: { value: quantity } });
    fireEvent.change(within(dialog).getByLabelText('Average Price (optional)'), { target: { value: price } });
    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: 'Add Holding' })));
    expect(within(dialog).getByRole('alert').textContent).toBe(message);
    expect(backend.calls.filter((c) => c.method === 'POST')).toEqual([]);
  });
});
