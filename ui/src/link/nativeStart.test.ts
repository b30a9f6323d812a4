import { describe, expect, it, vi } from 'vitest';
import { EVENTS } from '../native/eventNames';
import type { ConnectionStatus } from '../native/records';
import { MALFORMED_RESULT_PREFIX } from '../native/checkedCommand';
import { deferred } from '../testing/deferred';
import { device } from '../testing/devices';
import { linkWithFakeBridge, settle } from '../testing/linkFixture';
import { nativeState } from '../testing/nativeState';

const SUBSCRIBED: ConnectionStatus = {
  state: 'Subscribed',
  device_id: 'AA',
  message: '已订阅 Heart Rate Measurement',
};
const sample = (bpm: number) => ({ bpm, timestamp_ms: 1_700_000_000_000 + bpm, device_id: 'AA' });
const battery = { device_id: 'AA', level: 86 };
const info = {
  device_id: 'AA',
  manufacturer: 'Vantrel Labs',
  model: 'HR-2',
  sensor_location: 'Chest / 胸部',
  firmware: '2.4.1',
};
const strap = { ...device('AA', 'Chest Strap', -50), is_connected: true };


/** A controller over a native side that holds `state` and lists the strap and a band. */
function reloadedLink(state: Record<string, unknown>) {
  const fixture = linkWithFakeBridge();
  fixture.bridge
    .answer('get_native_state', () => state)
    .answer('get_devices', () => [strap, device('BB', 'Arm Band', -66)])
    .answer('read_battery', () => battery)
    .answer('read_device_info', () => info)
    .answer('stop_scan', () => true);
  return fixture;
}

