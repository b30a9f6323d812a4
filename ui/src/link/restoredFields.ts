import type { NativeState } from '../native/nativeState';
import type { DeviceSummary } from '../native/records';
import type { UnwrittenSince } from '../store/fieldFreshness';
import { connectionStatus, markConnected, type LinkState } from './linkState';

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
): Partial<LinkState> {
  const restored: Partial<LinkState> = {};
  const { connection, adapter_error: adapterError } = native;
  if (connection === null && adapterError !== null && unwrittenSince('connection', 'lastError')) {
    restored.lastError = adapterError;
    restored.connection = connectionStatus('Failed', adapterError);
  }
  const status = unwrittenSince('connection') ? connection : null;
  const linkedId = status?.state === 'Subscribed' ? status.device_id : null;
  if (unwrittenSince('isTrayVisible')) restored.isTrayVisible = native.tray_visible;
  if (unwrittenSince('hasTrayHost')) restored.hasTrayHost = native.tray_host;
  if (unwrittenSince('isFloatingVisible')) restored.isFloatingVisible = native.floating_visible;
  if (status) restored.connection = status;
  if (status && native.latest_sample && unwrittenSince('samples')) {
    restored.samples = [native.latest_sample];
  }
  if (unwrittenSince('devices', 'selectedId')) {
    restored.devices = linkedId ? markConnected(devices, linkedId) : devices;
    restored.selectedId = status?.device_id ?? devices[0]?.id ?? null;
  }
  return restored;
}
