import type { DeviceSummary } from '../native/records';
import { REFIND_CHECKS, REFIND_INTERVAL_MS } from './linkState';
import { sleep } from './sleep';

export interface RefindSteps {
  startScan(): Promise<DeviceSummary[]>;
  getDevices(): Promise<DeviceSummary[]>;
  stopScan(): Promise<void>;
  /** Called with the list that held the match; the scan is left running for the user. */
  onFound(devices: DeviceSummary[], match: DeviceSummary): void;
}

/**
 * Looks for a lost peripheral during automatic reconnection: by its id, or by its name when it
 * came back under a new id. Scans briefly and gives up after a few fresh lists.
 */
export async function refindDevice(
  deviceId: string,
  name: string | null,
  steps: RefindSteps,
): Promise<DeviceSummary | null> {
  let devices = await steps.startScan().catch(() => []);
  for (let check = 1; check <= REFIND_CHECKS; check++) {
    const match =
      devices.find((device) => device.id === deviceId) ??
      (name ? devices.find((device) => device.name === name) : undefined);
    if (match) {
      steps.onFound(devices, match);
      return match;
    }
    await sleep(REFIND_INTERVAL_MS);
    if (check < REFIND_CHECKS) {
      const previous = devices;
      devices = await steps.getDevices().catch(() => previous);
    }
  }
  await steps.stopScan().catch(() => {});
  return null;
}
