/** What "get_native_state" answers: nothing going on, the tray shown on a panel, the card hidden,
 * the adapter unknown; `changes` replaces any of it. */
export const nativeState = (changes: Record<string, unknown> = {}) => ({
  connection: null,
  tray_visible: true,
  tray_host: true,
  floating_visible: false,
  latest_sample: null,
  adapter_error: null,
  adapter_state: null,
  ...changes,
});
