// The main page's two budgets: the weight of the built page after Brotli (as the executable
// embeds it), and the page's own work per new heart-rate sample while the chart holds 60 samples,
// measured in headless Chromium with a fake bridge. Each figure is printed beside its budget; the
// exit status is 1 when one is missed.
//
//   node bench/page/measure.mjs

import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  UI_DIR,
  buildPage,
  launchChromium,
  minuteOfSamples,
  openLiveMonitor,
  servePage,
} from '../../ui/scripts/main-page-harness.mjs';

const SIZE_BUDGET_BYTES = 70 * 1024;
const SAMPLE_MEDIAN_BUDGET_MS = 1;
const SAMPLE_P95_BUDGET_MS = 2;
const CONTROLLER_ROUNDS = 5;
const CONTROLLER_BATCH = 300;
const SPACED_SAMPLES = 120;
// Longer than the line's 0.22 s draw-in, shorter than a real sensor's second.
const SAMPLE_GAP_MS = 300;
const CHART_PATH_REPEATS = 20_000;
const DEVICE_ID = 'E1:22:6B:40:9C:11';

/** Brotli at the quality and window the executable's embedding uses. */
function brotliSize(file) {
  const compressed = spawnSync('brotli', ['-c', '-q', '11', '-w', '22', file], {
    maxBuffer: 1 << 26,
  });
  if (compressed.status !== 0) throw new Error(`brotli failed on ${file}`);
  return compressed.stdout.length;
}

function pageWeight(dist) {
  const assets = readdirSync(join(dist, 'assets')).map((name) => join('assets', name));
  return ['index.html', ...assets].map((file) => ({
    file,
    raw: readFileSync(join(dist, file)).length,
    brotli: brotliSize(join(dist, file)),
  }));
}

/** The chart's geometry module as plain JavaScript, to time the path alone in the browser. */
async function chartGeometryModule() {
  const { transformWithOxc } = await import(join(UI_DIR, 'node_modules/vite/dist/node/index.js'));
  const file = join(UI_DIR, 'src/chart/chartGeometry.ts');
  return (await transformWithOxc(readFileSync(file, 'utf8'), file)).code;
}

/**
 * The controller alone: events handled back to back, the views only marked stale. Averaged over
 * the batch, since the browser's clock is too coarse for one event.
 */
function measureController({ samples }) {
  const start = performance.now();
  for (const sample of samples) window.__fakeBridge.send('ble://heart-rate', sample);
  return (performance.now() - start) / samples.length;
}

/**
 * One sample at a time as a sensor sends them, after the previous line animation has ended: the
 * event, the render with the chart path, the commit with the line's draw-in, and the style and
 * layout it causes.
 */
async function measureSpacedSamples({ samples, gapMs }) {
  const times = [];
  for (const sample of samples) {
    await new Promise((resolve) => setTimeout(resolve, gapMs));
    const start = performance.now();
    window.__fakeBridge.send('ble://heart-rate', sample);
    await new Promise((resolve) => queueMicrotask(resolve));
    document.body.offsetHeight;
    times.push(performance.now() - start);
  }
  return times;
}

async function measureWork(context, url, geometry) {
  const page = await openLiveMonitor(context, url, DEVICE_ID);
  const controller = [];
  for (let round = 0; round < CONTROLLER_ROUNDS; round++) {
    const samples = minuteOfSamples(DEVICE_ID, CONTROLLER_BATCH, Date.now() + 1000);
    controller.push(await page.evaluate(measureController, { samples }));
  }
  await page.waitForTimeout(500);
  const spaced = await page.evaluate(measureSpacedSamples, {
    samples: minuteOfSamples(DEVICE_ID, SPACED_SAMPLES, Date.now() + 2000),
    gapMs: SAMPLE_GAP_MS,
  });
  const exposeGeometry = 'window.__chartGeometry = { INITIAL_RANGE, easeRange, chartPoints, linePath };';
  await page.addScriptTag({ type: 'module', content: `${geometry}\n${exposeGeometry}` });
  // An inline module runs after it is inserted, not when it is inserted.
  await page.waitForFunction(() => window.__chartGeometry !== undefined);
  const chartPath = await page.evaluate(({ repeats, samples }) => {
    const { INITIAL_RANGE, easeRange, chartPoints, linePath } = window.__chartGeometry;
    let range = INITIAL_RANGE;
    let length = 0;
    const start = performance.now();
    for (let i = 0; i < repeats; i++) {
      range = easeRange(range, samples);
      length += linePath(chartPoints(samples, range)).length;
    }
    return { perSample: (performance.now() - start) / repeats, pathLength: length / repeats };
  }, { repeats: CHART_PATH_REPEATS, samples: minuteOfSamples(DEVICE_ID) });
  // One move plus one curve segment per further point.
  const chartPoints = await page.evaluate(
    () => document.querySelector('.trend-line').getAttribute('d').split('C').length,
  );
  await page.close();
  return { controller, spaced, chartPath, chartPoints };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(3)} ms`;

async function main() {
  const dist = mkdtempSync(join(tmpdir(), 'main-page-bench-'));
  buildPage(dist);
  const weight = pageWeight(dist);
  const server = await servePage(dist);
  const browser = await launchChromium();
  let work;
  try {
    work = await measureWork(browser.context, server.url, await chartGeometryModule());
  } finally {
    await browser.close();
    await server.close();
    rmSync(dist, { recursive: true, force: true });
  }

  const verdicts = [];
  /** Prints one figure beside its budget and remembers whether it was met. */
  const judge = (label, value, budget, unit) => {
    const met = value <= budget;
    verdicts.push(met);
    console.log(`  ${label.padEnd(40)} ${value.toFixed(unit === 'KB' ? 1 : 3)} ${unit} (budget ${budget} ${unit}: ${met ? 'met' : 'MISSED'})`);
  };

  console.log('\nPage weight (Brotli, quality 11, window 22):');
  for (const { file, raw, brotli } of weight) {
    console.log(`  ${file.padEnd(32)} ${String(raw).padStart(8)} B -> ${String(brotli).padStart(7)} B`);
  }
  const total = weight.reduce((sum, file) => sum + file.brotli, 0);
  judge('total', total / 1024, SIZE_BUDGET_BYTES / 1024, 'KB');

  const controller = median(work.controller);
  const spaced = [...work.spaced].sort((a, b) => a - b);
  const percentile = (share) => spaced[Math.min(spaced.length - 1, Math.floor(share * spaced.length))];
  console.log(
    `\nPage work per new sample, chart holding 60 samples (${work.chartPoints} points drawn),` +
      ` ${SPACED_SAMPLES} samples ${SAMPLE_GAP_MS} ms apart:`,
  );
  console.log(`  controller update                        ${ms(controller)}`);
  console.log(`  chart path (range, points, path text)    ${ms(work.chartPath.perSample)}`);
  console.log(`  whole sample: event, render, commit with draw-in, style, layout`);
  judge('  median', percentile(0.5), SAMPLE_MEDIAN_BUDGET_MS, 'ms');
  judge('  p95', percentile(0.95), SAMPLE_P95_BUDGET_MS, 'ms');
  console.log(`    max ${ms(spaced.at(-1))}`);
  if (verdicts.includes(false)) process.exitCode = 1;
}

await main();
