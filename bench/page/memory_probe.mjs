// What the main page and the floating card allocate per heart-rate sample, and whether anything
// they hold grows with samples. Each page runs in a Chromium of its own with the fake bridge and
// takes thousands of samples: most 50 ms apart (a sensor's 4 Hz, compressed), a stretch at the
// real 4 Hz so that timers and display frames run as they do live, a few dropped and restored
// links, and the card hidden and shown again. Printed per page: the script allocation per sample
// by source place (sampling heap profiler, collected objects included), then at checkpoints the
// script heap after a full collection, DOM nodes, listeners, waiting timers and the renderer's
// anonymous memory, what the script heap gained by constructor, and a verdict on growth.
//
//   node bench/page/memory_probe.mjs          (PROBE_SAMPLES=2200 for a quick run)

import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  buildPage,
  installFakeBridge,
  launchChromium,
  openLiveMonitor,
  servePage,
} from '../../ui/scripts/main-page-harness.mjs';
import { loadSourceMaps, perSampleAllocations, startAllocationSampling } from './allocation_sites.mjs';
import { censusGrowth, heapCensus, totalBytes } from './heap_census.mjs';
import { instrumentPage, pushSamples } from './page_instruments.mjs';
import { busiestRenderer, childPids, processMemoryKb } from './renderer_memory.mjs';

const TOTAL_SAMPLES = Number(process.env.PROBE_SAMPLES ?? 5000);
const BASELINE_SAMPLES = 500;
const COMPRESSED_GAP_MS = 50;
const REAL_GAP_MS = 250;
const PROFILED_SAMPLES = 1000;
const REAL_TIME_SAMPLES = 240;
const LINK_DROPS = 3;
const DEVICE_ID = 'E1:22:6B:40:9C:11';
const CARD_VIEWPORT = { width: 190, height: 104 };
const TOP_SITES = 14;
const TOP_GROUPS = 14;
// Once every kind of change has happened, a held heap (compiled code aside) that gains more than
// this per sample is growing: above what the engine's settling adds, below any per-sample leak.
const GROWTH_BYTES_PER_SAMPLE = 4;
const COUNTS = ['Nodes', 'JSEventListeners', 'LayoutObjects', 'Documents'];

/** The two pages: how each opens, loses its link and gets it back, and is hidden and shown. */
const PAGES = {
  main: {
    open: (context, url) =>
      openLiveMonitor(context, url, DEVICE_ID, (page) => page.addInitScript(instrumentPage)),
    async dropLink(page) {
      await sendEvent(page, 'ble://connection-state', lostLink());
      // The page reconnects by itself; the fake bridge holds the connection until told.
      await page.waitForTimeout(400);
      await page.evaluate(() => window.__fakeBridge.finishConnect());
      await sendEvent(page, 'ble://connection-state', subscribed());
      await page.locator('.monitor').waitFor();
    },
    // The main window shows the card's switch; hiding the card is an event for it.
    showCard: (page, shown) => sendEvent(page, 'floating://visibility', shown),
  },
  card: {
    async open(context, url) {
      const page = await context.newPage();
      await page.setViewportSize(CARD_VIEWPORT);
      await page.addInitScript(installFakeBridge);
      await page.addInitScript(instrumentPage);
      await page.goto(`${url}?view=floating`);
      await page.locator('.floating-shell').waitFor();
      return page;
    },
    async dropLink(page) {
      await sendEvent(page, 'ble://connection-state', lostLink());
      await page.waitForTimeout(400);
      await sendEvent(page, 'ble://connection-state', subscribed());
    },
    showCard: (page, shown) => page.evaluate((hidden) => window.__probe.setHidden(hidden), !shown),
  },
};

const lostLink = () => ({ state: 'Disconnected', device_id: DEVICE_ID, message: 'link lost' });
const subscribed = () => ({ state: 'Subscribed', device_id: DEVICE_ID, message: '已订阅心率通知' });

const sendEvent = (page, event, payload) =>
  page.evaluate(([name, body]) => window.__fakeBridge.send(name, body), [event, payload]);

