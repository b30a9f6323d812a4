import type { NativeState } from '../native/nativeState';
import type { DeviceSummary } from '../native/records';
import { connectionStatus, markConnected, type LinkState } from './linkState';

/**
 * What a page takes over from the native state and the native device list. A field that an
 * event or an action changed since the question keeps its newer value (`unchanged` says which
 * did not); the link's sample comes only with the link. An adapter that failed at start reads
 * as the "ble://error" this page was too late to hear.
 */
export function restoredFields(
  native: NativeState,
  devices: DeviceSummary[],
  unchanged: (...fields: (keyof LinkState)[]) => boolean,
): Partial<LinkState> {
  const restored: Partial<LinkState> = {};
  const { connection, adapter_error: adapterError } = native;
  if (connection === null && adapterError !== null && unchanged('connection', 'lastError')) {
    restored.lastError = adapterError;
    restored.connection = connectionStatus('Failed', adapterError);
  }
  const status = unchanged('connection') ? connection : null;
  const linkedId = status?.state === 'Subscribed' ? status.device_id : null;
  if (unchanged('isTrayVisible')) restored.isTrayVisible = native.tray_visible;
  if (unchanged('hasTrayHost')) restored.hasTrayHost = native.tray_host;
  if (unchanged('isFloatingVisible')) restored.isFloatingVisible = native.floating_visible;
  if (status) restored.connection = status;
  if (status && native.latest_sample && unchanged('samples')) {
    restored.samples = [native.latest_sample];
  }
  if (unchanged('devices', 'selectedId')) {
    restored.devices = linkedId ? markConnected(devices, linkedId) : devices;
    restored.selectedId = status?.device_id ?? devices[0]?.id ?? null;
  }
  return restored;
}
