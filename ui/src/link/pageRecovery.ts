import { hasNativeBridge } from '../native/bridge';
import { getDevices, getNativeState } from '../native/commands';
import { debugLog } from '../native/debugLog';
import { errorText } from '../native/errorText';
import type { NativeState } from '../native/nativeState';
import type { AdapterState, ConnectionStatus, DeviceSummary } from '../native/records';
import type { UnwrittenSince } from '../store/fieldFreshness';
import { assumedDevice, type LinkSnapshot, type LinkState } from './linkState';
import { loadReconnection, type ReconnectionRecord } from './reconnectionRecord';
import { restoredFields } from './restoredFields';

/** Where an automatic reconnection starts again: its device, its target and its next attempt. */
export type ReconnectionStart = Pick<ReconnectionRecord, 'deviceId' | 'target' | 'nextAttempt'>;

/** What the recovery needs of the link it recovers. */
export interface RecoveringLink {
  /** Asks now; the check tells, when the answer comes, which fields nothing wrote meanwhile. */
  ask(): UnwrittenSince<keyof LinkState>;
  /** What the page shows now. */
  shown(): LinkSnapshot;
  /** Takes the restored fields and returns the snapshot that shows them. */
  restore(fields: Partial<LinkState>): LinkSnapshot;
  /** Polls a scan the native side runs on to its end, as if this page had started it. */
  takeOverScan(): void;
  /** Makes a live link the one a drop reconnects to, and reads its battery and facts. */
  takeOverLink(device: DeviceSummary): Promise<void>;
  /** Goes on with an automatic reconnection, unless one was started or ended meanwhile. */
  resumeReconnection(start: ReconnectionStart): void;
  /** Shows the adapter as the native side holds it, unless an event told of it meanwhile. */
  restoreAdapter(state: AdapterState | null): void;
}

/**
 * Starts a page that loads while the application runs (a reload, a restarted page process) from
 * what the native side holds now, so that it shows the link, a running scan and the display
 * switches as they are, and goes on with an automatic reconnection where it stood. Whatever an
 * event or an action changed after the question keeps its newer value.
 */
export async function recoverFromNativeState(link: RecoveringLink): Promise<void> {
  if (!hasNativeBridge()) return;
  const unwrittenSince = link.ask();
  let native: NativeState;
  let devices: DeviceSummary[];
  try {
    native = await getNativeState();
    devices = await getDevices().catch(() => []);
  } catch (failure) {
    debugLog('native state unavailable', { error: errorText(failure) });
    return;
  }
  link.restoreAdapter(native.adapter_state);
  const reconnection = loadReconnection();
  const restored = restoredFields(native, devices, unwrittenSince, {
    connection: link.shown().connection,
    reconnection,
  });
  const shown = link.restore(restored);
  debugLog('link restored', {
    state: shown.connection.state,
    deviceId: shown.connection.device_id,
    isTrayVisible: shown.isTrayVisible,
    isFloatingVisible: shown.isFloatingVisible,
  });
  const status = restored.connection;
  // A link that came up while the question was out is taken over like one the answer told of.
  const live = shown.connection;
  if (live.state === 'Subscribed' && live.device_id) {
    const linkedId = live.device_id;
    const listed = devices.find((device) => device.id === linkedId);
    await link.takeOverLink(listed ?? assumedDevice(linkedId));
  } else if (reconnection?.outcome === 'running' && !shown.isLive) {
    // Its last attempt may still be under way natively: the run goes on from where it stood,
    // and takes the answers of its own attempts from here.
    link.resumeReconnection(reconnection);
  } else if (status?.state === 'Scanning') {
    link.takeOverScan();
  } else if (isMissedDrop(status, reconnection)) {
    link.resumeReconnection({ deviceId: status.device_id, target: null, nextAttempt: 1 });
  }
}

/**
 * A drop the native side tells of that this page never handled: it came while the page loaded.
 * One the page handled is noted with its device (running, given up or ended by the user).
 */
function isMissedDrop(
  status: ConnectionStatus | undefined,
  reconnection: ReconnectionRecord | null,
): status is ConnectionStatus & { device_id: string } {
  return (
    status?.state === 'Disconnected' &&
    !!status.device_id &&
    reconnection?.deviceId !== status.device_id
  );
}
