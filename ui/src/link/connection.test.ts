import { describe, expect, it, vi } from 'vitest';
import { NO_BRIDGE_MESSAGE } from '../native/bridge';
import { EVENTS } from '../native/eventNames';
import { LinkController } from './LinkController';
import { MALFORMED_RESULT_PREFIX } from '../native/checkedCommand';
import { deferred } from '../testing/deferred';
import { device, disconnected, subscribed } from '../testing/devices';
import { linkWithFakeBridge, settle } from '../testing/linkFixture';

const battery = { device_id: 'AA', level: 80 };
const info = {
  device_id: 'AA',
  manufacturer: 'Vantrel',
  model: 'Phone',
  sensor_location: 'Chest',
  firmware: '1.0',
};

/** A controller with a listed device that connects, reads and drops on request. */
function listedLink() {
  const fixture = linkWithFakeBridge();
  fixture.bridge
    .answer('start_scan', () => [device('AA'), device('BB')])
    .answer('connect_device', (args) => subscribed(String(args.deviceId)))
    .answer('read_battery', () => battery)
    .answer('read_device_info', () => info)
    .answer('disconnect_device', () => disconnected(null));
  return fixture;
}

describe('connecting', () => {
  it('announces the attempt, takes the status, marks the device and loads its extras', async () => {
    const { bridge, link, state } = listedLink();
    void link.startScan();
    await settle();
    const connecting = link.connectDevice(device('BB'));
    expect(state().connection).toEqual({
      state: 'Connecting',
      device_id: 'BB',
      message: '准备连接',
    });
    expect(state().selectedId).toBe('BB');
    await connecting;

    expect(bridge.calls('connect_device')).toEqual([{ deviceId: 'BB' }]);
    expect(state().isLive).toBe(true);
    expect(state().devices.map((d) => [d.id, d.is_connected])).toEqual([
      ['AA', false],
      ['BB', true],
    ]);
    expect(bridge.calls('read_battery')).toEqual([{ deviceId: 'BB' }]);
    expect(state().battery).toEqual(battery);
    expect(state().deviceInfo).toEqual(info);
  });

  it('ends the scan polling without stopping the native scan', async () => {
    const { bridge, link } = listedLink();
    void link.startScan();
    await settle();
    await link.connectDevice(device('AA'));
    await vi.advanceTimersByTimeAsync(31_000);
    expect(bridge.calls('get_devices')).toHaveLength(0);
    expect(bridge.calls('stop_scan')).toHaveLength(0);
  });

  it('loads the extras for the given device when the status names none', async () => {
    const { bridge, link } = listedLink();
    bridge.answer('connect_device', () => ({ state: 'Subscribed', device_id: null, message: null }));
    await link.connectDevice(device('AA'));
    expect(bridge.calls('read_device_info')).toEqual([{ deviceId: 'AA' }]);
  });

  it('keeps one reading when the other fails, and leaves the connection alone', async () => {
    const { bridge, link, state } = listedLink();
    bridge.answer('read_battery', () => Promise.reject('读取电量失败: no battery service'));
    await link.connectDevice(device('AA'));
    expect(state().battery).toBeNull();
    expect(state().deviceInfo).toEqual(info);
    expect(state().lastError).toBe('读取电量失败: no battery service');
    expect(state().connection.state).toBe('Subscribed');
  });

  it('turns a failing "connect_device" into a failed state for that device', async () => {
    const { bridge, link, state } = listedLink();
    bridge.answer('connect_device', () => Promise.reject('连接失败: timed out'));
    await link.connectDevice(device('AA'));
    expect(state().connection).toEqual({
      state: 'Failed',
      device_id: 'AA',
      message: '连接失败: timed out',
    });
    expect(state().lastError).toBe('连接失败: timed out');
    expect(bridge.calls('read_battery')).toHaveLength(0);
  });

  it('treats answers of another shape as failures', async () => {
    const { bridge, link, state } = listedLink();
    bridge.answer('connect_device', () => 'Subscribed');
    await link.connectDevice(device('AA'));
    expect(state().connection).toEqual({
      state: 'Failed',
      device_id: 'AA',
      message: `${MALFORMED_RESULT_PREFIX}connect_device`,
    });

    bridge
      .answer('connect_device', (args) => subscribed(String(args.deviceId)))
      .answer('read_battery', () => ({ level: '80%' }))
      .answer('read_device_info', () => ({ manufacturer: 'Vantrel', model: null }));
    await link.connectDevice(device('AA'));
    expect(state().battery).toBeNull();
    expect(state().lastError).toBe(`${MALFORMED_RESULT_PREFIX}read_battery`);
    expect(state().deviceInfo).toEqual({ ...info, device_id: '', model: '', sensor_location: '', firmware: '' });
  });

  it('clears the readings of the previous link when it starts', async () => {
    const { bridge, link, state } = listedLink();
    await link.connectDevice(device('AA'));
    bridge.send(EVENTS.heartRate, { bpm: 70, timestamp_ms: 1, device_id: 'AA' });
    bridge.answer('connect_device', () => new Promise(() => {}));
    void link.connectDevice(device('BB'));
    expect(state().samples).toEqual([]);
    expect(state().battery).toBeNull();
    expect(state().deviceInfo).toBeNull();
  });
});

