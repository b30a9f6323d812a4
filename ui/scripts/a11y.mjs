// Accessibility check of the built pages in headless Chromium with the fake bridge: axe and a
// focus-ring tour over every view in light and dark, one keyboard-only walk from the empty list
// to a live link and back, and the status dot at rest under reduced motion. Exits non-zero on
// any serious or critical finding or a failed step.
//
//   node scripts/a11y.mjs

import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  buildPage,
  installFakeBridge,
  launchChromium,
  minuteOfSamples,
  publishManifest,
  servePage,
} from './main-page-harness.mjs';
import { TOLERATED_CONTRAST, dropTolerated } from './a11y-tolerated.mjs';
import { focusStopsWithoutRing, keyboardWalk } from './a11y-keyboard.mjs';

const AXE_SOURCE = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const CURRENT_RELEASE = { version: '0.0.1' };
const NEWER_RELEASE = { version: '0.0.2', notes: '新增悬浮窗模板。', downloads: { windows: 'a.exe' } };
const SAMPLE = { bpm: 72, timestamp_ms: 1_700_000_000_000, device_id: 'AA:BB:CC:DD:EE:FF' };
const LINKED_DEVICE = 'E1:22:6B:40:9C:11';
const BLOCKING = new Set(['serious', 'critical']);
let viewsAudited = 0;
let focusStopsToured = 0;

/**
 * Runs axe over the page as it stands and tours its focus stops; returns the blocking findings
 * and the stops without a focus ring as printable lines.
 */
async function audit(page, view) {
  // Entrances and colour transitions must have finished, or axe measures half-faded text.
  await page.waitForTimeout(900);
  viewsAudited += 1;
  await page.addScriptTag({ path: AXE_SOURCE });
  const { violations } = await page.evaluate(() =>
    window.axe.run(document, { resultTypes: ['violations'] }),
  );
  const kept = await page.evaluate(dropTolerated, { violations, tolerated: TOLERATED_CONTRAST });
  for (const { id, impact, nodes } of violations) {
    if (!BLOCKING.has(impact)) {
      console.log(`  minor, not failing: ${view}: ${id} (${impact}) ${nodes.length} node(s)`);
    }
  }
  const lines = [];
  for (const violation of kept) {
    if (!BLOCKING.has(violation.impact)) continue;
    for (const node of violation.nodes) {
      const detail = node.any[0]?.data ? ` ${JSON.stringify(node.any[0].data)}` : '';
      lines.push(`${view}: ${violation.id} (${violation.impact}) at ${node.target.join(' ')}${detail}`);
    }
  }
  const tour = await focusStopsWithoutRing(page, view);
  focusStopsToured += tour.stops;
  return [...lines, ...tour.missing];
}

async function openPage(
  context,
  url,
  { scheme, view = '', manifest = CURRENT_RELEASE, latest = null, adapter = 'on', viewport },
) {
  const page = await context.newPage();
  if (viewport) await page.setViewportSize(viewport);
  await page.emulateMedia({ colorScheme: scheme });
  await page.addInitScript(installFakeBridge, { latest, adapter });
  await publishManifest(page, manifest);
  await page.goto(view ? `${url}?view=${view}` : url);
  return page;
}

/** From a listed scan to a live link on the second device, with a minute of samples. */
async function goLive(page) {
  await page.locator('.device-row').nth(1).getByRole('button', { name: '连接' }).click();
  await page.evaluate(() => window.__fakeBridge.finishConnect());
  await page.waitForSelector('.monitor');
  for (const sample of minuteOfSamples(LINKED_DEVICE)) {
    await page.evaluate((payload) => window.__fakeBridge.send('ble://heart-rate', payload), sample);
  }
}

