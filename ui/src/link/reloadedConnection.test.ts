import { describe, expect, it, vi } from 'vitest';
import { EVENTS } from '../native/eventNames';
import { device, disconnected, subscribed } from '../testing/devices';
import { linkWithFakeBridge, settle } from '../testing/linkFixture';

const STRAP_ID = 'AA:BB:CC:DD:EE:01';
const STRAP = device(STRAP_ID, 'Chest Strap');
const ATTEMPT = { state: 'Connecting', device_id: STRAP_ID, message: '发现服务' };
const FAILED = { device_id: STRAP_ID, message: '发现服务失败: timed out after 10 s' };

/** A page loaded while the native side works on a connection attempt the page never asked for. */
async function pageLoadedDuringAttempt() {
  const fixture = linkWithFakeBridge();
  fixture.bridge
    .answer('get_native_state', () => ({
      connection: ATTEMPT,
      tray_visible: true,
      tray_host: true,
      floating_visible: false,
      latest_sample: null,
      adapter_error: null,
    }))
    .answer('get_devices', () => [STRAP])
    .answer('read_battery', () => ({ device_id: STRAP_ID, level: 80 }))
    .answer('read_device_info', () => ({
      device_id: STRAP_ID,
      manufacturer: 'Maker',
      model: 'Strap',
      sensor_location: 'Chest / 胸部',
      firmware: '1.0',
    }));
  await fixture.link.startFromNativeState();
  await settle();
  expect(fixture.state().connection).toMatchObject(ATTEMPT);
  return fixture;
}

describe('a page loaded during a connection attempt it did not ask for', () => {
  it('shows how the attempt failed, and the connect buttons come back', async () => {
    const { bridge, state } = await pageLoadedDuringAttempt();
    bridge.send(EVENTS.connectFailed, FAILED);
    await settle();
    expect(state().connection).toMatchObject({ state: 'Failed', message: FAILED.message });
    expect(state().lastError).toBe(FAILED.message);
  });

  it('loads what a link shows when the attempt succeeds, and reconnects the link when it drops', async () => {
    const { bridge, state } = await pageLoadedDuringAttempt();
    bridge.send(EVENTS.connectionState, subscribed(STRAP_ID));
    await settle();
    expect(bridge.calls('read_battery')).toEqual([{ deviceId: STRAP_ID }]);
    expect(state()).toMatchObject({
      battery: { level: 80 },
      deviceInfo: { model: 'Strap' },
      selectedId: STRAP_ID,
      isLive: true,
    });

    bridge.answer('connect_device', () => subscribed(STRAP_ID));
    bridge.send(EVENTS.connectionState, disconnected(STRAP_ID));
    await vi.advanceTimersByTimeAsync(100);
    expect(bridge.calls('connect_device')).toEqual([{ deviceId: STRAP_ID }]);
    expect(state().connection).toEqual(subscribed(STRAP_ID));
  });

  it('reads the battery once when the link it already took over is announced again', async () => {
    const { bridge } = await pageLoadedDuringAttempt();
    bridge.send(EVENTS.connectionState, subscribed(STRAP_ID));
    await settle();
    bridge.send(EVENTS.connectionState, subscribed(STRAP_ID));
    await settle();
    expect(bridge.calls('read_battery')).toHaveLength(1);
  });
});

describe('a page that asked for the attempt itself', () => {
  it('takes the failure from its own answer and ignores the announcement', async () => {
    const { bridge, link, state } = linkWithFakeBridge();
    let refuse: (reason: unknown) => void = () => {};
    bridge.answer('connect_device', () => new Promise((_, reject) => (refuse = reject)));
    const connecting = link.connectDevice(STRAP);
    await settle();
    bridge.send(EVENTS.connectFailed, FAILED);
    await settle();
    expect(state().connection.state).toBe('Connecting');
    refuse(FAILED.message);
    await connecting;
    expect(state().connection).toMatchObject({ state: 'Failed', message: FAILED.message });
  });

  it('goes on reconnecting when an attempt of its run is announced as failed between tries', async () => {
    const { bridge, link, state } = linkWithFakeBridge();
    bridge
      .answerInTurn('connect_device', () => subscribed(STRAP_ID), () => Promise.reject('连接失败: x'))
      .answer('read_battery', () => ({ device_id: STRAP_ID, level: 80 }))
      .answer('read_device_info', () => ({}))
      .answer('start_scan', () => [])
      .answer('get_devices', () => [])
      .answer('stop_scan', () => true);
    await link.connectDevice(STRAP);
    bridge.send(EVENTS.connectionState, disconnected(STRAP_ID));
    await vi.advanceTimersByTimeAsync(6000);
    bridge.send(EVENTS.connectFailed, FAILED);
    await settle();
    expect(state().connection).toMatchObject({ state: 'Connecting' });
    expect(state().connection.message).toMatch(/^Auto reconnecting/);
  });
});
