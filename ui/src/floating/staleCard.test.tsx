import { act, render } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { EVENTS } from '../native/eventNames';
import type { HeartRateSample } from '../native/records';
import { installFakeBridge, removeFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import { unmountAll } from '../testing/unmountAll';
import { FloatingView } from './FloatingView';

let fake: FakeBridge;

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'info').mockImplementation(() => {});
  fake = installFakeBridge();
});

afterEach(() => {
  unmountAll();
  removeFakeBridge();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const sample = (bpm: number): HeartRateSample => ({ bpm, timestamp_ms: Date.now(), device_id: 'AA' });

async function renderCard() {
  const view = render(<FloatingView />);
  await act(async () => void (await vi.advanceTimersByTimeAsync(0)));
  return view.container.querySelector<HTMLElement>('.floating-card')!;
}

const waitFor = (ms: number) => act(() => void vi.advanceTimersByTime(ms));

describe('the floating card of a sensor that falls silent', () => {
  it('keeps the value and shows its age from five seconds on, until the next sample', async () => {
    const card = await renderCard();
    act(() => fake.send(EVENTS.heartRate, sample(128)));
    waitFor(4999);
    expect(card.querySelector('.floating-age')).toBeNull();
    waitFor(1);
    expect(card.querySelector('.floating-age')!.textContent).toBe('5 秒前');
    waitFor(7000);
    expect(card.querySelector('.floating-age')!.textContent).toBe('12 秒前');
    expect(card.querySelector('strong')!.textContent).toBe('128');
    expect(card.querySelector('.floating-status')!.textContent).toBe('LIVE');

    act(() => fake.send(EVENTS.heartRate, sample(130)));
    expect(card.querySelector('.floating-age')).toBeNull();
    expect(card.querySelector('strong')!.textContent).toBe('130');
  });

  it('counts the age of the value it found at start from when it found it', async () => {
    fake.answer('get_native_state', () => ({
      connection: null,
      tray_visible: true,
      tray_host: true,
      floating_visible: true,
      latest_sample: sample(90),
      adapter_error: null,
    }));
    const card = await renderCard();
    expect(card.querySelector('strong')!.textContent).toBe('90');
    waitFor(6000);
    expect(card.querySelector('.floating-age')!.textContent).toBe('6 秒前');
  });

  it('marks nothing once the link has ended', async () => {
    const card = await renderCard();
    act(() => fake.send(EVENTS.heartRate, sample(128)));
    waitFor(6000);
    act(() => fake.send(EVENTS.connectionState, { state: 'Disconnected', device_id: 'AA', message: null }));
    expect(card.querySelector('.floating-age')).toBeNull();
    expect(card.querySelector('strong')!.textContent).toBe('--');
  });
});
