import { isWaitingState, NO_VALUE, type FloatingCardState } from '../floating/floatingCardStore';
import { normalizeFloatingStyle } from '../floating-style/normalize';
import { SnapshotStore } from '../store/snapshotStore';

/** How soon the overlay opens its stream again once the app has refused or gone. */
export const REOPEN_AFTER_MS = 2000;

/** EventSource.CLOSED: the stream has ended for good. */
export const STREAM_CLOSED = 2;

export type OpenStream = (url: string) => EventSource;

const openEventSource: OpenStream = (url) => new EventSource(url);

/**
 * The card of the feed's overlay, in a streaming program's browser: it follows the feed's
 * event stream (the same messages as the WebSocket) instead of the native bridge.
 */
export class OverlayCardStore extends SnapshotStore<FloatingCardState> {
  constructor(private readonly open: OpenStream = openEventSource) {
    // The feed tells no adapter state: the overlay says only what the link says.
    super({ ...NO_VALUE, bluetoothOff: false, style: normalizeFloatingStyle({}) });
  }

  /** Follows the feed until the returned function is called. */
  follow = (): (() => void) => {
    let source: EventSource | null = null;
    let reopen: ReturnType<typeof setTimeout> | undefined;
    const start = () => {
      source = this.open('/events');
      source.onmessage = (event: MessageEvent<string>) => this.onMessage(event.data);
      // The browser comes back by itself after a dropped stream; an answer that was not a
      // stream (the app starting, or its feed turned off and on) ends it for good, so the
      // overlay opens it again itself.
      source.onerror = () => {
        if (source?.readyState !== STREAM_CLOSED) return;
        this.patch({ live: false });
        reopen = setTimeout(start, REOPEN_AFTER_MS);
      };
    };
    start();
    return () => {
      clearTimeout(reopen);
      source?.close();
    };
  };

  private onMessage(text: string) {
    let message: unknown;
    try {
      message = JSON.parse(text);
    } catch {
      return;
    }
    if (typeof message !== 'object' || message === null) return;
    const fields = message as Record<string, unknown>;
    if (fields.type === 'sample' && typeof fields.bpm === 'number') {
      const sample = {
        bpm: fields.bpm,
        timestamp_ms: Number(fields.timestampMs) || 0,
        device_id: String(fields.deviceId ?? ''),
      };
      this.patch({ sample, sampleArrivedAt: Date.now(), live: true });
    } else if (fields.type === 'link' && typeof fields.state === 'string') {
      if (isWaitingState(fields.state)) this.patch(NO_VALUE);
    } else if (fields.type === 'style') {
      this.patch({ style: normalizeFloatingStyle(fields.style) });
    }
  }
}