/** The live status dot breathes, unless the user asked for reduced motion. */
async function breathingDot(context, url) {
  const found = [];
  for (const reducedMotion of ['no-preference', 'reduce']) {
    const page = await openPage(context, url, { scheme: 'light' });
    await page.emulateMedia({ reducedMotion });
    await page.getByRole('button', { name: '查找附近的蓝牙设备' }).click();
    await goLive(page);
    // The sizes the dot showed over a breath and a half, read every 100 ms.
    const sizes = await page.evaluate(async () => {
      const dot = document.querySelector('.status-dot[data-live="true"]');
      const seen = new Set();
      for (let i = 0; i < 15; i++) {
        seen.add(getComputedStyle(dot).transform);
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
      return seen.size;
    });
    const breathes = sizes > 1;
    if (breathes !== (reducedMotion === 'no-preference')) {
      found.push(`status dot with reduced motion "${reducedMotion}": ${sizes} size(s) seen`);
    }
    await page.close();
  }
  return found;
}

/** The main window through idle, scanning, live and the settings panel. */
async function mainWindowViews(context, url, scheme) {
  const page = await openPage(context, url, { scheme });
  await page.waitForSelector('.app-shell');
  const found = await audit(page, `${scheme} idle`);

  await page.getByRole('button', { name: '查找附近的蓝牙设备' }).click();
  await page.locator('.device-row').first().waitFor();
  found.push(...(await audit(page, `${scheme} scanning`)));

  await goLive(page);
  found.push(...(await audit(page, `${scheme} live`)));

  await page.getByRole('button', { name: '断开' }).click();
  found.push(...(await audit(page, `${scheme} disconnect confirmation`)));
  await page.getByRole('button', { name: '取消' }).click();

  await page.getByRole('button', { name: '打开设置' }).click();
  await page.waitForSelector('.settings-panel');
  found.push(...(await audit(page, `${scheme} settings panel`)));
  await page.close();
  return found;
}

/** The device pane's words while the adapter is off (with a refusal said), blocked or missing,
 * and the card while the radio is off. */
async function adapterViews(context, url, scheme) {
  const page = await openPage(context, url, { scheme, adapter: 'off' });
  await page.getByRole('button', { name: '打开蓝牙' }).click();
  await page.locator('.adapter-error').waitFor();
  const found = await audit(page, `${scheme} bluetooth off, turning on refused`);
  for (const state of ['blocked', 'none']) {
    await page.evaluate((told) => window.__fakeBridge.setAdapterState(told), state);
    found.push(...(await audit(page, `${scheme} adapter ${state}`)));
  }
  await page.close();

  const card = await openPage(context, url, {
    scheme,
    view: 'floating',
    adapter: 'off',
    viewport: { width: 190, height: 104 },
  });
  await card.locator('.floating-note').waitFor();
  found.push(...(await audit(card, `${scheme} floating card, bluetooth off`)));
  await card.close();
  return found;
}

async function updateDialog(context, url, scheme) {
  const page = await openPage(context, url, { scheme, manifest: NEWER_RELEASE });
  await page.waitForSelector('.update-dialog');
  const found = await audit(page, `${scheme} update dialog`);
  await page.close();
  return found;
}

async function floatingPages(context, url, scheme) {
  const card = await openPage(context, url, {
    scheme,
    view: 'floating',
    latest: SAMPLE,
    viewport: { width: 190, height: 104 },
  });
  await card.locator('.floating-shell[data-status="live"]').waitFor();
  const found = await audit(card, `${scheme} floating card`);
  await card.close();

  const settings = await openPage(context, url, {
    scheme,
    view: 'floating-settings',
    viewport: { width: 460, height: 600 },
  });
  await settings.getByRole('button', { name: '完成' }).waitFor();
  found.push(...(await audit(settings, `${scheme} floating settings`)));
  await settings.close();
  return found;
}

async function main() {
  const dist = mkdtempSync(join(tmpdir(), 'a11y-dist-'));
  buildPage(dist);
  const server = await servePage(dist);
  const browser = await launchChromium();
  const failures = [];
  try {
    for (const scheme of ['light', 'dark']) {
      failures.push(...(await mainWindowViews(browser.context, server.url, scheme)));
      failures.push(...(await updateDialog(browser.context, server.url, scheme)));
      failures.push(...(await adapterViews(browser.context, server.url, scheme)));
      failures.push(...(await floatingPages(browser.context, server.url, scheme)));
    }
    const page = await openPage(browser.context, server.url, { scheme: 'light' });
    failures.push(...(await keyboardWalk(page, minuteOfSamples(LINKED_DEVICE, 5))));
    await page.close();
    failures.push(...(await breathingDot(browser.context, server.url)));
  } finally {
    await browser.close();
    await server.close();
    rmSync(dist, { recursive: true, force: true });
  }
  if (failures.length > 0) {
    console.error(`accessibility: ${failures.length} finding(s)\n${failures.join('\n')}`);
    process.exitCode = 1;
    return;
  }
  console.log(
    `accessibility: no serious or critical findings in ${viewsAudited} views, a focus ring at all ` +
      `${focusStopsToured} focus stops; keyboard walk passed; the status dot rests under reduced motion ` +
      `(${TOLERATED_CONTRAST.length} palette contrasts tolerated)`,
  );
}

await main();
