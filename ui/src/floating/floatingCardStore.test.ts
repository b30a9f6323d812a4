import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { deferred } from '../testing/deferred';
import { installFakeBridge, removeFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import { DEFAULT_FLOATING_STYLE, FLOATING_TEMPLATES } from '../floating-style/floatingStyle';
import { FLOATING_SETTINGS_KEY, saveFloatingStyle } from '../floating-style/storage';
import { NO_BRIDGE_MESSAGE } from '../native/bridge';
import { EVENTS } from '../native/eventNames';
import type { HeartRateSample } from '../native/records';
import { FloatingCardStore } from './floatingCardStore';

const sample = (bpm: number): HeartRateSample => ({
  bpm,
  timestamp_ms: 1_700_000_000_000,
  device_id: 'AA:BB:CC:DD:EE:FF',
});

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

let fake: FakeBridge;
let stopFollowing: (() => void) | undefined;

beforeEach(() => {
  vi.spyOn(console, 'info').mockImplementation(() => {});
});

afterEach(() => {
  stopFollowing?.();
  stopFollowing = undefined;
  removeFakeBridge();
  localStorage.clear();
  vi.restoreAllMocks();
});

/** What "get_native_state" answers when this sample is the latest (null: none yet). */
const nativeState = (latest: HeartRateSample | null) => ({
  connection: null,
  tray_visible: true,
  tray_host: true,
  floating_visible: true,
  latest_sample: latest,
  adapter_error: null,
});

async function followingStore(latest: () => Promise<unknown> = async () => null) {
  fake = installFakeBridge().answer('get_native_state', async () => {
    const answer = await latest();
    return answer === null || (typeof answer === 'object' && 'bpm' in answer)
      ? nativeState(answer as HeartRateSample | null)
      : answer;
  });
  const store = new FloatingCardStore();
  stopFollowing = store.follow();
  await settle();
  return store;
}

describe('the floating card at start', () => {
  it('waits with no value when no measurement came yet', async () => {
    const store = await followingStore();
    expect(store.getSnapshot()).toMatchObject({ sample: null, live: false });
    expect(fake.invocations).toEqual([
      { command: 'get_native_state', args: {} },
      { command: 'set_overlay_style', args: { ...store.getSnapshot().style } },
    ]);
    expect(fake.debugLines).toContain('FloatingWindow latest sample {"hasSample":false}');
  });

  it('shows the latest sample as live', async () => {
    const store = await followingStore(async () => sample(72));
    expect(store.getSnapshot()).toMatchObject({ sample: sample(72), live: true });
    expect(fake.debugLines).toContain('FloatingWindow latest sample {"hasSample":true,"bpm":72}');
  });

  it('logs a failing latest-sample call and keeps waiting', async () => {
    const store = await followingStore(() => Promise.reject('尚未连接设备'));
    expect(store.getSnapshot()).toMatchObject({ sample: null, live: false });
    expect(fake.debugLines).toContain(
      'FloatingWindow latest sample failed {"error":"尚未连接设备"}',
    );
  });

  it.each([
    ['a measurement', EVENTS.heartRate, sample(90), { sample: sample(90), live: true }],
    [
      'a connection state',
      EVENTS.connectionState,
      { state: 'Disconnected', device_id: 'X', message: null },
      { sample: null, live: false },
    ],
    [
      'a connection state that changes nothing shown',
      EVENTS.connectionState,
      { state: 'Connecting', device_id: 'X', message: null },
      { sample: null, live: false },
    ],
  ])('drops its first answer when %s came after it was asked', async (_, event, payload, shown) => {
    const answer = deferred<HeartRateSample | null>();
    const store = await followingStore(() => answer.promise);
    fake.send(event, payload);
    answer.resolve(sample(70));
    await settle();
    expect(store.getSnapshot()).toMatchObject(shown);
  });

  it('fails the latest-sample call without a bridge and follows nothing', async () => {
    const lines: unknown[] = [];
    vi.mocked(console.info).mockImplementation((line) => void lines.push(line));
    const store = new FloatingCardStore();
    stopFollowing = store.follow();
    await settle();
    expect(store.getSnapshot().live).toBe(false);
    expect(lines).toContain(
      `[frontend-debug] FloatingWindow latest sample failed {"error":"${NO_BRIDGE_MESSAGE}"}`,
    );
  });
});

describe('the floating card following events', () => {
  it('shows each heart-rate event as live', async () => {
    const store = await followingStore();
    fake.send(EVENTS.heartRate, sample(64));
    expect(store.getSnapshot()).toMatchObject({ sample: sample(64), live: true });
    expect(fake.debugLines).toContain('FloatingWindow heart-rate event {"bpm":64}');
  });

  it.each([
    ['Disconnected', null, false],
    ['Failed', null, false],
    ['Idle', null, false],
    ['Connecting', sample(80), true],
    ['Subscribed', sample(80), true],
    ['Scanning', sample(80), true],
  ])('after the connection state %s shows %j, live %s', async (state, shown, live) => {
    const store = await followingStore(async () => sample(80));
    fake.send(EVENTS.connectionState, { state, device_id: null, message: null });
    expect(store.getSnapshot()).toMatchObject({ sample: shown, live });
    expect(fake.debugLines).toContain(`FloatingWindow connection event {"state":"${state}"}`);
  });

  it('takes the style sent by the settings page', async () => {
    const store = await followingStore();
    fake.send(EVENTS.floatingSettings, FLOATING_TEMPLATES.mini);
    expect(store.getSnapshot().style).toEqual(FLOATING_TEMPLATES.mini);
  });

  it("tells the live feed's overlay each new look once", async () => {
    const store = await followingStore();
    const atStart = store.getSnapshot().style;
    fake.send(EVENTS.floatingSettings, FLOATING_TEMPLATES.mini);
    fake.send(EVENTS.floatingSettings, FLOATING_TEMPLATES.mini);
    expect(fake.calls('set_overlay_style')).toEqual([{ ...atStart }, { ...FLOATING_TEMPLATES.mini }]);
    expect(store.getSnapshot().style.template).toBe('mini');
  });

  it('repairs a malformed style payload instead of drawing from it', async () => {
    const store = await followingStore();
    fake.send(EVENTS.floatingSettings, null);
    expect(store.getSnapshot().style).toEqual(DEFAULT_FLOATING_STYLE);
  });

  it.each([
    ['a heart rate without a number', EVENTS.heartRate, { bpm: { value: 90 }, device_id: 'X' }],
    ['a heart rate of null', EVENTS.heartRate, null],
    ['a connection state without a state', EVENTS.connectionState, { device_id: null }],
    ['a connection state of text', EVENTS.connectionState, 'Disconnected'],
  ])('keeps the shown value after %s', async (_name, event, payload) => {
    const store = await followingStore(async () => sample(70));
    fake.send(event, payload);
    expect(store.getSnapshot()).toMatchObject({ sample: sample(70), live: true });
  });

  it.each([
    ['a heart rate without a number', EVENTS.heartRate, { bpm: '70', device_id: 'X' }],
    ['a connection state of text', EVENTS.connectionState, 'Disconnected'],
  ])('says which event it dropped after %s', async (_, event, payload) => {
    await followingStore(async () => sample(70));
    fake.send(event, payload);
    expect(fake.debugLines).toContain(`ignored malformed event ${JSON.stringify({ event })}`);
  });

  it('reads a native state of another shape as a failure and keeps waiting', async () => {
    const store = await followingStore(async () => ({ latest_sample: { bpm: '70' } }));
    expect(store.getSnapshot()).toMatchObject({ sample: null, live: false });
    expect(fake.debugLines).toContain(
      'FloatingWindow latest sample failed {"error":"命令返回格式不正确: get_native_state"}',
    );
  });

  it('reloads the style when another window stores it', async () => {
    const store = await followingStore();
    saveFloatingStyle({ ...DEFAULT_FLOATING_STYLE, fontSize: 30 });
    window.dispatchEvent(new StorageEvent('storage', { key: FLOATING_SETTINGS_KEY }));
    expect(store.getSnapshot().style.fontSize).toBe(30);
  });

  it('ignores storage changes of other keys', async () => {
    const store = await followingStore();
    saveFloatingStyle({ ...DEFAULT_FLOATING_STYLE, fontSize: 30 });
    window.dispatchEvent(new StorageEvent('storage', { key: 'heart-rate-theme-mode' }));
    expect(store.getSnapshot().style.fontSize).toBe(44);
  });

  it('gets the same style through the event and through storage', async () => {
    const store = await followingStore();
    const saved = saveFloatingStyle({ ...FLOATING_TEMPLATES.mini, textColor: '#18A957' });
    fake.send(EVENTS.floatingSettings, saved);
    const fromEvent = store.getSnapshot().style;
    window.dispatchEvent(new StorageEvent('storage', { key: FLOATING_SETTINGS_KEY }));
    expect(store.getSnapshot().style).toEqual(fromEvent);
  });

  it('follows nothing once stopped', async () => {
    const store = await followingStore();
    stopFollowing!();
    stopFollowing = undefined;
    for (const event of [EVENTS.heartRate, EVENTS.connectionState, EVENTS.floatingSettings]) {
      expect(fake.listenerCount(event)).toBe(0);
    }
    saveFloatingStyle({ ...DEFAULT_FLOATING_STYLE, fontSize: 30 });
    window.dispatchEvent(new StorageEvent('storage', { key: FLOATING_SETTINGS_KEY }));
    expect(store.getSnapshot().style.fontSize).toBe(44);
  });

  it('notifies nobody when an event changes nothing', async () => {
    const store = await followingStore();
    const listener = vi.fn();
    store.subscribe(listener);
    fake.send(EVENTS.connectionState, { state: 'Idle', device_id: null, message: null });
    expect(listener).not.toHaveBeenCalled();
  });
});