/** One page, its DevTools session, its renderer process and how many samples it has had. */
async function openProbedPage(kind, url) {
  const before = childPids();
  const browser = await launchChromium();
  const [browserPid] = [...childPids()].filter((pid) => !before.has(pid));
  const page = await PAGES[kind].open(browser.context, url);
  const session = await browser.context.newCDPSession(page);
  await session.send('Performance.enable');
  return { kind, browser, page, session, rendererPid: busiestRenderer(browserPid), sent: 0 };
}

async function push(probed, count, gapMs) {
  await probed.page.evaluate(pushSamples, { count, gapMs, deviceId: DEVICE_ID, first: probed.sent });
  probed.sent += count;
}

async function checkpoint(probed) {
  const { session, page } = probed;
  // The messages the inspector keeps for its console are no part of the page.
  await session.send('Runtime.discardConsoleEntries');
  // Twice: the first collection may leave objects that only a finalizer run frees.
  await session.send('HeapProfiler.collectGarbage');
  await session.send('HeapProfiler.collectGarbage');
  const { usedSize } = await session.send('Runtime.getHeapUsage');
  const { metrics } = await session.send('Performance.getMetrics');
  const counts = Object.fromEntries(
    metrics.filter(({ name }) => COUNTS.includes(name)).map(({ name, value }) => [name, value]),
  );
  return {
    samples: probed.sent,
    heapBytes: usedSize,
    ...counts,
    ...(await page.evaluate(() => window.__probe.counts())),
    anonymousKb: processMemoryKb(probed.rendererPid)?.anonymous ?? NaN,
  };
}

/** Samples under the allocation profiler; bytes per sample by source place. */
async function profiled(probed, count, gapMs, sourceMaps, during = async () => {}) {
  const stop = await startAllocationSampling(probed.session);
  await Promise.all([push(probed, count, gapMs), during()]);
  return perSampleAllocations(await stop(), count, sourceMaps);
}

/** The whole run of one page. */
async function probePage(probed, sourceMaps) {
  const { kind, page } = probed;
  try {
    const checkpoints = [];
    await push(probed, BASELINE_SAMPLES, COMPRESSED_GAP_MS);
    checkpoints.push(await checkpoint(probed));
    const baseline = { samples: probed.sent, census: await heapCensus(probed.session) };

    const compressed = await profiled(probed, PROFILED_SAMPLES, COMPRESSED_GAP_MS, sourceMaps);
    checkpoints.push(await checkpoint(probed));
    const stretchMs = REAL_TIME_SAMPLES * REAL_GAP_MS;
    // The card is hidden for the middle third of the stretch.
    const hideAndShow = async () => {
      await page.waitForTimeout(stretchMs / 3);
      await PAGES[kind].showCard(page, false);
      await page.waitForTimeout(stretchMs / 3);
      await PAGES[kind].showCard(page, true);
    };
    const realTime = await profiled(probed, REAL_TIME_SAMPLES, REAL_GAP_MS, sourceMaps, hideAndShow);
    checkpoints.push(await checkpoint(probed));

    const rest = TOTAL_SAMPLES - probed.sent;
    let settled;
    for (let part = 0; part <= LINK_DROPS; part++) {
      if (part > 0) await PAGES[kind].dropLink(page);
      await push(probed, Math.round(rest / (LINK_DROPS + 1)), COMPRESSED_GAP_MS);
      checkpoints.push(await checkpoint(probed));
      // Every kind of change has happened once by now: what grows from here grows with use.
      if (part === 1) settled = { samples: probed.sent, census: await heapCensus(probed.session) };
    }
    const last = { samples: probed.sent, census: await heapCensus(probed.session) };
    return { kind, compressed, realTime, checkpoints, censuses: [baseline, settled, last] };
  } finally {
    await probed.browser.close();
  }
}

const kb = (bytes) => `${(bytes / 1024).toFixed(2)} kB`;

function printAllocations(title, { sites, callers }) {
  const sum = (list) => list.reduce((total, { bytes }) => total + bytes, 0);
  const own = sum(callers.filter(({ origin }) => origin === 'page'));
  console.log(`  ${title}: ${kb(sum(sites))} per sample, ${kb(own)} of it charged to a function of ui/src`);
  for (const [heading, list] of [['allocated in', sites], ['on behalf of', callers]]) {
    console.log(`   ${heading}:`);
    for (const { place, bytes } of list.slice(0, TOP_SITES)) {
      console.log(`    ${String(Math.round(bytes)).padStart(7)} B  ${place}`);
    }
  }
}