describe('a main page that loads while the application runs', () => {
  it('goes straight to the live link with its device, readings, last sample and switches', async () => {
    const { bridge, link, state } = reloadedLink(
      nativeState({
        connection: SUBSCRIBED,
        tray_visible: false,
        floating_visible: true,
        latest_sample: sample(72),
      }),
    );
    await link.startFromNativeState();
    expect(state()).toMatchObject({
      connection: SUBSCRIBED,
      isLive: true,
      isTrayVisible: false,
      isFloatingVisible: true,
      samples: [sample(72)],
      selectedId: 'AA',
      battery,
      deviceInfo: info,
    });
    expect(state().selectedDevice).toEqual(strap);
    expect(bridge.debugLines).toContain(
      'link restored {"state":"Subscribed","deviceId":"AA","isTrayVisible":false,"isFloatingVisible":true}',
    );
    expect(state().devices.map((d) => [d.id, d.is_connected])).toEqual([
      ['AA', true],
      ['BB', false],
    ]);

    // The link it found is the one a drop reconnects to.
    bridge.answer('connect_device', () => SUBSCRIBED);
    bridge.send(EVENTS.connectionState, { state: 'Disconnected', device_id: 'AA', message: 'x' });
    await settle();
    expect(bridge.calls('connect_device')).toEqual([{ deviceId: 'AA' }]);
  });

  it('takes over a running scan: polls it to its end and stops it, without scanning anew', async () => {
    const scanning = { state: 'Scanning', device_id: null, message: '正在扫描 Heart Rate Service' };
    const { bridge, link, state } = reloadedLink(nativeState({ connection: scanning }));
    await link.startFromNativeState();
    expect(state()).toMatchObject({ connection: scanning, isScanning: true, selectedId: 'AA' });
    expect(state().devices).toHaveLength(2);

    await vi.advanceTimersByTimeAsync(30_000);
    expect(bridge.calls('start_scan')).toEqual([]);
    expect(bridge.calls('get_devices')).toHaveLength(31);
    expect(bridge.calls('stop_scan')).toHaveLength(1);
    expect(state().connection).toEqual({ state: 'Idle', device_id: null, message: '扫描已完成。' });
  });

  it('shows a connection attempt under way on its row', async () => {
    const attempt = { state: 'Connecting', device_id: 'AA', message: '发现服务' };
    const { link, state } = reloadedLink(nativeState({ connection: attempt }));
    await link.startFromNativeState();
    expect(state()).toMatchObject({ connection: attempt, selectedId: 'AA', isLive: false });
    expect(state().devices.map((d) => d.id)).toEqual(['AA', 'BB']);
  });

  it('with nothing going on, lists what the native side still knows and selects the first', async () => {
    const { link, state } = reloadedLink(nativeState());
    await link.startFromNativeState();
    expect(state()).toMatchObject({
      connection: { state: 'Idle', device_id: null, message: null },
      isTrayVisible: true,
      isFloatingVisible: false,
      samples: [],
      selectedId: 'AA',
    });
    expect(state().devices).toHaveLength(2);
  });

  it('knows a desktop without a tray from the answer, until a panel appears', async () => {
    const { bridge, link, state } = reloadedLink(nativeState({ tray_host: false }));
    await link.startFromNativeState();
    expect(state().hasTrayHost).toBe(false);
    bridge.send(EVENTS.trayHost, true);
    expect(state().hasTrayHost).toBe(true);
  });

  it('shows why the adapter failed when that was said before it listened', async () => {
    const { link, state } = reloadedLink(nativeState({ adapter_error: '未找到蓝牙适配器' }));
    await link.startFromNativeState();
    expect(state()).toMatchObject({
      connection: { state: 'Failed', device_id: null, message: '未找到蓝牙适配器' },
      lastError: '未找到蓝牙适配器',
    });
  });

  it.each([
    ['a measurement', EVENTS.heartRate, sample(90), { samples: [sample(90)] }],
    [
      'a connection state',
      EVENTS.connectionState,
      { state: 'Disconnected', device_id: null, message: '用户手动断开' },
      { connection: { state: 'Disconnected', device_id: null, message: '用户手动断开' } },
    ],
    ['a tray visibility', EVENTS.trayVisibility, true, { isTrayVisible: true }],
    ['a floating visibility', EVENTS.floatingVisibility, false, { isFloatingVisible: false }],
    ['a tray host', EVENTS.trayHost, true, { hasTrayHost: true }],
  ])('lets %s that arrived after the question win over the answer', async (_, event, payload, kept) => {
    const answer = deferred<unknown>();
    const { bridge, link, state } = reloadedLink(nativeState());
    bridge.answer('get_native_state', () => answer.promise);
    const starting = link.startFromNativeState();
    bridge.send(event, payload);
    answer.resolve(
      nativeState({
        connection: SUBSCRIBED,
        tray_visible: false,
        tray_host: false,
        floating_visible: true,
        latest_sample: sample(72),
      }),
    );
    await starting;
    expect(state()).toMatchObject(kept);
  });

  it.each([
    ['no link', nativeState()],
    ['the link it had before', nativeState({ connection: SUBSCRIBED })],
  ])('selects the device of a link that came up after the question, when the answer tells of %s', async (_, answered) => {
    const answer = deferred<unknown>();
    const { bridge, link, state } = reloadedLink(nativeState());
    bridge.answer('get_native_state', () => answer.promise);
    const starting = link.startFromNativeState();
    bridge.send(EVENTS.connectionState, { ...SUBSCRIBED, device_id: 'BB' });
    answer.resolve(answered);
    await starting;
    expect(state()).toMatchObject({ isLive: true, selectedId: 'BB' });
    expect(state().selectedDevice?.name).toBe('Arm Band');
    expect(state().devices.map((d) => [d.id, d.is_connected])).toEqual([
      ['AA', false],
      ['BB', true],
    ]);
  });

  it('lets a scan the user started meanwhile win over the answer', async () => {
    const answer = deferred<unknown>();
    const { bridge, link, state } = reloadedLink(nativeState());
    bridge.answer('get_native_state', () => answer.promise).answer('start_scan', () => []);
    const starting = link.startFromNativeState();
    void link.startScan();
    answer.resolve(nativeState({ connection: SUBSCRIBED, latest_sample: sample(72) }));
    await starting;
    expect(state()).toMatchObject({ isScanning: true, samples: [], battery: null });
    expect(bridge.calls('read_battery')).toEqual([]);
  });

  it.each([
    ['fails', () => Promise.reject('command get_native_state not found'), 'command get_native_state not found'],
    ['answers something else', () => ({ connection: 'Subscribed' }), `${MALFORMED_RESULT_PREFIX}get_native_state`],
    ['answers without the tray host', () => {
      const { tray_host: _, ...older } = nativeState();
      return older;
    }, `${MALFORMED_RESULT_PREFIX}get_native_state`],
  ])('keeps its start state and says so when the question %s', async (_, answer, text) => {
    const { bridge, link, state } = reloadedLink(nativeState());
    bridge.answer('get_native_state', answer);
    const before = state();
    await link.startFromNativeState();
    expect(state()).toBe(before);
    expect(bridge.debugLines).toContain(`native state unavailable ${JSON.stringify({ error: text })}`);
  });
});
