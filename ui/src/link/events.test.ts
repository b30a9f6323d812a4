import { describe, expect, it, vi } from 'vitest';
import { EVENTS } from '../native/eventNames';
import { SAMPLES_KEPT } from './linkState';
import { linkWithFakeBridge } from '../testing/linkFixture';

const sample = (bpm: number) => ({ bpm, timestamp_ms: 1_700_000_000_000 + bpm, device_id: 'AA' });

describe('native events', () => {
  it('keeps exactly the last sixty samples: the sixty-first drops the oldest', () => {
    const { bridge, state } = linkWithFakeBridge();
    for (let bpm = 1; bpm <= SAMPLES_KEPT; bpm++) bridge.send(EVENTS.heartRate, sample(bpm));
    expect(state().samples).toHaveLength(60);
    expect(state().samples[0].bpm).toBe(1);

    bridge.send(EVENTS.heartRate, sample(61));
    expect(state().samples).toHaveLength(60);
    expect(state().samples[0].bpm).toBe(2);
    expect(state().currentSample).toEqual(sample(61));
  });

  it('notes when each sample arrived, and keeps that time through changes of anything else', () => {
    const { bridge, state } = linkWithFakeBridge();
    expect(state().sampleArrivedAt).toBeNull();
    bridge.send(EVENTS.heartRate, sample(72));
    const arrived = Date.now();
    expect(state().sampleArrivedAt).toBe(arrived);
    vi.advanceTimersByTime(3000);
    bridge.send(EVENTS.connectionState, { state: 'Subscribed', device_id: 'AA', message: '信号弱' });
    bridge.send(EVENTS.trayVisibility, false);
    expect(state().sampleArrivedAt).toBe(arrived);
    bridge.send(EVENTS.heartRate, sample(72));
    expect(state().sampleArrivedAt).toBe(arrived + 3000);
    bridge.send(EVENTS.connectionState, { state: 'Disconnected', device_id: null, message: null });
    expect(state().sampleArrivedAt).toBeNull();
  });

  it('takes every announced state, and marks only "Subscribed" as live', () => {
    const { bridge, state } = linkWithFakeBridge();
    bridge.send(EVENTS.connectionState, { state: 'Connecting', device_id: 'AA', message: null });
    expect(state().connection).toEqual({ state: 'Connecting', device_id: 'AA', message: null });
    expect(state().isLive).toBe(false);
    bridge.send(EVENTS.connectionState, { state: 'Subscribed', device_id: 'AA', message: 'ok' });
    expect(state().isLive).toBe(true);
  });

  it('shows an adapter error as a failed state', () => {
    const { bridge, state } = linkWithFakeBridge();
    bridge.send(EVENTS.bleError, '未找到蓝牙适配器');
    expect(state().connection).toEqual({
      state: 'Failed',
      device_id: null,
      message: '未找到蓝牙适配器',
    });
    expect(state().lastError).toBe('未找到蓝牙适配器');
  });

  it('follows the visibility of the tray text and the floating window', () => {
    const { bridge, state } = linkWithFakeBridge();
    bridge.send(EVENTS.trayVisibility, false);
    bridge.send(EVENTS.floatingVisibility, true);
    expect(state()).toMatchObject({ isTrayVisible: false, isFloatingVisible: true });
  });

  it('follows whether the desktop shows tray icons at all', () => {
    const { bridge, state } = linkWithFakeBridge();
    expect(state().hasTrayHost).toBe(true);
    bridge.send(EVENTS.trayHost, false);
    expect(state()).toMatchObject({ hasTrayHost: false, isTrayVisible: true });
    bridge.send(EVENTS.trayHost, true);
    expect(state().hasTrayHost).toBe(true);
  });

  it.each([
    [EVENTS.heartRate, { bpm: '72', timestamp_ms: 1, device_id: 'AA' }],
    [EVENTS.heartRate, null],
    [EVENTS.connectionState, { device_id: 'AA' }],
    [EVENTS.connectionState, 'Subscribed'],
    [EVENTS.bleError, { message: 'x' }],
    [EVENTS.trayVisibility, 'false'],
    [EVENTS.trayHost, 0],
    [EVENTS.floatingVisibility, 1],
  ])('ignores %s with a payload of another shape', (event, payload) => {
    const { bridge, link, state } = linkWithFakeBridge();
    const before = state();
    let redraws = 0;
    link.subscribe(() => redraws++);
    expect(() => bridge.send(event, payload)).not.toThrow();
    expect(state()).toBe(before);
    expect(redraws).toBe(0);
  });

  it('stops following all six events when asked', () => {
    const { bridge, stopFollowing } = linkWithFakeBridge();
    const events = [
      EVENTS.heartRate,
      EVENTS.connectionState,
      EVENTS.bleError,
      EVENTS.trayVisibility,
      EVENTS.trayHost,
      EVENTS.floatingVisibility,
    ];
    expect(events.map((event) => bridge.listenerCount(event))).toEqual([1, 1, 1, 1, 1, 1]);
    stopFollowing();
    expect(events.map((event) => bridge.listenerCount(event))).toEqual([0, 0, 0, 0, 0, 0]);
  });
});

describe('display switches', () => {
  it.each([
    ['setTrayVisible', 'set_heart_rate_tray_visible', 'isTrayVisible'],
    ['setFloatingVisible', 'set_floating_window_visible', 'isFloatingVisible'],
  ] as const)('%s shows the request at once and then the answer', async (action, command, field) => {
    const { bridge, link, state } = linkWithFakeBridge();
    let answer: (shown: boolean) => void = () => {};
    bridge.answer(command, () => new Promise((resolve) => (answer = resolve)));
    const switching = link[action](false);
    expect(state()[field]).toBe(false);
    expect(bridge.calls(command)).toEqual([{ visible: false }]);
    answer(true);
    await switching;
    expect(state()[field]).toBe(true);
  });

  it.each([
    ['setTrayVisible', 'set_heart_rate_tray_visible', 'isTrayVisible', false],
    ['setFloatingVisible', 'set_floating_window_visible', 'isFloatingVisible', true],
  ] as const)('%s rolls back to the opposite of the request when it fails', async (action, command, field, requested) => {
    const { bridge, link, state } = linkWithFakeBridge();
    bridge.answer(command, () => Promise.reject('窗口不可用'));
    await link[action](requested);
    expect(state()[field]).toBe(!requested);
    expect(state().lastError).toBe('窗口不可用');
  });

  it.each([
    ['setTrayVisible', 'set_heart_rate_tray_visible', 'isTrayVisible', false, null],
    ['setTrayVisible', 'set_heart_rate_tray_visible', 'isTrayVisible', true, 'true'],
    ['setFloatingVisible', 'set_floating_window_visible', 'isFloatingVisible', true, { visible: true }],
    ['setFloatingVisible', 'set_floating_window_visible', 'isFloatingVisible', false, 0],
  ] as const)('%s rolls back when the answer is not a boolean (%#)', async (action, command, field, requested, answer) => {
    const { bridge, link, state } = linkWithFakeBridge();
    bridge.answer(command, () => answer);
    await link[action](requested);
    expect(state()[field]).toBe(!requested);
    expect(state().lastError).toBe(`命令返回格式不正确: ${command}`);
  });

  it('notifies nobody when nothing changed', async () => {
    const { bridge, link } = linkWithFakeBridge();
    bridge.answer('set_heart_rate_tray_visible', () => true);
    let redraws = 0;
    link.subscribe(() => redraws++);
    await link.setTrayVisible(true);
    expect(redraws).toBe(0);
  });
});
