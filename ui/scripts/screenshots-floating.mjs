// Screenshots of the floating card and of its style-settings window in headless Chromium, with
// a fake bridge standing in for the native side. The card styles are made by clicking through
// the real settings page, so the pictures show what a user's choices produce.
//
//   node scripts/screenshots-floating.mjs        (PNGs go to $SHOTS_DIR or /tmp/shots-floating)

import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { buildPage, installFakeBridge, launchChromium, servePage } from './main-page-harness.mjs';

const shotsDir = process.env.SHOTS_DIR ?? '/tmp/shots-floating';
const CARD_VIEWPORT = { width: 190, height: 104 };
const SMALLEST_CARD_VIEWPORT = { width: 150, height: 86 };
const SETTINGS_VIEWPORT = { width: 460, height: 600 };
const DARK_TEXT = '字体颜色 #171717';
const SAMPLE = { bpm: 72, timestamp_ms: 1_700_000_000_000, device_id: 'AA:BB:CC:DD:EE:FF' };

/** Each card: the clicks in the settings page that make its style, and the latest sample. */
const CARDS = [
  { name: 'standard-live', clicks: [], latest: SAMPLE },
  { name: 'standard-wait', clicks: [], latest: null },
  { name: 'standard-hover', clicks: [], latest: SAMPLE, hover: true },
  // The system may shrink the window to its minimum size; the card then fits the window.
  { name: 'standard-smallest-window', clicks: [], latest: SAMPLE, viewport: SMALLEST_CARD_VIEWPORT },
  { name: 'standard-heart', clicks: ['心率'], latest: SAMPLE },
  { name: 'standard-activity', clicks: ['波形'], latest: SAMPLE },
  { name: 'standard-bolt', clicks: ['闪电'], latest: SAMPLE },
  { name: 'standard-dot', clicks: ['圆点'], latest: SAMPLE },
  { name: 'standard-transparent', clicks: ['背景透明', DARK_TEXT], latest: SAMPLE },
  { name: 'standard-solid-white', clicks: ['背景色 #ffffff', DARK_TEXT], latest: null },
  { name: 'mini-live', clicks: [/^Mini/], latest: SAMPLE },
  { name: 'mini-wait', clicks: [/^Mini/], latest: null },
  { name: 'mini-status-live', clicks: [/^Mini/, 'LIVE'], latest: SAMPLE },
  { name: 'mini-status-wait', clicks: [/^Mini/, 'LIVE'], latest: null },
  { name: 'mini-activity', clicks: [/^Mini/, '波形'], latest: SAMPLE },
  { name: 'mini-bolt', clicks: [/^Mini/, '闪电'], latest: SAMPLE },
  { name: 'mini-dot', clicks: [/^Mini/, '圆点'], latest: SAMPLE },
  { name: 'mini-no-icon', clicks: [/^Mini/, '图标'], latest: SAMPLE },
  { name: 'mini-transparent', clicks: [/^Mini/, '背景透明'], latest: SAMPLE },
  { name: 'mini-hover', clicks: [/^Mini/], latest: SAMPLE, hover: true },
  { name: 'standard-bluetooth-off', clicks: [], latest: null, adapter: 'off' },
  { name: 'mini-status-bluetooth-off', clicks: [/^Mini/, 'LIVE'], latest: null, adapter: 'off' },
];

const SETTINGS = [
  { name: 'settings-light', scheme: 'light', clicks: [] },
  { name: 'settings-dark', scheme: 'dark', clicks: [] },
  { name: 'settings-light-mini-transparent', scheme: 'light', clicks: [/^Mini/, '背景透明'] },
  { name: 'settings-dark-green-bolt', scheme: 'dark', clicks: ['字体颜色 #18a957', '闪电'] },
];

// Runs in the page before its own scripts: page-local storage as the scenario needs it.
function prepareStorage(storedStyle) {
  localStorage.clear();
  if (storedStyle) localStorage.setItem('heart-rate-floating-settings', storedStyle);
}

async function openPage(
  context,
  url,
  { view, viewport, scheme = 'light', latest, adapter, storedStyle },
) {
  const page = await context.newPage();
  await page.setViewportSize(viewport);
  await page.emulateMedia({ colorScheme: scheme });
  await page.addInitScript(installFakeBridge, { latest, adapter });
  await page.addInitScript(prepareStorage, storedStyle);
  await page.goto(`${url}?view=${view}`);
  await page.evaluate(() => document.fonts.ready);
  return page;
}

