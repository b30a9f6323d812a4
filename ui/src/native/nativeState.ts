import type { AdapterState, ConnectionStatus, HeartRateSample } from './records';

/** What a page that loads while the application runs starts from ("get_native_state"). */
export interface NativeState {
  connection: ConnectionStatus | null;
  tray_visible: boolean;
  /** Whether a panel of the desktop shows tray icons at all. */
  tray_host: boolean;
  floating_visible: boolean;
  latest_sample: HeartRateSample | null;
  /** Why no adapter could be had at start ("ble://error" came before this page listened). */
  adapter_error: string | null;
  /** The adapter in use; null until the native side knows. */
  adapter_state: AdapterState | null;
}
