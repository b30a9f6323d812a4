import { describe, expect, it, vi } from 'vitest';
import { EVENTS } from '../native/eventNames';
import { RECONNECT_GAVE_UP, RECONNECT_NOT_FOUND } from './linkState';
import { device, disconnected, subscribed } from '../testing/devices';
import { linkWithFakeBridge, settle } from '../testing/linkFixture';

const LOST = 'AA:BB:CC:DD:EE:01';
// One failed attempt: connect fails, four re-find checks a second apart, one more second before
// the scan is stopped, then the pause.
const FAILED_ATTEMPT_MS = 4 * 1000 + 2500;

/** A controller linked to LOST (named "Polar H10") whose link has just dropped by itself. */
async function droppedLink() {
  const fixture = linkWithFakeBridge();
  const { bridge, link } = fixture;
  bridge
    .answer('connect_device', (args) => subscribed(String(args.deviceId)))
    .answer('read_battery', (args) => ({ device_id: args.deviceId, level: 55 }))
    .answer('read_device_info', () => ({}))
    .answer('start_scan', () => [])
    .answer('get_devices', () => [])
    .answer('stop_scan', () => true);
  await link.connectDevice(device(LOST, 'Polar H10'));
  bridge.answer('connect_device', () => Promise.reject('连接失败: not reachable'));
  bridge.send(EVENTS.connectionState, disconnected(LOST));
  return fixture;
}