async function clickThrough(page, clicks) {
  for (const name of clicks) {
    await page.getByRole('button', { name, exact: typeof name === 'string' }).click();
  }
}

/** The style the settings page stores after the given clicks. */
async function styleFromClicks(context, url, clicks) {
  const page = await openPage(context, url, {
    view: 'floating-settings',
    viewport: SETTINGS_VIEWPORT,
  });
  await clickThrough(page, clicks);
  const stored = await page.evaluate(() => localStorage.getItem('heart-rate-floating-settings'));
  await page.close();
  return stored;
}

async function shootCard(context, url, card) {
  const storedStyle = card.clicks.length
    ? await styleFromClicks(context, url, card.clicks)
    : null;
  const page = await openPage(context, url, {
    view: 'floating',
    viewport: card.viewport ?? CARD_VIEWPORT,
    latest: card.latest,
    adapter: card.adapter,
    storedStyle,
  });
  const drawn = card.latest
    ? '.floating-shell[data-status="live"]'
    : card.adapter === 'off'
      ? '.floating-note'
      : '.floating-shell';
  await page.locator(drawn).waitFor();
  if (card.hover) await page.hover('.floating-card');
  const file = join(shotsDir, `${card.name}.png`);
  await page.screenshot({ path: file, omitBackground: true });
  await page.close();
  return file;
}

async function shootSettings(context, url, settings) {
  const page = await openPage(context, url, {
    view: 'floating-settings',
    viewport: SETTINGS_VIEWPORT,
    scheme: settings.scheme,
  });
  await clickThrough(page, settings.clicks);
  await page.mouse.move(0, 0);
  const file = join(shotsDir, `${settings.name}.png`);
  await page.screenshot({ path: file, omitBackground: true });
  await page.close();
  return file;
}

/** All cards on one sheet, over a light, a dark and a checkered desktop, to judge them at once. */
async function shootContactSheet(context, cardFiles) {
  const backdrops = [
    '#f2f2f7',
    '#1c1c1e',
    'repeating-conic-gradient(#bbb 0 25%, #eee 0 50%) 0 0 / 16px 16px',
  ];
  const rows = cardFiles
    .map(({ name, file }) => {
      const image = `<img src="data:image/png;base64,${readFileSync(file).toString('base64')}">`;
      const cells = backdrops
        .map((backdrop) => `<div class="cell" style="background:${backdrop}">${image}</div>`)
        .join('');
      return `<div class="row"><span>${name}</span>${cells}</div>`;
    })
    .join('');
  const page = await context.newPage();
  await page.setViewportSize({ width: 900, height: 400 });
  await page.setContent(`<style>
      body { margin: 8px; font: 12px sans-serif; }
      .row { display: flex; align-items: center; gap: 8px; margin-bottom: 6px; }
      .row span { width: 150px; }
      .cell { padding: 6px; line-height: 0; }
      img { width: 190px; height: 104px; }
    </style>${rows}`);
  const file = join(shotsDir, 'floating-contact-sheet.png');
  await page.screenshot({ path: file, fullPage: true });
  await page.close();
  return file;
}

async function main() {
  mkdirSync(shotsDir, { recursive: true });
  const dist = mkdtempSync(join(tmpdir(), 'screenshots-floating-'));
  buildPage(dist);
  const server = await servePage(dist);
  const browser = await launchChromium({ deviceScaleFactor: 2, reducedMotion: 'reduce' });
  try {
    const cardFiles = [];
    for (const card of CARDS) {
      cardFiles.push({ name: card.name, file: await shootCard(browser.context, server.url, card) });
    }
    const written = cardFiles.map(({ file }) => file);
    for (const settings of SETTINGS) {
      written.push(await shootSettings(browser.context, server.url, settings));
    }
    written.push(await shootContactSheet(browser.context, cardFiles));
    console.log(`${written.length} screenshots:\n${written.join('\n')}`);
  } finally {
    await browser.close();
    await server.close();
    rmSync(dist, { recursive: true, force: true });
  }
}

await main();
