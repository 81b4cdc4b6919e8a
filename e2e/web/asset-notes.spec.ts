import { expect as baseExpect, request as http, test, type Page } from '@playwright/test';
import { BACKEND_URL } from '../support/addresses';

// Asset notes in the panel against the real server: pinned notes first after a reload, a refused
// edit that keeps the editor, and the palette's note command filling the composer once.

const expect = baseExpect.configure({ timeout: 30_000 });
test.describe.configure({ timeout: 150_000 });

test.beforeAll(async () => {
  // A server built without the notes routes answers 404 where a signed-out caller gets 401.
  const context = await http.newContext();
  const status = (await context.get(`${BACKEND_URL}/asset-notes`)).status();
  await context.dispose();
  test.skip(status === 404, 'this server has no asset notes routes');
});

async function enterAsGuest(page: Page) {
  await page.goto('/');
  await page.getByRole('button', { name: 'Continue as guest' }).click();
  await expect(page.getByTestId('workspace-frame')).toBeVisible();
}

async function openAsset(page: Page, symbol: string) {
  await page.getByTestId('explorer-search').fill(symbol);
  await page.getByTestId('explorer-results').getByTestId(`ex-row-${symbol}`).click();
  const notes = page.getByTestId(`asset-panel-${symbol}`).getByTestId('asset-notes');
  await expect(notes.getByText('No notes yet for this symbol.').or(notes.getByTestId('asset-note').first())).toBeVisible();
  return notes;
}

/** Saves a note and waits for the server's id; `shown` is a piece of its rendered text. */
async function addNote(notes: ReturnType<Page['getByTestId']>, text: string, shown: string, pinned = false) {
  await notes.getByTestId('note-composer').fill(text);
  if (pinned) await notes.getByRole('button', { name: 'Pin', exact: true }).click();
  await notes.getByRole('button', { name: 'Save note' }).click();
  await expect(notes.getByTestId('note-composer')).toHaveValue('');
  await expect(notes.getByTestId('asset-note').filter({ hasText: shown })).not.toHaveAttribute('data-note-id', /^local-/);
}

test('a pinned note is first after a reload; markdown is rendered without its script', async ({ page }) => {
  await enterAsGuest(page);
  let notes = await openAsset(page, 'AAPL');
  await addNote(notes, 'Watch **210** as support', 'Watch 210 as support', true);
  await addNote(notes, 'Earnings in January <script>window.hacked = 1</script> [x](javascript:alert(1))', 'Earnings in January');
  // The newest note is shown first until the server orders them.
  await expect(notes.getByTestId('asset-note').first()).toContainText('Earnings in January');
  await expect(notes.getByTestId('note-counter')).toHaveText('16,384 characters left');

  await page.reload();
  await expect(page.getByTestId('workspace-frame')).toBeVisible();
  notes = page.getByTestId('asset-panel-AAPL').getByTestId('asset-notes');
  await expect(notes.getByTestId('asset-note')).toHaveCount(2);
  const first = notes.getByTestId('asset-note').first();
  await expect(first).toContainText('Watch 210 as support');
  await expect(first.getByTestId('note-pinned-badge')).toBeVisible();
  await expect(first.locator('strong')).toHaveText('210');
  const second = notes.getByTestId('asset-note').nth(1);
  await expect(second.locator('script')).toHaveCount(0);
  await expect(second.locator('a[href^="javascript"]')).toHaveCount(0);
  expect(await page.evaluate(() => (window as unknown as { hacked?: number }).hacked)).toBeUndefined();
});

test('an edit the server refuses keeps the editor with its text and the error', async ({ page }) => {
  await enterAsGuest(page);
  const notes = await openAsset(page, 'NVDA');
  const created = page.waitForRequest((r) => r.url() === `${BACKEND_URL}/asset-notes` && r.method() === 'POST');
  await addNote(notes, 'Trim above 150', 'Trim above 150');
  const authorization = (await created).headers().authorization;
  const note = notes.getByTestId('asset-note').first();
  const id = await note.getAttribute('data-note-id');

  // The note goes away behind the panel's back (another window of the same account), so the edit is refused.
  const context = await http.newContext();
  const gone = await context.delete(`${BACKEND_URL}/asset-notes/${id}`, { headers: { Authorization: authorization } });
  expect(gone.ok()).toBe(true);
  await context.dispose();

  await note.getByRole('button', { name: 'Edit' }).click();
  await note.getByTestId('note-edit').fill('Trim above 155, then reassess');
  await note.getByRole('button', { name: 'Save note' }).click();
  await expect(note.getByTestId('note-edit-error')).toContainText('Could not save the note');
  await expect(note.getByTestId('note-edit')).toHaveValue('Trim above 155, then reassess');
  await expect(note.getByTestId('note-edit')).toBeVisible();
});

test('the palette note command opens the asset at its notes and fills the composer once', async ({ page }) => {
  await enterAsGuest(page);
  await page.keyboard.press('Control+k');
  await page.keyboard.type('/note TSLA buy below 200');
  await page.keyboard.press('Enter');
  const notes = page.getByTestId('asset-panel-TSLA').getByTestId('asset-notes');
  const composer = notes.getByTestId('note-composer');
  await expect(composer).toHaveValue('buy below 200');
  await expect(notes).toBeInViewport();
  await composer.fill('my own words');
  await page.waitForTimeout(1_000);
  await expect(composer).toHaveValue('my own words');
});
