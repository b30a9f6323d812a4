import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, render } from '@testing-library/preact';
import type { HeartRateSample } from '../../native/records';
import { MonitorLinkStub } from '../../testing/monitorLinkStub';
import { unmountAll } from '../../testing/unmountAll';
import { HeroValue, VALUE_ANNOUNCEMENT_GAP_MS } from './HeroValue';

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  unmountAll();
  vi.useRealTimers();
});

const sample = (bpm: number): HeartRateSample => ({ bpm, timestamp_ms: Date.now(), device_id: 'AA' });

/** The live value and what assistive technology has been told of it. */
function liveValue(samples: HeartRateSample[] = []) {
  const link = new MonitorLinkStub({ samples });
  const { container } = render(<HeroValue link={link} />);
  const region = container.querySelector('[aria-live="polite"]');
  return {
    said: () => region?.textContent,
    receive: (bpm: number) => act(() => link.change({ samples: [sample(bpm)] })),
    wait: (ms: number) => act(() => void vi.advanceTimersByTime(ms)),
  };
}

describe('the live value for assistive technology', () => {
  it('says the first value at once, then at most one value a few seconds, the newest last', () => {
    const value = liveValue();
    expect(value.said()).toBe('');
    value.receive(72);
    expect(value.said()).toBe('72 BPM');
    value.wait(1000);
    value.receive(75);
    value.wait(1000);
    value.receive(78);
    expect(value.said()).toBe('72 BPM');
    value.wait(VALUE_ANNOUNCEMENT_GAP_MS - 2001);
    expect(value.said()).toBe('72 BPM');
    value.wait(1);
    expect(value.said()).toBe('78 BPM');
    // A value after a quiet spell is said at once.
    value.wait(2 * VALUE_ANNOUNCEMENT_GAP_MS);
    value.receive(80);
    expect(value.said()).toBe('80 BPM');
  });

  it('says the value it finds on appearing', () => {
    const value = liveValue([sample(64)]);
    expect(value.said()).toBe('64 BPM');
    value.wait(VALUE_ANNOUNCEMENT_GAP_MS);
    expect(value.said()).toBe('64 BPM');
  });
});
