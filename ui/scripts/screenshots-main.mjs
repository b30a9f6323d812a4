// Screenshots of the main window's states, light and dark, in headless Chromium with a fake
// bridge standing in for the native side.
//
//   node scripts/screenshots-main.mjs      (PNGs go to $SHOTS_DIR or /tmp/shots-main)

import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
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

const shotsDir = process.env.SHOTS_DIR ?? '/tmp/shots-main';
const CURRENT_RELEASE = { version: '0.0.1' };
const NEWER_RELEASE = {
  version: '0.0.2',
  releaseDate: '2025-06-01',
  notes: '新增悬浮窗模板，改进自动重连的稳定性，并修复深色模式下的若干显示问题。',
  downloads: { windows: 'Vantrel-0.0.2-setup.exe', mac: 'Vantrel-0.0.2.dmg' },
};
// Entrances, staggers and the line's draw-in are all over within a second.
const SETTLE_MS = 1200;

async function openMainWindow(context, url, scheme, manifest) {
  const page = await context.newPage();
  await page.emulateMedia({ colorScheme: scheme });
  await page.addInitScript(installFakeBridge);
  await publishManifest(page, manifest);
  await page.goto(url);
  await page.waitForSelector('.app-shell');
  await page.waitForTimeout(SETTLE_MS);
  return page;
}

async function shoot(page, scheme, name) {
  await page.mouse.move(0, 0).catch(() => {});
  await page.screenshot({ path: join(shotsDir, `${scheme}-${name}.png`) });
}

async function linkStates(context, url, scheme) {
  const page = await openMainWindow(context, url, scheme, CURRENT_RELEASE);
  await shoot(page, scheme, '01-empty-list');

  await page.getByRole('button', { name: '查找附近的蓝牙设备' }).click();
  await page.waitForTimeout(SETTLE_MS);
  await shoot(page, scheme, '02-scanning-three-devices');

  await page.locator('.device-row').nth(1).getByRole('button', { name: '连接' }).click();
  await page.waitForTimeout(SETTLE_MS);
  await shoot(page, scheme, '03-connecting-row');

  const deviceId = await page.evaluate(() => {
    window.__fakeBridge.finishConnect();
    return 'E1:22:6B:40:9C:11';
  });
  await page.waitForSelector('.monitor');
  for (const sample of minuteOfSamples(deviceId)) {
    await page.evaluate((payload) => window.__fakeBridge.send('ble://heart-rate', payload), sample);
  }
  await page.waitForTimeout(SETTLE_MS);
  const frame = await page.locator('.trend-chart-frame').boundingBox();
  await page.mouse.move(frame.x + frame.width * 0.62, frame.y + frame.height / 2);
  await page.waitForTimeout(200);
  await page.screenshot({ path: join(shotsDir, `${scheme}-04-live-monitor-hover.png`) });

  await page.getByRole('button', { name: '断开' }).click();
  await page.waitForTimeout(400);
  await shoot(page, scheme, '05-disconnect-confirmation');

  await page.getByRole('button', { name: '取消' }).click();
  await page.getByRole('button', { name: '打开设置' }).click();
  await page.getByRole('switch', { name: '显示悬浮框' }).click();
  await page.waitForTimeout(SETTLE_MS);
  await shoot(page, scheme, '06-settings');

  await page.getByRole('button', { name: '返回主界面' }).click();
  await page.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
  await page.waitForTimeout(SETTLE_MS);
  await shoot(page, scheme, '07-monitor-lower-half');
  await page.close();
}

// The device pane while the adapter keeps it from finding devices.
async function adapterStates(context, url, scheme) {
  const page = await openMainWindow(context, url, scheme, CURRENT_RELEASE);
  const shown = async (state, name, then = async () => {}) => {
    await page.evaluate((told) => window.__fakeBridge.setAdapterState(told), state);
    await then();
    await page.waitForTimeout(SETTLE_MS);
    await shoot(page, scheme, name);
  };
  await shown('off', '09-bluetooth-off');
  await shown('off', '10-bluetooth-off-scan-failed', () =>
    page.getByRole('button', { name: '查找附近的蓝牙设备' }).click());
  await shown('off', '11-bluetooth-off-refused', () =>
    page.getByRole('button', { name: '打开蓝牙' }).click());
  await shown('blocked', '12-bluetooth-blocked');
  await shown('none', '13-no-adapter');
  await page.close();
}

async function history(context, url, scheme) {
  const page = await openMainWindow(context, url, scheme, CURRENT_RELEASE);
  await page.getByRole('button', { name: '打开记录' }).click();
  await page.waitForSelector('.history-row');
  await page.waitForTimeout(SETTLE_MS);
  await shoot(page, scheme, '14-history-list');
  await page.locator('.history-row').first().click();
  await page.waitForSelector('.session-chart');
  await page.waitForTimeout(SETTLE_MS);
  await shoot(page, scheme, '15-history-session');
  await page.getByRole('button', { name: '心率放大' }).click();
  await page.getByRole('button', { name: '心率放大' }).click();
  await page.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
  await page.waitForTimeout(400);
  await shoot(page, scheme, '16-history-session-zoomed-lower-half');
  await page.close();
}

async function updateDialog(context, url, scheme) {
  const page = await openMainWindow(context, url, scheme, NEWER_RELEASE);
  await page.waitForSelector('.update-dialog');
  await shoot(page, scheme, '08-update-dialog');
  await page.close();
}

async function main() {
  mkdirSync(shotsDir, { recursive: true });
  const dist = mkdtempSync(join(tmpdir(), 'main-page-dist-'));
  buildPage(dist);
  const server = await servePage(dist);
  const browser = await launchChromium();
  try {
    for (const scheme of ['light', 'dark']) {
      await history(browser.context, server.url, scheme);
      await linkStates(browser.context, server.url, scheme);
      await updateDialog(browser.context, server.url, scheme);
      await adapterStates(browser.context, server.url, scheme);
    }
  } finally {
    await browser.close();
    await server.close();
    rmSync(dist, { recursive: true, force: true });
  }
  console.log(`main window screenshots in ${shotsDir}`);
}

await main();
