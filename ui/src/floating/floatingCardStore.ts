import { nativeBridge } from '../native/bridge';
import { listenChecked } from '../native/checkedEvents';
import { getNativeState, setOverlayStyle } from '../native/commands';
import { debugLog } from '../native/debugLog';
import { errorText } from '../native/errorText';
import { EVENTS } from '../native/eventNames';
import { readAdapterState, readConnectionStatus, readHeartRateSample } from '../native/payloads';
import type { AdapterState, ConnectionStatus, HeartRateSample } from '../native/records';
import type { FloatingStyle } from '../floating-style/floatingStyle';
import { normalizeFloatingStyle } from '../floating-style/normalize';
import { FieldFreshness } from '../store/fieldFreshness';
import { SnapshotStore } from '../store/snapshotStore';
import { FLOATING_SETTINGS_KEY, loadFloatingStyle } from '../floating-style/storage';

export interface FloatingCardState {
  sample: HeartRateSample | null;
  /** When the card got its sample (page time, ms), or null without one. */
  sampleArrivedAt: number | null;
  live: boolean;
  /** The adapter's radio is off: the card says so and shows no value until it is on again. */
  bluetoothOff: boolean;
  style: FloatingStyle;
}

const radioOff = (state: AdapterState | null) => state === 'off' || state === 'blocked';

// States after which the link delivers nothing until it is set up again.
const WAITING_STATES: ReadonlySet<string> = new Set(['Disconnected', 'Failed', 'Idle']);

/** Whether the card drops its value and waits: the floating card's rule and the overlay's. */
export const isWaitingState = (state: string) => WAITING_STATES.has(state);

// The feed's overlay shows the card as the user styled it: the card tells the native side its
// look at start and on every change. Without a native side (or an older one) nothing is lost.
const tellOverlay = (style: FloatingStyle) => {
  setOverlayStyle(style).catch((failure: unknown) =>
    debugLog('FloatingWindow overlay style not told', { error: errorText(failure) }),
  );
};

// The fields the link's events and the latest-sample answer write.
const LINK_FIELDS = ['sample', 'sampleArrivedAt', 'live'] as const;
/** A card with no value to show: the floating card's and the overlay's. */
export const NO_VALUE = { sample: null, sampleArrivedAt: null, live: false };

/**
 * What the floating card shows. It only listens: the main window drives the link, the
 * settings window the style.
 */
export class FloatingCardStore extends SnapshotStore<FloatingCardState> {
  /** Link events are noted, so that the latest-sample answer can tell what came after it. */
  private readonly freshness = new FieldFreshness<keyof FloatingCardState>();

  constructor(style: FloatingStyle = loadFloatingStyle()) {
    super({ ...NO_VALUE, bluetoothOff: false, style });
  }

  /** Starts following the native side and the settings page; returns the function that stops. */
  follow = (): (() => void) => {
    void this.showLatestSample();
    tellOverlay(this.getSnapshot().style);
    const bridge = nativeBridge();
    const unlisteners = bridge
      ? [
          listenChecked(bridge, EVENTS.heartRate, readHeartRateSample, this.onHeartRate),
          listenChecked(bridge, EVENTS.connectionState, readConnectionStatus, this.onConnection),
          listenChecked(bridge, EVENTS.adapterState, readAdapterState, this.onAdapter),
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
    const unwrittenSince = this.freshness.ask();
    try {
      const native = await getNativeState();
      const sample = native.latest_sample;
      debugLog('FloatingWindow latest sample', { hasSample: sample !== null, bpm: sample?.bpm });
      if (unwrittenSince(...LINK_FIELDS)) {
        this.patch({ sample, sampleArrivedAt: sample && Date.now(), live: sample !== null });
      }
      if (unwrittenSince('bluetoothOff') && radioOff(native.adapter_state)) this.onAdapter('off');
    } catch (failure) {
      debugLog('FloatingWindow latest sample failed', { error: errorText(failure) });
    }
  }

  // Every link event is newer than an answer asked for before it, even one that changes nothing
  // on the card.
  private onHeartRate = (sample: HeartRateSample) => {
    this.freshness.wrote(LINK_FIELDS);
    debugLog('FloatingWindow heart-rate event', { bpm: sample.bpm });
    this.patch({ sample, sampleArrivedAt: Date.now(), live: true });
  };

  private onConnection = ({ state }: ConnectionStatus) => {
    this.freshness.wrote(LINK_FIELDS);
    debugLog('FloatingWindow connection event', { state });
    if (isWaitingState(state)) this.patch(NO_VALUE);
  };

  private onAdapter = (state: AdapterState) => {
    this.freshness.wrote(['bluetoothOff']);
    if (radioOff(state)) this.patch({ ...NO_VALUE, bluetoothOff: true });
    else this.patch({ bluetoothOff: false });
  };

  // The settings page sends a repaired record; repairing again keeps a stray payload harmless.
  private onStyle = (payload: unknown) => {
    this.showStyle(normalizeFloatingStyle(payload));
  };

  private onStorage = (event: StorageEvent) => {
    if (event.key === FLOATING_SETTINGS_KEY) this.showStyle(loadFloatingStyle());
  };

  // A look equal to the one shown is neither drawn nor told again.
  private showStyle(style: FloatingStyle) {
    if (JSON.stringify(style) === JSON.stringify(this.getSnapshot().style)) return;
    this.patch({ style });
    tellOverlay(style);
  }
}
