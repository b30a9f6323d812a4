import { invokeCommand } from '../../native/invokeCommand';
import { readStartAtLogin } from '../../native/payloads';
import type { StartAtLogin } from '../../native/records';

const UNREADABLE_ANSWER = '开机自启设置失败: 无法识别的回复';

/** The setting as the native side finds it; given a wish, it is written first. */
export async function startAtLogin(wanted?: StartAtLogin): Promise<StartAtLogin> {
  const answer = await invokeCommand('start_at_login', wanted ? { ...wanted } : {});
  const found = readStartAtLogin(answer);
  if (found === null) throw new Error(UNREADABLE_ANSWER);
  return found;
}
