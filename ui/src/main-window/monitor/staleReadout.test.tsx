import { act, cleanup, render, screen } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { LinkState } from '../../link/linkState';
import { device } from '../../testing/devices';
import { MonitorLinkStub } from '../../testing/monitorLinkStub';
import { MonitorView } from './MonitorView';

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const sample = (bpm: number) => ({ bpm, timestamp_ms: Date.now(), device_id: 'AA' });
const LIVE: Partial<LinkState> = {
  connection: { state: 'Subscribed', device_id: 'AA', message: null },
  devices: [device('AA', 'Polar H10')],
  selectedId: 'AA',
};

function liveMonitor() {
  const link = new MonitorLinkStub({ ...LIVE, samples: [sample(72)] });
  render(<MonitorView link={link} />);
  return link;
}

const age = () => document.querySelector('.hero-value-age')?.textContent ?? null;
const value = () => screen.getByText(/^\d+$|^--$/, { selector: '.hero-value' }).textContent;
const waitFor = (ms: number) => act(() => void vi.advanceTimersByTime(ms));

describe('the readout of a sensor that falls silent', () => {
  it('stays unmarked for five seconds, then keeps the value with its age, counting on', () => {
    liveMonitor();
    waitFor(4999);
    expect(age()).toBeNull();
    waitFor(1);
    expect(age()).toBe('5 秒前');
    expect(value()).toBe('72');
    waitFor(7000);
    expect(age()).toBe('12 秒前');
    expect(screen.getByRole('img', { name: '72 BPM' })).toBeTruthy();
  });

  it('drops the mark with the next sample and counts the silence from it', () => {
    const link = liveMonitor();
    waitFor(9000);
    act(() => link.change({ samples: [...link.getSnapshot().samples, sample(72)] }));
    expect(age()).toBeNull();
    waitFor(4999);
    expect(age()).toBeNull();
    waitFor(1);
    expect(age()).toBe('5 秒前');
  });

  it('marks nothing once the link is no longer up', () => {
    const link = liveMonitor();
    waitFor(6000);
    act(() => link.change({ connection: { state: 'Connecting', device_id: 'AA', message: null } }));
    expect(age()).toBeNull();
    waitFor(10_000);
    expect(age()).toBeNull();
  });
});
