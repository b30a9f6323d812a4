import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { normalizeFloatingStyle } from '../floating-style/normalize';
import { OverlayCardStore, REOPEN_AFTER_MS, STREAM_CLOSED } from './overlayCardStore';

// EventSource's other two states: opening (again), and open.
const STREAM_CONNECTING = 0;
const STREAM_OPEN = 1;

/** An event stream the test feeds: what the feed's server would send, or its failure. */
class FakeStream {
  readyState = STREAM_OPEN;
  onmessage: ((event: MessageEvent<string>) => void) | null = null;
  onerror: (() => void) | null = null;
  closed = false;
  send(message: unknown) {
    this.onmessage?.({ data: typeof message === 'string' ? message : JSON.stringify(message) } as MessageEvent<string>);
  }
  fail(readyState: number) {
    this.readyState = readyState;
    this.onerror?.();
  }
  close() {
    this.closed = true;
  }
}

let streams: FakeStream[];
let store: OverlayCardStore;
let stop: () => void;

beforeEach(() => {
  vi.useFakeTimers();
  streams = [];
  store = new OverlayCardStore((url) => {
    expect(url).toBe('/events');
    const stream = new FakeStream();
    streams.push(stream);
    return stream as unknown as EventSource;
  });
  stop = store.follow();
});

afterEach(() => {
  stop();
  vi.useRealTimers();
});

describe('the overlay card', () => {
  it('shows each sample and waits once the link is down', () => {
    streams[0].send({ type: 'link', connected: true, state: 'Subscribed', deviceId: 'AA' });
    streams[0].send({ type: 'sample', bpm: 72, rrIntervalsMs: [812], timestampMs: 5, deviceId: 'AA' });
    expect(store.getSnapshot()).toMatchObject({ sample: { bpm: 72, timestamp_ms: 5, device_id: 'AA' }, live: true });

    streams[0].send({ type: 'link', connected: false, state: 'Connecting', deviceId: 'AA' });
    expect(store.getSnapshot().live).toBe(true);
    streams[0].send({ type: 'link', connected: false, state: 'Disconnected', deviceId: null });
    expect(store.getSnapshot()).toMatchObject({ sample: null, sampleArrivedAt: null, live: false });
  });

  it("takes on the card's look as told, repaired", () => {
    streams[0].send({ type: 'style', style: { template: 'mini', fontSize: 'huge' } });
    expect(store.getSnapshot().style).toEqual(normalizeFloatingStyle({ template: 'mini', fontSize: 'huge' }));
    expect(store.getSnapshot().style.template).toBe('mini');
  });

  it('passes over what is not a message of the feed', () => {
    const before = store.getSnapshot();
    for (const message of ['not json', 'null', '42', { type: 'sample', bpm: '72' }, { type: 'battery' }]) {
      streams[0].send(message);
    }
    expect(store.getSnapshot()).toBe(before);
  });

  it('opens the stream again when the app refused or went, and stops when told', () => {
    streams[0].fail(STREAM_CONNECTING);
    vi.advanceTimersByTime(REOPEN_AFTER_MS);
    expect(streams).toHaveLength(1);

    streams[0].send({ type: 'sample', bpm: 72, timestampMs: 5, deviceId: 'AA' });
    streams[0].fail(STREAM_CLOSED);
    expect(store.getSnapshot().live).toBe(false);
    vi.advanceTimersByTime(REOPEN_AFTER_MS - 1);
    expect(streams).toHaveLength(1);
    vi.advanceTimersByTime(1);
    expect(streams).toHaveLength(2);

    streams[1].fail(STREAM_CLOSED);
    stop();
    vi.advanceTimersByTime(REOPEN_AFTER_MS);
    expect(streams).toHaveLength(2);
    expect(streams[1].closed).toBe(true);
  });
});
