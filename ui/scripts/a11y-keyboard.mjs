// Keyboard-only checks: a walk from the empty list to a live link and back with Tab, Enter and
// Space only, and a tour of every focus stop that wants a visible focus ring at each.

/** What the keyboard focus is on, as a user would name it. */
function describeFocus() {
  const element = document.activeElement;
  if (!element || element === document.body) return null;
  const labelledBy = element.getAttribute('aria-labelledby')?.split(' ');
  const label = labelledBy?.map((id) => document.getElementById(id)?.textContent ?? '').join(' ');
  const name = element.getAttribute('aria-label') ?? label ?? element.textContent?.trim() ?? '';
  return { tag: element.tagName.toLowerCase(), name };
}

/** Tabs until the focus is on the control of that name (or one it matches); fails after a full round. */
async function tabTo(page, name, limit = 40) {
  const matches = (focused) => (typeof name === 'string' ? focused === name : name.test(focused));
  for (let step = 0; step < limit; step += 1) {
    await page.keyboard.press('Tab');
    const focus = await page.evaluate(describeFocus);
    if (focus && matches(focus.name)) return;
  }
  throw new Error(`Tab never reached "${name}"`);
}

async function step(failures, what, action) {
  try {
    await action();
  } catch (error) {
    failures.push(`keyboard walk: ${what}: ${error.message.split('\n')[0]}`);
    throw error;
  }
}

/**
 * Scan, connect, read the live value, open the disconnect question and confirm it, all from
 * the keyboard. Returns the failures as printable lines.
 */
export async function keyboardWalk(page, samples) {
  const failures = [];
  try {
    await page.waitForSelector('.app-shell');
    await step(failures, 'start a scan with Enter', async () => {
      await tabTo(page, '查找附近的蓝牙设备');
      await page.keyboard.press('Enter');
      await page.locator('.device-row').nth(1).waitFor({ timeout: 5000 });
    });
    await step(failures, 'select the second device with Space and connect it with Enter', async () => {
      const rowName = await page.locator('.device-row').nth(1).locator('.device-name').textContent();
      const escaped = rowName.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
      await tabTo(page, new RegExp(`^${escaped} `));
      await page.keyboard.press('Space');
      const selected = await page.locator('.device-row.selected .device-name').textContent();
      if (selected !== rowName) throw new Error(`Space selected "${selected}" instead of "${rowName}"`);
      await tabTo(page, `连接 ${rowName}`);
      await page.keyboard.press('Enter');
      await page.evaluate(() => window.__fakeBridge.finishConnect());
      await page.waitForSelector('.monitor', { timeout: 5000 });
    });
    await step(failures, 'read the live value with its unit', async () => {
      for (const sample of samples) {
        await page.evaluate((payload) => window.__fakeBridge.send('ble://heart-rate', payload), sample);
      }
      const expected = `${samples.at(-1).bpm} BPM`;
      await page.getByRole('img', { name: expected }).waitFor({ timeout: 5000 });
    });
    await step(failures, 'open the disconnect question with Enter and confirm it with Space', async () => {
      await tabTo(page, '断开');
      await page.keyboard.press('Enter');
      await page.getByRole('dialog', { name: '确认断开连接' }).waitFor({ timeout: 5000 });
      await tabTo(page, '断开');
      const inQuestion = await page.evaluate(() => document.activeElement?.closest('[role="dialog"]') !== null);
      if (!inQuestion) throw new Error('Tab left the question before reaching its "断开"');
      await page.keyboard.press('Space');
      await page.getByRole('button', { name: '查找附近的蓝牙设备' }).waitFor({ timeout: 5000 });
    });
  } catch {
    // The failing step has been recorded; the later ones cannot run without it.
  }
  return failures;
}

/**
 * Looks at the focused control: whether it was met before on this tour, and whether it (or the
 * switch drawn around it) shows a focus ring.
 */
function inspectFocus() {
  const element = document.activeElement;
  if (!element || element === document.body) return null;
  window.__focusTour ??= new WeakSet();
  const visited = window.__focusTour.has(element);
  window.__focusTour.add(element);
  const drawn = element.matches('.switch-input') ? element.closest('.switch') : element;
  const style = getComputedStyle(drawn);
  const labelledBy = element.getAttribute('aria-labelledby')?.split(' ');
  const label = labelledBy?.map((id) => document.getElementById(id)?.textContent ?? '').join(' ');
  const name = element.getAttribute('aria-label') ?? label ?? element.textContent?.trim() ?? '';
  return {
    visited,
    label: `${element.tagName.toLowerCase()} "${name}"`,
    ring: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0,
  };
}

/** Tabs once round the page; counts the focus stops and names those without a visible ring. */
export async function focusStopsWithoutRing(page, view, limit = 60) {
  const missing = [];
  await page.evaluate(() => {
    window.__focusTour = new WeakSet();
  });
  let stops = 0;
  for (let press = 0; press < limit; press += 1) {
    await page.keyboard.press('Tab');
    const focus = await page.evaluate(inspectFocus);
    if (!focus) continue;
    if (focus.visited) break;
    stops += 1;
    if (!focus.ring) missing.push(`${view}: no focus ring on ${focus.label}`);
  }
  if (stops === 0) missing.push(`${view}: Tab reached no control`);
  return { stops, missing };
}
