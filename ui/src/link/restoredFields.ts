import type { NativeState } from '../native/nativeState';
import type { ConnectionStatus, DeviceSummary } from '../native/records';
import type { UnwrittenSince } from '../store/fieldFreshness';
import { RECONNECT_GAVE_UP, connectionStatus, markConnected, type LinkState } from './linkState';
import type { ReconnectionRecord } from './reconnectionRecord';

/** What the page itself holds when the answer comes. */
export interface PageSide {
  /** The connection shown now: an event may have brought a newer one than the answer's. */
  connection: ConnectionStatus;
  /** The automatic reconnection the page kept, if any. */
  reconnection: ReconnectionRecord | null;
}

/**
 * What a page takes over from the native state and the native device list. A field that an
 * event or an action wrote since the question keeps its newer value (`unwrittenSince` says which
 * were not written); the link's sample comes only with the link. An adapter that failed at start
 * reads as the "ble://error" this page was too late to hear.
 */
export function restoredFields(
  native: NativeState,
  devices: DeviceSummary[],
  unwrittenSince: UnwrittenSince<keyof LinkState>,
  page: PageSide,
): Partial<LinkState> {
  const restored: Partial<LinkState> = {};
  const { connection, adapter_error: adapterError } = native;
  if (connection === null && adapterError !== null && unwrittenSince('connection', 'lastError')) {
    restored.lastError = adapterError;
    restored.connection = connectionStatus('Failed', adapterError);
  }
  const status = unwrittenSince('connection')
    ? withGivenUpRun(connection, page.reconnection)
    : null;
  // The list and the selection follow the link the page will show, whichever told of it last.
  const shown = status ?? page.connection;
  const linkedId = shown.state === 'Subscribed' ? shown.device_id : null;
  if (unwrittenSince('isTrayVisible')) restored.isTrayVisible = native.tray_visible;
  if (unwrittenSince('hasTrayHost')) restored.hasTrayHost = native.tray_host;
  if (unwrittenSince('isFloatingVisible')) restored.isFloatingVisible = native.floating_visible;
  if (status) restored.connection = status;
  if (status && native.latest_sample && unwrittenSince('samples')) {
    restored.samples = [native.latest_sample];
  }
  if (unwrittenSince('devices', 'selectedId')) {
    restored.devices = linkedId ? markConnected(devices, linkedId) : devices;
    restored.selectedId = shown.device_id ?? devices[0]?.id ?? null;
  }
  return restored;
}

/**
 * A reconnection that gave up said so on the page alone: the native side still tells of the
 * drop (or of whatever its last attempt left), unless a link has come up since.
 */
function withGivenUpRun(
  status: ConnectionStatus | null,
  reconnection: ReconnectionRecord | null,
): ConnectionStatus | null {
  if (reconnection?.outcome !== 'gaveUp' || status?.state === 'Subscribed') return status;
  return connectionStatus('Disconnected', RECONNECT_GAVE_UP, reconnection.deviceId);
}
