import { describe, expect, it, vi } from 'vitest';
import { NO_ERROR } from './linkState';
import { MALFORMED_RESULT_PREFIX } from '../native/checkedCommand';
import { deferred } from '../testing/deferred';
import { device } from '../testing/devices';
import { linkWithFakeBridge, settle } from '../testing/linkFixture';

describe('a scan', () => {
  it('polls thirty times a second apart, keeps the first device selected and ends itself', async () => {
    const { bridge, link, state } = linkWithFakeBridge();
    const [a, b, c] = [device('AA'), device('BB'), device('CC')];
    bridge
      .answer('start_scan', () => [])
      .answerInTurn('get_devices', () => [], () => [b, a], () => [c, b, a])
      .answer('stop_scan', () => true);

    void link.startScan();
    expect(state().connection).toEqual({
      state: 'Scanning',
      device_id: null,
      message: '正在扫描 Heart Rate Service',
    });
    expect(state().isScanning).toBe(true);
    await settle();
    expect(state().selectedId).toBeNull();

    await vi.advanceTimersByTimeAsync(2000);
    expect(state().devices).toEqual([b, a]);
    expect(state().selectedId).toBe('BB');
    expect(state().selectedDevice).toEqual(b);

    await vi.advanceTimersByTimeAsync(27_999);
    expect(bridge.calls('get_devices')).toHaveLength(29);
    expect(bridge.calls('stop_scan')).toHaveLength(0);

    await vi.advanceTimersByTimeAsync(1);
    expect(bridge.calls('get_devices')).toHaveLength(30);
    expect(bridge.calls('stop_scan')).toHaveLength(1);
    expect(state().connection).toEqual({ state: 'Idle', device_id: null, message: '扫描已完成。' });
    expect(state().devices).toEqual([c, b, a]);
    expect(state().selectedId).toBe('BB');
  });

  it('resets the list, the selection and the last error when it starts', async () => {
    const { bridge, link, state } = linkWithFakeBridge();
    bridge.answer('start_scan', () => Promise.reject('蓝牙未就绪'));
    await link.startScan();
    expect(state().lastError).toBe('蓝牙未就绪');

    bridge.answer('start_scan', () => new Promise(() => {}));
    link.setSelectedId('AA');
    void link.startScan();
    expect(state().lastError).toBe(NO_ERROR);
    expect(state().selectedId).toBeNull();
    expect(state().devices).toEqual([]);
  });

  it.each([
    ['start_scan', '扫描失败: adapter gone'],
    ['get_devices', '读取设备失败: bus closed'],
    ['stop_scan', '停止扫描失败: busy'],
  ])('records a failing %s as a failed state with its text', async (command, text) => {
    const { bridge, link, state } = linkWithFakeBridge();
    bridge
      .answer('start_scan', () => [device('AA')])
      .answer('get_devices', () => [device('AA')])
      .answer('stop_scan', () => true)
      .answer(command, () => Promise.reject(text));
    void link.startScan();
    await vi.advanceTimersByTimeAsync(31_000);
    expect(state().connection).toEqual({ state: 'Failed', device_id: null, message: text });
    expect(state().lastError).toBe(text);
  });

  it('treats a device list of another shape as a failure and skips entries without an id or a sighting time', async () => {
    const { bridge, link, state } = linkWithFakeBridge();
    bridge
      .answer('start_scan', () => [
        { id: 'AA', name: 7, rssi: 'strong', last_seen_ms: 1_700_000_000_000 },
        { id: 'BB', name: 'never seen', rssi: -50 },
        { id: 'CC', name: 'seen when?', rssi: -50, last_seen_ms: '1700000000000' },
        { name: 'no id' },
        42,
      ])
      .answer('get_devices', () => ({ devices: [] }));
    void link.startScan();
    await settle();
    expect(state().devices).toEqual([
      {
        id: 'AA',
        name: null,
        rssi: null,
        has_heart_rate_service: false,
        is_connected: false,
        last_seen_ms: 1_700_000_000_000,
      },
    ]);
    await vi.advanceTimersByTimeAsync(1000);
    expect(state().connection.state).toBe('Failed');
    expect(state().connection.message).toBe(`${MALFORMED_RESULT_PREFIX}get_devices`);
  });

  it('stopped while "start_scan" runs, still shows its list and ends at its first check', async () => {
    const { bridge, link, state } = linkWithFakeBridge();
    const scan = deferred<unknown>();
    bridge
      .answer('start_scan', () => scan.promise)
      .answer('get_devices', () => [])
      .answer('stop_scan', () => true);

    void link.startScan();
    await link.stopScan();
    expect(state().connection).toEqual({ state: 'Idle', device_id: null, message: '扫描已停止' });

    scan.resolve([device('AA')]);
    await settle();
    expect(state().devices).toEqual([device('AA')]);
    expect(state().selectedId).toBe('AA');

    await vi.advanceTimersByTimeAsync(31_000);
    expect(bridge.calls('get_devices')).toHaveLength(0);
    expect(bridge.calls('stop_scan')).toHaveLength(1);
    expect(state().connection.message).toBe('扫描已停止');
  });

  it('overtaken by a newer scan, keeps quiet about its own failure', async () => {
    const { bridge, link, state } = linkWithFakeBridge();
    const first = deferred<unknown>();
    bridge.answerInTurn('start_scan', () => first.promise, () => new Promise(() => {}));
    void link.startScan();
    void link.startScan();
    first.reject('扫描失败: stale');
    await settle();
    expect(state().connection.state).toBe('Scanning');
    expect(state().lastError).toBe(NO_ERROR);
  });

  it('records a failing stop as a failed state', async () => {
    const { bridge, link, state } = linkWithFakeBridge();
    bridge.answer('stop_scan', () => Promise.reject('停止扫描失败: busy'));
    await link.stopScan();
    expect(state().connection).toEqual({
      state: 'Failed',
      device_id: null,
      message: '停止扫描失败: busy',
    });
  });
});
