import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, render } from '@testing-library/preact';
import { installFakeBridge, removeFakeBridge } from '../testing/fakeBridge';
import { nativeState } from '../testing/nativeState';
import { unmountAll } from '../testing/unmountAll';
import { EVENTS } from '../native/eventNames';
import { FloatingView } from './FloatingView';

const settle = () => new Promise<void>((resolve) => setTimeout(resolve, 0));
const sample = { bpm: 72, timestamp_ms: 1_700_000_000_000, device_id: 'AA' };

beforeEach(() => {
  vi.spyOn(console, 'info').mockImplementation(() => {});
});

afterEach(() => {
  unmountAll();
  removeFakeBridge();
  vi.restoreAllMocks();
});

async function card(adapterState: string | null) {
  const bridge = installFakeBridge().answer('get_native_state', () =>
    nativeState({ floating_visible: true, adapter_state: adapterState }),
  );
  render(<FloatingView />);
  await act(settle);
  return bridge;
}

const value = () => document.querySelector('.floating-bpm strong')?.textContent;
const note = () => document.querySelector('.floating-note')?.textContent ?? null;

describe('the floating card while Bluetooth is off', () => {
  it.each([
    ['off', '蓝牙已关闭'],
    ['blocked', '蓝牙已关闭'],
    ['on', null],
    ['none', null],
    [null, null],
  ])('opened with the adapter "%s" says %s', async (state, said) => {
    await card(state);
    expect(note()).toBe(said);
    expect(value()).toBe('--');
  });

  it('drops the value when the radio goes off, and says nothing more once it is on', async () => {
    const bridge = await card('on');
    act(() => bridge.send(EVENTS.heartRate, sample));
    expect(value()).toBe('72');
    act(() => bridge.send(EVENTS.adapterState, 'off'));
    expect(value()).toBe('--');
    expect(note()).toBe('蓝牙已关闭');
    act(() => bridge.send(EVENTS.adapterState, 'on'));
    expect(note()).toBe(null);
    expect(value()).toBe('--');
  });
});
