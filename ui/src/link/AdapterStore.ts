import { nativeBridge } from '../native/bridge';
import { listenChecked } from '../native/checkedEvents';
import * as commands from '../native/commands';
import { debugLog } from '../native/debugLog';
import { errorText } from '../native/errorText';
import { EVENTS } from '../native/eventNames';
import { readAdapterState } from '../native/payloads';
import type { AdapterState } from '../native/records';
import { SnapshotStore } from '../store/snapshotStore';

export interface AdapterSnapshot {
  /** The adapter in use as the native side last told it; null until it has. */
  state: AdapterState | null;
  /** Why the last "打开蓝牙" did not turn Bluetooth on; null once it did, or before any. */
  turnOnError: string | null;
  /** A request to turn Bluetooth on is waiting for its answer. */
  turningOn: boolean;
}

/**
 * The Bluetooth adapter as the pages see it: followed from "ble://adapter-state", read once from
 * the native state at start, and switched on at the user's request.
 */
export class AdapterStore extends SnapshotStore<AdapterSnapshot> {
  /** An event that came while the native state was on its way is newer than its answer. */
  private toldSinceStart = false;

  constructor() {
    super({ state: null, turnOnError: null, turningOn: false });
  }

  followNativeEvents = (): (() => void) => {
    const bridge = nativeBridge();
    if (!bridge) return () => {};
    return listenChecked(bridge, EVENTS.adapterState, readAdapterState, this.told);
  };

  /** The state the native state holds, unless an event has told a newer one meanwhile. */
  restore = (state: AdapterState | null) => {
    if (!this.toldSinceStart && state !== null) this.patch({ state });
  };

  turnOn = async () => {
    this.patch({ turningOn: true, turnOnError: null });
    try {
      await commands.turnOnBluetooth();
      this.patch({ turningOn: false });
    } catch (failure) {
      debugLog('turning Bluetooth on failed', { error: errorText(failure) });
      this.patch({ turningOn: false, turnOnError: errorText(failure) });
    }
  };

  private told = (state: AdapterState) => {
    this.toldSinceStart = true;
    // A refusal said before stays only while the radio is still off.
    this.patch(state === 'off' ? { state } : { state, turnOnError: null });
  };
}
