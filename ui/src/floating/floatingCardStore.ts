import { nativeBridge } from '../native/bridge';
import { listenChecked } from '../native/checkedEvents';
import { getNativeState } from '../native/commands';
import { debugLog } from '../native/debugLog';
import { errorText } from '../native/errorText';
import { EVENTS } from '../native/eventNames';
import { readConnectionStatus, readHeartRateSample } from '../native/payloads';
import type { ConnectionStatus, HeartRateSample } from '../native/records';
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
  /** A link event came after the latest sample was asked for: the answer is older than it. */
  private heardSinceAsking = false;

  constructor(style: FloatingStyle = loadFloatingStyle()) {
    super({ sample: null, live: false, style });
  }

  /** Starts following the native side and the settings page; returns the function that stops. */
  follow = (): (() => void) => {
    void this.showLatestSample();
    const bridge = nativeBridge();
    const unlisteners = bridge
      ? [
          listenChecked(bridge, EVENTS.heartRate, readHeartRateSample, this.onHeartRate),
          listenChecked(bridge, EVENTS.connectionState, readConnectionStatus, this.onConnection),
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
    this.heardSinceAsking = false;
    try {
      const native = await getNativeState();
      const sample = native.latest_sample;
      debugLog('FloatingWindow latest sample', { hasSample: sample !== null, bpm: sample?.bpm });
      if (!this.heardSinceAsking) this.patch({ sample, live: sample !== null });
    } catch (failure) {
      debugLog('FloatingWindow latest sample failed', { error: errorText(failure) });
    }
  }

  private onHeartRate = (sample: HeartRateSample) => {
    this.heardSinceAsking = true;
    debugLog('FloatingWindow heart-rate event', { bpm: sample.bpm });
    this.patch({ sample, live: true });
  };

  private onConnection = ({ state }: ConnectionStatus) => {
    this.heardSinceAsking = true;
    debugLog('FloatingWindow connection event', { state });
    if (WAITING_STATES.has(state)) this.patch({ sample: null, live: false });
  };

  // The settings page sends a repaired record; repairing again keeps a stray payload harmless.
  private onStyle = (payload: unknown) => {
    this.patch({ style: normalizeFloatingStyle(payload) });
  };

  private onStorage = (event: StorageEvent) => {
    if (event.key === FLOATING_SETTINGS_KEY) this.patch({ style: loadFloatingStyle() });
  };
}
