import { expect, test, type Page } from '@playwright/test';

// The Dashboard panel's grid: hide, show, reset, the lock, focus events and where the layout lives.

async function enterAsGuest(page: Page) {
  await page.goto('/');
  await page.getByRole('button', { name: 'Continue as guest' }).click();
  await expect(page.getByTestId('workspace-frame')).toBeVisible();
  await expect(page.getByTestId('tab-dashboard')).toBeVisible();
}

const widget = (page: Page, id: string) => page.getByTestId(`widget-${id}`);

async function openSettings(page: Page) {
  await page.getByRole('button', { name: 'Dashboard settings' }).click();
  return page.getByRole('menu', { name: 'Dashboard settings' });
}

/**
 * Records every widget that gets the highlight from here on. The highlight lasts a second and a half,
 * which a busy machine can let pass between two looks at the page; the record keeps it.
 */
async function recordHighlights(page: Page) {
  await page.evaluate(() => {
    const seen: string[] = [];
    (window as unknown as { highlighted: string[] }).highlighted = seen;
    const note = (element: Element) => {
      if (element.classList.contains('wsg-widget--highlight')) seen.push(element.getAttribute('data-widget-id') ?? '');
    };
    new MutationObserver((records) => {
      for (const record of records) {
        if (record.target instanceof Element) note(record.target);
        record.addedNodes.forEach((node) => {
          if (node instanceof Element) [node, ...Array.from(node.querySelectorAll('.wsg-widget--highlight'))].forEach(note);
        });
      }
    }).observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ['class'] });
  });
  return () => page.evaluate(() => (window as unknown as { highlighted: string[] }).highlighted);
}

const storedLayout = (page: Page) => page.evaluate(() => JSON.parse(localStorage.getItem('vexa:dashboard-layout-v14') ?? 'null'));

test.describe('dashboard grid', () => {
  // Each test signs in and draws the whole board, which on a busy machine takes most of a minute.
  test.describe.configure({ timeout: 150_000 });

  test('a hidden widget stays hidden after a reload and comes back at the bottom when shown', async ({ page }) => {
    await page.setViewportSize({ width: 1600, height: 900 });
    await enterAsGuest(page);
    await expect(widget(page, 'indices')).toBeVisible();
    await widget(page, 'indices').getByRole('button', { name: 'Remove widget' }).click();
    const confirm = page.getByRole('dialog', { name: 'Remove widget?' });
    await expect(confirm).toContainText('Remove "Indices & VIX" from the dashboard?');
    await confirm.getByRole('button', { name: 'Remove' }).click();
    await expect(widget(page, 'indices')).toHaveCount(0);
    expect((await storedLayout(page)).hidden).toEqual(['indices']);

    await page.reload();
    await expect(widget(page, 'macro-dashboard')).toBeVisible();
    await expect(widget(page, 'indices')).toHaveCount(0);

    const menu = await openSettings(page);
    await expect(menu).toContainText('35/36');
    const entry = menu.getByRole('menuitemcheckbox', { name: 'Indices & VIX' });
    await expect(entry).toHaveAttribute('aria-checked', 'false');
    await entry.click();
    await expect(entry).toHaveAttribute('aria-checked', 'true');
    await expect(widget(page, 'indices')).toBeAttached();
    const layout = await storedLayout(page);
    expect(layout.hidden).toBeUndefined();
    const bottom = Math.max(...layout.lg.filter((i: { i: string }) => i.i !== 'indices').map((i: { y: number; h: number }) => i.y + i.h));
    expect(layout.lg.find((i: { i: string }) => i.i === 'indices').y).toBeGreaterThanOrEqual(bottom);

    // Reset brings back the catalogue's own arrangement.
    await menu.getByRole('menuitem', { name: 'Reset to default layout' }).click();
    expect((await storedLayout(page)).lg.find((i: { i: string }) => i.i === 'indices')).toMatchObject({ x: 0, y: 8, w: 12, h: 4 });
  });

  test('the lock hides the remove buttons and drag grips; it is not kept', async ({ page }) => {
    await enterAsGuest(page);
    await expect(widget(page, 'macro-dashboard').getByRole('button', { name: 'Remove widget' })).toBeVisible();
    const menu = await openSettings(page);
    await menu.getByRole('menuitem', { name: 'Layout unlocked — click to lock' }).click();
    await expect(menu.getByRole('menuitem', { name: 'Layout locked — click to unlock' })).toBeVisible();
    await expect(page.getByRole('button', { name: 'Remove widget' })).toHaveCount(0);
    await page.mouse.click(5, 400);
    await expect(menu).toHaveCount(0);
    await page.reload();
    await expect(widget(page, 'macro-dashboard').getByRole('button', { name: 'Remove widget' })).toBeVisible();
  });

  test('a palette jump scrolls to its widget and highlights it', async ({ page }) => {
    await enterAsGuest(page);
    await page.keyboard.press('Control+k');
    await page.keyboard.type('energy');
    // ENERGY also reads as a symbol; its asset row comes first with the same score.
    await expect(page.getByTestId('palette-results').getByRole('option').nth(1)).toContainText('Energy Panel');
    await page.keyboard.press('ArrowDown');
    // The highlight lasts a second and a half: watch for it from before the jump so a slow machine cannot miss it.
    const highlighted = page.locator('[data-testid="widget-energy-panel"].wsg-widget--highlight').waitFor();
    await page.keyboard.press('Enter');
    await highlighted;
    await expect(widget(page, 'energy-panel')).toBeInViewport();
    await expect(widget(page, 'energy-panel')).not.toHaveClass(/wsg-widget--highlight/);
  });

  test('a jump sent before the Dashboard is open still arrives once it opens', async ({ page }) => {
    await enterAsGuest(page);
    await page.keyboard.press('Control+w');
    await expect(page.getByTestId('empty-dock')).toBeVisible();
    await page.keyboard.press('Control+k');
    await page.keyboard.type('movers');
    await page.keyboard.press('ArrowDown');
    const highlighted = await recordHighlights(page);
    await page.keyboard.press('Enter');
    await expect.poll(highlighted).toContain('movers');
    await expect(widget(page, 'movers')).toBeInViewport();
  });

  test('a workspace keeps its own layout and the stand-alone one is untouched by switching', async ({ page }) => {
    await page.setViewportSize({ width: 1600, height: 900 });
    await enterAsGuest(page);
    await widget(page, 'news').getByRole('button', { name: 'Remove widget' }).click();
    await page.getByRole('dialog', { name: 'Remove widget?' }).getByRole('button', { name: 'Remove' }).click();
    const standalone = await storedLayout(page);
    expect(standalone.hidden).toEqual(['news']);

    await page.getByTestId('workspace-chip').click();
    await page.getByRole('menuitem', { name: 'Crypto trader' }).click();
    await expect(page.locator('[data-widget-id]')).toHaveCount(7);
    await expect(widget(page, 'news')).toBeVisible();
    expect(await storedLayout(page)).toEqual(standalone);

    await page.getByTestId('workspace-chip').click();
    await page.getByRole('menuitem', { name: 'Detach (use legacy layout)' }).click();
    await expect(widget(page, 'macro-dashboard')).toBeVisible();
    await expect(widget(page, 'news')).toHaveCount(0);
  });
});
