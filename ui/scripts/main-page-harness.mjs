// What the pages' screenshots and the main page's benchmark share: building the page, serving it
// from 127.0.0.1, Debian's Chromium with a fresh profile, and a fake bridge standing in for the
// native side (installed before the page's own scripts run).

import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const UI_DIR = fileURLToPath(new URL('..', import.meta.url));
export const MAIN_WINDOW = { width: 680, height: 760 };

const CHROMIUM_ARGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.json': 'application/json',
};

/** Builds the page into `outDir` (replacing what was there); `viteArgs` go to the build as given. */
export function buildPage(outDir, viteArgs = []) {
  const args = ['run', '--silent', 'build', '--', '--outDir', outDir, '--emptyOutDir', ...viteArgs];
  const built = spawnSync('npm', args, {
    cwd: UI_DIR,
    stdio: 'inherit',
  });
  if (built.status !== 0) throw new Error('the page build failed');
}

/** Serves a built page with the single-page fallback; resolves with its address. */
export async function servePage(dir) {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = path === '/' || !extname(path) ? 'index.html' : path.replace(/^\/+/, '');
    try {
      const body = readFileSync(join(dir, file));
      response.writeHead(200, { 'content-type': CONTENT_TYPES[extname(file)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

/** Debian's Chromium on a profile of its own, removed again by `close`. */
export async function launchChromium(contextOptions = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'main-page-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: CHROMIUM_ARGS,
    viewport: MAIN_WINDOW,
    ...contextOptions,
  });
  return {
    context,
    close: async () => {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

/**
 * The stand-in bridge. Commands answer like a phone advertising as a heart-rate sensor would;
 * "connect_device" waits until the driver calls `__fakeBridge.finishConnect()`. The driver sends
 * events with `__fakeBridge.send(event, payload)`. `latest` is the sample the native side last
 * received, as a page asks for it when it opens.
 */
export function installFakeBridge({ latest = null, adapter = 'on' } = {}) {
  // Seen moments ago, as a scan that keeps refreshing its table would report them.
  const sightings = [
    { id: 'C4:7F:21:9A:03:5E', name: 'Vantrel Phone', rssi: -48, ago: 0 },
    { id: 'E1:22:6B:40:9C:11', name: 'Polar H10 8C2F41', rssi: -62, ago: 1400 },
    { id: 'F0:13:AC:77:21:B8', name: '', rssi: -81, ago: 6200 },
  ];
  const devices = () =>
    sightings.map(({ ago, ...device }) => ({
      ...device,
      has_heart_rate_service: true,
      is_connected: false,
      last_seen_ms: Date.now() - ago,
    }));
  // Three recorded sessions, the newest an hour's ride at one sample a second with RR intervals:
  // intervals, a climb and a sprint, with a slow drift of the beat-to-beat variation.
  const recorded = (id, startedMs, seconds, base, withRr) => {
    const timesMs = [];
    const bpm = [];
    const rrMs = [];
    for (let i = 0; i < seconds; i++) {
      const effort = base + 38 * Math.max(0, Math.sin(i / 420)) + 22 * (i > seconds * 0.8 ? 1 : 0);
      const value = Math.round(effort + 4 * Math.sin(i / 9) + ((i * 7919) % 5) - 2);
      timesMs.push(startedMs + i * 1000);
      bpm.push(value);
      const beat = 60000 / value;
      rrMs.push(withRr ? [Math.round((beat + 12 * Math.sin(i / 3)) * 100) / 100] : null);
    }
    const sum = bpm.reduce((a, b) => a + b, 0);
    return {
      summary: {
        id, startedMs, endedMs: timesMs[timesMs.length - 1], open: false, deviceId: 'E1:22:6B:40:9C:11',
        deviceName: 'Polar H10 8C2F41', battery: 82, manufacturer: 'Vantrel Labs', model: 'HR Relay 2',
        sampleCount: seconds, avgBpm: Math.round((sum / seconds) * 10) / 10,
        minBpm: Math.min(...bpm), maxBpm: Math.max(...bpm),
      },
      timesMs, bpm, rrMs, gaps: id === 3 ? [{ fromMs: startedMs + 1800000, toMs: startedMs + 1812000 }] : [],
    };
  };
  const sessions = [
    recorded(3, Date.UTC(2026, 11, 17, 10, 5), 3600, 96, true),
    recorded(2, Date.UTC(2026, 11, 15, 18, 40), 1520, 88, true),
    recorded(1, Date.UTC(2026, 11, 12, 7, 12), 610, 70, false),
  ];
  const listeners = new Map();
  let finishConnect = () => {};
  // The adapter's radio, as "ble://adapter-state" tells it; a scan fails while it is not on.
  let adapterState = adapter;
  let startsAtLogin = { enabled: false, hidden: false };
  // The live feed on, for a streaming program's overlay; the other outputs off.
  let outputs = {
    osc: { enabled: false, host: '127.0.0.1', port: 9000, prefix: '/avatar/parameters/' },
    feed: { enabled: true, port: 47823, allowedOrigins: ['https://dashboard.example'] },
    textFile: { enabled: false, path: '/home/u/.local/share/com.vantrel.desktop/heart-rate.txt' },
  };
  const answers = {
    start_scan: () =>
      adapterState === 'on'
        ? devices()
        : Promise.reject('启动扫描失败: org.bluez.Error.NotReady: Resource Not Ready'),
    turn_on_bluetooth: () => Promise.reject('系统不允许本应用打开蓝牙'),
    get_devices: devices,
    stop_scan: () => true,
    connect_device: ({ deviceId }) =>
      new Promise((resolve) => {
        finishConnect = () => resolve({ state: 'Subscribed', device_id: deviceId, message: '已订阅心率通知' });
      }),
    disconnect_device: () => ({ state: 'Disconnected', device_id: null, message: null }),
    get_latest_heart_rate: () => latest,
    get_native_state: () => ({
      connection: null,
      tray_visible: false,
      tray_host: true,
      floating_visible: false,
      latest_sample: latest,
      adapter_error: null,
      adapter_state: adapterState,
    }),
    read_battery: ({ deviceId }) => ({ device_id: deviceId, level: 82 }),
    read_device_info: ({ deviceId }) => ({
      device_id: deviceId,
      manufacturer: 'Vantrel Labs',
      model: 'HR Relay 2',
      sensor_location: 'Wrist',
      firmware: '3.4.1',
    }),
    set_heart_rate_tray_visible: ({ visible }) => visible,
    set_floating_window_visible: ({ visible }) => visible,
    set_floating_settings_window_visible: ({ visible }) => visible,
    list_sessions: () => sessions.map((session) => session.summary),
    get_session: ({ id }) => sessions.find((session) => session.summary.id === id) ?? null,
    get_session_settings: () => ({
      retentionDays: 90,
      maxHeartRate: null,
      age: 34,
      database: { access: 'writable', problem: null, location: '/home/user/.local/share/com.vantrel.desktop/sessions.sqlite3' },
    }),
    start_at_login: ({ enabled = startsAtLogin.enabled, hidden = startsAtLogin.hidden }) => {
      startsAtLogin = { enabled, hidden };
      return startsAtLogin;
    },
    get_link_preferences: () => ({ autoConnect: false, rememberedSensor: null }),
    get_output_settings: () => outputs,
    set_output_settings: (wanted) => (outputs = wanted),
    get_output_state: () => ({
      osc: { running: false, error: null },
      feed: { running: outputs.feed.enabled, error: null },
      textFile: { running: false, error: null },
    }),
  };
  const bridge = {
    invoke: async (command, args = {}) => (answers[command] ? answers[command](args) : null),
    listen(event, handler) {
      const handlers = listeners.get(event) ?? new Set();
      listeners.set(event, handlers);
      handlers.add(handler);
      return () => handlers.delete(handler);
    },
    emit: async () => {},
    window: {
      startDragging: async () => {},
      setResizable: async () => Promise.reject('window operation refused'),
      read: async () => null,
      change: async () => Promise.reject('window operation refused'),
    },
    setTheme: async () => {},
    openUrl: async () => {},
    metadata: { currentWindow: { label: 'main' }, currentWebview: { label: 'main' } },
  };
  window.__VANTREL_IPC__ = bridge;
  window.__fakeBridge = {
    send: (event, payload) => listeners.get(event)?.forEach((handler) => handler(payload)),
    finishConnect: () => finishConnect(),
    setAdapterState: (state) => {
      adapterState = state;
      listeners.get('ble://adapter-state')?.forEach((handler) => handler(state));
    },
  };
}

/** A realistic minute of heart rate ending now, one sample a second. */
export function minuteOfSamples(deviceId, count = 60, endMs = Date.now()) {
  return Array.from({ length: count }, (_, i) => ({
    bpm: Math.round(76 + 9 * Math.sin(i / 7) + 4 * Math.sin(i / 2.3) + (i > 40 ? (i - 40) * 0.6 : 0)),
    timestamp_ms: endMs - (count - 1 - i) * 1000,
    device_id: deviceId,
  }));
}

/** Answers the update check with a manifest of the given version. */
export async function publishManifest(page, manifest) {
  await page.route('**/latest.json', (route) =>
    route.fulfill({
      status: 200,
      contentType: 'application/json',
      headers: { 'access-control-allow-origin': '*' },
      body: JSON.stringify(manifest),
    }),
  );
}

/**
 * The main page connected to `deviceId` through the fake bridge, showing the monitor with a
 * minute of samples. `prepare` runs on the new page before it loads.
 */
export async function openLiveMonitor(context, url, deviceId, prepare = async () => {}) {
  const page = await context.newPage();
  await page.addInitScript(installFakeBridge);
  await prepare(page);
  await publishManifest(page, { version: '0.0.1' });
  await page.goto(url);
  await page.getByRole('button', { name: '查找附近的蓝牙设备' }).click();
  await page.locator('.device-row').nth(1).getByRole('button', { name: '连接' }).click();
  await page.evaluate(() => window.__fakeBridge.finishConnect());
  await page.locator('.monitor').waitFor();
  await page.evaluate(
    (samples) => samples.forEach((s) => window.__fakeBridge.send('ble://heart-rate', s)),
    minuteOfSamples(deviceId),
  );
  await page.waitForTimeout(1000);
  return page;
}