describe('automatic reconnection', () => {
  it('goes on through the radio switched off and on again, and links once it is back', async () => {
    const { bridge, state } = await droppedLink();
    bridge.send(EVENTS.adapterState, 'off');
    await vi.advanceTimersByTimeAsync(FAILED_ATTEMPT_MS);
    expect(state().connection.message).toBe('Auto reconnecting (2/12)');
    bridge.send(EVENTS.adapterState, 'on');
    bridge.answer('connect_device', (args) => subscribed(String(args.deviceId)));
    await vi.advanceTimersByTimeAsync(FAILED_ATTEMPT_MS);
    expect(state().connection).toEqual(subscribed(LOST));
  });

  it('clears the readings at once and announces attempt 1', async () => {
    const { bridge, state } = await droppedLink();
    expect(state()).toMatchObject({ samples: [], battery: null, deviceInfo: null });
    expect(state().connection).toEqual({
      state: 'Connecting',
      device_id: LOST,
      message: 'Auto reconnecting (1/12)',
    });
    await settle();
    expect(bridge.calls('connect_device').at(-1)).toEqual({ deviceId: LOST });
  });

  it('succeeds at attempt 3 and takes the returned status', async () => {
    const { bridge, link, state } = await droppedLink();
    const messages: (string | null)[] = [];
    link.subscribe(() => {
      if (messages.at(-1) !== state().connection.message) messages.push(state().connection.message);
    });
    await vi.advanceTimersByTimeAsync(FAILED_ATTEMPT_MS);
    expect(state().connection.message).toBe('Auto reconnecting (2/12)');
    expect(state().lastError).toBe(RECONNECT_NOT_FOUND);

    // Attempt 2 has already asked and been refused; the next request succeeds.
    bridge.answer('connect_device', (args) => subscribed(String(args.deviceId)));
    await vi.advanceTimersByTimeAsync(FAILED_ATTEMPT_MS - 1);
    expect(state().connection.message).toBe('Auto reconnecting (2/12)');
    await vi.advanceTimersByTimeAsync(1);

    expect(messages).toEqual([
      'Auto reconnecting (1/12)',
      'Auto reconnecting (2/12)',
      'Auto reconnecting (3/12)',
      subscribed(LOST).message,
    ]);
    expect(state().connection).toEqual(subscribed(LOST));
    expect(state().selectedId).toBe(LOST);
    expect(state().battery).toEqual({ device_id: LOST, level: 55 });
    // 1 manual connect + 2 refused attempts + the winning one.
    expect(bridge.calls('connect_device')).toHaveLength(4);
    await vi.advanceTimersByTimeAsync(120_000);
    expect(bridge.calls('connect_device')).toHaveLength(4);
  });

  it('gives up after twelve attempts and twelve pauses, locally and without a new run', async () => {
    const { bridge, state } = await droppedLink();
    await vi.advanceTimersByTimeAsync(12 * FAILED_ATTEMPT_MS - 1);
    expect(state().connection.message).toBe('Auto reconnecting (12/12)');
    await vi.advanceTimersByTimeAsync(1);
    expect(state().connection).toEqual({
      state: 'Disconnected',
      device_id: LOST,
      message: RECONNECT_GAVE_UP,
    });
    expect(state().lastError).toBe(RECONNECT_NOT_FOUND);
    expect(bridge.calls('connect_device')).toHaveLength(1 + 12);
    expect(bridge.calls('stop_scan')).toHaveLength(12);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(bridge.calls('connect_device')).toHaveLength(13);
  });

  it('finds the device again under a new id by its name and keeps it as the target', async () => {
    const { bridge, state } = await droppedLink();
    const movedAs = device('AA:BB:CC:DD:EE:77', 'Polar H10');
    // Attempt 1 has already been refused under the old id.
    bridge
      .answerInTurn('get_devices', () => [device('11:22:33:44:55:66', 'Other')], () => [movedAs])
      .answer('connect_device', (args) => subscribed(String(args.deviceId)));
    await vi.advanceTimersByTimeAsync(2000);

    expect(bridge.calls('connect_device').at(-1)).toEqual({ deviceId: movedAs.id });
    expect(state().connection).toEqual(subscribed(movedAs.id));
    expect(state().selectedId).toBe(movedAs.id);
    expect(state().devices.map((d) => [d.id, d.is_connected])).toEqual([[movedAs.id, true]]);
    expect(bridge.calls('stop_scan')).toHaveLength(0);

    // The next drop tries the new id first.
    bridge.send(EVENTS.connectionState, disconnected(movedAs.id));
    await settle();
    expect(bridge.calls('connect_device').at(-1)).toEqual({ deviceId: movedAs.id });
  });

  it('fails the attempt with the second connect error when the found device refuses too', async () => {
    const { bridge, state } = await droppedLink();
    bridge.answer('start_scan', () => [device(LOST, 'Polar H10')]);
    await settle();
    expect(state().lastError).toBe('连接失败: not reachable');
    expect(bridge.calls('connect_device')).toHaveLength(3);
  });

  it('restarts at attempt 1 on a second drop and lets the older run end quietly', async () => {
    const { bridge, state } = await droppedLink();
    await vi.advanceTimersByTimeAsync(FAILED_ATTEMPT_MS);
    bridge.send(EVENTS.connectionState, disconnected(LOST));
    expect(state().connection.message).toBe('Auto reconnecting (1/12)');
    await vi.advanceTimersByTimeAsync(12 * FAILED_ATTEMPT_MS - 1);
    expect(state().connection.message).toBe('Auto reconnecting (12/12)');
  });

  it('ends without giving-up message when a scan starts meanwhile', async () => {
    const { bridge, link, state } = await droppedLink();
    await vi.advanceTimersByTimeAsync(FAILED_ATTEMPT_MS);
    const attempts = bridge.calls('connect_device').length;
    bridge.answer('start_scan', () => [device('BB')]);
    void link.startScan();
    await vi.advanceTimersByTimeAsync(12 * FAILED_ATTEMPT_MS);
    expect(bridge.calls('connect_device').length).toBeLessThanOrEqual(attempts + 1);
    expect(state().connection).toEqual({ state: 'Idle', device_id: null, message: '扫描已完成。' });
  });

  it.each([null, ''])('does not start for a drop whose device id is %j', async (deviceId) => {
    const { bridge, link, state } = linkWithFakeBridge();
    bridge
      .answer('connect_device', (args) => subscribed(String(args.deviceId)))
      .answer('read_battery', () => ({ device_id: LOST, level: 1 }));
    await link.connectDevice(device(LOST));
    bridge.send(EVENTS.heartRate, { bpm: 70, timestamp_ms: 1, device_id: LOST });
    bridge.send(EVENTS.connectionState, { ...disconnected(null), device_id: deviceId });
    await vi.advanceTimersByTimeAsync(30_000);
    expect(bridge.calls('connect_device')).toHaveLength(1);
    expect(state()).toMatchObject({ samples: [], battery: null, isLive: false });
    expect(state().devices.every((d) => !d.is_connected)).toBe(true);
  });
});
