import { nativeBridge } from '../native/bridge';
import { errorText, getLatestHeartRate } from '../native/commands';
import { debugLog } from '../native/debugLog';
import { EVENTS, type HeartRateSample } from '../native/records';
import { readConnectionStatus, readHeartRateSample } from '../native/payloads';
import type { FloatingStyle } from '../floating-style/floatingStyle';
import { normalizeFloatingStyle } from '../floating-style/normalize';
import { SnapshotStore } from '../store/snapshotStore';
import { FLOATING_SETTINGS_KEY, loadFloatingStyle } from '../floating-style/storage';

export interface FloatingCardState {
  sample: HeartRateSample | null;
  live: boolean;
  style: FloatingStyle;
}

// States after which the link delivers nothing until it is set up again.
const WAITING_STATES: ReadonlySet<string> = new Set(['Disconnected', 'Failed', 'Idle']);

/**
 * What the floating card shows. It only listens: the main window drives the link, the
 * settings window the style.
 */
export class FloatingCardStore extends SnapshotStore<FloatingCardState> {
  constructor(style: FloatingStyle = loadFloatingStyle()) {
    super({ sample: null, live: false, style });
  }

  /** Starts following the native side and the settings page; returns the function that stops. */
  follow = (): (() => void) => {
    void this.showLatestSample();
    const bridge = nativeBridge();
    const unlisteners = bridge
      ? [
          bridge.listen(EVENTS.heartRate, this.onHeartRate),
          bridge.listen(EVENTS.connectionState, this.onConnectionState),
          bridge.listen(EVENTS.floatingSettings, this.onStyle),
        ]
      : [];
    window.addEventListener('storage', this.onStorage);
    return () => {
      window.removeEventListener('storage', this.onStorage);
      unlisteners.forEach((unlisten) => unlisten());
    };
  };

  private async showLatestSample() {
    try {
      const sample = readHeartRateSample(await getLatestHeartRate());
      debugLog('FloatingWindow latest sample', { hasSample: sample !== null, bpm: sample?.bpm });
      // The answer wins even over a value an event brought while it was on its way.
      this.patch({ sample, live: sample !== null });
    } catch (failure) {
      debugLog('FloatingWindow latest sample failed', { error: errorText(failure) });
    }
  }

  // A payload of another shape is no measurement: the card keeps what it shows.
  private onHeartRate = (payload: unknown) => {
    const sample = readHeartRateSample(payload);
    if (!sample) return;
    debugLog('FloatingWindow heart-rate event', { bpm: sample.bpm });
    this.patch({ sample, live: true });
  };

  private onConnectionState = (payload: unknown) => {
    const state = readConnectionStatus(payload)?.state;
    debugLog('FloatingWindow connection event', { state });
    if (state !== undefined && WAITING_STATES.has(state)) this.patch({ sample: null, live: false });
  };

  // The settings page sends a repaired record; repairing again keeps a stray payload harmless.
  private onStyle = (payload: unknown) => {
    this.patch({ style: normalizeFloatingStyle(payload) });
  };

  private onStorage = (event: StorageEvent) => {
    if (event.key === FLOATING_SETTINGS_KEY) this.patch({ style: loadFloatingStyle() });
  };
}
