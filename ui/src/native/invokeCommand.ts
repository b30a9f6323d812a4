import { NO_BRIDGE_MESSAGE, nativeBridge } from './bridge';

/**
 * The one path from the pages to the native commands: the command's answer as it came, or its
 * failure; outside the desktop application, the sentence that says so.
 */
export async function invokeCommand(
  command: string,
  args: Record<string, unknown> = {},
): Promise<unknown> {
  const bridge = nativeBridge();
  if (!bridge) throw new Error(NO_BRIDGE_MESSAGE);
  return bridge.invoke(command, args);
}