describe('a manual disconnect', () => {
  it('forgets the link and the list even when the native side fails', async () => {
    const { bridge, link, state } = listedLink();
    void link.startScan();
    await settle();
    await link.connectDevice(device('AA'));
    bridge.answer('disconnect_device', () => Promise.reject('尚未连接设备'));
    await link.disconnectDevice();
    expect(state().connection).toEqual({
      state: 'Disconnected',
      device_id: null,
      message: '用户手动断开',
    });
    expect(state()).toMatchObject({
      samples: [],
      devices: [],
      battery: null,
      deviceInfo: null,
      selectedId: null,
      lastError: '尚未连接设备',
      isLive: false,
    });
  });

  it('is not followed by a reconnection; the flag then clears, so a later drop reconnects', async () => {
    const { bridge, link, state } = listedLink();
    await link.connectDevice(device('AA'));
    await link.disconnectDevice();

    bridge.send(EVENTS.connectionState, disconnected('AA'));
    await vi.advanceTimersByTimeAsync(60_000);
    expect(bridge.calls('connect_device')).toHaveLength(1);
    expect(state().connection.message).toBe('连接已断开');

    bridge.send(EVENTS.connectionState, disconnected('AA'));
    expect(state().connection.message).toBe('Auto reconnecting (1/12)');
    await settle();
    expect(bridge.calls('connect_device')).toHaveLength(2);
  });

  it('stops a running reconnection at its next check', async () => {
    const { bridge, link, state } = listedLink();
    await link.connectDevice(device('AA'));
    const attempt = deferred<unknown>();
    bridge.answer('connect_device', () => attempt.promise).answer('start_scan', () => []);
    bridge.send(EVENTS.connectionState, disconnected('AA'));
    await link.disconnectDevice();
    attempt.reject('连接失败: gone');
    await vi.advanceTimersByTimeAsync(120_000);
    expect(bridge.calls('connect_device')).toHaveLength(2);
    expect(state().connection.message).toBe('用户手动断开');
  });
});

describe('without the native bridge', () => {
  it('shows the no-bridge sentence and turns every action into a failed state', async () => {
    const link = new LinkController();
    expect(link.followNativeEvents).not.toThrow();
    expect(link.getSnapshot().connection).toEqual({
      state: 'Idle',
      device_id: null,
      message: NO_BRIDGE_MESSAGE,
    });
    await link.startScan();
    expect(link.getSnapshot().connection).toEqual({
      state: 'Failed',
      device_id: null,
      message: NO_BRIDGE_MESSAGE,
    });
    await link.setTrayVisible(false);
    expect(link.getSnapshot().isTrayVisible).toBe(true);
  });
});