// What the engine and the browser keep on their own terms, up to limits of theirs: compiled code,
// and the entries of the performance timeline (long tasks and frames, layout shifts), 200 a kind.
const KEPT_BY_BROWSER = /^\(code\)$|Performance\w*Timing|TaskAttributionTiming|ScriptTimingInfo|LayoutShift/;

/** Bytes the page's held script heap gained per sample between two censuses. */
function heldGrowthPerSample(from, to) {
  const gained = censusGrowth(from.census, to.census)
    .filter(({ group }) => !KEPT_BY_BROWSER.test(group))
    .reduce((sum, { bytes }) => sum + bytes, 0);
  return gained / (to.samples - from.samples);
}

function printCensusGrowth(from, to) {
  console.log(
    `  script heap census, sample ${from.samples} -> ${to.samples}: ` +
      `${kb(totalBytes(from.census))} -> ${kb(totalBytes(to.census))}; largest changes:`,
  );
  for (const { group, count, bytes, now } of censusGrowth(from.census, to.census).slice(0, TOP_GROUPS)) {
    const signed = (value) => (value >= 0 ? '+' : '') + value;
    const browsers = KEPT_BY_BROWSER.test(group) ? ' [kept by the browser]' : '';
    console.log(
      `    ${signed(bytes).padStart(8)} B ${signed(count).padStart(6)} objects (now ${now.count})  ` +
        `${group.slice(0, 100)}${browsers}`,
    );
  }
}

// Counts of what the page holds; each must come back to where it was, whatever it is at a moment.
const HELD_COUNTS = ['Nodes', 'JSEventListeners', 'timeouts', 'intervals', 'frames', 'bridgeListeners', 'animations'];

/** Prints the page's figures; returns whether what it holds stayed bounded. */
function report({ kind, compressed, realTime, checkpoints, censuses }) {
  console.log(`\n=== ${kind} page ===`);
  printAllocations(`${PROFILED_SAMPLES} samples ${COMPRESSED_GAP_MS} ms apart`, compressed);
  printAllocations(`${REAL_TIME_SAMPLES} samples ${REAL_GAP_MS} ms apart, card hidden a third of it`, realTime);

  console.log('  checkpoints (after a full collection; the link dropped before each of the last three):');
  const columns = Object.keys(checkpoints[0]);
  console.log(`    ${columns.map((name) => name.padStart(12)).join(' ')}`);
  for (const row of checkpoints) {
    console.log(`    ${columns.map((name) => String(row[name]).padStart(12)).join(' ')}`);
  }
  const [baseline, settled, last] = censuses;
  printCensusGrowth(baseline, last);
  printCensusGrowth(settled, last);
  const growth = heldGrowthPerSample(settled, last);
  console.log(
    `  held script heap, what the browser keeps aside, sample ${settled.samples} -> ${last.samples}: ` +
      `${growth.toFixed(2)} B per sample`,
  );
  const rising = HELD_COUNTS.filter(
    (field) => checkpoints.at(-1)[field] > Math.max(...checkpoints.slice(0, -1).map((row) => row[field])),
  );
  const bounded = growth <= GROWTH_BYTES_PER_SAMPLE && rising.length === 0;
  console.log(
    `  verdict: ${bounded ? 'bounded' : 'GROWS'} (limit ${GROWTH_BYTES_PER_SAMPLE} B per sample` +
      `${rising.length ? `; counts above all earlier ones: ${rising.join(', ')}` : ''})`,
  );
  return bounded;
}

async function main() {
  const dist = mkdtempSync(join(tmpdir(), 'memory-probe-'));
  buildPage(dist, ['--sourcemap']);
  const sourceMaps = loadSourceMaps(dist);
  const server = await servePage(dist);
  let results;
  try {
    // One browser after the other, so that each new browser process is told apart; then both
    // pages take their samples at once.
    const probedPages = [];
    for (const kind of Object.keys(PAGES)) probedPages.push(await openProbedPage(kind, server.url));
    results = await Promise.all(probedPages.map((probed) => probePage(probed, sourceMaps)));
  } finally {
    await server.close();
    rmSync(dist, { recursive: true, force: true });
  }
  const verdicts = results.map(report);
  if (verdicts.includes(false)) process.exitCode = 1;
}

await main();
