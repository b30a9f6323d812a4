import { describe, expect, it, vi } from 'vitest';
import { EVENTS } from '../native/eventNames';
import { RECONNECT_GAVE_UP } from './linkState';
import { RECONNECTION_KEY } from './reconnectionRecord';
import { device, disconnected, subscribed } from '../testing/devices';
import { linkWithFakeBridge, settle } from '../testing/linkFixture';

const LOST = 'AA:BB:CC:DD:EE:01';
const STRAP = device(LOST, 'Chest Strap');
// One failed attempt: connect fails, four re-find checks a second apart, one more second before
// the scan is stopped, then the pause.
const FAILED_ATTEMPT_MS = 4 * 1000 + 2500;
const refused = () => Promise.reject('连接失败: not reachable');

const nativeState = (connection: unknown) => ({
  connection,
  tray_visible: true,
  tray_host: true,
  floating_visible: false,
  latest_sample: null,
  adapter_error: null,
});

/** A page on a native side whose sensor does not answer: connects and re-finds all fail. */
function pageOverUnreachableSensor() {
  const fixture = linkWithFakeBridge();
  fixture.bridge
    .answer('connect_device', refused)
    .answer('read_battery', () => ({ device_id: LOST, level: 80 }))
    .answer('read_device_info', () => ({}))
    .answer('start_scan', () => [])
    .answer('get_devices', () => [])
    .answer('stop_scan', () => true);
  return fixture;
}

/**
 * The page is reloaded: a new controller over a new bridge, in the same page session. The old
 * page's timers go with it. `messages` are the connection messages the new page showed.
 */
async function reload(nativeConnection: unknown, connect: () => unknown = refused) {
  vi.useRealTimers();
  const fixture = pageOverUnreachableSensor();
  fixture.bridge
    .answer('get_native_state', () => nativeState(nativeConnection))
    .answer('connect_device', connect);
  const messages: (string | null)[] = [];
  fixture.link.subscribe(() => {
    const { message } = fixture.state().connection;
    if (messages.at(-1) !== message) messages.push(message);
  });
  await fixture.link.startFromNativeState();
  await settle();
  return { ...fixture, messages };
}

/** A page whose link to the strap dropped, left after `failedAttempts` refused attempts. */
async function dropThenFail(failedAttempts: number) {
  const { bridge, link, stopFollowing } = pageOverUnreachableSensor();
  bridge.answerInTurn('connect_device', () => subscribed(LOST), refused);
  await link.connectDevice(STRAP);
  bridge.send(EVENTS.connectionState, disconnected(LOST));
  await vi.advanceTimersByTimeAsync(failedAttempts * FAILED_ATTEMPT_MS);
  stopFollowing();
}

describe('a page reloaded during automatic reconnection', () => {
  it('resumes the run at the attempt it stood at, and the link comes back', async () => {
    await dropThenFail(2);
    const attempt = { state: 'Connecting', device_id: LOST, message: '建立连接' };
    const { bridge, state, messages } = await reload(attempt, () => subscribed(LOST));
    expect(messages).toEqual(['建立连接', 'Auto reconnecting (3/12)', subscribed(LOST).message]);
    expect(bridge.calls('connect_device')).toEqual([{ deviceId: LOST }]);
    expect(state()).toMatchObject({ connection: subscribed(LOST), isLive: true, selectedId: LOST });
    expect(sessionStorage.getItem(RECONNECTION_KEY)).toBeNull();
  });

  it('counts on from the attempt it stood at and gives up after the twelfth', async () => {
    await dropThenFail(10);
    const { bridge, state } = await reload(null);
    expect(state().connection.message).toBe('Auto reconnecting (11/12)');
    await vi.advanceTimersByTimeAsync(2 * FAILED_ATTEMPT_MS);
    expect(state().connection).toEqual({
      state: 'Disconnected',
      device_id: LOST,
      message: RECONNECT_GAVE_UP,
    });
    expect(bridge.calls('connect_device')).toHaveLength(2);
  });

  it('shows a run that had given up as given up, and does not start it again', async () => {
    await dropThenFail(12);
    const { bridge, state } = await reload(disconnected(LOST));
    expect(state().connection).toEqual({
      state: 'Disconnected',
      device_id: LOST,
      message: RECONNECT_GAVE_UP,
    });
    await vi.advanceTimersByTimeAsync(60_000);
    expect(bridge.calls('connect_device')).toEqual([]);
  });

  it.each([
    ['a scan', (link: { startScan(): Promise<void> }) => link.startScan()],
    ['a stop of the scan', (link: { stopScan(): Promise<void> }) => link.stopScan()],
  ])('leaves a run that the user ended with %s ended', async (_, endRun) => {
    const { bridge, link, stopFollowing } = pageOverUnreachableSensor();
    bridge.answerInTurn('connect_device', () => subscribed(LOST), refused);
    await link.connectDevice(STRAP);
    bridge.send(EVENTS.connectionState, disconnected(LOST));
    await settle();
    void endRun(link);
    await settle();
    stopFollowing();
    // The native side still remembers the drop as its last word on the link.
    const reloaded = await reload(disconnected(LOST));
    await vi.advanceTimersByTimeAsync(60_000);
    expect(reloaded.bridge.calls('connect_device')).toEqual([]);
    expect(reloaded.state().connection).toEqual(disconnected(LOST));
  });

  it('starts the run for a drop that happened while it loaded', async () => {
    const { bridge, state, messages } = await reload(disconnected(LOST), () => subscribed(LOST));
    expect(messages).toEqual([
      disconnected(LOST).message,
      'Auto reconnecting (1/12)',
      subscribed(LOST).message,
    ]);
    expect(bridge.calls('connect_device')).toEqual([{ deviceId: LOST }]);
    expect(state().connection).toEqual(subscribed(LOST));
  });

  it('takes over a link that came back meanwhile instead of resuming the run', async () => {
    await dropThenFail(2);
    const { bridge, state } = await reload(subscribed(LOST));
    await vi.advanceTimersByTimeAsync(60_000);
    expect(bridge.calls('connect_device')).toEqual([]);
    expect(state()).toMatchObject({ connection: subscribed(LOST), battery: { level: 80 } });
    expect(sessionStorage.getItem(RECONNECTION_KEY)).toBeNull();
  });

  it.each([
    ['not JSON', '{'],
    ['of another shape', JSON.stringify({ deviceId: 7, nextAttempt: 'three' })],
  ])('takes a kept run that is %s for none', async (_, kept) => {
    sessionStorage.setItem(RECONNECTION_KEY, kept);
    const { bridge, state } = await reload(null);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(bridge.calls('connect_device')).toEqual([]);
    expect(state().connection.state).toBe('Idle');
  });
});
